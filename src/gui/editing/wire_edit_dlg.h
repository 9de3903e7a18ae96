#pragma once
// "Описание  провода": one wire in its Cartesian and its polar form
// (TWireEditDlg). The main window opens it for the wire table's current row;
// any editor holding a wire table in an AntennaDescription can open it too.

#include "editing/wire_editor.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro::gui {

class TWireEditDlg : public QDialog {
    Q_OBJECT
public:
    // Edits wire `index` (0-based) of `d`; lengths shown in `units` at first.
    TWireEditDlg(QWidget* parent, const AntennaDescription& d, int index, const LengthUnits& units);
    const WireEditor& editor() const { return editor_; }
    // The edit of a field (EditX1 ... EditVDeg).
    QLineEdit* field(WireEditor::Field f) const { return edits_[f]; }

    QButtonGroup* BaseSel;  // "Удерживать на месте": "Начало", "Конец", "Середину"
    QCheckBox* ChkChen;     // "Не разрывать соединения проводов"
    QCheckBox* ChkRmd;      // "в лямбдах"
    QPushButton* InitBtn;   // "Сброс изменений"

private:
    // Shows the wire in every field but `except`.
    void ShowFields(int except = -1);

    WireEditor editor_;
    bool filled_ = false;  // the change handlers act once the fields are filled, and not while they are rewritten
    std::array<QLineEdit*, WireEditor::kFieldCount> edits_{};
    std::array<QLabel*, 8> lengthUnits_{};  // six coordinates, the length, and the radius last
};

// Opens the single-wire editor on wire `index` (0-based) of `d`; on "Да" the
// wire is written back (the ends joined to a moved end follow it when "Не
// разрывать соединения проводов" is checked). True when `d` changed. The
// wavelength display chosen inside applies to the dialog only.
bool EditWire(QWidget* parent, AntennaDescription& d, int index, const LengthUnits& units);

}  // namespace kavro::gui
