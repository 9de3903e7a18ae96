/*
 * Edits the antenna as a table of elements, where each row is a group of wires in a CWGroupList
 * built from the description by Open. Cell and SetCell read and write that list through
 * display-unit conversion, and every successful edit sets kElementsEdited in `changed`. Finish
 * writes the list back only when asked and not picking. OpenPicking switches to picking mode: all
 * edits are refused, cells are marked or chosen as optimisation parameters through `isVariable`,
 * and the view page picks a wire slot. The view page places every element's wires along X relative
 * to the reference element, and uses that placement for drawing, hit testing and fitting.
 */
#include "editing/element_editor.h"

#include "editing/wire_commands.h"

#include "model/cp1251.h"
#include "model/file_report.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Pixel tolerance handed to the screen hit test in WireAt.
constexpr int kPickTolerance = 8;
// SetCell refuses widths, heights and X dimensions below 1 mm, compared in metres after
// FromDisplay.
constexpr double kMinDimension = 0.001;  // metres: width, height and X dimension

// Menu shapes for an empty list typed into by column.
int ShapeForColumn(int col) { return col == 4 ? kShapeVLine : col == 5 ? kShapeVSquare : kShapeHLine; }

}  // namespace

// `list` refers to the list this editor owns through `owned`.
ElementEditor::ElementEditor() : owned(std::make_unique<CWGroupList>()), list(*owned) {}

void ElementEditor::Open(AntennaDescription& d) {
    // Open clears the change flags and the picking state, rebuilds the list from the description,
    // and puts the cursor on row 1, column 1.
    changed = 0;
    picking = false;
    pickedWire = -1;
    list.Build(d);
    currentRow = 1;
    currentCol = 1;
}

void ElementEditor::OpenPicking(AntennaDescription& d, int object, int param) {
    Open(d);
    picking = true;
    // While picking, the editor always shows metres.
    units.wavelengths = false;
    // A negative param asks for a wire on the view page: `object` is a wire slot, kept only when
    // it is below the list's wire count.
    if (param < 0) {
        pickedWire = object >= 0 && object < list.wireCount ? object : -1;
        return;
    }
    // An element index out of range leaves the cursor where Open put it.
    if (object < 0 || object >= list.count) return;
    // The column mapping below is the inverse of ParamOfColumn and PickResult, so the cursor lands
    // on the cell that picking would return for this param.
    currentRow = object + 1;
    // A proportional parameter sits in the cell of its edge-mode twin.
    if (param == kParamInterval || param == kParamPosition)
        currentCol = 2;
    else if (param >= kParamWidth && param <= kParamRadius)
        currentCol = param + 2;
    else if (param >= kParamWidthAll && param <= kParamXDimensionAll)
        currentCol = param - kParamWidthAll + 3;
}

// ====================================================================== the table

std::string ElementEditor::Header(int col) const { return HeaderFor(col, currentRow); }

// Only column 5 depends on the row: an irregular group shows a length, any other group a period.
std::string ElementEditor::HeaderFor(int col, int row) const {
    const bool wl = units.wavelengths;
    switch (col) {
        case 0: return "No.";
        case 1: return "Форм";
        case 2: return wl ? "Дист(wl)" : "Дист(m)";
        case 3: return wl ? "Шир.(wl)" : "Шир.(m)";
        case 4: return wl ? "Выс.(wl)" : "Выс.(m)";
        case 5: {
            // Element(row) is tested first, so groups is indexed only for a real element row.
            const bool irregular = Element(row) && list.groups[row - 1].irregular;
            if (irregular) return wl ? "Длин(wl)" : "Длин(m)";
            return wl ? "Пер.(wl)" : "Пер.(m)";
        }
        case 6: return wl ? "R(wl)" : "R(mm)";
        case 7: return "Seg.";
        case 8: return "Wires";
        default: return "";
    }
}

std::string ElementEditor::Cell(int row, int col) const { return CellFor(row, col, intervals); }

