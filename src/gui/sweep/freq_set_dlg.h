#pragma once
// TFreqSetDlg, "Параметры таблицы  F/КСВ/Gain/Z": the range, step and matching
// choice of the frequency table. OK ("Да") is on only while the range can be
// calculated; the label under the step shows how many points it has.

#include "sweep/freq_table.h"

#include <QDialog>

#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro::gui {

class TFreqSetDlg : public QDialog {
    Q_OBJECT
public:
    // `wavelength`: "R" in the typed numbers.
    TFreqSetDlg(QWidget* parent, const TableFields& fields, double wavelength);

    // After OK: the range as read, the matching choice and its frequency text.
    const TableRange& range() const { return range_; }
    double from() const { return from_; }
    double to() const { return to_; }
    int choice() const;
    std::string matchFreqText() const;

private:
    // After every change of the range fields.
    void Validate();

    double wavelength_;
    TableRange range_;
    double from_ = 0, to_ = 0;
    QLineEdit* BgnFreq = nullptr;
    QLineEdit* EndFreq = nullptr;
    QLineEdit* FreqIntval = nullptr;
    QLabel* LCount = nullptr;
    QButtonGroup* MatchSel = nullptr;
    QLineEdit* MatchFreq = nullptr;
    QPushButton* OkBtn = nullptr;
};

}  // namespace kavro::gui
