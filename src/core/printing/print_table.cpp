/*
 * Holds a printed table's column widths (in characters), headers and cells, then turns them into
 * pixel positions on a page box whose margins are percentages of its size. A column exists once
 * SetColumnWidth or SetHeader names it, and SetCell drops text for columns not yet named, so
 * columns are set up before cells. The remaining functions format the title, page-number and
 * status texts.
 */
#include "printing/print_table.h"

#include "model/message_format.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

const std::string kNoText;

bool ColumnInRange(int column) { return column >= 0 && column < kPrintColumns; }

}  // namespace

void PrintTable::SetMargins(int left, int top, int right, int bottom) { margins_ = {left, top, right, bottom}; }

void PrintTable::SetColumnWidth(int column, int characters) {
    if (!ColumnInRange(column)) return;
    // Negative widths count as 0; naming column 3 alone makes the table four columns wide.
    widths_[column] = std::max(0, characters);
    columns_ = std::max(columns_, column + 1);
}

void PrintTable::SetHeader(int column, const std::string& text) {
    if (!ColumnInRange(column)) return;
    headers_[column] = text;
    columns_ = std::max(columns_, column + 1);
}

void PrintTable::SetCell(int row, int column, const std::string& text) {
    if (row < 0 || column < 0 || column >= columns_) return;
    // Rows are normally filled in order; a row set again keeps the rows after it.
    if (static_cast<size_t>(row) >= cells_.size()) cells_.resize(static_cast<size_t>(row) + 1);
    cells_[row][column] = text;
}

int PrintTable::width(int column) const {
    if (!ColumnInRange(column)) return 0;
    // A column is never narrower than its header, counted by Utf8Length.
    return std::max(widths_[column], static_cast<int>(Utf8Length(headers_[column])));
}

const std::string& PrintTable::header(int column) const { return ColumnInRange(column) ? headers_[column] : kNoText; }

const std::string& PrintTable::cell(int row, int column) const {
    if (row < 0 || row >= rows() || !ColumnInRange(column)) return kNoText;
    return cells_[row][column];
}

// ------------------------------------------------------------------ layout

int TableLayout::endRow(int page, int rows) const { return std::min(rows, page * rowsPerPage); }

std::vector<int> TableLayout::horizontalLines() const {
    std::vector<int> lines;
    // Rules fall every two pitches from the frame's top, rowsPerPage + 1 of them, with the frame's
    // bottom two pitches below the last.
    for (int k = 0; k <= rowsPerPage; ++k) lines.push_back(static_cast<int>(frameTop + 2 * k * pitch));
    lines.push_back(frameBottom);
    return lines;
}

TableLayout LayoutTable(const PrintTable& table, const PageBox& page, double charHeight, double charWidth) {
    TableLayout l;
    const int columns = table.columns();
    // An empty table or a non-positive character size gives the default layout with no pages.
    if (columns == 0 || table.rows() == 0 || !(charHeight > 0) || !(charWidth > 0)) return l;
    const double w = page.width(), h = page.height();
    const int left = page.left + static_cast<int>(w * table.marginLeft() / 100);
    const int top = page.top + static_cast<int>(h * table.marginTop() / 100);
    const int innerW = static_cast<int>((100 - table.marginLeft() - table.marginRight()) * w / 100);
    const int innerH = static_cast<int>((100 - table.marginTop() - table.marginBottom()) * h / 100);

    // Margins that leave no page print nothing.
    if (innerW <= 0 || innerH <= 0) return l;
    // Each column takes its width in units plus one gap unit, with one more unit overall: widths 5
    // and 10 give 17 units, so an inner width of 1700 pixels makes a unit of 100, column 0 starts
    // at left+100 with its rule at left+50, and column 1 starts at left+700.
    int units = columns + 1;
    for (int c = 0; c < columns; ++c) units += table.width(c);
    l.unit = static_cast<double>(innerW) / units;

    double x = left + l.unit;
    for (int c = 0; c < columns; ++c) {
        l.columnX[c] = static_cast<int>(x);
        l.columnPixels[c] = static_cast<int>(table.width(c) * l.unit);
        l.lineX[c] = x - l.unit / 2;
        x += (table.width(c) + 1) * l.unit;
    }
    l.frameLeft = l.lineX[0];
    l.frameRight = x - l.unit / 2;

    // A line is as tall as a character one unit wide; the pitch is then stretched so the whole
    // lines fill the inner height exactly.
    const double pitch = charHeight * l.unit / charWidth;
    const int lines = pitch > 0 ? static_cast<int>(innerH / pitch) : 0;
    // A page without room for one row prints nothing.
    if (lines <= 0) return TableLayout{};
    l.pitch = static_cast<double>(innerH) / lines;
    // Each row takes two lines and four lines stay free: 30 lines give 13 rows per page, so 40
    // rows need 4 pages.
    l.rowsPerPage = (lines - 4) / 2;
    if (l.rowsPerPage <= 0) return TableLayout{};
    l.pages = (table.rows() + l.rowsPerPage - 1) / l.rowsPerPage;
    l.frameTop = static_cast<int>(1.5 * l.pitch + top);
    l.frameBottom = static_cast<int>(l.frameTop + (2.0 * l.rowsPerPage + 2) * l.pitch);
    return l;
}

int FittingFontHeight(int height, int columnWidth, int textWidth) {
    // A text wider than its column gets a proportionally smaller font: height 40, column 100, text
    // 160 gives 25, never below 1.
    if (textWidth <= columnWidth || textWidth <= 0) return height;
    return std::max(1, static_cast<int>(static_cast<double>(height) * columnWidth / textWidth));
}

std::string DateTitleLine(int year, int month, int day, const std::string& title) {
    return FormatMessage("%04d-%02d-%02d %s", year, month, day, title.c_str());
}

std::string PageNumberText(int page, int pages) { return FormatMessage("%d/%d", page, pages); }

std::string PrintStatusText(int page, int pages) {
    return FormatMessage(" Print page  : %u / %u", static_cast<unsigned>(page), static_cast<unsigned>(pages));
}

}  // namespace kavro
