// The sweep table: its stored layout, InitSweep, finding points by exact
// frequency, forgetting a stale sweep, and a table read from a pattern file.

#include "results/sweep_table.h"

#include "model/antenna.h"
#include "model/binary_io.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"
#include "sweep_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace kavro {
namespace {

using test::ResultAt;
using test::SeriesRlc;

// Serialises the table through WriteSweepTable into a string, so tests can compare two tables byte
// for byte and read fields at fixed offsets.
std::string Bytes(const SweepTable& t) {
    std::string out;
    ByteWriter w(out);
    WriteSweepTable(w, t);
    return out;
}

TEST(SweepTable, InitSweepAt14050kHz) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    const SweepTable& t = r->sweep;
    EXPECT_EQ(t.centre, 14.05);
    EXPECT_EQ(t.step, 0.1);  // 0.5 % is 0.07025, stepped to 0.1
    EXPECT_EQ(t.band, 0.4);
    // The grid is five points spaced one step apart and centred on index 2: 14.05 − 2 × 0.1 =
    // 13.85 up to 14.05 + 2 × 0.1 = 14.25, so band is four steps.
    const double grid[5] = {13.85, 13.95, 14.05, 14.15, 14.25};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.main[i].point.frequency, grid[i]) << i;
        // InitSweep fills only the centre point from the result; the other four keep their
        // frequency but no values.
        EXPECT_EQ(t.main[i].point.state, i == 2 ? kPointComputed : kPointNone) << i;
    }
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.latest, 2);
    EXPECT_EQ(t.main[2].point.R, 50.0);
    EXPECT_EQ(t.main[2].point.X, r->newest().X);
    EXPECT_EQ(t.main[2].shown, 1);
    // Patterns every 2 degrees, in dB x 256 truncated.
    EXPECT_EQ(t.main[2].horiz[2][17], 384);
    EXPECT_EQ(t.main[2].vert[0][90], -832);
    // One additional point in the middle of each interval, none computed.
    EXPECT_EQ(t.extraCount, 1);
    // Each additional point sits halfway between neighbouring grid points, for example (13.85 +
    // 13.95) / 2 = 13.9; four intervals lie between five points.
    const double middles[4] = {13.9, 14.0, 14.1, 14.2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.extra[k][0].frequency, middles[k]);
        EXPECT_EQ(t.extra[k][0].state, kPointNone);
        // With extraCount 1, slot 1 and the later slots stay empty, with frequency zero.
        EXPECT_EQ(t.extra[k][1].frequency, 0.0);
    }
    EXPECT_EQ(t.matchAtCentre, 1);
    EXPECT_EQ(t.match.frequency, 14.05);
    EXPECT_EQ(t.match.state, kPointNone);
}

