// CGraph: the autoscale of its y axis, the labels and the point limit.

#include "sweep/graph.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavro {
namespace {

struct ScaleCase {
    const char* what;
    std::vector<double> y;
    std::optional<double> lower;
    bool symmetric;
    double limit;
    double min, max;
};

// min, max and span come from the pushed y values, the optional lower bound and the symmetric
// flag. A positive upperLimit below the computed max, such as 2 against 5, replaces the max. A
// limit above it has no effect.
TEST(CGraph, Autoscale) {
    const ScaleCase cases[] = {
        {"SWR from 1.2 to 3", {1.2, 3.0, 2.0}, 1.0, false, 0, 1, 5},
        {"SWR capped by the limit", {1.2, 3.0, 2.0}, 1.0, false, 2.0, 1, 2},
        {"a limit above the axis changes nothing", {1.2, 3.0, 2.0}, 1.0, false, 10.0, 1, 5},
        {"reactance across 0 is symmetric", {-30, 50, 10}, std::nullopt, true, 0, -100, 100},
        {"resistance, axis moved a quarter up", {20, 70, 45}, 0.0, false, 0, 5, 105},
        {"a span below 0.4 widens to 0.8", {0.05, 0.1}, std::nullopt, false, 0, -0.4, 0.4},
    };
    for (const ScaleCase& c : cases) {
        CGraph g;
        g.upperLimit = c.limit;
        for (size_t i = 0; i < c.y.size(); ++i) g.Push(static_cast<double>(i), c.y[i], 1);
        g.Autoscale(c.lower, c.symmetric);
        EXPECT_NEAR(g.axis.min, c.min, 1e-12) << c.what;
        EXPECT_NEAR(g.axis.max, c.max, 1e-12) << c.what;
        EXPECT_NEAR(g.axis.span, c.max - c.min, 1e-12) << c.what;
    }
}

// A 460 by 330 screen leaves margins of 60 left and right, 10 at the top and 30 at the bottom.
// MapX(14.05) = 60 + (0.2 / 0.4)·340 = 230, and y runs from 5 at the top (10) down to 1 at the
// bottom (300).
TEST(CGraph, LabelsAndMapping) {
    CGraph g;
    g.SetScreenArea(460, 330);
    EXPECT_EQ(g.left, 60);
    EXPECT_EQ(g.right, 400);
    EXPECT_EQ(g.top, 10);
    EXPECT_EQ(g.bottom, 300);
    g.SetXRange(13.85, 14.25);
    for (double y : {1.2, 3.0}) g.Push(14, y, 0);
    g.Autoscale(1.0);
    EXPECT_EQ(g.XLabels(), (std::vector<std::string>{"13.850", "13.950", "14.050", "14.150", "14.250"}));
    EXPECT_EQ(g.YLabels(), (std::vector<std::string>{"5.0", "4.0", "3.0", "2.0", "1.0"}));
    EXPECT_NEAR(g.MapX(14.05), 230, 1e-9);
    EXPECT_NEAR(g.MapY(5), 10, 1e-9);
    EXPECT_NEAR(g.MapY(1), 300, 1e-9);
    EXPECT_EQ(GraphYLabel(2.25), "2.25");
    EXPECT_EQ(GraphYLabel(-12.5), "-12.5");
    // The x label is cut to two decimals, not rounded, so −1234.5678 gives "-1234.56".
    EXPECT_EQ(GraphXLabel(-1234.5678), "-1234.56");
}

// Push keeps the first 21 points and ignores later ones, so the last one kept has x = 20.
TEST(CGraph, TwentyOnePointsAtMost) {
    CGraph g;
    for (int i = 0; i < 30; ++i) g.Push(i, i, 0);
    EXPECT_EQ(g.points().size(), 21u);
    EXPECT_EQ(g.points().back().x, 20);
}

}  // namespace
}  // namespace kavro
