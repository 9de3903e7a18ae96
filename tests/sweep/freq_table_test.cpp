// The frequency table: its range and count, the fields it opens with, taking
// points from the sweep table and putting calculated ones into it, the
// matching column, and a point that ends the table.

#include "sweep/freq_table.h"

#include "model/file_io.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "sweep/matching.h"
#include "sweep_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kavro {
namespace {

using test::ResultAt;
using test::SeriesRlc;

TEST(FreqTable, Ranges) {
    const TableRange grid = CheckTableRange(13.85, 14.25, 50);
    ASSERT_TRUE(grid.ok);
    EXPECT_EQ(grid.count, 9);
    EXPECT_EQ(grid.stepMHz, 0.05);
    ASSERT_EQ(grid.frequencies.size(), 9u);
    EXPECT_EQ(grid.frequencies[1], 13.9);
    EXPECT_EQ(grid.frequencies[8], 14.25);
    struct Case {
        const char* what;
        double from, to, step;
    } refused[] = {
        {"Fmin equal to Fmax", 14.05, 14.05, 50},
        {"Fmin above Fmax", 14.25, 13.85, 50},
        {"no step", 13.85, 14.25, 0},
        {"negative step", 13.85, 14.25, -50},
        {"a step that rounds to nothing", 13.85, 14.25, 0.4},
        {"more than 10000 points", 1, 30, 1},
        {"from 0 MHz", 0, 1, 10},
    };
    for (const Case& c : refused) {
        const TableRange r = CheckTableRange(c.from, c.to, c.step);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.problem.empty()) << c.what;
    }
    EXPECT_EQ(CheckTableRange(1, 10.999, 1).frequencies.size(), 10000u);  // the most there may be
}

// The table fields open on the sweep grid around 14.05 MHz. The matching choice comes from the
// mode: off gives no matching, while Z or SWR gives the centre, or a chosen frequency once
// matchAtCentre is 0.
TEST(FreqTable, OpensOnTheSweepGrid) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    TableFields f = TableOpening(r->sweep, kMatchOff);
    EXPECT_EQ(f.from, "13.85");
    EXPECT_EQ(f.to, "14.25");
    EXPECT_EQ(f.stepKHz, "50.0");
    EXPECT_EQ(f.matchFreq, "14.05");
    EXPECT_EQ(f.matchSel, kTableNoMatch);
    EXPECT_EQ(TableOpening(r->sweep, kMatchZ).matchSel, kTableMatchCentre);
    r->sweep.matchAtCentre = 0;
    EXPECT_EQ(TableOpening(r->sweep, kMatchSwr).matchSel, kTableMatchAt);
    // After OK: off, or on keeping "Z, SWR".
    const int after[3][3] = {{0, 0, 0}, {1, 1, 2}, {1, 1, 2}};  // [choice][mode before]
    for (int choice = 0; choice < 3; ++choice)
        for (int mode = 0; mode < 3; ++mode) EXPECT_EQ(TableMatchModeAfter(choice, mode), after[choice][mode]);
}

// The 14.05 MHz centre already sits in the sweep table, so only the other 8 frequencies are
// calculated, and in a single call to the antenna. The 5 grid frequencies become main points and
// the 4 in between become additional points.
TEST(FreqTable, MatchedAtTheCentreReusesAndFillsTheSweep) {
    SeriesRlc antenna;
    antenna.ResonateAt(14.2);
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    SweepTable& t = r->sweep;
    TableRequest request;
    request.frequencies = CheckTableRange(13.85, 14.25, 50).frequencies;
    request.matchFrequency = TableMatchFrequency(kTableMatchCentre, 13.85, 14.25, 0);
    ASSERT_EQ(request.matchFrequency, 14.05);
    const TableOutcome out = CalculateTable(t, request, antenna);
    ASSERT_TRUE(out.complete);
    // The centre came from the sweep table; the other eight in one batch.
    EXPECT_EQ(antenna.calls, 1);
    EXPECT_EQ(out.calculated, 8);
    // Grid points became main points, the others additional points.
    EXPECT_EQ(t.count, 5);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(t.extra[k][0].state, kPointComputed) << k;
    EXPECT_EQ(t.main[0].horiz[2][0], antenna.Point(13.85).grid.horiz[2][0]);

    const std::string text = TableText(out, request.matchFrequency, 50, 0);
    const ExtraPoint centre = antenna.Point(14.05).values();
    // Matched at its own frequency, the centre has an SWR of 1.00. R 50.00, Ga 1.40 and F/B 10.00
    // are the fixture's values.
    const std::string expected = "14.050,50.00," + FormatShort2(centre.X) + ",1.00,1.40,10.00\r\n";
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Freq(MHz),R(Om),jX(Om),SWR(14.05MHz),Ga(dBi),F/B(dB)\r\n");
    EXPECT_NE(text.find("\r\n" + expected), std::string::npos) << text;
    // One header line plus 9 point lines gives 10 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);

    // A second table takes every point from the sweep table.
    const TableOutcome again = CalculateTable(t, request, antenna);
    EXPECT_EQ(antenna.calls, 1);
    EXPECT_EQ(TableText(again, request.matchFrequency, 50, 0), text);
}