TEST(SweepTable, LayoutOfTheStoredBytes) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    r->sweep.main[4].fill = 0xBEEF;
    r->sweep.extra[3][3].gain = -7.5;
    const std::string bytes = Bytes(r->sweep);
    // 9172 = a 32-byte header + 5 main entries of 1676 bytes + 8 bytes for extraCount + 16 points
    // of 44 bytes + 4 bytes for matchAtCentre + one 44-byte point.
    ASSERT_EQ(bytes.size(), 9172u);
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto f64 = [&](size_t at) {
        double v;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    };
    EXPECT_EQ(i32(0), 1);  // count
    EXPECT_EQ(i32(4), 2);  // latest
    EXPECT_EQ(f64(8), 14.05);
    EXPECT_EQ(f64(16), 0.4);
    EXPECT_EQ(f64(24), 0.1);
    // Main entry 2 starts at 32 + 2 × 1676; its point has state at offset 0 and frequency at
    // offset 4, and shown follows the 44-byte point.
    EXPECT_EQ(i32(32 + 2 * 1676), kPointComputed);
    EXPECT_EQ(f64(32 + 2 * 1676 + 4), 14.05);
    EXPECT_EQ(i32(32 + 2 * 1676 + 44), 1);                        // shown
    // The high byte of 0xBEEF lands on the last byte of main entry 4, so fill closes each entry.
    EXPECT_EQ(static_cast<uint8_t>(bytes[32 + 5 * 1676 - 1]), 0xBE);  // the fill of main point 4
    EXPECT_EQ(i32(8412), 1);                                      // additional points per interval
    EXPECT_EQ(f64(8420 + 4), 13.9);                               // interval 0, slot 0
    // The extra points are stored as one 4 × 4 run; interval 3, slot 3 is record 15, and gain is
    // at offset 28 in the record.
    EXPECT_EQ(f64(8420 + 15 * 44 + 28), -7.5);                    // interval 3, slot 3, gain
    EXPECT_EQ(i32(9124), 1);
    EXPECT_EQ(f64(9128 + 4), 14.05);

    // Every byte comes back, whatever it holds.
    std::string noise = bytes;
    // The pattern puts arbitrary bits in every field, padding and fill included, so the round trip
    // can only pass if each byte is read and written back verbatim.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37 + 11);
    ByteReader in(noise);
    SweepTable back;
    // ReadSweepTable accepts these bytes; checking the values is left to SweepTableUsable.
    ASSERT_TRUE(ReadSweepTable(in, back));
    EXPECT_EQ(Bytes(back), noise);
}

TEST(SweepTable, FindPointByExactFrequencyInGridOrder) {
    SweepTable t;
    t.count = 1;
    t.main[1].point = {kPointComputed, 14.0, 1, 0, 0, 0};
    // FindPoint walks in grid order, main 0, interval 0, main 1, and so on, so the additional
    // point at 14.0 answers before main point 1.
    t.extra[0][0] = {kPointComputed, 14.0, 2, 0, 0, 0};  // interval 0 comes before main point 1
    t.extra[2][1] = {kPointComputed, 14.2, 3, 0, 0, 0};
    t.main[3].point = {kPointTaken, 14.3, 4, 0, 0, 0};
    t.main[4].point = {kPointNone, 14.4, 5, 0, 0, 0};
    t.match = {kPointComputed, 14.4, 6, 0, 0, 0};
    struct Case {
        double f;
        int R;  // which point answers (0: none)
    } cases[] = {{14.0, 2}, {14.2, 3}, {14.3, 4}, {14.4, 6}, {14.0001, 0}};
    for (const Case& c : cases) {
        const std::optional<PointRef> ref = FindPoint(t, c.f);
        EXPECT_EQ(ref ? static_cast<int>(PointAt(t, *ref).R) : 0, c.R) << c.f;
    }
    // Count gates the whole search, even though points with computed state remain.
    t.count = 0;  // a table without a computed main point answers nothing
    EXPECT_FALSE(FindPoint(t, 14.0));
}

TEST(SweepTable, ForgettingKeepsTheGridButNoPoint) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    SweepTable& t = r->sweep;
    t.extra[1][0].state = kPointComputed;
    t.match.state = kPointComputed;
    // ForgetSweep zeroes count and clears every state, but keeps frequencies and values; that is
    // why R is still 50 below while FindPoint answers nothing.
    ForgetSweep(t);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(ComputedMainPoints(t), 0);
    EXPECT_EQ(t.main[2].point.frequency, 14.05);
    EXPECT_EQ(t.main[2].point.R, 50.0);
    EXPECT_EQ(t.extra[1][0].state, kPointNone);
    EXPECT_EQ(t.match.state, kPointNone);
    EXPECT_FALSE(FindPoint(t, 14.05));
}

