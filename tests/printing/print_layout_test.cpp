// The printouts' page layouts: the table cut into pages with its frame and
// columns, the pattern page with its two plots, and their texts.

#include "printing/pattern_page_layout.h"
#include "printing/print_table.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

// One column 9 characters wide on a page whose lines are 20 pixels: 84 lines,
// so 40 rows per page.
PrintTable Table(int rows) {
    PrintTable t;
    t.SetColumnWidth(0, 9);
    t.SetHeader(0, "No.");
    for (int r = 0; r < rows; ++r) t.SetCell(r, 0, std::to_string(r + 1));
    return t;
}
const PageBox kPage{0, 0, 110, 1680};  // unit 10 pixels; "A" is 2 units high per unit wide

TEST(TableLayout, PagesHoldRowsPerPageRows) {
    struct Case {
        int rows, pages, lastPageRows;
    } cases[] = {{1, 1, 1}, {40, 1, 40}, {41, 2, 1}, {100, 3, 20}, {200, 5, 40}};
    for (const Case& c : cases) {
        const PrintTable t = Table(c.rows);
        const TableLayout l = LayoutTable(t, kPage, 2, 1);
        EXPECT_EQ(l.rowsPerPage, 40) << c.rows;
        EXPECT_EQ(l.pages, c.pages) << c.rows;
        EXPECT_EQ(l.endRow(l.pages, t.rows()) - l.firstRow(l.pages), c.lastPageRows) << c.rows;
        EXPECT_EQ(l.firstRow(2), 40);
    }
}

TEST(TableLayout, FrameColumnsAndLines) {
    PrintTable t;
    t.SetMargins(10, 5, 10, 5);
    t.SetColumnWidth(0, 3);
    t.SetColumnWidth(1, 5);
    t.SetCell(0, 0, "x");
    // Inside the margins: x 100..900, y 100..1900; 3 + 5 characters, 2 columns + 1 units.
    const TableLayout l = LayoutTable(t, {0, 0, 1000, 2000}, 2, 1);
    const double unit = 800.0 / 11;
    EXPECT_DOUBLE_EQ(l.unit, unit);
    EXPECT_EQ(l.columnX[0], static_cast<int>(100 + unit));
    EXPECT_EQ(l.columnPixels[0], static_cast<int>(3 * unit));
    EXPECT_EQ(l.columnX[1], static_cast<int>(100 + 5 * unit));
    EXPECT_EQ(l.columnPixels[1], static_cast<int>(5 * unit));
    EXPECT_DOUBLE_EQ(l.frameLeft, 100 + unit / 2);
    EXPECT_DOUBLE_EQ(l.lineX[1], 100 + 4.5 * unit);
    EXPECT_NEAR(l.frameRight, 900 - unit / 2, 1e-9);
    // Lines of 2 units, stretched to fill the 1800 pixels exactly.
    const int lines = static_cast<int>(1800 / (2 * unit));
    EXPECT_DOUBLE_EQ(l.pitch, 1800.0 / lines);
    EXPECT_EQ(l.rowsPerPage, (lines - 4) / 2);
    EXPECT_EQ(l.frameTop, static_cast<int>(1.5 * l.pitch + 100));
    EXPECT_EQ(l.frameBottom, static_cast<int>(l.frameTop + (2.0 * l.rowsPerPage + 2) * l.pitch));
    EXPECT_LE(l.frameBottom, 1900);
    // The header takes the first two lines, every row the next two.
    const std::vector<int> h = l.horizontalLines();
    ASSERT_EQ(static_cast<int>(h.size()), l.rowsPerPage + 2);
    EXPECT_EQ(h.front(), l.frameTop);
    EXPECT_EQ(h[1], static_cast<int>(l.frameTop + 2 * l.pitch));
    EXPECT_EQ(h.back(), l.frameBottom);
    EXPECT_DOUBLE_EQ(l.rowTextTop(0), l.frameTop + 2.5 * l.pitch);
}

