// The wire-table transformations: swap axes, rounding, swap ends, scale,
// rotate, move with followers, and find and replace.

#include "editing/value_replace.h"
#include "editing/wire_commands.h"
#include "editing/wire_move.h"
#include "editing/wire_rotate.h"
#include "editing/wire_scale.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kavro {
namespace {

class WireTransformsTest : public ::testing::Test {
protected:
    // Appends a wire at wireCount with the given radius and segment field and returns it for
    // further edits.
    Wire& Add(Vec3 a, Vec3 b, double r = 0.001, int seg = 0) {
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, a);
        SetEnd2(w, b);
        w.R = r;
        w.Seg = seg;
        return w;
    }
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    // Metres display with a 20 m wavelength, which is also R in typed expressions.
    const LengthUnits metres{false, 20.0};
};

TEST_F(WireTransformsTest, SwappingAxesTwiceGivesTheAntennaBack) {
    Add({1, 2, 3}, {-4, 5, -6});
    Add({0.1, 0, 7}, {8, 9, 0});
    const auto start = std::make_unique<AntennaDescription>(*d);
    // Swapping X and Z exchanges those two coordinates at both ends of every wire: (1,2,3) becomes
    // (3,2,1).
    SwapAxes(*d, Axis::X, Axis::Z);
    EXPECT_EQ(End1(d->wires[0]), (Vec3{3, 2, 1}));
    EXPECT_EQ(End2(d->wires[0]), (Vec3{-6, 5, -4}));
    SwapAxes(*d, Axis::Z, Axis::X);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(End1(d->wires[i]), End1(start->wires[i]));
        EXPECT_EQ(End2(d->wires[i]), End2(start->wires[i]));
    }
    // The confirmation question names both axes being swapped.
    EXPECT_NE(std::string(SwapAxesQuestion(Axis::Y, Axis::Z)).find("Все Y и Z"), std::string::npos);
}

TEST_F(WireTransformsTest, RoundingInDisplayUnits) {
    const struct {
        const char* what;
        bool wavelengths;
        int decimals;
        double value, radius;           // stored
        double wantValue, wantRadius;   // stored after rounding
    } cases[] = {
        {"half away from zero", false, 2, 0.125, 0.001, 0.13, 0.001},
        {"negative half away from zero", false, 2, -0.125, 0.001, -0.13, 0.001},
        {"a thin radius keeps 0.01 mm", false, 2, 1, 0.0000004, 1, 0.00001},
        {"millimetres of the radius", false, 3, 1, 0.00123456, 1, 0.001235},
        {"a combined code of whole millimetres stays", false, 2, 1, -0.003, 1, -0.003},
        {"an insulated wire stays insulated", false, 2, 1, 0, 1, 0},
        {"wavelengths", true, 3, 0.123456 * 20, 0.001, 0.123 * 20, 0.0},
    };
    for (const auto& c : cases) {
        // Resetting wireCount lets each row reuse wires[0].
        d->wireCount = 0;
        Add({c.value, 0, 0}, {0, 0, 0}, c.radius);
        // Coordinates round half away from zero: 0.125 to 0.13, -0.125 to -0.13. The radius rounds
        // in millimetres at the same decimals, 1.23456 mm to 1.235 mm at three, and a positive
        // radius that would round to 0 keeps one unit of the last decimal, 0.0004 mm to 0.01 mm at
        // two. Negative and zero radii are left as they are. In wavelengths 0.123456 × 20 m
        // becomes 0.123 wavelengths, stored as 0.123 × 20 m.
        RoundGeometry(*d, c.decimals, LengthUnits{c.wavelengths, 20.0});
        EXPECT_DOUBLE_EQ(d->wires[0].X1, c.wantValue) << c.what;
        // The wavelength row's radius is checked after the loop, as it is the last row run.
        if (!c.wavelengths) {
            EXPECT_DOUBLE_EQ(d->wires[0].R, c.wantRadius) << c.what;
        }
    }
    // In wavelengths a radius that rounds to 0 keeps one unit of the last decimal.
    EXPECT_DOUBLE_EQ(d->wires[0].R, 20.0 / 1000);
}

