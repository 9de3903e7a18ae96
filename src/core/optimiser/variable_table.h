#pragma once
// The variable table as the optimisation setup edits it: grid texts, row
// defaults, link and limit entry, adding and deleting rows with their links
// renumbered, the common step, joint settings per element, the automatic
// joint change of wire and load rows, and the rows for all elements. The
// setup dialog only shows these texts and forwards its gestures here.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace kavro {

class CACal;
class Platform;
struct VarRow;

// Grid label and menu caption of a kind ("" outside 0..7).
const char* KindLabel(int kind);
const char* KindMenuCaption(int kind);
// The kinds in the order of the kind menu.
inline constexpr std::array<int, 8> kKindMenuOrder = {0, 5, 1, 2, 3, 4, 6, 7};

// Number of objects a row of `kind` can name: wires of the element model for
// wire and polar rows, elements, loads, sources; 1 for the others.
int ObjectCount(const CACal& cal, int kind);

// Grid texts. Columns: 0 number, 1 kind, 2 object, 3 parameter, 4 link, 5 step,
// 6 min, 7 max, 8 current value. Row `rowCount` is the "След" row for adding.
std::string GridHeader(int col, bool absSteps);
std::string GridCell(const CACal& cal, int row, int col);
std::string ParamLabel(const CACal& cal, const VarRow& r);
std::string LinkText(const VarRow& r);

// Kind, object (column 2 text "n", 1-based) and parameter with the row defaults.
void ApplyRowDefaults(CACal& cal, int row);
// A new independent row with all other fields 0; its index, or -1 when full.
int AppendRow(CACal& cal);
bool SetRowKind(CACal& cal, int row, int kind);
bool SetRowParam(CACal& cal, int row, int param);
bool SetRowObject(CACal& cal, int row, const std::string& text);

// Cell entry; each returns whether the table changed.
bool EnterLinkText(CACal& cal, int row, const std::string& text);
bool EnterStep(CACal& cal, int row, const std::string& text);
bool EnterLimit(CACal& cal, int row, bool upper, const std::string& text);
// Column 8: after "Изменить зн. \"Сейчас\"?" answered Yes, the value goes to the antenna.
bool EnterCurrentValue(CACal& cal, int row, const std::string& text, Platform& platform);

// "Добавить строку": the row is duplicated below itself; links (and limit
// links) to it and to later rows move one row on.
bool InsertRow(CACal& cal, int row);
// "Удалить эту строку": rows linked to it become independent (with the row
// defaults), links to later rows move one row back, limit links to it are dropped.
bool DeleteRow(CACal& cal, int row);
// "Удалить всё".
void DeleteAllRows(CACal& cal);

// "Установка  общего шага": the preset text and the entry.
std::string CommonStepPreset(const CACal& cal, int selectedRow);
bool SetCommonStep(CACal& cal, const std::string& text);

// "Совместные установки на элемент".
void JointElementSettings(CACal& cal);
// "Авто совместное изменение параметров" for a wire or load row; returns the
// number of rows appended.
int AutoJointChange(CACal& cal, int row);

// Axis choices of the "Все элементы" command: which of Y, Z, X may change and
// which axis each follows (0 none, 1 the first other axis, 2 the second).
struct AxisChoice {
    std::array<bool, 3> vary{true, true, true};
    std::array<int, 3> partner{0, 0, 0};
};
// Asked once, for the first element with at least two non-zero dimensions;
// receives the preset (axes with a zero dimension off).
using AxisChooser = std::function<AxisChoice(const AxisChoice& preset)>;
// The other axes of axis `a` (0 Y, 1 Z, 2 X) in the order of its partner
// choices 1 and 2: Y -> (Z, X), Z -> (Y, X), X -> (Y, Z).
int PartnerAxis(int a, int choice);
// The items of the axis box's "совместно с" group of axis `a`: "OFF", then the
// two other axes ("размером Y", ...), each shown as "OFF" while that axis may
// not change.
std::array<std::string, 3> AxisPartnerItems(int a, const std::array<bool, 3>& vary);
struct AllElementsSettings {
    bool proportional = false;   // "Изменять все координаты в одной пропорции "
    bool showIntervals = true;   // the element editor shows intervals
};
// "Все элементы": rebuilds the table from the element model. False when the
// user declined to replace a non-empty table.
bool AllElements(CACal& cal, Platform& platform, const AllElementsSettings& settings, const AxisChooser& chooseAxes);
// The axes "Все элементы" offers first: those of the first element, in its
// order, with two or more dimensions; none when no element has two.
std::optional<AxisChoice> AllElementsAxisPreset(const CACal& cal);

// "Правка элемента": whether a row already varies this element parameter (the
// element editor marks such cells and does not offer them).
bool IsElementVariable(const CACal& cal, int element, int param);
// "Правка элемента": the element editor returned a wire, or an element and a parameter.
void ApplyPickedWire(CACal& cal, int row, int wire);
void ApplyPickedElement(CACal& cal, int row, int element, int param);

}  // namespace kavro
