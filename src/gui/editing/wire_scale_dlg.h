#pragma once
// "Масштабирование ": scaling the antenna to another band (TWireScaleDlg). The
// new frequency and the factor follow each other as they are typed.

#include "editing/wire_scale.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kavro::gui {

class TWireScaleDlg : public QDialog {
    Q_OBJECT
public:
    // `wavelength` is what "R" means in a typed value.
    TWireScaleDlg(QWidget* parent, double designFrequency, double wavelength);

    const ScaleDialogState& state() const { return state_; }
    ScaleAxes axes() const;

private:
    ScaleDialogState state_;
    double wavelength_;
    bool writing_ = false;  // the dialog writes its own texts: the change handlers rest
    QLabel* DFreq;
    QComboBox* TFreq;
    QLineEdit* TSC;
    QCheckBox* WireXSW;
    QCheckBox* WireYSW;
    QCheckBox* WireZSW;
    QCheckBox* WireRSW;
};

// KS4Click: the dialog, then the scaling; true when the description changed.
bool ScaleAntenna(QWidget* parent, AntennaDescription& d, double wavelength);

}  // namespace kavro::gui
