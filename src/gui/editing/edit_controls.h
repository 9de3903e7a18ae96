#pragma once
// Controls the geometry dialogs share: a titled radio group and the row of
// accept / cancel buttons.

#include <QString>

#include <initializer_list>

class QButtonGroup;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kavro::gui {

// A group box named `name` with one radio button per item (ids 0, 1, ...) laid
// in `columns` columns; item `checked` is checked.
QButtonGroup* RadioGroup(QWidget* parent, const char* name, const QString& title,
                         std::initializer_list<const char*> items, int checked, int columns = 1);
// The group box a radio group sits in.
QGroupBox* GroupBoxOf(QButtonGroup* group);

// "Да" (OKBtn) and "Отказ" (CancelBtn), right-aligned; "Да" accepts, "Отказ" rejects.
QHBoxLayout* AcceptButtons(QDialog* dialog, QPushButton** ok = nullptr);

}  // namespace kavro::gui
