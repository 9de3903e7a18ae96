// The polar pattern plots: where gains land, the grid, the curves, which sets
// the pattern page shows, and the legend texts.

#include "model/antenna.h"
#include "results/cres.h"
#include "results/pattern_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kavro {
namespace {

// setArea takes left, top, right and bottom and centres the largest square in that box, halving
// with integer division: for 10,20,111,221 the width 101 gives R = 50, the centre is (60, 120),
// and right and bottom sit one past the last pixel at 111 and 171.
TEST(PolarPlot, AreaGivesTheLargestCentredSquare) {
    struct Case {
        int l, t, r, b;
        int cx, cy, R;
    } cases[] = {
        {0, 0, 400, 300, 200, 150, 150},
        {10, 20, 111, 221, 60, 120, 50},   // halves rounded toward zero
        {500, 0, 1000, 650, 750, 325, 250},
    };
    for (const Case& c : cases) {
        PolarPlot p(PolarKind::Horizontal);
        p.setArea(c.l, c.t, c.r, c.b);
        EXPECT_EQ(p.cx, c.cx);
        EXPECT_EQ(p.cy, c.cy);
        EXPECT_EQ(p.R, c.R);
        EXPECT_EQ(p.quarter, c.R / 4);
        EXPECT_EQ(p.left, c.cx - c.R);
        EXPECT_EQ(p.top, c.cy - c.R);
        EXPECT_EQ(p.right, c.cx + c.R + 1);
        EXPECT_EQ(p.bottom, c.cy + c.R + 1);
    }
}

// The radius is R·10^(g/40), so each 40 dB cuts it tenfold: −10 dB gives 10^−0.25 ≈ 0.562 of R and
// −40 dB gives exactly 0.1. R = 1000 leaves enough pixels to check three decimals.
TEST(PolarPlot, LevelsLandOnTheirRings) {
    PolarPlot p(PolarKind::Horizontal);
    p.setArea(0, 0, 2000, 2000);  // R = 1000
    struct Case {
        double g, ratio;
    } cases[] = {{0, 1.0}, {-10, 0.562}, {-20, 0.316}, {-30, 0.178}, {-40, 0.1}, {-50, 0.056}};
    for (const Case& c : cases) {
        EXPECT_NEAR(p.radiusOf(c.g) / p.R, c.ratio, 0.0005) << c.g;
        // Straight up from the centre, truncated toward the centre.
        const PlotPoint at = p.map(0, c.g);
        EXPECT_EQ(at.x, p.cx);
        // With R = 1000, −10 dB is 562.3 pixels, truncated to 562, so the point lands at y = 1000
        // − 562 = 438.
        EXPECT_EQ(at.y, p.cy - static_cast<int>(std::trunc(p.R * std::pow(10.0, c.g / 40))));
    }
}

// Gains above 0 dB (3, 40) and far below the bottom ring must still map inside the square and no
// further than R from the centre. The angles run 0 to 360 inclusive, so the full turn that repeats
// 0 is also covered.
TEST(PolarPlot, NothingLeavesTheFrame) {
    for (PolarKind kind : {PolarKind::Horizontal, PolarKind::Vertical}) {
        PolarPlot p(kind);
        p.setArea(0, 0, 301, 301);
        for (double g : {-50.0, -60.0, -120.0, -999.0 - 30, 0.0, 3.0, 40.0}) {
            for (double a = 0; a <= 360; a += 15) {
                const PlotPoint q = p.map(a, g);
                EXPECT_GE(q.x, p.left);
                EXPECT_LT(q.x, p.right);
                EXPECT_GE(q.y, p.top);
                EXPECT_LT(q.y, p.bottom);
                EXPECT_LE(std::hypot(q.x - p.cx, q.y - p.cy), p.R + 1e-9);
            }
        }
        // Further down means closer to the centre.
        EXPECT_LT(p.radiusOf(-60), p.radiusOf(-50));
    }
}

// A 200 by 200 area gives centre (100, 100) and R = 100. A 0 dB point therefore reaches x = 200,
// just inside the exclusive right edge of 201.
TEST(PolarPlot, DirectionsOfBothPlots) {
    PolarPlot h(PolarKind::Horizontal), v(PolarKind::Vertical);
    h.setArea(0, 0, 200, 200);
    v.setArea(0, 0, 200, 200);
    struct Case {
        const PolarPlot* plot;
        double angle;
        PlotPoint at;
    } cases[] = {
        {&h, 0, {100, 0}},    // azimuth 0 at the top
        {&h, 90, {200, 100}}, // clockwise
        {&h, 180, {100, 200}},
        {&h, 270, {0, 100}},
        {&v, 90, {0, 100}},   // back horizon at the left
        {&v, 180, {100, 0}},  // zenith at the top
        {&v, 270, {200, 100}},  // front horizon at the right
    };
    // The vertical plot puts 90 at the left, 180 at the top and 270 at the right, so its angles
    // turn clockwise from the bottom. The horizontal plot turns clockwise from the top.
    for (const Case& c : cases) EXPECT_EQ(c.plot->map(c.angle, 0), c.at) << c.angle;
}

// Value i is drawn at angle i·step, or 90 + i·step on the vertical plot, after subtracting
// reference. With step 2, the horizontal curve uses 180 values plus a copy of the first point to
// close, making 181 points, and the vertical curve covers 90 to 270 in 91 points.
TEST(PolarPlot, CurvesHaveOnePointPerStepAndTheHorizontalOneCloses) {
    std::vector<float> horiz(360), vert(181);
    // With reference 10, these gains plot from 0 dB down to −39 dB, a sawtooth with a period of 40
    // samples.
    for (int i = 0; i < 360; ++i) horiz[i] = static_cast<float>(10 - (i % 40));
    for (int i = 0; i < 181; ++i) vert[i] = static_cast<float>(10 - (i % 30));
    struct Case {
        int step;
        size_t hPoints, vPoints;
    } cases[] = {{2, 181, 91}, {1, 361, 181}};
    for (const Case& c : cases) {
        PolarPlot h(PolarKind::Horizontal), v(PolarKind::Vertical);
        h.setArea(0, 0, 400, 400);
        v.setArea(0, 0, 400, 400);
        h.reference = v.reference = 10;
        const std::vector<PlotPoint> hc = h.curve(horiz.data(), 360, c.step);
        const std::vector<PlotPoint> vc = v.curve(vert.data(), 181, c.step);
        ASSERT_EQ(hc.size(), c.hPoints);
        ASSERT_EQ(vc.size(), c.vPoints);
        EXPECT_EQ(hc.back(), hc.front());
        EXPECT_EQ(hc[1], h.map(c.step, horiz[1] - 10.0));
        EXPECT_EQ(vc.front(), v.map(90, vert[0] - 10.0));
        EXPECT_EQ(vc.back(), v.map(270, vert[180 / c.step] - 10.0));
    }
    PolarPlot h(PolarKind::Horizontal);
    h.setArea(0, 0, 400, 400);
    // A step of 0 gives an empty curve.
    EXPECT_TRUE(h.curve(horiz.data(), 360, 0).empty());  // no result, no curve
}

// Each arc radius converts back through dB = 40·log10(r/R) to a multiple of 10 between −10 and
// −50. The 0 dB ring is left to the frame. The labels sit on the spoke that points up: 0 for
// horizontal and 180 for vertical.
TEST(PolarPlot, BlackGridHasArcsOnTheTenDecibelRingsAndLabelsOnTheTopSpoke) {
    for (PolarKind kind : {PolarKind::Horizontal, PolarKind::Vertical}) {
        PolarPlot p(kind);
        p.setArea(0, 0, 401, 401);
        const PolarGrid g = p.grid(1);
        EXPECT_EQ(g.framePen, kPlotBlack);
        EXPECT_TRUE(g.dots.empty());
        ASSERT_FALSE(g.arcs.empty());
        for (const PlotArc& a : g.arcs) {
            const double dB = 40 * std::log10(a.radius / p.R);
            EXPECT_NEAR(dB, std::round(dB / 10) * 10, 1e-9);
            EXPECT_LE(dB, -10 + 1e-9);
            EXPECT_GE(dB, -50 - 1e-9);
            EXPECT_EQ(a.spanDeg, 1.0);
        }
        // Minor ticks stop above -30 dB.
        for (const PlotLine& t : g.ticks)
            EXPECT_GE(std::hypot(t.a.x - p.cx, t.a.y - p.cy), p.radiusOf(-29.5) - 1);
        ASSERT_EQ(g.labels.size(), 5u);
        const double spoke = kind == PolarKind::Horizontal ? 0 : 180;
        const char* texts[5] = {"0", "-10", "-20", "-30", "-40"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.labels[i].text, texts[i]);
            EXPECT_EQ(g.labels[i].at, p.map(spoke, -10.0 * i));
        }
    }
}

