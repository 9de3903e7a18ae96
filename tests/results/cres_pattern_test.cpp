// The result's pattern store, coarse maximum, horizontal-cut elevation, summary
// with F/B, copies and the binary block.

#include "model/antenna.h"
#include "model/binary_io.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace kavro {
namespace {

// Gives a result with one ring row, the given back sector and angleStep, and every entry of all
// horizontal and vertical sets at -20. Any entry a test raises is then the only maximum.
std::unique_ptr<CRes> WithRow(int step, uint16_t backAzimuth = 120, uint16_t backElevation = 60) {
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    g.backAzimuth = backAzimuth;
    g.backElevation = backElevation;
    r->newRow(g);
    r->angleStep = step;
    for (auto& set : r->horiz) set.fill(-20);
    for (auto& set : r->vert) set.fill(-20);
    return r;
}

TEST(CResPatterns, StoreModes) {
    auto r = WithRow(1);
    r->storeMode = kStoreVertical;
    // With the count at 179, the first two stores land in entries 179 and 180, the last vertical
    // entry. The third, at 181, is dropped, but the count still advances to 182.
    r->storeCount = 179;
    for (double v : {1.0, 2.0, 3.0}) r->store(v, v + 10, v + 20);  // the third falls past the array
    EXPECT_EQ(r->vert[0][179], 1.0f);
    EXPECT_EQ(r->vert[2][180], 22.0f);
    EXPECT_EQ(r->storeCount, 182);

    r->storeMode = kStoreHorizontal;
    r->storeCount = 0;
    // A store's three values go to sets 0, 1 and 2 in order, here at horizontal entry 0.
    r->store(-1, -2, -3);
    EXPECT_EQ(r->horiz[1][0], -2.0f);

    // Maximum search: only a better total gain replaces Gv, Gh of the coarse entry.
    r->storeMode = kStoreMaxSearch;
    // In maximum search, the entry written is vMaxIndex and the bar to beat is refinedMaxGt. The
    // second store, made with the count at 301, beats 5 and sets the elevation to 30.1, a tenth of
    // a degree per count. The third store, 5.5, loses to the new 6.
    r->vMaxIndex = 40;
    r->refinedMaxGt = 5;
    r->storeCount = 300;
    r->store(7, 8, 4.0);   // not better
    r->store(7, 8, 6.0);   // better: elevation 30.1
    r->store(9, 9, 5.5);   // not better than 6
    EXPECT_EQ(r->vert[0][40], 7.0f);
    EXPECT_EQ(r->vert[1][40], 8.0f);
    EXPECT_EQ(r->vert[2][40], -20.0f);  // the total stays
    EXPECT_EQ(r->refinedMaxGt, 6.0f);
    EXPECT_FLOAT_EQ(r->maxElevation, 30.1f);
    EXPECT_EQ(r->storeCount, 303);
}

// In every case the chosen entry is the one whose angle lies nearer to 0 or 180 degrees. At equal
// distance, as with 30 and 150, the higher angle wins. At step 2 the angles are compared, so
// entries 10 and 80 stand for 20 and 160 degrees.
TEST(CResPatterns, CoarseMaximumPrefersTheFront) {
    const struct {
        int step;
        int a, b;  // two entries with the same maximum
        int expected;
    } cases[] = {{1, 30, 150, 150}, {1, 100, 170, 170}, {1, 10, 60, 10}, {2, 10, 80, 80}, {2, 20, 40, 20}};
    for (const auto& c : cases) {
        auto r = WithRow(c.step);
        r->vert[2][c.a] = 9;
        r->vert[2][c.b] = 9;
        // The return value is in degrees: the entry index times the step.
        EXPECT_EQ(r->coarseVerticalMax(), c.expected * c.step) << c.a << " " << c.b;
        EXPECT_EQ(r->vMaxIndex, c.expected);
        EXPECT_EQ(r->vMaxGt, 9.0f);
    }
}

TEST(CResPatterns, ElevationForTheHorizontalCut) {
    const struct {
        int ground;
        bool fix;
        float maxElevation;
        double expected;
        float folded;
    } cases[] = {
        {0, true, 30, 0, 30},     {0, false, 30, 30, 30},   {1, true, 30, 30, 30},   {2, true, 86.9f, 86.9, 86.9f},
        {1, true, 87, 45, 87},    {0, false, 90, 45, 90},   {1, true, 100, 80, 80},  {2, false, 170, 10, 10},
    };
    // An elevation above 90 is folded to 180 minus itself and written back, so 100 becomes 80.
    // Ground kind 0 with fix set uses 0. A folded value of 87 or more uses 45 while maxElevation
    // keeps it; 86.9 passes unchanged. The result is also kept in horizElevation.
    for (const auto& c : cases) {
        auto r = WithRow(1);
        r->maxElevation = c.maxElevation;
        EXPECT_NEAR(r->elevationForHorizontal(c.ground, c.fix), c.expected, 1e-5) << c.ground << c.maxElevation;
        EXPECT_NEAR(r->horizElevation, c.expected, 1e-5);
        EXPECT_FLOAT_EQ(r->maxElevation, c.folded);
    }
}

// With W 120 the sector reaches horizontal entry 120 but not 119, and with H 60 vertical entry 60
// but not 61; at step 2 these bounds are entries 60 and 30. With W and H at 0, neither raised
// entry counts. W 359 and H 179 reach round to the front itself, and larger values are cut to
// those.
TEST(CResPatterns, FrontBackWithTheBackSector) {
    const struct {
        const char* name;
        int step;
        uint16_t W, H;
        int horizEntry;  // azimuth entry raised to 0 dB (-1: none)
        int vertEntry;   // vertical entry raised to 0 dB (-1: none)
        float expected;  // front (10 dB) minus back
    } cases[] = {
        {"single direction", 1, 0, 0, 100, 10, 10 - (-20)},
        {"azimuth sector reaches 120", 1, 120, 60, 120, -1, 10},
        {"azimuth sector stops short of 119", 1, 120, 60, 119, -1, 30},
        {"elevation sector reaches 60", 1, 120, 60, -1, 60, 10},
        {"elevation sector stops short of 61", 1, 120, 60, -1, 61, 30},
        {"2-degree steps", 2, 120, 60, 60, 30, 10},
        // 360 entries from entry 1 wrap round to the front itself.
        {"widest sector wraps within the pattern", 1, 359, 179, 1, 179, 0},
        {"too wide a sector is kept to 359 and 179", 1, 1000, 1000, -1, -1, 0},
        {"elevation only", 1, 0, 30, 170, 30, 10},
    };
    for (const auto& c : cases) {
        auto r = WithRow(c.step, c.W, c.H);
        // The front, total entry 0, is 10 dB and every other entry is -20. The expected F/B is 10
        // minus the highest total inside the back sector: 30 when no raised entry falls in it, 10
        // when one does.
        r->horiz[2][0] = 10;
        if (c.horizEntry >= 0) r->horiz[2][c.horizEntry] = 0;
        if (c.vertEntry >= 0) r->vert[2][c.vertEntry] = 0;
        r->summariseHorizontal();
        EXPECT_FLOAT_EQ(r->newest().frontBack, c.expected) << c.name;
    }
}

// At step 2 only horizontal entries 0 to 179 count, so the 50 at entry 200 is ignored, and of the
// tied 4s the first wins, giving azimuth 60. The row's Gv and Gh are the maxima of their own sets
// (1 and 3), not the values at entry 30. The gain is 5, the highest of the three maxima, and an
// elevation of 120 is folded to 60.
TEST(CResPatterns, SummaryFillsTheNewestRow) {
    auto r = WithRow(2);
    r->horiz[0][10] = 1;
    r->horiz[1][20] = 3;
    r->horiz[2][30] = 4;
    r->horiz[2][40] = 4;     // a tie: the first entry wins
    r->horiz[2][200] = 50;   // beyond 360/2 - 1: not part of a 2-degree pattern
    r->vMaxGt = 3;
    r->refinedMaxGt = 5;
    r->maxElevation = 120;
    r->summarise();
    const ResultRow& row = r->newest();
    EXPECT_EQ(r->hMaxIndex, 30);
    EXPECT_EQ(r->horizontalMaxAzimuth(), 60);
    EXPECT_EQ(r->hMaxGt, 4.0f);
    EXPECT_EQ(row.hMaxGv, 1.0f);
    EXPECT_EQ(row.hMaxGh, 3.0f);
    EXPECT_EQ(row.gain, 5.0f);
    EXPECT_EQ(row.elevation, 60.0f);
    EXPECT_EQ(r->maxElevation, 60.0f);

    // The horizontal summary leaves the elevation alone.
    r->newest().elevation = kNotComputed;
    r->horiz[2][50] = 8;
    r->summariseHorizontal();
    EXPECT_EQ(r->newest().gain, 8.0f);
    EXPECT_EQ(r->newest().elevation, kNotComputed);
}

// Sets every part of a result to distinct values so copies and the block can be compared field by
// field: a rising horizontal total, a falling vertical Gh, two signed currents and a sweep table.
std::unique_ptr<CRes> Filled() {
    auto r = WithRow(1);
    r->antennaName = "Антенна 1";
    ResultRow& row = r->newest();
    row.groundKind = 2;
    row.height = 15;
    row.frequency = 14.15f;
    row.R = 39.4f;
    row.X = -12.7f;
    row.swr = 1.45f;
    row.gain = 12.06f;
    row.frontBack = 20.0f;
    row.elevation = 18.5f;
    row.hMaxGh = 12.06f;
    row.hMaxGv = -9.0f;
    r->valid = 1;
    r->storeCount = 360;
    r->vMaxIndex = 161;
    r->hMaxIndex = 3;
    r->hMaxGt = 12.06f;
    r->vMaxGt = 12.0f;
    r->gain = 12.06f;
    r->refinedMaxGt = 12.06f;
    r->maxElevation = 18.5f;
    for (int i = 0; i < 360; ++i) r->horiz[2][i] = static_cast<float>(i) / 10;
    for (int i = 0; i < 181; ++i) r->vert[1][i] = static_cast<float>(-i);
    // Currents are reset before any is stored and signed only after the last store.
    r->resetCurrents(100);
    r->storeCurrent(1, 0.01, 0.002, 0.0102);
    r->storeCurrent(2, -0.02, 0.001, 0.02);
    r->signCurrents();
    r->horizElevation = 18.5f;
    r->sweep.count = 7;
    r->sweep.match.frontBack = 9;
    return r;
}

TEST(CResCopies, CopyFromAndCopyLatest) {
    auto src = Filled();
    GroundSettings g;
    auto dst = std::make_unique<CRes>();
    for (int i = 0; i < 5; ++i) dst->newRow(g);
    // copyFrom ignores a source that is not valid, so the five rows and valid 0 remain.
    dst->copyFrom(*std::make_unique<CRes>());  // not valid: nothing happens
    EXPECT_EQ(dst->ringCount, 5);
    EXPECT_EQ(dst->valid, 0);

    // A valid source replaces the whole ring with its single row at position 0. Name, patterns,
    // currents and indices are copied too, but refinedMaxGt is not.
    dst->copyFrom(*src);
    EXPECT_EQ(dst->ringPos, 0);
    EXPECT_EQ(dst->ringCount, 1);
    EXPECT_EQ(dst->antennaName, src->antennaName);
    EXPECT_EQ(std::memcmp(&dst->row(0), &src->row(0), sizeof(ResultRow)), 0);
    EXPECT_EQ(dst->vert, src->vert);
    EXPECT_EQ(dst->horiz, src->horiz);
    EXPECT_EQ(dst->current, src->current);
    EXPECT_EQ(dst->hMaxIndex, 3);
    EXPECT_EQ(dst->horizElevation, 18.5f);
    EXPECT_EQ(dst->refinedMaxGt, 0.0f);  // not part of the copy

    auto latest = std::make_unique<CRes>();
    for (int i = 0; i < 3; ++i) latest->newRow(g);
    latest->antennaName = "old";
    // copyLatest keeps the ring's length and the antenna name and overwrites only the newest row
    // and the patterns.
    latest->copyLatest(*src);
    EXPECT_EQ(latest->ringCount, 3);
    EXPECT_EQ(latest->newest().gain, 12.06f);
    EXPECT_EQ(latest->antennaName, "old");
    EXPECT_EQ(latest->horiz, src->horiz);
}

TEST(CResBlock, RoundTripAndLayout) {
    auto src = Filled();
    std::string bytes;
    src->write(bytes);
    // write puts the 4-byte valid flag before the fixed-size block.
    ASSERT_EQ(bytes.size(), 4u + kResultBlockBytes);
    // Offsets of the layout (from the start of the block).
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(i32(0), 1);
    EXPECT_EQ(bytes.substr(4, 9), "\xC0\xED\xF2\xE5\xED\xED\xE0 1");  // Windows-1251
    EXPECT_EQ(i32(132), 2);             // cell 0 of the row
    EXPECT_EQ(f32(132 + 4 * 6), 12.06f);  // Ga
    // The three vertical sets of 181 floats start at 224 and end at 224 + 3 × 181 × 4 = 2396,
    // where the three horizontal sets of 360 floats begin. Gh is the second vertical set and Gt
    // the third horizontal one.
    EXPECT_EQ(i32(192), 1);             // angleStep
    EXPECT_EQ(i32(192 + 12), 161);      // vMaxIndex
    EXPECT_EQ(f32(224 + 181 * 4 + 4 * 7), -7.0f);      // vert Gh[7]
    EXPECT_EQ(f32(2396 + 2 * 360 * 4 + 4 * 5), 0.5f);  // horiz Gt[5]
    EXPECT_EQ(static_cast<uint8_t>(bytes[39484]), 7);  // sweep table
    EXPECT_EQ(f32(48656), 18.5f);

    ByteReader in(bytes);
    auto back = std::make_unique<CRes>();
    // read consumes exactly what write produced and fills the result-level hMaxGv and hMaxGh from
    // the row. Writing the result back out gives the same bytes.
    ASSERT_TRUE(back->read(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(back->antennaName, "Антенна 1");
    EXPECT_EQ(back->ringPos, 0);
    EXPECT_EQ(back->ringCount, 1);
    EXPECT_EQ(std::memcmp(&back->row(0), &src->row(0), sizeof(ResultRow)), 0);
    EXPECT_EQ(back->vert, src->vert);
    EXPECT_EQ(back->horiz, src->horiz);
    EXPECT_EQ(back->current, src->current);
    EXPECT_EQ(back->sweep, src->sweep);
    EXPECT_EQ(back->hMaxGv, -9.0f);
    EXPECT_EQ(back->hMaxGh, 12.06f);
    std::string again;
    back->write(again);
    EXPECT_EQ(again, bytes);

    // A result that is not valid is just its 4 zero bytes.
    std::string empty;
    CRes().write(empty);
    EXPECT_EQ(empty, std::string(4, '\0'));
}

TEST(CResBlock, RefusesCutAndImpossibleBlocks) {
    auto src = Filled();
    std::string bytes;
    src->write(bytes);
    // Cuts are tried inside the flag, right after it, inside the name and one byte before the end;
    // all are refused.
    for (size_t n : {size_t(0), size_t(3), size_t(4), size_t(100), size_t(200), bytes.size() - 1}) {
        ByteReader in(std::string_view(bytes).substr(0, n));
        EXPECT_FALSE(std::make_unique<CRes>()->read(in)) << n;
    }
    const struct {
        size_t offset;
        int32_t value;
    } bad[] = {{192, 0}, {192, 3}, {192 + 8, 5}, {192 + 12, 181}, {192 + 16, 360}, {192 + 16, -1}, {132, 3}};
    for (const auto& b : bad) {
        std::string copy = bytes;
        std::memcpy(copy.data() + b.offset, &b.value, 4);
        ByteReader in(copy);
        EXPECT_FALSE(std::make_unique<CRes>()->read(in)) << b.offset << " " << b.value;
    }
    std::string nan = bytes;
    const float q = std::numeric_limits<float>::quiet_NaN();
    // A NaN float inside the block makes read refuse it too.
    std::memcpy(nan.data() + 220, &q, 4);
    ByteReader in(nan);
    EXPECT_FALSE(std::make_unique<CRes>()->read(in));
}

}  // namespace
}  // namespace kavro