TEST(TableLayout, NothingToPrint) {
    const PrintTable empty;
    const PrintTable noRows = [] {
        PrintTable t;
        t.SetHeader(0, "A");
        return t;
    }();
    PrintTable wideMargins = Table(3);
    wideMargins.SetMargins(60, 0, 60, 0);
    struct Case {
        const char* what;
        const PrintTable* table;
        PageBox page;
    } cases[] = {
        {"no columns", &empty, kPage},
        {"no rows", &noRows, kPage},
        {"page too low for a row", nullptr, {0, 0, 110, 100}},  // 5 lines: header and frame only
        {"margins leave no page", &wideMargins, kPage},
    };
    const PrintTable three = Table(3);
    for (const Case& c : cases) {
        const TableLayout l = LayoutTable(c.table ? *c.table : three, c.page, 2, 1);
        EXPECT_EQ(l.rowsPerPage, 0) << c.what;
        EXPECT_EQ(l.pages, 0) << c.what;
    }
}

TEST(PrintTable, ColumnsWidthsAndCells) {
    PrintTable t;
    t.SetColumnWidth(2, 3);
    EXPECT_EQ(t.columns(), 3);
    t.SetHeader(2, "Длина элемента");  // 14 characters, wider than the set width
    EXPECT_EQ(t.width(2), 14);
    t.SetColumnWidth(2, 20);
    EXPECT_EQ(t.width(2), 20);
    t.SetColumnWidth(16, 5);  // past the 16 columns
    t.SetHeader(-1, "x");
    EXPECT_EQ(t.columns(), 3);

    t.SetCell(0, 3, "beyond the columns");
    EXPECT_EQ(t.rows(), 0);
    for (int r = 0; r < 4; ++r) t.SetCell(r, 0, std::to_string(r));
    // Setting an earlier row again keeps the rows after it.
    t.SetCell(1, 2, "changed");
    EXPECT_EQ(t.rows(), 4);
    EXPECT_EQ(t.cell(1, 2), "changed");
    EXPECT_EQ(t.cell(3, 0), "3");
    EXPECT_EQ(t.cell(4, 0), "");
}

TEST(PrintTexts, DatePageNumberStatusAndFit) {
    EXPECT_EQ(DateTitleLine(2024, 5, 7, "Элементы"), "2024-05-07 Элементы");
    EXPECT_EQ(DateTitleLine(987, 12, 31, ""), "0987-12-31 ");
    EXPECT_EQ(DateTitleLine(2024, 1, 1, "%s%n"), "2024-01-01 %s%n");
    EXPECT_EQ(PageNumberText(2, 3), "2/3");
    EXPECT_EQ(PrintStatusText(2, 3), " Print page  : 2 / 3");
    EXPECT_EQ(FittingFontHeight(20, 100, 200), 10);  // twice too wide: half the height
    EXPECT_EQ(FittingFontHeight(20, 100, 100), 20);
    EXPECT_EQ(FittingFontHeight(20, 1, 1000), 1);
}

TEST(PatternPage, PortraitStacksLandscapeSideBySide) {
    const PatternPageLayout portrait = LayoutPatternPage(1000, 1400, 20);
    EXPECT_EQ(portrait.fontHeight, 26);  // trunc(sqrt(1000 * 1400) / 45)
    EXPECT_EQ(portrait.left, 50);
    EXPECT_EQ(portrait.top, 70);
    EXPECT_EQ(portrait.nameTop, 110);
    EXPECT_FALSE(portrait.sideBySide);
    EXPECT_EQ(portrait.horizontal, (PageBox{50, 130, 950, 710}));
    EXPECT_EQ(portrait.vertical, (PageBox{50, 750, 950, 1330}));

    const PatternPageLayout landscape = LayoutPatternPage(1400, 1000, 20);
    EXPECT_TRUE(landscape.sideBySide);
    EXPECT_EQ(landscape.horizontal, (PageBox{70, 110, 680, 950}));
    EXPECT_EQ(landscape.vertical, (PageBox{720, 110, 1330, 950}));
}

TEST(PatternPage, EveryPrintedSetIsBlack) {
    auto r = std::make_unique<CRes>();
    r->angleStep = 1;
    r->hMaxGv = 5;
    r->hMaxGh = 1;
    const std::vector<PatternSet> both = PrintedPatternSets(*r, kWaveBoth);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].polarisation, 0);
    EXPECT_EQ(both[1].polarisation, 1);
    for (const PatternSet& s : both) EXPECT_EQ(s.colour, kPlotBlack);
    r->angleStep = 0;
    EXPECT_TRUE(PrintedPatternSets(*r, kWaveBoth).empty());
}

}  // namespace
}  // namespace kavro