// The horizontal frame runs corner to corner at 0 and 200, not at the exclusive 201. The vertical
// frame is an open outline that starts at the left end of the centre line, goes over the top, and
// ends at the right end.
TEST(PolarPlot, FrameIsTheSquareOrItsUpperHalf) {
    PolarPlot h(PolarKind::Horizontal), v(PolarKind::Vertical);
    h.setArea(0, 0, 200, 200);
    v.setArea(0, 0, 200, 200);
    EXPECT_EQ(h.grid(2).frame, (std::vector<PlotPoint>{{0, 0}, {200, 0}, {200, 200}, {0, 200}}));
    EXPECT_EQ(v.grid(2).frame, (std::vector<PlotPoint>{{0, 100}, {0, 0}, {200, 0}, {200, 100}}));
}

// Setting a grid colour swaps the arcs and ticks for dots and draws the frame in light grey.
TEST(PolarPlot, ColouredGridIsDottedInsideALightGreyFrame) {
    PolarPlot p(PolarKind::Horizontal);
    p.setArea(0, 0, 400, 400);
    p.gridColour = 0x808080;
    const PolarGrid g = p.grid(2);
    EXPECT_EQ(g.framePen, kPlotLightGrey);
    EXPECT_TRUE(g.arcs.empty());
    EXPECT_TRUE(g.ticks.empty());
    EXPECT_FALSE(g.dots.empty());
    // Every dot lies more than one pixel inside R, so none falls on the 0 dB ring.
    for (const PlotPoint& d : g.dots) EXPECT_LT(std::hypot(d.x - p.cx, d.y - p.cy), p.R - 1);  // no dot on 0 dB
}

