#pragma once
// The element editor without its window: the element table (one row per
// element of a CWGroupList, plus the "След" row), typed cells, the element
// commands, rounding, find and replace in a column, the CSV and print texts,
// the wireframe picture of the elements, the rules that close the editor, and
// the picking mode in which the optimisation setup chooses one element
// dimension or one wire. The arithmetic itself is the element model's.

#include "editing/element_model.h"
#include "editing/projection.h"
#include "model/numeric.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

class Platform;

inline constexpr int kElementColumns = 9;
// Bits of ElementEditor::changed.
inline constexpr int kElementsEdited = 1;
inline constexpr int kCombinedChanged = 2;

// What picking returns: an element and its ElementParam, or a wire (param -1).
struct ElementPick {
    int object = 0;  // element or wire slot, from 0
    int param = -1;
    bool operator==(const ElementPick&) const = default;
};

// The enabling of the table's popup menu.
struct ElementMenuState {
    bool deleteElement = false;  // K2
    bool insertElement = false;  // K3
    bool shapes = false;         // K1 and its items
    bool round = false;          // K9 and its items
    bool findReplace = false;    // K13
    bool table = false;          // K14, KCSV1: there are elements
    bool combined = false;       // K6: not while picking
};

class ElementEditor {
public:
    ElementEditor();
    ElementEditor(const ElementEditor&) = delete;
    ElementEditor& operator=(const ElementEditor&) = delete;

    // The list is heavy; it lives on the heap.
    std::unique_ptr<CWGroupList> owned;
    CWGroupList& list;
    int changed = 0;       // kElementsEdited | kCombinedChanged
    bool picking = false;
    int pickedWire = -1;   // wire slot picked in the view
    // Picking: whether an element's parameter is an optimisation variable already.
    std::function<bool(int element, int param)> isVariable;

    LengthUnits units;          // ChkRmd and the wavelength
    bool intervals = true;      // ChkIntval: intervals, else positions
    bool proportional = false;  // EleWidthAll
    int currentRow = 1, currentCol = 1;  // the grid's current cell (rows from 1)

    // Builds the list from the description ("Edit").
    void Open(AntennaDescription& d);
    // Picking ("Pick"): no wavelength display, nothing editable; the given element
    // and parameter preselect their cell, a given wire (param -1) is shown picked.
    void OpenPicking(AntennaDescription& d, int object, int param);

    // ---------------------------------------------------------------- the table
    // Header, elements and the "След" row, which a full list does not offer.
    int rows() const { return list.count + (list.count < kMaxElements ? 2 : 1); }
    bool nextRow(int row) const { return row == list.count + 1 && list.count < kMaxElements; }
    std::string Header(int col) const;
    std::string Cell(int row, int col) const;
    // The reference element's interval cell is drawn in red.
    bool RedCell(int row, int col) const;
    // Text typed into a cell; false when it was not taken.
    bool SetCell(int row, int col, const std::string& text);

    // ---------------------------------------------------------------- commands
    ElementMenuState Menu(bool gridFocused) const;
    std::string HelpLine(bool tablePage) const;
    bool DeleteRow(int row);                // K2
    bool InsertRow(int row);                // K3
    bool ChangeShape(int row, int shape);   // K1's items
    // K10..K12 with m = 100, 1000, 10000 (after the question).
    void Round(double m);
    // K13: the value of the current cell, when it evaluates.
    std::optional<double> CellValue(int row, int col) const;
    // Every element cell of the column that shows `search` takes `replacement`
    // as typed input; returns the number of cells taken.
    int ReplaceInColumn(int col, double search, double replacement);
    // K13 after the replace dialog opened on cell (row, col) showing `shown`
    // in both of its edits: each text that changed from the shown value gives
    // the search value or the replacement, an unchanged one the cell's value.
    // Nothing unless both texts evaluate.
    int ReplaceFromTexts(int row, int col, const std::string& shown, const std::string& oldText,
                         const std::string& newText);

    // ---------------------------------------------------------------- exports
    // Header and element rows of the CSV file and the printout: columns 0, 1,
    // 2 as position, 2 as interval, 3 .. 8, as the grid shows them.
    std::vector<std::vector<std::string>> TableTexts() const;
    std::string CsvText() const;
    // Windows-1251, CR LF, atomic; the file messages go to the platform.
    bool SaveCsv(const std::string& path, Platform& platform) const;

    // ---------------------------------------------------------------- closing
    // "Да": true when the editor may close (no edit, or no duplicate pair; a
    // pair is shown first).
    bool AcceptAllowed(Platform& platform) const;
    // "Отказ" after edits: asks whether to keep them. Nothing: drop them; true:
    // write back; false: a duplicate pair was shown and the editor opens again.
    std::optional<bool> CancelOutcome(Platform& platform) const;
    // The result of "Edit": writes back when asked, else reports the combined table only.
    int Finish(bool writeBack) const;

    // ---------------------------------------------------------------- picking
    // The parameter a cell offers, or -1 when it cannot be chosen.
    int Choosable(int row, int col) const;
    // The cell's element and parameter are an optimisation variable already.
    bool Marked(int row, int col) const;
    bool PickAllowed(bool viewPage) const;
    std::optional<ElementPick> PickResult(bool viewPage) const;

    // ---------------------------------------------------------------- the view page
    // The wires of every element where the chain places it (reference element at X = 0).
    std::vector<Wire> PlacedWires(std::vector<int>* slots = nullptr, std::vector<int>* elements = nullptr) const;
    AntennaPicture ViewPicture(const ViewProjection& view, int textHeight, int letterWidth) const;
    // The wire slot whose line passes nearest the pixel, within 8 pixels; -1 none.
    int WireAt(const ViewProjection& view, int px, int py) const;
    // A left click in the view: the wire is picked and its element's row becomes current.
    bool PickWireAt(const ViewProjection& view, int px, int py);
    void Fit(ViewProjection& view) const;

private:
    double ToDisplay(double metres) const { return ToDisplayLength(metres, units); }
    double FromDisplay(double shown) const { return FromDisplayLength(shown, units); }
    std::string HeaderFor(int col, int row) const;
    std::string CellFor(int row, int col, bool showIntervals) const;
    // The parameter of column `col` for element i (interval or position by the switch).
    int ParamOfColumn(int col) const;
    bool Element(int row) const { return row >= 1 && row <= list.count; }
};

}  // namespace kavro