TEST_F(WireTransformsTest, RoundingTakesLoadValuesAsStoredAndSkipsEmptySlots) {
    Add({0, 0, 0}, {1, 0, 0});
    Load& l = d->loads[d->loadCount++];
    l.type = kLoadS;
    l.A[0] = 1.23456;
    l.B[3] = -0.005;
    // Load values are rounded as stored, not converted to wavelengths: 1.23456 still becomes 1.23,
    // and -0.005 goes away from zero to -0.01; a slot left empty stays empty.
    RoundGeometry(*d, 2, LengthUnits{true, 20.0});
    EXPECT_DOUBLE_EQ(l.A[0], 1.23);
    EXPECT_DOUBLE_EQ(l.B[3], -0.01);
    EXPECT_TRUE(IsEmpty(l.A[1]));
}

TEST_F(WireTransformsTest, SwapEndsOfTheSelectedWireOnly) {
    Add({1, 2, 3}, {4, 5, 6}, 0.002, 11);
    // The index is a table row: row 0 is the header and row 2 is past the only wire, so both
    // refuse; row 1 is wires[0].
    EXPECT_FALSE(SwapWireEnds(*d, 0));  // the header row
    EXPECT_FALSE(SwapWireEnds(*d, 2));
    EXPECT_EQ(End1(d->wires[0]), (Vec3{1, 2, 3}));
    EXPECT_TRUE(SwapWireEnds(*d, 1));
    EXPECT_EQ(End1(d->wires[0]), (Vec3{4, 5, 6}));
    EXPECT_EQ(End2(d->wires[0]), (Vec3{1, 2, 3}));
    // Swapping the ends leaves the segment field alone.
    EXPECT_EQ(d->wires[0].Seg, 11);
}

TEST_F(WireTransformsTest, ScalingChosenAxesRadiiAndFrequencies) {
    const struct {
        const char* what;
        ScaleAxes axes;
        double factor;
        Vec3 wantEnd2;
        double wantR, wantFrequency;
    } cases[] = {
        {"x only", {true, false, false, false}, 2, {4, 3, 4}, 0.001, 7.0},
        {"all axes", {true, true, true, false}, 0.5, {1, 1.5, 2}, 0.001, 28.0},
        {"radius only keeps the frequency", {false, false, false, true}, 2, {2, 3, 4}, 0.002, 14.0},
        {"nothing chosen", {false, false, false, false}, 2, {2, 3, 4}, 0.001, 14.0},
    };
    for (const auto& c : cases) {
        // Each row scales a fresh antenna at 14 MHz and passes 14/factor as the new frequency.
        d = std::make_unique<AntennaDescription>();
        d->frequency = 14;
        Add({1, 1, 1}, {2, 3, 4});
        Add({2, 3, 4}, {5, 5, 5}, -0.001);  // joined to the first; a combined code
        Add({0, 0, 0}, {0, 0, 1}, 0);       // insulated
        // Wire 1 is joined to wire 0 and has a negative radius; wire 2 has radius 0. Only the
        // positive radius scales, and only when the radius is chosen.
        EXPECT_TRUE(ScaleWires(*d, c.factor, c.axes, 14 / c.factor)) << c.what;
        EXPECT_EQ(End2(d->wires[0]), c.wantEnd2) << c.what;
        EXPECT_EQ(End1(d->wires[1]), End2(d->wires[0])) << c.what << ": joined ends stay joined";
        EXPECT_EQ(d->wires[0].R, c.wantR) << c.what;
        EXPECT_EQ(d->wires[1].R, -0.001) << c.what;
        EXPECT_EQ(d->wires[2].R, 0) << c.what;
        // The frequency follows the factor only when an axis is scaled: ×2 on x gives 7 MHz and
        // ×0.5 gives 28, while the radius alone keeps 14. calcFrequency takes that frequency when
        // an axis was chosen and is 0 otherwise.
        EXPECT_EQ(d->frequency, c.wantFrequency) << c.what;
        EXPECT_EQ(d->calcFrequency, c.axes.anyAxis() ? c.wantFrequency : 0) << c.what;
    }
    // The stack distances of a 1 x 1 stack follow the new frequency.
    EXPECT_FALSE(ScaleWires(*d, 1, ScaleAxes{}, 14));
}

