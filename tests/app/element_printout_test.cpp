/*
 * Checks that ElementPrintTable copies the ElementEditor's table texts into a ten-column print
 * table with fixed widths and margins. The title is the base name of the file path, or "new1" when
 * the path is empty.
 */
#include "app/element_printout.h"

#include "editing/element_editor.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

TEST(ElementPrintout, TenColumnsWithTheCsvTextsAndTheFileNameAsTitle) {
    auto d = std::make_unique<AntennaDescription>();
    d->frequency = 14;
    // Two parallel wires, at x 0 and x 2, each run from y -5 to y 5 with R 0.002, so the table has
    // two rows.
    for (double x : {0.0, 2.0}) {
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, {x, -5, 0});
        SetEnd2(w, {x, 5, 0});
        w.R = 0.002;
    }
    ElementEditor ed;
    ed.Open(*d);
    const PrintTable t = ElementPrintTable(ed, "/home/ham/beams/yagi2.kva");
    EXPECT_EQ(t.title(), "yagi2.kva");
    ASSERT_EQ(t.columns(), 10);
    ASSERT_EQ(t.rows(), 2);
    const int widths[10] = {4, 10, 10, 10, 10, 10, 10, 8, 8, 6};
    const auto texts = ed.TableTexts();
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(t.header(c), texts[0][c]) << c;
        EXPECT_EQ(t.width(c), widths[c]) << c;
        // Row 0 of TableTexts is the header, so print row r is compared with text row r + 1.
        for (int r = 0; r < 2; ++r) EXPECT_EQ(t.cell(r, c), texts[r + 1][c]) << r << "," << c;
    }
    EXPECT_EQ(t.cell(0, 3), "Активный");
    EXPECT_EQ(t.marginLeft(), 5);
    EXPECT_EQ(t.marginTop(), 3);
    EXPECT_EQ(ElementPrintTable(ed, "").title(), "new1");
}

}  // namespace
}  // namespace kavro
