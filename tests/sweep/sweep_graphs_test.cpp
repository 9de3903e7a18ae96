// The graphs dialog's rules without a window: the grid and its band, taking
// points over by frequency, the two-point model and its estimates, the
// bandwidth lines, the matching point, the resonance search and the buttons.

#include "sweep/sweep_graphs.h"

#include "sweep/matching.h"
#include "sweep_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

using test::ResultAt;
using test::SeriesRlc;

// The dialog opened after a calculation at `mhz`.
SweepGraphs Opened(const SeriesRlc& antenna, double mhz, int matchMode = kMatchOff) {
    auto r = ResultAt(antenna, mhz);
    InitSweep(*r);
    return SweepGraphs(r->sweep, matchMode, 50, 0, mhz);
}

TEST(SweepGraphs, OpensOnTheGridOfTheCalculation) {
    SeriesRlc antenna;
    SweepGraphs g = Opened(antenna, 14.05);
    EXPECT_EQ(g.bandText, "400");
    EXPECT_EQ(g.centreText, "14.05");
    EXPECT_EQ(g.extraText, "1");
    EXPECT_EQ(g.limitText, "Бс");
    EXPECT_EQ(g.work().count, 1);
    EXPECT_FALSE(g.HasModel());
    EXPECT_FALSE(g.CurvesShown());
    const GraphsEnables e = g.Enables(GraphsPage::Swr);
    EXPECT_TRUE(e.tryBtn);
    EXPECT_TRUE(e.measBtn);
    EXPECT_TRUE(e.halfBtn);
    EXPECT_TRUE(e.getFoBtn);
    EXPECT_FALSE(e.printBtn);
    EXPECT_FALSE(e.matchCenter);
    const GraphsEnables settings = g.Enables(GraphsPage::Settings);
    EXPECT_FALSE(settings.tryBtn || settings.measBtn || settings.halfBtn || settings.getFoBtn);
}

TEST(SweepGraphs, BandTextsThatChangeNothing) {
    SeriesRlc antenna;
    for (const char* text : {"3", "2", "400", "abc", "250.5", "-800", ""}) {
        SweepGraphs g = Opened(antenna, 14.05);
        EXPECT_FALSE(g.BandChanged(text)) << text;
        EXPECT_EQ(g.table().band, 0.4) << text;
        EXPECT_EQ(g.table().main[0].point.frequency, 13.85) << text;
    }
}

TEST(SweepGraphs, NarrowerBandKeepsPointTwoAndTakesPointsOver) {
    SeriesRlc antenna;
    // Only the calculation itself known: the other points lose their values.
    SweepGraphs alone = Opened(antenna, 14.05);
    ASSERT_TRUE(alone.BandChanged("200"));
    EXPECT_EQ(alone.table().step, 0.05);
    const double grid[5] = {13.95, 14.0, 14.05, 14.1, 14.15};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(alone.table().main[i].point.frequency, grid[i]);
        EXPECT_EQ(alone.table().main[i].point.state, i == 2 ? kPointComputed : kPointNone) << i;
    }

    // With the whole grid and its additional points: main points come over
    // whole, additional points as values without patterns ("--").
    SweepGraphs g = Opened(antenna, 14.05);
    g.MeasureExtras(antenna);
    ASSERT_EQ(g.table().count, 5);
    ASSERT_TRUE(g.table().extrasComputed);
    ASSERT_TRUE(g.BandChanged("200"));
    const int32_t states[5] = {kPointComputed, kPointTaken, kPointComputed, kPointTaken, kPointComputed};
    const char* on[5] = {"On", "--", "On", "--", "On"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g.table().main[i].point.state, states[i]) << i;
        EXPECT_EQ(g.PatternCell(i + 1, 5), on[i]) << i;
    }
    EXPECT_EQ(g.table().main[1].point.X, antenna.Point(14.0).values().X);
    EXPECT_EQ(g.table().main[4].horiz[2][0], antenna.Point(14.15).grid.horiz[2][0]);
    EXPECT_EQ(g.table().count, 3);
    // The new additional points (every 25 kHz) come from the old grid where it had them.
    EXPECT_EQ(g.table().extra[0][0].frequency, 13.975);
    EXPECT_EQ(g.table().extra[0][0].state, kPointNone);
}

