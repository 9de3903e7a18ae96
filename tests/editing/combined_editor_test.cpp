// The combined-wire editor's grid, what "Да" leaves in the table after the
// normalisation, and the piece table of one wire.

#include "editing/combined_pieces.h"
#include "app/combined_table.h"
#include "model/combined.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

class CombinedEditorTest : public ::testing::Test {
protected:
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
};

TEST_F(CombinedEditorTest, TypingTheCodeInTheNextRowMakesTheDefaultEntry) {
    for (const char* typed : {"3", "-3"}) {
        d = std::make_unique<AntennaDescription>();
        CombinedTable t(*d, 20);
        EXPECT_EQ(t.RowCount(), 2);
        EXPECT_EQ(t.Cell(1, 0), "След");
        EXPECT_TRUE(t.SetCell(1, 1, typed));
        ASSERT_EQ(d->combinedCount, 1) << typed;
        const CombinedWire& e = d->combined[0];
        EXPECT_EQ(e.code, -0.003) << typed;
        EXPECT_EQ(e.taper, 2);
        EXPECT_EQ(t.Cell(1, 0), "1");
        EXPECT_EQ(t.Cell(1, 1), "-3.0");
        EXPECT_EQ(t.Cell(1, 2), "<> *");
        EXPECT_EQ(t.Cell(1, 3), "1.8");
        EXPECT_EQ(t.Cell(1, 4), "15.0");
        EXPECT_EQ(t.Cell(1, 8), "10.0");
        EXPECT_EQ(t.Cell(1, 7), "99999.9");
        EXPECT_EQ(t.Cell(1, 10), "");  // radius 7 mm, not shown without a length
        EXPECT_EQ(e.radius[9], 0.007);
        EXPECT_EQ(t.Cell(2, 0), "След");
        EXPECT_TRUE(t.Changed());
    }
}

TEST_F(CombinedEditorTest, CellsTakeOnlyWhatTheyAccept) {
    CombinedTable t(*d, 20);
    const struct {
        int row, col;
        const char* text;
        bool taken;
    } cases[] = {
        {1, 3, "2", false},     // a length does not make an entry
        {1, 1, "0", false},     // a zero code
        {1, 1, "junk", false},
        {1, 1, "4", true},
        {1, 3, "-1", false},    // a negative length
        {1, 3, "2.5", true},
        {1, 4, "0", false},     // a zero radius
        {1, 4, "-20", true},    // taken as 20 mm
        {1, 5, "0", true},      // a zero length ends the sections
        {1, 2, "1", false},     // the type comes from its menu
    };
    for (const auto& c : cases) EXPECT_EQ(t.SetCell(c.row, c.col, c.text), c.taken) << c.col << " " << c.text;
    const CombinedWire& e = d->combined[0];
    EXPECT_EQ(e.code, -0.004);
    EXPECT_EQ(e.length[0], 2.5);
    EXPECT_EQ(e.radius[0], 0.02);
    EXPECT_EQ(e.length[1], 0);
    EXPECT_EQ(t.Cell(1, 6), "");
    EXPECT_TRUE(t.SetTaper(1, 1));
    EXPECT_EQ(t.Cell(1, 2), "->");
    EXPECT_TRUE(t.SetTaper(2, 3));  // the "След" row: a new default entry of that type
    EXPECT_EQ(d->combinedCount, 2);
    EXPECT_EQ(d->combined[1].taper, 3);
    EXPECT_EQ(t.Header(3), "L0(m)");
    EXPECT_EQ(t.Header(22), "R9(mm)");
}

TEST_F(CombinedEditorTest, AFullTableHasNoNextRowAndDeletingMovesEntriesUp) {
    CombinedTable t(*d, 20);
    for (int i = 1; i <= kMaxCombined; ++i) ASSERT_TRUE(t.SetCell(i, 1, std::to_string(i)));
    EXPECT_EQ(t.RowCount(), kMaxCombined + 1);
    EXPECT_FALSE(t.SetCell(kMaxCombined + 1, 1, "11"));
    EXPECT_FALSE(t.SetTaper(kMaxCombined + 1, 0));
    EXPECT_TRUE(t.DeleteRow(2));
    EXPECT_EQ(d->combinedCount, kMaxCombined - 1);
    EXPECT_EQ(d->combined[1].code, -0.003);
    EXPECT_EQ(d->combined[kMaxCombined - 1].code, 0);  // the freed slot is cleared
    EXPECT_FALSE(t.DeleteRow(kMaxCombined));
    t.Restore();
    EXPECT_EQ(d->combinedCount, 0);
    EXPECT_FALSE(t.Changed());
}

TEST_F(CombinedEditorTest, AcceptedTableIsNormalisedAndLookedUpByCode) {
    CombinedTable t(*d, 20);
    ASSERT_TRUE(t.SetCell(1, 1, "1"));
    ASSERT_TRUE(t.SetCell(2, 1, "2"));
    ASSERT_TRUE(t.SetCell(3, 1, "1"));  // the same code again: the first wins
    // Entry 1: lengths 1.2, 0.8 and the end; the second section's radius 0.
    t.SetCell(1, 3, "1.2");
    t.SetCell(1, 5, "0.8");
    t.SetCell(1, 7, "0");
    d->combined[0].radius[1] = 0;
    d->combined[1].code = 0;  // a code of 0 in the middle ends the table
    NormaliseCombined(*d);
    EXPECT_EQ(d->combinedCount, 1);
    EXPECT_EQ(d->combined[0].length[1], kRestOfWire);
    EXPECT_EQ(d->combined[0].radius[1], d->combined[0].radius[0]);
    EXPECT_EQ(d->combined[2].code, 0);
    EXPECT_EQ(FindCombined(*d, -0.001), &d->combined[0]);
}

TEST_F(CombinedEditorTest, PieceTableOfAWire) {
    CombinedTable t(*d, 20);
    ASSERT_TRUE(t.SetCell(1, 1, "1"));
    ASSERT_TRUE(t.SetTaper(1, 1));  // "->": from the first end
    Wire& w = d->wires[0];
    SetEnd1(w, {0, 0, 1});
    SetEnd2(w, {0, 5, 1});
    w.R = -0.001;
    Wire& plain = d->wires[1];
    SetEnd2(plain, {1, 0, 0});
    plain.R = 0.001;
    d->wireCount = 2;
    const std::vector<CombinedPiece> pieces = CombinedPieces(*d, 1);
    ASSERT_EQ(pieces.size(), 3u);
    const double lengths[3] = {1.8, 1.8, 1.4}, radii[3] = {0.015, 0.0125, 0.010};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pieces[i].length, lengths[i], 1e-12) << i;
        EXPECT_EQ(pieces[i].radius, radii[i]) << i;
    }
    EXPECT_EQ(pieces[0].end1, (Vec3{0, 0, 1}));
    EXPECT_EQ(PiecesLabel(1, 3), "Wire No.1       Количество труб = 3");
    EXPECT_EQ(PieceHeader(8), "L(m)");
    EXPECT_EQ(PieceCell(pieces, 2, 0), "2");
    EXPECT_EQ(PieceCell(pieces, 2, 2), "1.8");
    EXPECT_EQ(PieceCell(pieces, 2, 7), "12.5");
    EXPECT_EQ(PieceCell(pieces, 3, 8), "1.4");
    // A wire that names no entry has no pieces.
    EXPECT_TRUE(CombinedPieces(*d, 2).empty());
    w.R = -0.002;
    EXPECT_TRUE(CombinedPieces(*d, 1).empty());
    EXPECT_TRUE(CombinedPieces(*d, 3).empty());
}

}  // namespace
}  // namespace kavro