std::string ElementEditor::CellFor(int row, int col, bool showIntervals) const {
    // The row after the last element is the entry row for appending; it shows only "След" in
    // column 0.
    if (nextRow(row)) return col == 0 ? "След" : "";
    if (!Element(row)) return "";
    const int i = row - 1;
    const CWGroup& g = list.groups[i];
    std::string text;
    switch (col) {
        case 0: return FormatMessage("%3d", row);
        case 1: return ShapeShortName(g.shape);
        case 2:
            // In interval mode the reference element has no interval and shows "Активный" instead.
            if (showIntervals)
                text = i == list.refIndex ? "Активный" : FormatNumber(ToDisplay(list.Interval(i)));
            else
                text = FormatNumber(ToDisplay(list.Position(i)));
            break;
        case 3: text = FormatNumber(ToDisplay(list.Width(i))); break;
        case 4: text = FormatNumber(ToDisplay(list.Height(i))); break;
        case 5: text = FormatNumber(ToDisplay(list.XDimension(i))); break;
        // "Mixt" appears when the group's wires differ in radius, and in segments for column 7.
        // Such cells cannot be parsed back by CellValue.
        case 6: text = g.sameRadius ? FormatNumber(ToDisplayRadius(list.Radius(i), units)) : "Mixt"; break;
        case 7: return g.sameSeg ? SegText(list.Segments(i)) : "Mixt";
        case 8: return FormatMessage("%u", static_cast<unsigned>(g.count));
        default: return "";
    }
    // While picking, a parameter already chosen for optimisation is prefixed with "*".
    if (picking && Marked(row, col)) text = "*" + text;
    return text;
}

bool ElementEditor::RedCell(int row, int col) const {
    // Only the reference element's interval cell is red, and only in interval mode.
    return col == 2 && intervals && Element(row) && row - 1 == list.refIndex;
}

bool ElementEditor::SetCell(int row, int col, const std::string& text) {
    // Only columns 2-7 are editable, and only on an element row or the entry row after the last
    // one.
    if (picking || col < 2 || col > 7 || !(Element(row) || nextRow(row))) return false;
    double value = 0;
    int32_t seg = 0;
    if (col == 7) {
        if (!ParseSegText(text, units.wavelength, seg)) return false;
    } else {
        const EvalResult e = Evaluate(text, units.wavelength);
        if (!e.ok) return false;
        // Radius goes through FromDisplayRadius because it is shown in mm or wavelengths; the
        // other columns use FromDisplay.
        value = col == 6 ? FromDisplayRadius(e.value, units) : FromDisplay(e.value);
        // The negated comparisons also refuse NaN. For example, a position of -0.1 m or a width of
        // 0.0005 m is rejected here.
        if (col == 2 && !(value >= 0)) return false;
        if (col >= 3 && col <= 5 && !(value >= kMinDimension)) return false;
    }
    if (nextRow(row)) {
        // Typing on the entry row first appends an element: column 4 gives a vertical line, column
        // 5 a vertical square, any other column a horizontal line. The value is then set on it at
        // index row-1. The append stays, and is flagged, even when that set fails.
        if (list.count >= kMaxElements || !list.AppendElement(ShapeForColumn(col))) return false;
        changed |= kElementsEdited;
    }
    const int i = row - 1;
    bool done = false;
    switch (col) {
        case 2:
            // In position mode the first element's position cannot be set, so i = 0 fails.
            if (intervals)
                done = list.SetInterval(i, value);
            else
                done = i > 0 && list.SetPosition(i, value);
            break;
        case 3: done = list.SetWidth(i, value, proportional); break;
        case 4: done = list.SetHeight(i, value, proportional); break;
        case 5: done = list.SetXDimension(i, value, proportional); break;
        case 6: done = list.SetRadius(i, value); break;
        case 7: done = list.SetSegments(i, seg); break;
        default: break;
    }
    if (done) changed |= kElementsEdited;
    return done;
}

// ====================================================================== commands