TEST(SweepGraphs, TwoPointsGiveTheModelAndItsEstimates) {
    SeriesRlc antenna;
    antenna.ResonateAt(14.2);
    SweepGraphs g = Opened(antenna, 14.05);
    g.TryTwoPoints(antenna);
    // Below resonance the reactance is negative: the upper neighbour follows.
    EXPECT_EQ(antenna.asked, std::vector<double>{14.15});
    EXPECT_EQ(g.table().count, 2);
    ASSERT_TRUE(g.HasModel());
    const ResonantFit& fit = *g.fit();
    EXPECT_NEAR(fit.fitL, 10.0, 1e-4);
    EXPECT_NEAR(fit.fitC, antenna.C * 1e12, 1e-5);
    EXPECT_NEAR(fit.fitF0, 14.2, 1e-5);
    EXPECT_NEAR(fit.fitQ, std::sqrt(antenna.L / antenna.C) / 50, 1e-4);
    EXPECT_NEAR(fit.fitBW, fit.fitF0 * 1000 / fit.fitQ, 1e-9);
    // Every main point is known or estimated; estimated ones carry no cross.
    EXPECT_EQ(g.work().count, 5);
    EXPECT_TRUE(g.CurvesShown());
    for (int i : {0, 1, 4}) {
        const ExtraPoint& p = g.work().main[i].point;
        EXPECT_EQ(p.state, kPointNone);
        EXPECT_NEAR(p.X, antenna.X(p.frequency), 1e-3) << i;
        EXPECT_NEAR(p.R, 50, 1e-9) << i;
        EXPECT_NEAR(p.gain, p.frequency / 10, 1e-6) << i;  // the straight line through the two
    }
    CGraph swr;
    g.FillSwr(swr);
    ASSERT_EQ(swr.points().size(), 5u);
    const int32_t marks[5] = {0, 0, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(swr.points()[i].mark, marks[i]) << i;
    EXPECT_EQ(g.ModelLines().size(), 5u);
    EXPECT_EQ(g.ModelLines()[4], "fo: 14.200MHz");
    // The model says where the resonance is: the search button stays on, the two-point one goes off.
    EXPECT_FALSE(g.Enables(GraphsPage::Z).tryBtn);
    EXPECT_TRUE(g.Enables(GraphsPage::Z).getFoBtn);
    EXPECT_TRUE(g.Enables(GraphsPage::Z).printBtn);
    EXPECT_FALSE(g.Enables(GraphsPage::Patterns).printBtn);
}

TEST(SweepGraphs, InductiveLatestPointTakesTheLowerNeighbour) {
    SeriesRlc antenna;
    antenna.ResonateAt(13.9);
    SweepGraphs g = Opened(antenna, 14.05);
    g.TryTwoPoints(antenna);
    EXPECT_EQ(antenna.asked, std::vector<double>{13.95});
}

TEST(SweepGraphs, ResonanceSearchMovesTheCentreToTheResonance) {
    SeriesRlc antenna;
    antenna.ResonateAt(14.2);
    SweepGraphs g = Opened(antenna, 14.05);
    EXPECT_TRUE(g.ResonanceSearch(antenna));
    EXPECT_EQ(g.table().centre, 14.2);
    EXPECT_EQ(g.centreText, "14.2");
    EXPECT_EQ(g.bandText, "400");
    EXPECT_NEAR(g.fit()->fitF0, 14.2, 1e-6);
    EXPECT_FALSE(g.Enables(GraphsPage::Z).getFoBtn);  // at the resonance already
    EXPECT_LE(antenna.calls, 4);
    EXPECT_TRUE(g.computed());
    // Main points calculated add result rows; the rest write the newest row.
    EXPECT_EQ(g.rows.size(), static_cast<size_t>(antenna.calls));
    EXPECT_TRUE(g.rows.front().newRow);
}

TEST(SweepGraphs, FailedPointsSayWhyOnce) {
    const struct {
        bool boxes;
        const char* said;
    } cases[] = {{true, "too many pulses"}, {false, "PULSE NUMBER EXCEEDS DIMENSION"}};
    for (const auto& c : cases) {
        SeriesRlc antenna;
        antenna.failAbove = 14.1;
        antenna.boxes = c.boxes;
        SweepGraphs g = Opened(antenna, 14.05);
        g.MeasureGrid(antenna);
        EXPECT_EQ(g.table().count, 3);  // 13.85, 13.95 and the calculation itself
        EXPECT_EQ(g.messages, std::vector<std::string>{c.said});  // two points failed, said once
    }
}

TEST(SweepGraphs, AStopKeepsWhatWasCalculated) {
    SeriesRlc antenna;
    SweepGraphs g = Opened(antenna, 14.05);
    antenna.stop = true;
    g.MeasureGrid(antenna);
    EXPECT_EQ(g.table().count, 1);
    EXPECT_FALSE(g.computed());
    EXPECT_TRUE(g.messages.empty());
}

// SWR samples of five main points for the bandwidth rule.
struct BandCase {
    const char* what;
    double swr[5];
    const char* lines;  // "" for none
};

TEST(SweepGraphs, BandwidthLines) {
    const BandCase cases[] = {
        {"minimum in the middle", {3.0, 1.8, 1.2, 1.6, 2.5}, "BW125.0 KHz(SWR<1.5)|BW261.1 KHz(SWR<2.0)"},
        {"minimum at the first point", {1.1, 1.3, 1.6, 2.0, 3.0}, ""},
        {"minimum at the last point", {3.0, 2.0, 1.6, 1.3, 1.1}, ""},
        {"minimum 1.5", {3.0, 2.0, 1.5, 2.0, 3.0}, ""},
        // Still below the threshold at the first point: the edge is read off the line beyond it.
        {"band past the lower edge", {1.4, 1.3, 1.2, 1.7, 2.5}, "BW360.0 KHz(SWR<1.5)|BW937.5 KHz(SWR<2.0)"},
    };
    for (const BandCase& c : cases) {
        std::vector<SwrSample> s;
        for (int i = 0; i < 5; ++i) s.push_back({13.85 + 0.1 * i, c.swr[i]});
        std::string text;
        for (const std::string& line : BandwidthLines(s)) text += (text.empty() ? "" : "|") + line;
        EXPECT_EQ(text, c.lines) << c.what;
    }
}

TEST(SweepGraphs, BandEdges) {
    // 1.2 at 14.05 rising to 1.6 at 14.15: 1.5 is reached 3/4 of the way up.
    const std::vector<SwrSample> s = {{13.85, 3.0}, {13.95, 1.8}, {14.05, 1.2}, {14.15, 1.6}, {14.25, 2.5}};
    const SwrBand b = SwrBandwidth(s, 2, 1.5);
    EXPECT_NEAR(b.lower, 14.0, 1e-12);
    EXPECT_NEAR(b.upper, 14.125, 1e-12);
    EXPECT_FALSE(b.openBelow || b.openAbove);
    // Still below at the edge: the band is open there.
    const SwrBand open = SwrBandwidth({{1, 1.1}, {2, 1.0}, {3, 1.4}}, 1, 1.5);
    EXPECT_TRUE(open.openBelow);
    EXPECT_TRUE(open.openAbove);
}

TEST(SweepGraphs, MatchingPointComesFromTheTableOrIsCalculated) {
    SeriesRlc antenna;
    antenna.ResonateAt(14.2);
    SweepGraphs g = Opened(antenna, 14.05, kMatchSwr);
    g.MeasureGrid(antenna);
    // At the centre the grid has the point: no calculation, SWR 1 there.
    EXPECT_FALSE(g.MatchPointPending());
    EXPECT_EQ(g.matchPoint().state, kPointComputed);
    EXPECT_EQ(g.SwrOf(g.work().main[2].point), 1.0);
    EXPECT_EQ(g.SwrCornerText(), "match freq: 14.05");
    EXPECT_EQ(g.ZCornerText(), "");
    // Another frequency waits for its calculation; until then the plain SWR.
    g.SetMatchCentre(false);
    g.MatchFreqChanged("14.12");
    ASSERT_TRUE(g.MatchPointPending());
    const ExtraPoint& p = g.work().main[2].point;
    EXPECT_EQ(g.SwrOf(p), SwrOf(p.R, p.X, 50, 0));
    const int calls = antenna.calls;
    g.CalculateMatchPoint(antenna);
    EXPECT_EQ(antenna.calls, calls + 1);
    EXPECT_FALSE(g.MatchPointPending());
    EXPECT_EQ(g.table().match.frequency, 14.12);
    const ExtraPoint at = antenna.Point(14.12).values();
    EXPECT_EQ(MatchedSWR(true, g.matchPoint(), 50, 0, at.R, at.X, 14.12), 1.0);
    // Closing stores the matching frequency and its flag.
    const SweepTable closed = g.Closing();
    EXPECT_EQ(closed.matchAtCentre, 0);
    EXPECT_EQ(closed.match.frequency, 14.12);
    EXPECT_EQ(closed.match.state, kPointComputed);
}

TEST(SweepGraphs, LimitAndSteppingTexts) {
    SeriesRlc antenna;
    SweepGraphs g = Opened(antenna, 14.05);
    EXPECT_EQ(g.LimitChanged("3.0"), "3.0");
    EXPECT_EQ(g.swrLimit(), 3.0);
    EXPECT_EQ(g.LimitChanged("1.0"), "Бс");
    EXPECT_EQ(g.swrLimit(), -1);
    EXPECT_EQ(g.LimitChanged("x"), "x");
    EXPECT_EQ(g.swrLimit(), -1);
    EXPECT_EQ(SweepGraphs::StepFrequencyText("14.05", 1), "14.06");
    EXPECT_EQ(SweepGraphs::StepFrequencyText("14.05", -1), "14.04");
    EXPECT_EQ(SweepGraphs::StepFrequencyText("x", 1), "14.06");
    EXPECT_EQ(SweepGraphs::StepFrequencyText("1.0005", -1), "1.0");
    EXPECT_FALSE(g.ExtraCountChanged("5"));
    EXPECT_FALSE(g.ExtraCountChanged("0"));
    ASSERT_TRUE(g.ExtraCountChanged("3"));
    EXPECT_EQ(g.table().extra[0][2].frequency, 13.925);
    g.centreText = "21.2";
    ASSERT_TRUE(g.CentreLeft());
    EXPECT_EQ(g.table().main[0].point.frequency, 21.0);
    EXPECT_EQ(g.table().count, 0);
}

TEST(SweepGraphs, PatternPageRows) {
    SeriesRlc antenna;
    SweepGraphs g = Opened(antenna, 14.05);
    g.MeasureGrid(antenna);
    EXPECT_EQ(g.PatternCell(1, 0), "13.850");
    EXPECT_EQ(g.PatternCell(1, 1), "50.0");
    EXPECT_EQ(g.ShownPatterns(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(g.PatternClick(4, 5));  // the last column toggles
    EXPECT_EQ(g.PatternCell(4, 5), "");
    EXPECT_TRUE(g.PatternClick(2, 0));  // another column shows that point alone
    EXPECT_EQ(g.ShownPatterns(), std::vector<int>{1});
    EXPECT_NEAR(g.PatternReference(), 1.425, 1e-6);  // the largest gain, at 14.25 MHz
    EXPECT_EQ(g.PatternLabel(), "1.4(dBi) = 0dB");
}

}  // namespace
}  // namespace kavro
