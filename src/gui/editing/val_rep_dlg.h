#pragma once
// "Поиск и замена": replacing one value of the wire table by another (TValRepDlg).

#include "editing/value_replace.h"

#include <QDialog>

#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kavro::gui {

class TValRepDlg : public QDialog {
    Q_OBJECT
public:
    // Opened on cell (row, col) of the wire table: the column is the quantity.
    TValRepDlg(QWidget* parent, const AntennaDescription& d, int row, int col, const LengthUnits& units);
    // The single-value form (the element editor's columns): both edits show
    // `shown`; the scope and the mirror switch are off. The caller reads the two texts.
    TValRepDlg(QWidget* parent, const std::string& shown);
    // What to replace in the wire table as the controls stand, or nothing.
    std::optional<ReplaceRequest> Request() const;

    QLineEdit* EditOld;
    QLineEdit* EditNew;
    QButtonGroup* RepSel;
    QCheckBox* InvSel;

private:
    void Build(const std::string& shown, bool scopeEnabled);

    std::optional<ReplaceDialogState> state_;  // the wire-table form only
};

// K27Click: the dialog, then the replacement; true when a value was rewritten.
bool ReplaceValues(QWidget* parent, AntennaDescription& d, int row, int col, const LengthUnits& units);

}  // namespace kavro::gui
