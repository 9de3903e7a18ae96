// The coordinate search followed trial by trial with scripted results.

#include "optimiser_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

using test::GainRow;
using test::OptimiserFixture;

// The height of every trial.
std::vector<double> Heights(const test::ScriptedHost& host) {
    std::vector<double> h;
    // Takes the first value each trial's probe returned, which is the height only where the probe
    // puts it first.
    for (const auto& t : host.trials) h.push_back(t[0]);
    return h;
}

// The score −|h − 5| peaks at 5, and the start 9.5 is one step below the upper limit 10.
TEST(Search, VariableAtItsUpperLimitReversesAtOnce) {
    OptimiserFixture f;
    f.g.height = 9.5;
    f.Attach();
    f.Row(kVarHeight, 0, 0, 1, 0, 10);
    ASSERT_TRUE(f.Start());
    // The host records what probe returns at each trial; host.trials holds these vectors in trial
    // order.
    f.host.probe = [&] { return std::vector<double>{f.g.height}; };
    // The third argument is the trial number counted from 1; the stop test below relies on this
    // when it makes trial 3, height 13, the worse one.
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) { return GainRow(-std::fabs(g.height - 5)); };
    // Run returns 1 when the search finishes by itself. The stopped and failed runs below return
    // 0.
    EXPECT_EQ(f.cal->Run(f.host), 1);
    // 10.5 hits the limit: only downward steps, 1, 2, then 4 overshoots; later
    // passes settle on the grid of whole steps from the start.
    const std::vector<double> h = Heights(f.host);
    ASSERT_GE(h.size(), 4u);
    EXPECT_EQ(h[0], 9.5);
    EXPECT_EQ(h[1], 8.5);
    EXPECT_EQ(h[2], 6.5);
    EXPECT_EQ(h[3], 2.5);
    for (double x : h) EXPECT_LE(x, 9.5);
    // Every point is 9.5 minus whole steps, so 5 itself is never tried. 5.5 and 4.5 both score
    // −0.5, and the run ends on 5.5.
    EXPECT_DOUBLE_EQ(f.g.height, 5.5);
}

TEST(Search, ImprovingVariableDoublesItsStepThenTriesOneEightfoldStep) {
    OptimiserFixture f;
    f.Attach();
    f.Row(kVarSource, 0, 0, 1, -360.1, 360.1);  // has no effect: three trials
    f.Row(kVarHeight, 0, 0, 1, 0, 10000);
    ASSERT_TRUE(f.Start());
    // The second probe value is the phase of source 0, so the first three trials can be told
    // apart.
    f.host.probe = [&] { return std::vector<double>{f.g.height, f.d->sources[0].phase}; };
    // Better with every metre up to 170, far worse beyond.
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) {
        return GainRow(g.height <= 170 ? g.height : -g.height);
    };
    EXPECT_EQ(f.cal->Run(f.host), 1);
    const std::vector<double> h = Heights(f.host);
    // Start, phase +1 and -1, then the height: 1, 2, 4, 8, five times 16, 32 until
    // it fails, back to the best point and one step of 8.
    const std::vector<double> expected = {10, 10, 10, 11, 13, 17, 25, 41, 57, 73, 89, 105, 137, 169, 201, 177};
    // 201 is above 170 and scores −201, the first failure. The search goes back to 169 and tries
    // 169 + 8 = 177, which also loses.
    ASSERT_GE(h.size(), expected.size());
    EXPECT_EQ(std::vector<double>(h.begin(), h.begin() + static_cast<long>(expected.size())), expected);
    // Trials 2 and 3 move only the phase, to +1 and −1 around the start 0, while the height stays
    // 10.
    EXPECT_EQ(f.host.trials[1][1], 1.0);
    EXPECT_EQ(f.host.trials[2][1], -1.0);
    // The next trial belongs to the first row again.
    ASSERT_GT(h.size(), expected.size());
    EXPECT_EQ(h[expected.size()], 169);
    // The final height 170 comes from trials after those checked here.
    EXPECT_DOUBLE_EQ(f.g.height, 170.0);
}

