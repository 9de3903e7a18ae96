#pragma once
// "Сделать стек (синфазную решетку)": copies of the antenna side by side and
// one above the other (TStackDlgBox). Returns 0 (cancelled), 1 (the stack is
// set for the calculation) or 1024 (make the stack real wires).

#include "editing/stack_builder.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro {
class Platform;
}

namespace kavro::gui {

class TStackDlgBox : public QDialog {
    Q_OBJECT
public:
    // Refusals and the question go through `platform`; the five stack fields of
    // `d` are stored when the dialog closes with a result other than 0.
    TStackDlgBox(QWidget* parent, AntennaDescription& d, Platform& platform);

    QComboBox* HC;
    QComboBox* VC;
    QLineEdit* HW;
    QLineEdit* VW;
    QLabel* LHW;
    QLabel* LVW;
    QCheckBox* CBRmdSel;
    QCheckBox* CBSame;
    QButtonGroup* VT;
    QPushButton* OKBtn;
    QPushButton* AntNewBtn;
    QPushButton* CancelBtn;

private:
    // The checks of OKBtn (result 1) and AntNewBtn (result 1024); a refusal keeps the dialog open.
    void Try(int result);
    void ShowDistances();

    AntennaDescription& d_;
    Platform& platform_;
    StackDialogState state_;
    bool writing_ = false;
};

// K37Click: the dialog; what it returned.
int EditStack(QWidget* parent, AntennaDescription& d, Platform& platform);

}  // namespace kavro::gui