// Each test gets one fresh result row made with default ground settings and an angle step of 2. A
// step of 0 means no pattern was calculated.
class PatternPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        r = std::make_unique<CRes>();
        GroundSettings g;
        r->newRow(g);
        r->angleStep = 2;
    }
    std::unique_ptr<CRes> r;
};

// Choices 0 to 2 draw only that polarisation in black. Choice 3 draws both, and the stronger of
// hMaxGv and hMaxGh goes first in black with the other in red. A tie puts polarisation 1 first.
TEST_F(PatternPageTest, PolarisationChoiceDecidesSetsAndColours) {
    struct Case {
        int choice;
        float gv, gh;
        std::vector<std::pair<int, uint32_t>> sets;
    } cases[] = {
        {0, 1, 2, {{0, kPlotBlack}}},
        {1, 1, 2, {{1, kPlotBlack}}},
        {2, 1, 2, {{2, kPlotBlack}}},
        {3, 5, 2, {{0, kPlotBlack}, {1, kPlotRed}}},  // vertical stronger
        {3, 2, 5, {{1, kPlotBlack}, {0, kPlotRed}}},
        {3, 4, 4, {{1, kPlotBlack}, {0, kPlotRed}}},  // equal: vertical is not stronger
    };
    for (const Case& c : cases) {
        r->hMaxGv = c.gv;
        r->hMaxGh = c.gh;
        const std::vector<PatternSet> sets = PatternSetsFor(*r, c.choice);
        ASSERT_EQ(sets.size(), c.sets.size()) << c.choice;
        for (size_t i = 0; i < sets.size(); ++i) {
            EXPECT_EQ(sets[i].polarisation, c.sets[i].first);
            EXPECT_EQ(sets[i].colour, c.sets[i].second);
        }
    }
    r->angleStep = 0;
    EXPECT_TRUE(PatternSetsFor(*r, 3).empty());  // no patterns, nothing drawn
}