TEST(SweepTable, UsableTables) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    const SweepTable good = r->sweep;
    EXPECT_TRUE(SweepTableUsable(good));
    // A default-constructed table counts as usable, so a file whose sweep was never started still
    // loads.
    EXPECT_TRUE(SweepTableUsable(SweepTable{}));  // never started
    struct Case {
        const char* what;
        void (*spoil)(SweepTable&);
    } cases[] = {
        {"count 6", [](SweepTable& t) { t.count = 6; }},
        {"count -1", [](SweepTable& t) { t.count = -1; }},
        {"latest 5", [](SweepTable& t) { t.latest = 5; }},
        {"no additional point", [](SweepTable& t) { t.extraCount = 0; }},
        {"five additional points", [](SweepTable& t) { t.extraCount = 5; }},
        {"main state 3", [](SweepTable& t) { t.main[4].point.state = 3; }},
        {"additional state -1", [](SweepTable& t) { t.extra[3][2].state = -1; }},
        {"matching state 7", [](SweepTable& t) { t.match.state = 7; }},
        {"centre not a number", [](SweepTable& t) { t.centre = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite X", [](SweepTable& t) { t.main[0].point.X = std::numeric_limits<double>::infinity(); }},
    };
    // Each case breaks one rule on a copy of the good table: too many or negative counts, latest
    // past index 4, zero or five additional points, an unknown state, or a non-finite number.
    for (const Case& c : cases) {
        SweepTable t = good;
        c.spoil(t);
        EXPECT_FALSE(SweepTableUsable(t)) << c.what;
    }
}

// --------------------------------------------------------------- pattern file

std::string Temp(const char* name) { return testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_" + name; }

// Owns the description, ground settings and comment a pattern file carries besides the result; the
// tests save and load them at their defaults.
struct Stored {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    std::unique_ptr<CRes> result = std::make_unique<CRes>();
};

TEST(SweepTable, WrittenToAPatternFileAndReadBackIdentical) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    // Main point 1 at 13.95, an additional point and the matching point get values, so the round
    // trip covers each kind of record.
    StoreGridPoint(r->sweep, antenna.Point(13.95).grid, 1);
    r->sweep.extra[0][0] = antenna.Point(13.9).values();
    r->sweep.match = antenna.Point(14.05).values();
    Stored a;
    // The process id in the name keeps concurrent test runs from sharing a file.
    const std::string path = Temp("sweep_round_trip.kvb");
    RecordingPlatform p;
    ASSERT_TRUE(SavePatternFile(path, *a.d, a.g, a.comment, *r, p));
    Stored b;
    ASSERT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *b.result, p));
    // A clean load shows no message.
    EXPECT_TRUE(p.shown.empty());
    EXPECT_EQ(Bytes(b.result->sweep), Bytes(r->sweep));
    std::remove(path.c_str());
}

TEST(SweepTable, ACorruptedTableIsReplacedNeverUsed) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    StoreGridPoint(r->sweep, antenna.Point(13.95).grid, 1);
    r->sweep.count = 9;  // more main points than there are
    r->sweep.centre = 3.5;
    Stored a;
    // PatternBytes produces the file image directly, and WriteFileAtomic writes it as-is, bad
    // table included.
    std::string bytes = PatternBytes(*a.d, a.g, a.comment, *r);
    const std::string path = Temp("sweep_bad.kvb");
    ASSERT_EQ(WriteFileAtomic(path, bytes), SaveError::None);

    Stored b;
    RecordingPlatform p;
    ASSERT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *b.result, p));
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "info");
    // The info message names the file and says the sweep table was rebuilt from the result.
    EXPECT_EQ(p.shown[0].text,
              "'" + path + "' Таблица частотных графиков в файле повреждена и создана заново по результату.");
    // A fresh sweep around the stored result's frequency with its point 2 only.
    const SweepTable& t = b.result->sweep;
    // The rebuilt table is centred on the result's 14.05 rather than the stored 3.5, and the point
    // stored at index 1 is gone.
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.centre, 14.05);
    EXPECT_EQ(t.main[1].point.state, kPointNone);
    EXPECT_EQ(t.main[2].point.state, kPointComputed);
    // The rest of the result is the stored one.
    EXPECT_EQ(b.result->newest().X, r->newest().X);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace kavro
