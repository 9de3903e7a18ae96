/*
 * Checks the text of the results table, which is one header row, the result rows with the newest
 * first, and a trailing empty row. An empty store therefore counts 2 rows, and three results count
 * 4. Each cell is derived from the stored row together with the ground settings passed at display
 * time, so the SWR column and its header follow the current reference. Failed rows and gains below
 * the −999 floor each have their own cell texts.
 */
#include "results/results_table.h"
#include "model/antenna.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

class ResultsTableTest : public ::testing::Test {
protected:
    // Each new row gets a copy of the fixture's ground settings. The fields are then filled in on
    // the newest row.
    void AddRow(int ground, float height, float R, float X, float swr, float gain) {
        GroundSettings g = ground_;
        res->newRow(g);
        ResultRow& r = res->newest();
        r.groundKind = ground;
        r.height = height;
        r.frequency = 14.05f;
        r.R = R;
        r.X = X;
        r.swr = swr;
        r.gain = gain;
        r.frontBack = 0.5f;
        r.elevation = 12.25f;
        r.hMaxGv = -10;
        r.hMaxGh = 2;
    }
    std::unique_ptr<CRes> res = std::make_unique<CRes>();
    GroundSettings ground_;
};

TEST_F(ResultsTableTest, EmptyTableHasHeaderAndOneEmptyRow) {
    EXPECT_EQ(ResultsRowCount(*res), 2);
    for (int c = 0; c < kResultColumns; ++c) EXPECT_EQ(ResultsCell(*res, ground_, 1, c), "");
    // The SWR header shows refR, and a "*" marks a nonzero refX.
    EXPECT_EQ(ResultsHeader(4, ground_), "SWR 50");
    ground_.refX = 10;
    EXPECT_EQ(ResultsHeader(4, ground_), "SWR 50*");
    EXPECT_EQ(ResultsHeader(8, ground_), "Elev.гр");
}

// Row 1 is the newest result, numbered 3. Row 4 is the empty trailing row.
TEST_F(ResultsTableTest, RowsNewestFirst) {
    AddRow(0, 10, 73.1f, 42.5f, 2.3f, 2.13f);
    AddRow(0, 10, 70, 0, 1.4f, 2.1f);
    AddRow(2, 12.5f, 60, -5, 1.2f, 7.0f);
    EXPECT_EQ(ResultsRowCount(*res), 4);
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 0), "3");
    EXPECT_EQ(ResultsCell(*res, ground_, 2, 0), "2");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 0), "1");
    // Real ground: no dBd, the height shown.
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 5), "---");
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 9), "Реальн");
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 10), "12.5");
    // Free space: dBd = dBi - 2.15, no height.
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 6), "2.13");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 5), "-0.02");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 9), "Своб");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 10), "");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 2), "73.100");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 8), "12.2");
    EXPECT_EQ(ResultsCell(*res, ground_, 3, 11), "Гор.");
    EXPECT_EQ(ResultsCell(*res, ground_, 4, 0), "");
}

// The SWR cell is recalculated from R and X against the reference in effect now. 75 Ω against 50 Ω
// gives 1.50, and against 75 Ω it gives 1.00.
TEST_F(ResultsTableTest, SwrFollowsTheCurrentReference) {
    AddRow(0, 0, 75, 0, 1.5f, 2);
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 4), "1.50");
    ground_.refR = 75;
    EXPECT_EQ(ResultsHeader(4, ground_), "SWR 75");
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 4), "1.00");
}

// A row that was created but never filled shows only its number, ground and height, with "---" in
// the dBd column.
TEST_F(ResultsTableTest, FailedRowShowsNumberAndGround) {
    res->newRow(ground_);
    res->newest().groundKind = 1;
    res->newest().height = 10;
    for (int c = 0; c < kResultColumns; ++c) {
        std::string cell = ResultsCell(*res, ground_, 1, c);
        if (c == 0)
            EXPECT_EQ(cell, "1");
        else if (c == 9)
            EXPECT_EQ(cell, "Идеальн");
        else if (c == 10)
            EXPECT_EQ(cell, "10.0");
        else if (c == 5)
            EXPECT_EQ(cell, "---");
        else
            EXPECT_EQ(cell, "") << c;
    }
}

// A gain of −5000 is shown at the −999.00 floor in both gain columns.
TEST_F(ResultsTableTest, GainsBelowTheFloor) {
    AddRow(0, 0, 50, 0, 1, -5000);
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 6), "-999.00");
    EXPECT_EQ(ResultsCell(*res, ground_, 1, 5), "-999.00");
}

}  // namespace
}  // namespace kavro