// With no matching frequency, the SWR column is computed against refR/refX, and its header shows
// that reference as "50.0-j12.5Om".
TEST(FreqTable, WithoutMatchingTheReferenceImpedanceHeadsTheColumn) {
    SeriesRlc antenna;
    SweepTable t;
    TableRequest request;
    request.frequencies = {14.0, 14.1};
    const TableOutcome out = CalculateTable(t, request, antenna);
    const std::string text = TableText(out, std::nullopt, 50, -12.5);
    EXPECT_EQ(text.substr(0, text.find('\r')), "Freq(MHz),R(Om),jX(Om),SWR(50.0-j12.5Om),Ga(dBi),F/B(dB)");
    const ExtraPoint p = antenna.Point(14.1).values();
    EXPECT_NE(text.find("14.100,50.00," + FormatShort2(p.X) + "," + FormatShort2(SwrOf(p.R, p.X, 50, -12.5))),
              std::string::npos);
}

// The chosen matching frequency is calculated first and stored as the sweep's matching point. The
// table frequencies follow in order.
TEST(FreqTable, AChosenMatchingFrequencyBecomesTheMatchingPoint) {
    SeriesRlc antenna;
    auto r = ResultAt(antenna, 14.05);
    InitSweep(*r);
    TableRequest request;
    request.frequencies = {14.0, 14.1};
    request.matchFrequency = 14.12;
    request.storeMatchPoint = true;
    const TableOutcome out = CalculateTable(r->sweep, request, antenna);
    EXPECT_EQ(r->sweep.match.state, kPointComputed);
    EXPECT_EQ(r->sweep.match.frequency, 14.12);
    ASSERT_TRUE(out.matchPoint);
    EXPECT_EQ(antenna.asked, (std::vector<double>{14.12, 14.0, 14.1}));
}

// The fixture fails above 14.05 MHz, so the table stops after 13.85 to 14.05, which is 5 points.
// It is marked incomplete and carries the failure message and reason.
TEST(FreqTable, APointThatCannotBeCalculatedEndsTheTable) {
    SeriesRlc antenna;
    antenna.failAbove = 14.05;
    SweepTable t;
    TableRequest request;
    request.frequencies = CheckTableRange(13.85, 14.25, 50).frequencies;
    const TableOutcome out = CalculateTable(t, request, antenna);
    EXPECT_FALSE(out.complete);
    EXPECT_EQ(out.points.size(), 5u);
    EXPECT_EQ(out.points.back().frequency, 14.05);
    EXPECT_EQ(out.messages, std::vector<std::string>{"too many pulses"});
    EXPECT_EQ(out.reason, "PULSE NUMBER EXCEEDS DIMENSION");
}

// The text is written byte for byte, CRLF included. A folder that does not exist makes the save
// return false and show exactly one error through the platform.
TEST(FreqTable, SavedInWindows1251WithCrLf) {
    const std::string path = testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_table.csv";
    RecordingPlatform p;
    ASSERT_TRUE(SaveTableFile(path, "Freq(MHz)\r\n14.050\r\n", p));
    EXPECT_EQ(ReadFileBytes(path).value(), "Freq(MHz)\r\n14.050\r\n");
    EXPECT_FALSE(SaveTableFile(testing::TempDir() + "/no/such/folder/t.csv", "x", p));
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "error");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace kavro
