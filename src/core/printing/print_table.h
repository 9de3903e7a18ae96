#pragma once
// The table printout: a grid of text cells under column headers, cut into
// pages, with a date-and-title line and the page number on every page. The
// caller fills a PrintTable; LayoutTable places it on a page of the printer in
// device pixels. The GUI's print layer only draws what is decided here.

#include <array>
#include <string>
#include <vector>

namespace kavro {

inline constexpr int kPrintColumns = 16;

class PrintTable {
public:
    // Margins in per cent of the printable area.
    void SetMargins(int left, int top, int right, int bottom);
    // Width of a column in characters; the column count grows to include the
    // column. Ignored for a column outside 0..15.
    void SetColumnWidth(int column, int characters);
    // As SetColumnWidth; the width grows to the header's length when that is larger.
    void SetHeader(int column, const std::string& text);
    // Ignored for a column at or beyond the column count. The table grows to
    // include the row; a cell set again replaces its text.
    void SetCell(int row, int column, const std::string& text);
    // Printed after the date.
    void SetTitle(const std::string& text) { title_ = text; }

    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()); }
    // Width in characters: the larger of the set width and the header's length.
    int width(int column) const;
    const std::string& header(int column) const;
    const std::string& cell(int row, int column) const;
    const std::string& title() const { return title_; }
    int marginLeft() const { return margins_[0]; }
    int marginTop() const { return margins_[1]; }
    int marginRight() const { return margins_[2]; }
    int marginBottom() const { return margins_[3]; }

private:
    int columns_ = 0;
    std::array<int, 4> margins_{};
    std::array<int, kPrintColumns> widths_{};
    std::array<std::string, kPrintColumns> headers_;
    std::vector<std::array<std::string, kPrintColumns>> cells_;
    std::string title_;
};

// A rectangle of the page in device pixels.
struct PageBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PageBox&) const = default;
};

struct TableLayout {
    double unit = 0;        // width of one character unit (pixels)
    double pitch = 0;       // height of one text line (pixels)
    int rowsPerPage = 0;    // 0: the page holds no row, nothing is printed
    int pages = 0;
    // The grid's frame: the left and right lines, the top and bottom lines.
    double frameLeft = 0, frameRight = 0;
    int frameTop = 0, frameBottom = 0;
    std::array<int, kPrintColumns> columnX{};       // where each column's text starts
    std::array<int, kPrintColumns> columnPixels{};  // each column's width
    std::array<double, kPrintColumns> lineX{};      // the vertical line before each column

    // The table rows of page `page` (1-based): [first, end).
    int firstRow(int page) const { return (page - 1) * rowsPerPage; }
    int endRow(int page, int rows) const;
    // The top of the text of row `l` of a page (0-based) and of the headers.
    double rowTextTop(int l) const { return frameTop + (2 * l + 2.5) * pitch; }
    double headerTextTop() const { return frameTop + 0.5 * pitch; }
    // The horizontal grid lines: one every two lines from the frame's top
    // (rowsPerPage + 1 of them), then the bottom line.
    std::vector<int> horizontalLines() const;
    // Font heights of the date-and-title line and of the cells.
    int titleFontHeight() const { return static_cast<int>(1.5 * pitch); }
    int cellFontHeight() const { return static_cast<int>(pitch); }
};

// Lays `table` out on the printable rectangle `page`; `charHeight` and
// `charWidth` are the text height and width of "A" in the print face (only
// their ratio counts).
TableLayout LayoutTable(const PrintTable& table, const PageBox& page, double charHeight, double charWidth);

// The font height that fits a text `textWidth` pixels wide (at height `height`)
// into `columnWidth` pixels: `height` when it fits already.
int FittingFontHeight(int height, int columnWidth, int textWidth);

// "2024-05-17 title": the printing date (year of at least four digits) and the title.
std::string DateTitleLine(int year, int month, int day, const std::string& title);
// "2/3".
std::string PageNumberText(int page, int pages);
// The status window's line while a page is printed.
std::string PrintStatusText(int page, int pages);

}  // namespace kavro
