// The printed page of the graphs: font, margins, and where the three graphs go
// on portrait and landscape pages.

#include "sweep/graphs_page_layout.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

bool Inside(const GraphRect& r, int w, int h) {
    return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left < r.right && r.top < r.bottom;
}

TEST(GraphsPageLayout, PortraitStacksTheGraphs) {
    const int w = 1200, h = 1696, line = 30;
    const GraphsPageLayout l = LayoutGraphsPage(w, h, line);
    EXPECT_EQ(l.fontHeight, 23);  // sqrt(1200 x 1696) / 60
    EXPECT_FALSE(l.landscape);
    EXPECT_EQ(l.left, 28);        // 19/800 of the width
    EXPECT_EQ(l.top, 40);         // 19/800 of the height
    EXPECT_EQ(l.nameTop, 70);
    for (const GraphRect* g : {&l.z, &l.swr, &l.gain}) {
        EXPECT_TRUE(Inside(*g, w, h));
        EXPECT_EQ(g->left, 28);
        EXPECT_EQ(g->right, 28 + 1140);  // 19/20 of the width
    }
    EXPECT_GT(l.z.top, l.nameTop + line);  // below the name
    EXPECT_EQ(l.swr.top, l.z.bottom);
    EXPECT_EQ(l.gain.top, l.swr.bottom);
    EXPECT_EQ(l.z.bottom - l.z.top, l.swr.bottom - l.swr.top);
    EXPECT_EQ(l.gain.bottom, h - 40);
}

TEST(GraphsPageLayout, LandscapePutsZUpperRight) {
    const int w = 1696, h = 1200;
    const GraphsPageLayout l = LayoutGraphsPage(w, h, 30);
    EXPECT_TRUE(l.landscape);
    for (const GraphRect* g : {&l.z, &l.swr, &l.gain}) EXPECT_TRUE(Inside(*g, w, h));
    EXPECT_EQ(l.z.left, l.gain.left);     // right half
    EXPECT_EQ(l.swr.right, l.gain.left);  // lower left beside lower right
    EXPECT_EQ(l.z.bottom, l.swr.top);
    EXPECT_EQ(l.swr.top, l.gain.top);
    EXPECT_LT(l.swr.left, l.z.left);
}

}  // namespace
}  // namespace kavro