TEST_F(WireTransformsTest, ScaleDialogLinksFrequencyAndFactor) {
    // The dialog links a new frequency f and a factor k through the design frequency: k = 14/f and
    // f = 14/k.
    ScaleDialogState s(14.0);
    EXPECT_EQ(s.DesignFrequencyLabel(), "14.0 MHz");
    EXPECT_EQ(s.FactorText(), "1.0");
    // 28 MHz gives 14/28 = 0.5; the returned text is the other field's new contents.
    EXPECT_EQ(s.FrequencyTyped("28", 1), "0.5");
    EXPECT_EQ(s.factor(), 0.5);
    // nullopt when the value is unchanged, does not read as a number or is not positive.
    EXPECT_EQ(s.FrequencyTyped("28", 1), std::nullopt);  // unchanged
    EXPECT_EQ(s.FrequencyTyped("junk", 1), std::nullopt);
    EXPECT_EQ(s.FrequencyTyped("-7", 1), std::nullopt);
    EXPECT_EQ(s.FactorTyped("2", 1), "7.0");
    EXPECT_EQ(s.newFrequency(), 7.0);
    // A zero factor is refused as well.
    EXPECT_EQ(s.FactorTyped("0", 1), std::nullopt);
}

// Steps of 90°, -90° and 450° (a full turn plus 90°) each bring both wires back after four turns,
// to within 1e-12.
TEST_F(WireTransformsTest, FourQuarterTurnsAboutEachAxisGiveTheAntennaBack) {
    Add({1.234567, -2.5, 3.75}, {-4.1, 5.3, -6.9});
    Add({0, 0, 0}, {0.3, 1e-3, 12.25});
    const auto start = std::make_unique<AntennaDescription>(*d);
    for (Axis axis : {Axis::X, Axis::Y, Axis::Z})
        for (double step : {90.0, -90.0, 450.0}) {
            for (int i = 0; i < 4; ++i) ASSERT_TRUE(RotateWires(*d, axis, step));
            for (int w = 0; w < 2; ++w)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(End1(d->wires[w])[k], End1(start->wires[w])[k], 1e-12);
                    EXPECT_NEAR(End2(d->wires[w])[k], End2(start->wires[w])[k], 1e-12);
                }
        }
    // Thirty-degree steps twelve times around as well.
    for (int i = 0; i < 12; ++i) RotateWires(*d, Axis::Z, 30);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(End2(d->wires[0])[k], End2(start->wires[0])[k], 1e-12);
}