// With start 5, a pass tries 6 and 4 and keeps 5. The next pass asks for 6 and 4 again and takes
// their scores from the history, so three trials are computed and two points reused.
TEST(Search, RevisitedPointComesFromTheHistoryWithoutACalculation) {
    OptimiserFixture f;
    f.g.height = 5;
    f.Attach();
    f.Row(kVarHeight, 0, 0, 1, 0, 100);
    ASSERT_TRUE(f.Start());
    f.host.probe = [&] { return std::vector<double>{f.g.height}; };
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) { return GainRow(-std::fabs(g.height - 5)); };
    EXPECT_EQ(f.cal->Run(f.host), 1);
    // The first pass computes 5, 6 and 4; the second pass meets 6 and 4 again.
    EXPECT_EQ(Heights(f.host), (std::vector<double>{5, 6, 4}));
    EXPECT_EQ(f.cal->trialsComputed, 3);
    EXPECT_EQ(f.cal->pointsReused, 2);
    EXPECT_EQ(f.cal->histCount, 3);
    EXPECT_EQ(f.g.height, 5);
}

// Band j scores freq/10, i.e. 1, 2, 3. Without priority the band scores add up. With it, band 1
// counts in full and each other band is divided by the band count: two bands give 1 + 2/2, three
// give 1 + 2/3 + 3/3.
TEST(Search, BandScoresAddUpWithAndWithoutFirstBandPriority) {
    const struct {
        std::vector<double> freqs;
        int priority;
        double total;
    } cases[] = {
        {{10, 20}, 1, 1 + 2 / 2.0},
        {{10, 20}, 0, 1 + 2},
        {{10, 20, 30}, 0, 1 + 2 + 3},
        {{10, 20, 30}, 1, 1 + 2 / 3.0 + 3 / 3.0},
    };
    for (const auto& c : cases) {
        OptimiserFixture f;
        f.Attach();
        f.cal->bandCount = static_cast<int>(c.freqs.size());
        f.cal->firstBandPriority = c.priority;
        for (size_t j = 0; j < c.freqs.size(); ++j) {
            f.cal->bands[j].frequency = c.freqs[j];
            // Band 1 feeds at w1c and the others at w1b, each with phase 10·j, so each trial shows
            // which band's sources were applied.
            f.cal->bands[j].sources[0].position = j == 0 ? "w1c" : "w1b";
            f.cal->bands[j].sources[0].voltage = 1;
            f.cal->bands[j].sources[0].phase = 10.0 * static_cast<double>(j);
        }
        // The row varies parameter 1 of source 0 with a small step; the scripted score does not
        // depend on it.
        f.Row(kVarSource, 0, 1, 0.01, 0, 1);
        ASSERT_TRUE(f.Start());
        std::vector<std::string> positions;
        // positions collects the source position in force at each trial, alongside the frequency
        // and phase returned.
        f.host.probe = [&] {
            positions.push_back(f.d->sources[0].position);
            return std::vector<double>{f.d->calcFrequency, f.d->sources[0].phase};
        };
        f.host.script = [](const AntennaDescription& d, const GroundSettings&, int) { return GainRow(d.calcFrequency / 10); };
        EXPECT_EQ(f.cal->Run(f.host), 1);
        const size_t n = c.freqs.size();
        ASSERT_GE(f.host.trials.size(), n);
        // The first n trials are the bands of the start point in order, each with its own
        // frequency, phase and position.
        for (size_t j = 0; j < n; ++j) {
            EXPECT_EQ(f.host.trials[j][0], c.freqs[j]);
            EXPECT_EQ(f.host.trials[j][1], 10.0 * static_cast<double>(j));
            EXPECT_EQ(positions[j], j == 0 ? "w1c" : "w1b");
        }
        EXPECT_NEAR(f.cal->bestScore, c.total, 1e-12);
        // History records are numbered from 1, and the one numbered histCount carries the same
        // combined total.
        EXPECT_NEAR(f.cal->HistoryRecord(f.cal->histCount)->score, c.total, 1e-12);
        // The band results are those of band 1.
        EXPECT_NEAR(f.cal->bandResults[0], 1.0, 1e-6);
    }
}

// SetWeights turns seven zero weights into seven ones, so each shows as 100/7 = 14.285714 %. With
// two weights of 50 each shows 50.0 % and the zero ones are left out. goalMode 0 replaces the
// summary with the sweep text.
TEST(Search, AllWeightsZeroBecomeOneSeventhEach) {
    CACal cal;
    cal.SetWeights({0, 0, 0, 0, 0, 0, 0});
    for (double w : {cal.wGain, cal.wFB, cal.wJX, cal.wSWR, cal.wElev, cal.wMatch, cal.wCur}) EXPECT_EQ(w, 1);
    EXPECT_EQ(cal.GoalSummary(),
              "Optim.  Gain:14.285714% F/B:14.285714% jX:14.285714% SWR:14.285714% Elv:14.285714% M:14.285714% "
              "C:14.285714%");
    cal.SetWeights({50, 50, 0, 0, 0, 0, 0});
    EXPECT_EQ(cal.GoalSummary(), "Optim.  Gain:50.0% F/B:50.0%");
    cal.goalMode = 0;
    EXPECT_EQ(cal.GoalSummary(), "No target set....(simple sweep)     ");
}

