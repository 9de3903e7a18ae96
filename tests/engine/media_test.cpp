// The real-ground media copied into the engine at every segmentation.

#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace kavro::test {
namespace {

// Engine media are indexed from 1, so ground medium 0 lands in slot 1 and medium 1 in slot 2.
TEST(Media, CopiedOnlyForRealGround) {
    GroundSettings g;
    g.groundKind = 2;
    g.mediaCount = 2;
    g.permittivity[0] = 13, g.conductivity[0] = 0.005, g.boundary[0] = 10, g.surfaceHeight[0] = kEmpty;
    g.permittivity[1] = 5, g.conductivity[1] = 0.001, g.boundary[1] = 50, g.surfaceHeight[1] = -2;
    g.zoneType = 1;
    g.radialCount = 60;
    g.radialRadius = 0.002;
    Engine e;
    e.copyMediaToEngine(g);
    const EngineMedia& m = e.state().media;
    EXPECT_EQ(m.count, 2);
    EXPECT_EQ(m.permittivity[1], 13);
    EXPECT_EQ(m.conductivity[1], 0.005);
    EXPECT_EQ(m.boundary[1], 10);
    // An empty surface height becomes 0.
    EXPECT_EQ(m.height[1], 0);       // not set
    EXPECT_EQ(m.boundary[2], 1e6);   // the last zone reaches everywhere
    EXPECT_EQ(m.height[2], -2);
    // zoneType 1 makes the zones circular and brings the radial count and radius along.
    EXPECT_TRUE(m.circular);
    EXPECT_EQ(m.radialCount, 60);
    EXPECT_EQ(m.radialRadius, 0.002);

    // With zoneType 0 the radials are dropped to 0, although g still holds 60.
    g.zoneType = 0;
    g.mediaCount = 1;
    e.copyMediaToEngine(g);
    EXPECT_FALSE(e.state().media.circular);
    EXPECT_EQ(e.state().media.radialCount, 0);
    EXPECT_EQ(e.state().media.boundary[1], 1e6);  // a single medium without boundary covers the ground

    // groundKind 1 is not real ground, so no media are copied and the count falls back to 0 on the
    // same engine.
    g.groundKind = 1;
    e.copyMediaToEngine(g);
    EXPECT_EQ(e.state().media.count, 0);
}

TEST(Media, SegmentationCopiesTheMedia) {
    EngineFixture f;
    f.Wire(0, 0, 1, 1, 0, 1, 0.001, 4);
    f.Src("1");
    f.g.groundKind = 2;
    f.g.mediaCount = 3;
    ASSERT_TRUE(f.Segment());
    // groundKind 2 with three media gives three after segmentation, and groundKind 0 clears them
    // at the next one.
    EXPECT_EQ(f.S().media.count, 3);
    f.g.groundKind = 0;
    ASSERT_TRUE(f.Segment());
    EXPECT_EQ(f.S().media.count, 0);
}

}  // namespace
}  // namespace kavro::test