ElementMenuState ElementEditor::Menu(bool gridFocused) const {
    ElementMenuState m;
    const bool editable = gridFocused && !picking;
    // The reference element can never be deleted.
    m.deleteElement = editable && Element(currentRow) && currentRow - 1 != list.refIndex;
    // Inserting is offered on any row from 1 while the list is below kMaxElements.
    m.insertElement = editable && currentRow >= 1 && list.count < kMaxElements;
    m.shapes = editable;
    m.round = editable;
    m.findReplace = editable && currentCol >= 2 && currentCol <= 7;
    // The table export stays available while picking; every editing command is off.
    m.table = list.count > 0;
    m.combined = !picking;
    return m;
}

std::string ElementEditor::HelpLine(bool tablePage) const {
    if (picking) return tablePage ? "Выбор целей оптимизации        " : "Кликните провод для его оптимизации  ";
    return tablePage ? "Кликните правой кнопкой мыши для отрывания меню    "
                     : "Левая кнопка мыши:дисплей проводов, правая:выбор центр";
}

bool ElementEditor::DeleteRow(int row) {
    if (picking || !Element(row) || !list.DeleteElement(row - 1)) return false;
    changed |= kElementsEdited;
    return true;
}

bool ElementEditor::InsertRow(int row) {
    if (picking || row < 1 || list.count >= kMaxElements || !list.InsertElement(row - 1)) return false;
    changed |= kElementsEdited;
    return true;
}

bool ElementEditor::ChangeShape(int row, int shape) {
    if (picking || !(Element(row) || nextRow(row)) || !list.ChangeShape(row - 1, shape)) return false;
    changed |= kElementsEdited;
    return true;
}

void ElementEditor::Round(double m) {
    if (picking) return;
    // Each length is rounded to the step m in display units and then converted back to metres. The
    // step therefore means metres or wavelengths, whichever the table shows.
    auto round = [&](double metres) { return FromDisplay(RoundToStep(ToDisplay(metres), m)); };
    for (int i = 0; i < list.count; ++i) {
        const CWGroup& g = list.groups[i];
        // Width and height are rounded only for irregular groups. Zero values are skipped
        // everywhere, so dimensions that are absent stay 0.
        if (g.irregular) {
            if (const double w = list.Width(i); w != 0) list.SetWidth(i, round(w), proportional);
            if (const double h = list.Height(i); h != 0) list.SetHeight(i, round(h), proportional);
        }
        if (const double x = list.XDimension(i); x != 0) list.SetXDimension(i, round(x), proportional);
        if (const double p = list.Position(i); p != 0) list.SetPosition(i, round(p));
        // Radius is rounded only when the whole group shares one positive radius. RoundRadius is
        // given the units because the radius is displayed differently from the other lengths.
        if (g.sameRadius && list.Radius(i) > 0) list.SetRadius(i, RoundRadius(list.Radius(i), m, units));
    }
    // The edit flag is set even when the rounding changed nothing.
    changed |= kElementsEdited;
}

std::optional<double> ElementEditor::CellValue(int row, int col) const {
    if (!Element(row) || col < 2 || col > 7) return std::nullopt;
    // The value is parsed from the cell's displayed text, so it is in display units and carries
    // FormatNumber's rounding. "Mixt" and "Активный" yield nullopt.
    const EvalResult e = Evaluate(Cell(row, col), units.wavelength);
    if (!e.ok) return std::nullopt;
    return e.value;
}

int ElementEditor::ReplaceInColumn(int col, double search, double replacement) {
    // Picking, equal search and replacement values, or a non-editable column replace nothing and
    // return 0.
    if (picking || search == replacement || col < 2 || col > 7) return 0;
    // The replacement is passed as text, so each cell goes through SetCell's parsing, range checks
    // and unit conversion.
    const std::string typed = FormatNumber(replacement);
    int taken = 0;
    for (int row = 1; row <= list.count; ++row) {
        const std::optional<double> v = CellValue(row, col);
        // Only cells whose displayed value equals `search` exactly and that SetCell accepted are
        // counted.
        if (v && *v == search && SetCell(row, col, typed)) ++taken;
    }
    return taken;
}

