// The calculation result: the ring of rows and the signed current table.

#include "model/antenna.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

TEST(CRes, RingKeepsTheLatest128Rows) {
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    for (int i = 1; i <= 129; ++i) {
        r->newRow(g);
        r->newest().frequency = static_cast<float>(i);
    }
    EXPECT_EQ(r->ringCount, 128);
    EXPECT_EQ(r->ringPos, 129 % 128);
    EXPECT_EQ(r->row(0).frequency, 129.0f);
    EXPECT_EQ(r->row(1).frequency, 128.0f);
    EXPECT_EQ(r->row(127).frequency, 2.0f);  // the first row has been overwritten
    EXPECT_EQ(r->row(-1).frequency, r->row(127).frequency);  // the index is a non-negative modulo
}

TEST(CRes, NewRowStartsNotComputed) {
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    g.refR = 75;
    g.refX = -5;
    r->newRow(g);
    const ResultRow& row = r->newest();
    for (float v : {row.height, row.frequency, row.R, row.X, row.swr, row.gain, row.frontBack, row.elevation,
                    row.hMaxGh, row.hMaxGv})
        EXPECT_EQ(v, kNotComputed);
    EXPECT_EQ(row.backSector, 120 | (60 << 16));
    EXPECT_EQ(row.refR, 75.0f);
    EXPECT_EQ(row.refX, -5.0f);
}

TEST(CRes, CurrentsTakeTheSignOfTheDominantPart) {
    auto r = std::make_unique<CRes>();
    r->resetCurrents(10);
    r->storeCurrent(1, 2, 0.5, 2.06);
    r->storeCurrent(2, -3, 0.1, 3.0);
    r->storeEndCurrent(3, -1, -1, 1.4);  // empty slot: kept
    r->storeEndCurrent(3, 5, 5, 7.1);    // slot already filled: ignored
    r->storeEndCurrent(0, 5, 5, 7.1);    // a wire without pulses: ignored
    r->signCurrents();
    EXPECT_FLOAT_EQ(r->current[0], 2.06f);
    EXPECT_FLOAT_EQ(r->current[1], -3.0f);
    EXPECT_FLOAT_EQ(r->current[2], -1.4f);
    EXPECT_EQ(r->current[3], kNotComputed);
    EXPECT_EQ(r->lastCurrentSlot, 2);
    EXPECT_EQ(r->maxAbsRe, 3.0);

    // Imaginary parts dominate: their signs count.
    r->resetCurrents(10);
    r->storeCurrent(1, 0.1, -4, 4.0);
    r->storeCurrent(2, -0.1, 2, 2.0);
    r->signCurrents();
    EXPECT_FLOAT_EQ(r->current[0], -4.0f);
    EXPECT_FLOAT_EQ(r->current[1], 2.0f);
}

}  // namespace
}  // namespace kavro