// Scanning steps up from the start until the next step would reach a limit, then down likewise,
// and returns to the start before the next row. Height 5 with step 1 in 2..8 gives 6, 7 then 4, 3.
// Phase step 10 in −25..25 gives 10, 20 then −10, −20.
TEST(Search, ScanningStepsEachVariableUpThenDownAndEndsAtItsStart) {
    OptimiserFixture f;
    f.g.height = 5;
    f.Attach();
    f.Row(kVarHeight, 0, 0, 1, 2, 8);
    f.Row(kVarSource, 0, 0, 10, -25, 25);
    f.cal->goalMode = 0;
    ASSERT_TRUE(f.Start());
    f.host.probe = [&] { return std::vector<double>{f.g.height, f.d->sources[0].phase}; };
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) { return GainRow(g.height); };
    EXPECT_EQ(f.cal->Run(f.host), 1);
    const std::vector<std::vector<double>> expected = {{5, 0}, {6, 0}, {7, 0}, {4, 0}, {3, 0},
                                                       {5, 10}, {5, 20}, {5, -10}, {5, -20}};
    EXPECT_EQ(f.host.trials, expected);
    // Every scanned point scores −0.1 in goalMode 0, as score_test shows for ScoreOf.
    for (int k = 1; k <= f.cal->histCount; ++k) EXPECT_DOUBLE_EQ(f.cal->HistoryRecord(k)->score, -0.1);
    EXPECT_EQ(f.g.height, 5);
    EXPECT_EQ(f.d->sources[0].phase, 0);
    EXPECT_EQ(f.cal->bestResult.antennaName, "1");
}

// curValue receives |current| only when the point resolves to a pulse and the current weight is
// nonzero, in either goal mode. Otherwise it keeps the −1 that Prepare sets.
TEST(Search, TrialsRecordTheCurrentAtTheCurrentPoint) {
    const struct {
        const char* what;
        int goalMode;
        int currentWeight;
        int pulse;        // what the current point resolves to (0: no pulse)
        double recorded;  // curValue after the run
    } cases[] = {
        {"towards the goal", 1, 1, 3, 0.25},
        {"scanning", 0, 1, 3, 0.25},
        {"no pulse at the point", 1, 1, 0, -1},
        {"no current goal", 1, 0, 3, -1},
    };
    for (const auto& c : cases) {
        OptimiserFixture f;
        f.Attach();
        f.cal->SetWeights({1, 0, 0, 0, 0, 0, c.currentWeight});
        f.cal->goalMode = c.goalMode;
        f.Row(kVarHeight, 0, 0, 1, 0, 100);
        ASSERT_TRUE(f.Start()) << c.what;
        f.host.pulse = c.pulse;
        f.host.current = -0.25f;  // its magnitude is recorded
        f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) {
            return GainRow(-std::fabs(g.height - 12));
        };
        f.cal->Run(f.host);
        ASSERT_FALSE(f.host.trials.empty()) << c.what;
        EXPECT_EQ(f.cal->curValue, c.recorded) << c.what;
    }
}

// Trial 3 at height 13 scores −1, worse than 11. The stop after it makes Run return 0 and puts
// back the best height, 11.
TEST(Search, StopRequestEndsTheRunAndRestoresTheBestPoint) {
    OptimiserFixture f;
    f.Attach();
    f.Row(kVarHeight, 0, 0, 1, 0, 100);
    ASSERT_TRUE(f.Start());
    f.host.probe = [&] { return std::vector<double>{f.g.height}; };
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int n) { return GainRow(n == 3 ? -1 : g.height); };
    f.host.stopAfter = 3;  // trials 10, 11, 13 (worse)
    EXPECT_EQ(f.cal->Run(f.host), 0);
    EXPECT_EQ(f.host.trials.size(), 3u);
    EXPECT_EQ(f.g.height, 11);
}

