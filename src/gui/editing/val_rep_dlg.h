#pragma once
// "Поиск и замена": replacing one value of the wire table by another (TValRepDlg).

#include "editing/value_replace.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kavro::gui {

class TValRepDlg : public QDialog {
    Q_OBJECT
public:
    // Opened on cell (row, col) of the wire table: the column is the quantity.
    TValRepDlg(QWidget* parent, const AntennaDescription& d, int row, int col, const LengthUnits& units);
    const ReplaceDialogState& state() const { return state_; }
    // What to replace as the controls stand, or nothing.
    std::optional<ReplaceRequest> Request() const;

    QLineEdit* EditOld;
    QLineEdit* EditNew;
    QButtonGroup* RepSel;
    QCheckBox* InvSel;

private:
    ReplaceDialogState state_;
};

// K27Click: the dialog, then the replacement; true when a value was rewritten.
bool ReplaceValues(QWidget* parent, AntennaDescription& d, int row, int col, const LengthUnits& units);

}  // namespace kavro::gui