int ElementEditor::ReplaceFromTexts(int row, int col, const std::string& shown, const std::string& oldText,
                                    const std::string& newText) {
    const std::optional<double> cell = CellValue(row, col);
    const EvalResult was = Evaluate(shown, units.wavelength);
    const EvalResult search = Evaluate(oldText, units.wavelength);
    const EvalResult replacement = Evaluate(newText, units.wavelength);
    if (!cell || !search.ok || !replacement.ok) return 0;
    // A typed text whose value equals that of `shown` is replaced by the current cell's own value,
    // so it matches the cells' displayed values exactly. When `shown` does not evaluate, the typed
    // values are used as they are.
    auto chosen = [&](const EvalResult& typed) { return was.ok && typed.value == was.value ? *cell : typed.value; };
    return ReplaceInColumn(col, chosen(search), chosen(replacement));
}

// ====================================================================== exports

std::vector<std::vector<std::string>> ElementEditor::TableTexts() const {
    std::vector<std::vector<std::string>> table;
    // Row 0 holds the headers, and rows 1..count hold the elements; the entry row is not exported.
    for (int r = 0; r <= list.count; ++r) {
        // The header of column 5 follows the first element.
        auto cell = [&](int col, bool showIntervals) {
            // Header cells use row 1, so column 5's title follows the first element.
            return r == 0 ? HeaderFor(col, 1) : CellFor(r, col, showIntervals);
        };
        // Column 2 is exported twice, as positions and then intervals, whatever the current mode.
        // Each row therefore has one more cell than the table.
        std::vector<std::string> cells = {cell(0, intervals), cell(1, intervals), cell(2, false), cell(2, true)};
        for (int col = 3; col < kElementColumns; ++col) cells.push_back(cell(col, intervals));
        table.push_back(std::move(cells));
    }
    return table;
}

std::string ElementEditor::CsvText() const {
    std::string text;
    for (const std::vector<std::string>& cells : TableTexts()) {
        // Cells are joined with commas and no quoting, and every row ends with CRLF.
        for (size_t k = 0; k < cells.size(); ++k) text += (k ? "," : "") + cells[k];
        text += "\r\n";
    }
    return text;
}