TEST(Search, StopRequestIsHonouredBetweenBands) {
    OptimiserFixture f;
    f.Attach();
    // With two bands a point needs two trials, so a stop after the first leaves no completed
    // point.
    f.cal->bandCount = 2;
    for (int j = 0; j < 2; ++j) {
        f.cal->bands[j].frequency = 14 + j;
        f.cal->bands[j].sources[0].position = "w1c";
    }
    f.Row(kVarHeight, 0, 0, 1, 0, 100);
    ASSERT_TRUE(f.Start());
    f.host.script = [](const AntennaDescription&, const GroundSettings&, int) { return GainRow(1); };
    f.host.stopAfter = 1;
    EXPECT_EQ(f.cal->Run(f.host), 0);
    EXPECT_EQ(f.host.trials.size(), 1u);
    // No point was completed: the start stays.
    EXPECT_EQ(f.cal->histCount, 0);
    EXPECT_EQ(f.g.height, 10);
}

// The score equals the height, so trial 2 at 11 is the best point before a failure at trial 3.
TEST(Search, FailedTrialEndsTheRunAndRestoresTheBestOrTheStart) {
    for (int failAt : {1, 3}) {
        OptimiserFixture f;
        f.Attach();
        f.Row(kVarHeight, 0, 0, 1, 0, 100);
        ASSERT_TRUE(f.Start());
        f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) { return GainRow(g.height); };
        f.host.failAt = failAt;
        EXPECT_EQ(f.cal->Run(f.host), 0);
        // Failing at once leaves the start; later, the best point so far (11).
        EXPECT_EQ(f.g.height, failAt == 1 ? 10 : 11) << failAt;
    }
}

// No row is added and Start is not called; Run returns 0 without a single trial.
TEST(Search, EmptyTableReturnsAtOnce) {
    OptimiserFixture f;
    f.Attach();
    f.host.script = [](const AntennaDescription&, const GroundSettings&, int) { return GainRow(0); };
    EXPECT_EQ(f.cal->Run(f.host), 0);
    EXPECT_TRUE(f.host.trials.empty());
}

TEST(Search, LinkedRowsFollowTheirMasterInEveryTrial) {
    OptimiserFixture f;
    f.Source("w1b", 1, 0);
    f.Attach();
    f.Row(kVarSource, 0, 0, 5, -100, 100);
    const int linked = f.Row(kVarSource, 1, 0, 0, 0, 0);
    // The link text "1*2" ties row 2 to row 1 times 2. The score peaks at phase 20 for the master,
    // so the linked phase ends at 40.
    ASSERT_TRUE(EnterLinkText(*f.cal, linked, "1*2"));
    ASSERT_TRUE(f.Start());
    f.host.probe = [&] { return std::vector<double>{f.d->sources[0].phase, f.d->sources[1].phase}; };
    f.host.script = [](const AntennaDescription& d, const GroundSettings&, int) {
        return GainRow(-std::fabs(d.sources[0].phase - 20));
    };
    EXPECT_EQ(f.cal->Run(f.host), 1);
    // The linked phase follows its master in every trial, not only at the end of the run.
    for (const auto& t : f.host.trials) EXPECT_EQ(t[1], 2 * t[0]);
    EXPECT_EQ(f.d->sources[0].phase, 20);
    EXPECT_EQ(f.d->sources[1].phase, 40);
}

// Height starts at 1 with step 0.5, and gain rises with height up to 40, so the first result line
// is a new best and carries the star.
TEST(Search, LogHeaderEveryTenLinesAndStarOnNewBest) {
    OptimiserFixture f;
    f.g.height = 1;
    f.Attach();
    f.Row(kVarHeight, 0, 0, 0.5, 0, 100);
    ASSERT_TRUE(f.Start());
    f.cal->logOn = true;
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) {
        ResultRow r = GainRow(g.height <= 40 ? g.height : 0);
        r.R = 50, r.X = -1.25f, r.swr = 1.5f, r.frontBack = 20, r.elevation = 12;
        return r;
    };
    f.cal->Run(f.host);
    ASSERT_GE(f.host.log.size(), 12u);
    EXPECT_EQ(f.host.log[0], "   Val  Para       R      jX    SWR   Ga    F/B   El");
    EXPECT_EQ(f.host.log[1], " 1  1    1.0000   50.0   -1.2   1.50  1.00 20.00 12.0 *");
    EXPECT_EQ(f.host.log[10], f.host.log[0]);  // before line 10
    // The last header and the last line written stay in logHeader and logLine after the run.
    EXPECT_EQ(f.cal->logHeader, f.host.log[0]);
    EXPECT_EQ(f.cal->logLine, f.host.log.back());
}

}  // namespace
}  // namespace kavro
