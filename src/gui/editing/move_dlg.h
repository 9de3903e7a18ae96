#pragma once
// "Подвинуть": moving the antenna, or the selected wire, along an axis (TMoveDlgBox).

#include "model/antenna.h"
#include "model/numeric.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kavro::gui {

class TMoveDlgBox : public QDialog {
    Q_OBJECT
public:
    // Opened on cell (row, col) of the wire table, which proposes the move.
    TMoveDlgBox(QWidget* parent, const AntennaDescription& d, int row, int col, const LengthUnits& units);
    QButtonGroup* VectSel;  // "По оси": X, Y, Z
    QLineEdit* EditLen;
    QCheckBox* ChkWith;     // "Только точку выделенную": joined wires follow the selected one
    QCheckBox* ChkAll;      // "Всю антенну"
};

// K28Click: the dialog, then the move; true when the description changed.
bool MoveAntenna(QWidget* parent, AntennaDescription& d, int row, int col, const LengthUnits& units);

}  // namespace kavro::gui