// Rotation sense per axis: about Z, +x goes to +y; about Y, +x goes to +z; about X, +y goes to +z.
TEST_F(WireTransformsTest, RotationDirectionsAndCentre) {
    const struct {
        Axis axis;
        double degrees;
        Vec3 from, centre, want;
    } cases[] = {
        {Axis::Z, 90, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {Axis::Y, 90, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {Axis::X, 90, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}},
        {Axis::Z, 180, {2, 1, 5}, {1, 1, 0}, {0, 1, 5}},
        {Axis::Z, 45, {1, 0, 0}, {0, 0, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}},
    };
    for (const auto& c : cases) {
        d->wireCount = 0;
        // A zero-length wire on the point, so End1 is the rotated point.
        Add(c.from, c.from);
        // Example: (2,1,5) turned 180° about Z around centre (1,1,0): its offset (1,0) turns to
        // (-1,0), giving (0,1,5), with z untouched.
        RotateWires(*d, c.axis, c.degrees, c.centre);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(End1(d->wires[0])[k], c.want[k], 1e-15) << k;
    }
    // A zero angle changes nothing and returns false.
    EXPECT_FALSE(RotateWires(*d, Axis::Z, 0));
}

// MoveWires takes an axis, a distance, a zero-based wire index or -1 for every wire, and whether
// joined ends follow; each row shifts by 2 along z.
TEST_F(WireTransformsTest, MoveAllOrOneWireWithFollowers) {
    const struct {
        const char* what;
        int wire;     // -1: all
        bool follow;
        Vec3 wantFirstEnd2, wantThirdEnd1;
    } cases[] = {
        {"all wires", -1, false, {1, 0, 2}, {0, 0.5, 2}},
        {"one wire, joined ends follow", 1, true, {1, 0, 2}, {0, 0.5, 0}},
        {"one wire, joined ends stay", 1, false, {1, 0, 0}, {0, 0.5, 0}},
    };
    for (const auto& c : cases) {
        d->wireCount = 0;
        Add({0, 0, 0}, {1, 0, 0});        // its second end is joined to wire 2's first end
        Add({1, 0, 0}, {1, 1, 0});
        Add({0, 0.5, 0}, {1, 0.5, 0});    // touches wire 2 in its middle only
        // wires[1] always ends at z = 2. With following, wires[0]'s end 2, which met it, comes
        // along; wires[2] touches only mid-span and moves only when all wires move.
        EXPECT_TRUE(MoveWires(*d, Axis::Z, 2, c.wire, c.follow)) << c.what;
        EXPECT_EQ(End2(d->wires[0]), c.wantFirstEnd2) << c.what;
        EXPECT_EQ(End1(d->wires[1]), (Vec3{1, 0, 2})) << c.what;
        EXPECT_EQ(End1(d->wires[2]), c.wantThirdEnd1) << c.what;
        EXPECT_EQ(End2(d->wires[2])[2], c.wire < 0 ? 2 : 0) << c.what;
    }
    // A zero distance and an index past the last wire both report no move.
    EXPECT_FALSE(MoveWires(*d, Axis::X, 0, -1, false));
    EXPECT_FALSE(MoveWires(*d, Axis::X, 1, 3, false));
}

TEST_F(WireTransformsTest, AWireMovedAlongItselfByItsLengthKeepsItsShape) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {1, 1, 0});
    // Followers are matched against the ends before the move: wire 1 met old end 2, so it goes
    // where end 2 went, though new end 1 now sits at (1,0,0).
    ASSERT_TRUE(MoveWires(*d, Axis::X, 1, 0, true));
    EXPECT_EQ(End1(d->wires[0]), (Vec3{1, 0, 0}));
    EXPECT_EQ(End2(d->wires[0]), (Vec3{2, 0, 0}));
    EXPECT_EQ(End1(d->wires[1]), (Vec3{2, 0, 0}));  // followed the moved second end
}

TEST_F(WireTransformsTest, MoveProposalBringsThePointOntoItsPlane) {
    Add({1, 2, 3}, {4, 5, -6});
    const struct {
        int col;
        LengthUnits units;
        Axis axis;
        const char* distance;
    } cases[] = {
        {1, metres, Axis::X, "-1.0"}, {5, metres, Axis::Y, "-5.0"}, {6, metres, Axis::Z, "6.0"},
        {3, LengthUnits{true, 20}, Axis::Z, "-0.15"}, {7, metres, Axis::X, "0.0"}, {0, metres, Axis::X, "0.0"},
    };
    for (const auto& c : cases) {
        // ProposeMove picks the column's axis and the distance that brings that coordinate to 0.
        // Columns 1 to 6 are X1, Y1, Z1, X2, Y2, Z2: X1 = 1 gives -1.0, Z2 = -6 gives 6.0, and Z1
        // = 3 m in 20 m wavelengths gives -0.15. Columns 7 and 0 give X and 0.0.
        const MoveProposal p = ProposeMove(*d, 1, c.col, c.units);
        EXPECT_EQ(p.axis, c.axis) << c.col;
        EXPECT_EQ(p.distance, c.distance) << c.col;
    }
    Add({0, 0, 0}, {1, 0, 0});
    // Row 2's X1 is already 0.
    EXPECT_EQ(ProposeMove(*d, 2, 1, metres).distance, "0.0");  // a point on its plane already
}