// In free space the legend adds a dBd line: 7.12 − 2.15 = 4.97. The SWR line gives the ratio
// against 50 Ω and against 600 Ω, and a 50 Ω load gives 1.00 and 600/50 = 12.00.
TEST_F(PatternPageTest, LegendInFreeSpaceHasTheDipoleLine) {
    ResultRow& row = r->newest();
    row.groundKind = 0;
    row.gain = 7.123f;
    row.frontBack = 20.5f;
    row.frequency = 14.15f;
    row.R = 50;
    row.X = 0;
    row.swr = 1;
    row.elevation = 0;
    r->horizElevation = 0;
    const std::vector<std::string> expected = {
        "Ga  :7.12(dBi) = 0dB  out ring",
        "Gh  :4.97(dBd)",
        "F/B :20.50(dB) Rear:Azim120dgElev60dg",
        "Freq:14.150(MHz)",
        "Z   :50.000+j0.000",
        "SWR :1.00(50.0Om) 12.00(600Om)",
        "Elev:0.0dg(Fr space)",
    };
    EXPECT_EQ(PatternLegend(*r), expected);
}

// Over real ground there is no dBd line. A negative X prints as "-j", and the first reference in
// the SWR line is refR/refX.
TEST_F(PatternPageTest, LegendOverGroundHasTheHeightAndTheCutElevation) {
    ResultRow& row = r->newest();
    row.groundKind = 2;
    row.height = 15;
    row.gain = 11.5f;
    row.frontBack = 18.25f;
    row.backSector = 180;  // no elevation part
    row.frequency = 14.15f;
    row.R = 25.3f;
    row.X = -12.1f;
    row.refR = 50;
    row.refX = -25;
    row.swr = 1.5f;
    row.elevation = 12;
    row.hMaxGh = 11.5f;
    row.hMaxGv = -3;
    r->horizElevation = 30;
    const std::vector<std::string> lines = PatternLegend(*r);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Ga  :11.50(dBi) = 0dB  out ring");
    EXPECT_EQ(lines[1], "F/B :18.25(dB) Rear:Hor 180dg");
    EXPECT_EQ(lines[3], "Z   :25.300-j12.100");
    EXPECT_EQ(lines[4].substr(0, 22), "SWR :1.50(50.0-j25.0Om");
    EXPECT_EQ(lines[5], "Elev:12.0dg(Real GND :15.0mH)");
    // The cut at 30° differs from the 12° maximum, so a seventh line reports the cut elevation.
    EXPECT_EQ(lines[6], "(for elev angle:30.0dg Peak:11.50dBi)");

    row.groundKind = 1;
    r->horizElevation = 12;  // the cut at the maximum: no extra line
    const std::vector<std::string> perfect = PatternLegend(*r);
    ASSERT_EQ(perfect.size(), 6u);
    EXPECT_EQ(perfect[5], "Elev:12.0dg(Ideal GND  :15.0mH)");
}

// A gain of −1200 prints as −999.00 in both dBi and dBd. The dBd line is not −999 − 2.15, so the
// floor is applied to the shown value.
TEST_F(PatternPageTest, LegendShowsNoRadiationAsMinus999) {
    ResultRow& row = r->newest();
    row.groundKind = 0;
    row.gain = -1200;
    const std::vector<std::string> lines = PatternLegend(*r);
    EXPECT_EQ(lines[0], "Ga  :-999.00(dBi) = 0dB  out ring");
    EXPECT_EQ(lines[1], "Gh  :-999.00(dBd)");
}

}  // namespace
}  // namespace kavro
