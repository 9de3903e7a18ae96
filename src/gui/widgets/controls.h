#pragma once
// Small builders shared by the windows and dialogs: editable combo boxes with
// their lists, labels, buttons, track bars, and the text conversions between Qt and core.

#include <QString>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace kavro::gui {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

// An editable combo box offering `items` (free text is read by the evaluator).
QComboBox* Combo(QWidget* parent, const char* name, const char* const* items, int count);
template <int N>
QComboBox* Combo(QWidget* parent, const char* name, const char* const (&items)[N]) {
    return Combo(parent, name, items, N);
}
QLabel* Label(QWidget* parent, const QString& text, const char* name = nullptr);
QPushButton* Button(QWidget* parent, const char* name, const QString& caption);
QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int value, int ticks);
// Sets the edit text only when it differs, so an unchanged text fires no change handler.
void SetComboText(QComboBox* c, const std::string& text);

}  // namespace kavro::gui