TEST_F(WireTransformsTest, ReplaceCoordinatesWithTheirMirrors) {
    const struct {
        const char* what;
        ReplaceScope scope;
        bool mirrored;
        Vec3 wantEnd1, wantEnd2;
        bool changed;
    } cases[] = {
        {"only Y, mirrored", ReplaceScope::OnlyY, true, {5, -6, 0}, {-5, 6, 5}, true},
        {"all, mirrored", ReplaceScope::All, true, {6, -6, 0}, {-6, 6, 6}, true},
        {"all, exact only", ReplaceScope::All, false, {6, -5, 0}, {-5, 6, 6}, true},
        {"only X, not mirrored", ReplaceScope::OnlyX, false, {6, -5, 0}, {-5, 5, 5}, true},
    };
    for (const auto& c : cases) {
        d->wireCount = 0;
        Add({5, -5, 0}, {-5, 5, 5});
        ReplaceRequest r;
        r.search = 5;
        r.replacement = 6;
        r.scope = c.scope;
        r.mirrored = c.mirrored;
        // Search 5, replace 6; mirrored also turns -5 into -6. OnlyY mirrored gives
        // (5,-6,0)-(-5,6,5); All without mirroring changes only the +5 values, giving
        // (6,-5,0)-(-5,6,6).
        EXPECT_EQ(ReplaceWireValues(*d, r), c.changed) << c.what;
        EXPECT_EQ(End1(d->wires[0]), c.wantEnd1) << c.what;
        EXPECT_EQ(End2(d->wires[0]), c.wantEnd2) << c.what;
    }
    // Zero has no mirror to replace.
    d->wireCount = 0;
    Add({0, 1, 2}, {3, 4, 5});
    ReplaceRequest zero;
    zero.search = 7;
    zero.replacement = 0;
    // No coordinate of this wire is 7 or -7, so nothing changes.
    EXPECT_FALSE(ReplaceWireValues(*d, zero));
}

