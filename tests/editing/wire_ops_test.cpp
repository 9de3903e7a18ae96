/*
 * Checks two helpers that keep joined wires joined: MoveCoincidentEnds moves wire ends lying
 * exactly on a given point, and FollowWireChange drags ends that met an edited wire's old ends.
 * The fixture appends wires in call order to a fresh description, so wires[i] is the i-th Add.
 * Only exact equality counts as joined.
 */
#include "editing/wire_ops.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

class WireOpsTest : public ::testing::Test {
protected:
    void Add(Vec3 a, Vec3 b) {
        // Appends at wireCount and advances it, giving every wire a radius of 0.001.
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, a);
        SetEnd2(w, b);
        w.R = 0.001;
    }
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
};

TEST_F(WireOpsTest, MovesExactlyCoincidentEndsOncePerWire) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {2, 0, 0});
    // 1e-12 off in z is enough for this end not to count as joined.
    Add({1, 0, 1e-12}, {1, 1, 0});  // near, not equal: stays
    Add({1, 0, 0}, {1, 0, 0});      // both ends there: only the first moves
    MoveCoincidentEnds(*d, {1, 0, 0}, {1, 2, 3});
    EXPECT_EQ(End2(d->wires[0]), (Vec3{1, 2, 3}));
    EXPECT_EQ(End1(d->wires[1]), (Vec3{1, 2, 3}));
    EXPECT_EQ(End1(d->wires[2]), (Vec3{1, 0, 1e-12}));
    // Wire 3 has both ends on the point, yet only one end per wire moves, and it is end 1.
    EXPECT_EQ(End1(d->wires[3]), (Vec3{1, 2, 3}));
    EXPECT_EQ(End2(d->wires[3]), (Vec3{1, 0, 0}));
}

TEST_F(WireOpsTest, FollowWireChangeDragsBothJoinedEnds) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {1, 1, 0});
    Add({1, 1, 0}, {0, 1, 0});
    Add({0, 0.5, 0}, {1, 0.5, 0});  // touches wire 2 in its middle: stays
    Wire before = d->wires[1];
    d->wires[1].X1 = 2;
    d->wires[1].X2 = 2;
    // Wire 1 goes from (1,0,0)-(1,1,0) to (2,0,0)-(2,1,0); each other end equal to an old end
    // takes the matching new one.
    FollowWireChange(*d, before, d->wires[1]);
    EXPECT_EQ(End2(d->wires[0]), (Vec3{2, 0, 0}));
    EXPECT_EQ(End1(d->wires[2]), (Vec3{2, 1, 0}));
    EXPECT_EQ(End2(d->wires[3]), (Vec3{1, 0.5, 0}));
}

}  // namespace
}  // namespace kavro
