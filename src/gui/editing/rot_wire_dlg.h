#pragma once
// "Вращать антенну": turning the antenna about a coordinate axis (TRotWireDlg).

#include "model/antenna.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

namespace kavro::gui {

class TRotWireDlg : public QDialog {
    Q_OBJECT
public:
    explicit TRotWireDlg(QWidget* parent);
    QButtonGroup* BSel;  // "Вокруг оси": X, Y, Z
    QLineEdit* EditDeg;  // "На угол" ... "град"
};

// K33Click: the dialog, then the rotation about the origin; true when the
// description changed (`wavelength` is "R" in the typed angle).
bool RotateAntenna(QWidget* parent, AntennaDescription& d, double wavelength);

}  // namespace kavro::gui