bool ElementEditor::SaveCsv(const std::string& path, Platform& platform) const {
    bool lossy = false;
    // The text is converted to Windows-1251; `lossy` tells SaveFileReporting whether any character
    // had no equivalent.
    const std::string bytes = Utf8ToCp1251(CsvText(), &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

// ====================================================================== closing

bool ElementEditor::AcceptAllowed(Platform& platform) const {
    // An unedited list is always accepted.
    if (!(changed & kElementsEdited)) return true;
    // Two identical elements block accepting, and the message shows their numbers.
    if (const auto pair = list.FindDuplicates()) {
        platform.ShowInfo("No.%d と No.%d はまったく同一のエレメントです", pair->first, pair->second);
        return false;
    }
    return true;
}

std::optional<bool> ElementEditor::CancelOutcome(Platform& platform) const {
    // Returns nullopt when nothing was edited or the user answers no to saving; otherwise it
    // returns whether the edits may be accepted.
    if (!(changed & kElementsEdited)) return std::nullopt;
    if (!platform.AskYesNo("Измено количество и расположение проводов    \r\n\r\nСохранить эти изменения?          "))
        return std::nullopt;
    return AcceptAllowed(platform);
}

int ElementEditor::Finish(bool writeBack) const {
    // Returns 1 when the write-back succeeded, and also when the combined-wire table changed, even
    // without a write-back.
    if (writeBack && !picking && (changed & kElementsEdited) && list.WriteBack()) return 1;
    return (changed & kCombinedChanged) ? 1 : 0;
}

// ====================================================================== picking

int ElementEditor::ParamOfColumn(int col) const {
    switch (col) {
        // Column 2 stands for an interval or a position, depending on the current mode.
        case 2: return intervals ? kParamInterval : kParamPosition;
        case 3: return kParamWidth;
        case 4: return kParamHeight;
        case 5: return kParamXDimension;
        case 6: return kParamRadius;
        default: return -1;
    }
}

bool ElementEditor::Marked(int row, int col) const {
    const int param = ParamOfColumn(col);
    // Without an `isVariable` callback, or for a column with no parameter, nothing is marked.
    if (!isVariable || !Element(row) || param < 0) return false;
    if (isVariable(row - 1, param)) return true;
    // A proportional variable marks the cell of its edge-mode twin.
    return param >= kParamWidth && param <= kParamXDimension && isVariable(row - 1, param - kParamWidth + kParamWidthAll);
}

int ElementEditor::Choosable(int row, int col) const {
    // A cell already marked cannot be chosen again.
    if (!Element(row) || Marked(row, col)) return -1;
    const int i = row - 1;
    switch (col) {
        case 2:
            // A zero interval or dimension, or a mixed or zero radius, cannot be chosen.
            if (intervals) return list.Interval(i) != 0 ? kParamInterval : -1;
            return kParamPosition;
        case 3: return list.Width(i) > 0 ? kParamWidth : -1;
        case 4: return list.Height(i) > 0 ? kParamHeight : -1;
        case 5: return list.XDimension(i) > 0 ? kParamXDimension : -1;
        case 6: return list.groups[i].sameRadius && list.Radius(i) > 0 ? kParamRadius : -1;
        default: return -1;
    }
}

bool ElementEditor::PickAllowed(bool viewPage) const {
    // The view page needs a picked wire; the table needs a choosable cell under the cursor.
    return viewPage ? pickedWire >= 0 : Choosable(currentRow, currentCol) >= 0;
}

std::optional<ElementPick> ElementEditor::PickResult(bool viewPage) const {
    if (!PickAllowed(viewPage)) return std::nullopt;
    if (viewPage) return ElementPick{pickedWire, -1};
    int param = Choosable(currentRow, currentCol);
    // In proportional mode an edge parameter is returned as its "All" twin.
    if (proportional && param >= kParamWidth && param <= kParamXDimension) param += kParamWidthAll - kParamWidth;
    return ElementPick{currentRow - 1, param};
}

// ====================================================================== the view page

std::vector<Wire> ElementEditor::PlacedWires(std::vector<int>* slots, std::vector<int>* elements) const {
    std::vector<Wire> wires;
    if (list.count == 0) return wires;
    // Positions are taken relative to the reference element, which therefore sits at X = 0.
    const double ref = list.Position(list.refIndex);
    for (int i = 0; i < list.count; ++i) {
        const double x = list.Position(i) - ref;
        for (const CWGroupItem& it : list.groups[i].items) {
            // Slots not in use are skipped. `slots` and `elements` stay parallel to the returned
            // wires, entry by entry.
            if (!list.inUse[it.wire]) continue;
            Wire w = list.wires[it.wire];
            w.X1 += x;
            w.X2 += x;
            wires.push_back(w);
            if (slots) slots->push_back(it.wire);
            if (elements) elements->push_back(i);
        }
    }
    return wires;
}

AntennaPicture ElementEditor::ViewPicture(const ViewProjection& view, int textHeight, int letterWidth) const {
    AntennaPicture picture;
    auto& items = picture.items;
    const int W = view.width, H = view.height;
    const ViewPixel o = view.origin();
    // Each axis is a line from the origin to the projected point, with its label at the end. The Z
    // label is moved to the top edge (y = 0).
    auto axis = [&](double x, double y, double z, const char* label, bool zLabel) {
        const ViewUV uv = view.project(x, y, z);
        // Screen y grows downwards, so v is subtracted from the origin.
        const ViewPixel end{o.x + static_cast<int>(std::trunc(uv.u)), o.y - static_cast<int>(std::trunc(uv.v))};
        PictureItem line;
        line.kind = PictureItem::Line;
        line.colour = kViewAxis;
        line.smooth = true;
        line.points = {o, end};
        items.push_back(line);
        PictureItem text;
        text.kind = PictureItem::Text;
        text.points = {zLabel ? ViewPixel{end.x + 4, 0} : end};
        text.text = label;
        items.push_back(text);
    };
    axis(0, W / 2.0 - 16, 0, "Y", false);
    axis(0, 0, H, "Z", true);
    axis(H / 2.0, 0, 0, "X", false);

    std::vector<int> slots, elements;
    const std::vector<Wire> wires = PlacedWires(&slots, &elements);
    for (size_t k = 0; k < wires.size(); ++k) {
        double x1, y1, x2, y2;
        view.toScreen(view.project(End1(wires[k])), x1, y1);
        view.toScreen(view.project(End2(wires[k])), x2, y2);
        // Wires are clipped to the view enlarged by 100 px on each side; wires entirely outside it
        // are not drawn.
        if (!ClipLine(x1, y1, x2, y2, -100, -100, W + 100, H + 100)) continue;
        PictureItem line;
        line.kind = PictureItem::Line;
        // The reference element is drawn red and the picked wire twice as wide.
        line.colour = elements[k] == list.refIndex ? kViewRed : kViewBlack;
        line.width = slots[k] == pickedWire ? 2 : 1;
        line.smooth = true;
        line.points = {{int(x1), int(y1)}, {int(x2), int(y2)}};
        items.push_back(line);
    }

    // The picked wire's box, with absolute coordinates.
    const auto picked = std::find(slots.begin(), slots.end(), pickedWire);
    // The box is drawn only when the picked slot is among the placed wires, that is, when it is in
    // use.
    if (pickedWire >= 0 && picked != slots.end()) {
        const int e = elements[picked - slots.begin()];
        Wire w = list.wires[pickedWire];
        // The box reports absolute coordinates, so it adds AbsolutePosition instead of the
        // reference-relative shift.
        w.X1 += list.AbsolutePosition(e);
        w.X2 += list.AbsolutePosition(e);
        // Text metrics are clamped to at least 1 px so the box never collapses.
        const int h = std::max(1, textHeight), lw = std::max(1, letterWidth);
        // The box sits in the bottom-right corner, 22 letters wide and 12 lines high. For example,
        // W = 800 and a letter width of 8 put its left edge at 800 - 176 - 9 = 615.
        const ViewPixel topLeft{W - 22 * lw - 9, H - 12 * h};
        PictureItem box;
        box.kind = PictureItem::Box;
        box.points = {topLeft, {W - 3, H - 3}};
        items.push_back(box);
        int y = topLeft.y + h / 2;
        for (std::string& line : WireInfoLines(w, pickedWire + 1)) {
            PictureItem text;
            text.kind = PictureItem::Text;
            text.points = {{topLeft.x + 3, y}};
            text.text = std::move(line);
            items.push_back(std::move(text));
            y += h;
        }
    }
    return picture;
}

int ElementEditor::WireAt(const ViewProjection& view, int px, int py) const {
    std::vector<int> slots;
    const std::vector<Wire> wires = PlacedWires(&slots);
    std::vector<ScreenWire> screen;
    for (const Wire& w : wires) {
        ScreenWire s;
        view.toScreen(view.project(End1(w)), s.x1, s.y1);
        view.toScreen(view.project(End2(w)), s.x2, s.y2);
        screen.push_back(s);
    }
    const int k = kavro::WireAt(screen, px, py, kPickTolerance);
    // The hit index refers to the placed list and is mapped back to the wire slot.
    return k < 0 ? -1 : slots[k];
}

bool ElementEditor::PickWireAt(const ViewProjection& view, int px, int py) {
    const int slot = WireAt(view, px, py);
    if (slot < 0) return false;
    pickedWire = slot;
    // Outside picking, clicking a wire also moves the table cursor to that wire's element.
    if (!picking) {
        const int e = list.ElementOfWire(slot);
        if (e >= 0) currentRow = e + 1;
    }
    return true;
}

void ElementEditor::Fit(ViewProjection& view) const {
    // The placed, shifted wires are copied into a temporary description, so FitView fits the view
    // to the layout exactly as it is drawn.
    auto placed = std::make_unique<AntennaDescription>();
    const std::vector<Wire> wires = PlacedWires();
    placed->wireCount = static_cast<int>(wires.size());
    std::copy(wires.begin(), wires.end(), placed->wires.begin());
    FitView(view, *placed);
}

}  // namespace kavro