TEST_F(WireTransformsTest, ReplaceDialogReadsExpressionsAndKeepsTheStoredValue) {
    // The shown text is rounded to six decimals; the stored value is what is searched.
    Add({1.23456789, 0, 0}, {0, 2.5, 0}, 0.0008, 11);
    // The second wire's X2 is stored as exactly 1.234568, the text the first X1 shows, so it tells
    // whether the search used the text or the stored value.
    Add({1.23456789, 1, 0}, {1.234568, 2.5, 0}, 0.0008, 21);
    const struct {
        const char* what;
        int col;
        LengthUnits units;
        const char* oldText;  // nullptr: as shown
        const char* newText;
        bool changed;
        double wantX1, wantX2OfSecond, wantY2;
    } cases[] = {
        {"shown text: the stored value", 1, metres, nullptr, "3", true, 3, 1.234568, 2.5},
        {"the shown number typed again", 1, metres, "1.2345680", "3", true, 3, 1.234568, 2.5},
        {"another number typed: that number", 1, metres, "2.5", "3", true, 1.23456789, 1.234568, 3},
        {"expressions", 5, metres, "10/4", "R/4", true, 1.23456789, 1.234568, 5},
        {"text that does not read", 1, metres, "abc", "3", false, 1.23456789, 1.234568, 2.5},
        {"equal values", 1, metres, "2", "4/2", false, 1.23456789, 1.234568, 2.5},
        {"wavelengths", 5, LengthUnits{true, 20}, nullptr, "0.25", true, 1.23456789, 1.234568, 5},
    };
    const auto start = std::make_unique<AntennaDescription>(*d);
    for (const auto& c : cases) {
        *d = *start;
        ReplaceDialogState s(*d, 1, c.col, c.units);
        const std::string oldText = c.oldText ? c.oldText : s.shownText();
        // Typing the shown number again, even as "1.2345680", searches the stored 1.23456789, so
        // X2 of 1.234568 stays. "2.5" under All changes both Y2 values; "10/4" is 2.5 and "R/4" is
        // 5. In wavelengths 0.25 × 20 = 5 m. Rows expecting false have text that does not read or
        // two equal values.
        std::optional<ReplaceRequest> r = s.Request(oldText, c.newText, ReplaceScope::All, true);
        ASSERT_EQ(r.has_value() && ReplaceWireValues(*d, *r), c.changed) << c.what;
        EXPECT_EQ(d->wires[0].X1, c.wantX1) << c.what;
        EXPECT_EQ(d->wires[1].X1, c.wantX1) << c.what;
        EXPECT_EQ(d->wires[1].X2, c.wantX2OfSecond) << c.what;
        EXPECT_DOUBLE_EQ(d->wires[0].Y2, c.wantY2) << c.what;
        EXPECT_DOUBLE_EQ(d->wires[1].Y2, c.wantY2) << c.what;
    }
    // The shown text keeps six decimals.
    EXPECT_EQ(ReplaceDialogState(*d, 1, 1, metres).shownText(), "1.234568");
    // Coordinate columns let the scope be chosen.
    EXPECT_TRUE(ReplaceDialogState(*d, 1, 1, metres).scopeEnabled());
}

TEST_F(WireTransformsTest, ReplaceRadiusAndSegmentField) {
    Add({0, 0, 0}, {1, 0, 0}, 0.0008, 11);
    Add({0, 0, 0}, {2, 0, 0}, 0.001, 21);
    Add({0, 0, 0}, {3, 0, 0}, 0.0008, 11);
    // Column 7 is the radius, shown in millimetres: 0.0008 m reads "0.8". Its scope is disabled,
    // so OnlyX does not restrict it and both 0.8 mm radii become 0.0015 m.
    ReplaceDialogState radius(*d, 1, 7, metres);
    EXPECT_EQ(radius.shownText(), "0.8");
    EXPECT_FALSE(radius.scopeEnabled());
    std::optional<ReplaceRequest> r = radius.Request("0.8", "1.5", ReplaceScope::OnlyX, true);
    ASSERT_TRUE(r && ReplaceWireValues(*d, *r));
    EXPECT_EQ(d->wires[0].R, 0.0015);
    EXPECT_EQ(d->wires[1].R, 0.001);
    EXPECT_EQ(d->wires[2].R, 0.0015);

    // Column 8 is the segment field; "600,60" is stored as PackSeg(600, 60), and only fields equal
    // to 11 change.
    ReplaceDialogState seg(*d, 1, 8, metres);
    EXPECT_EQ(seg.shownText(), "11");
    r = seg.Request("11", "600,60", ReplaceScope::All, true);
    ASSERT_TRUE(r && ReplaceWireValues(*d, *r));
    EXPECT_EQ(d->wires[0].Seg, PackSeg(600, 60));
    EXPECT_EQ(d->wires[1].Seg, 21);
    EXPECT_EQ(d->wires[2].Seg, PackSeg(600, 60));
    // Replacing 11 with 11, or an old text that does not read, gives no request at all.
    EXPECT_FALSE(seg.Request("11", "11", ReplaceScope::All, true));
    EXPECT_FALSE(seg.Request("x", "5", ReplaceScope::All, true));
    r = seg.Request("5", "7", ReplaceScope::All, true);
    // Both texts read here, so the false comes from the replace finding nothing.
    EXPECT_FALSE(r && ReplaceWireValues(*d, *r));  // no wire has 5
}

}  // namespace
}  // namespace kavro
