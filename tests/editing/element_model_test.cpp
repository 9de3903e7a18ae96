/*
 * Exercises CWGroupList, which groups a description's wires into elements along the boom, the X
 * axis, and lets them be reshaped, resized, moved, added and deleted before WriteBack copies them
 * into the description. Build joins wires whose ends meet, orders the elements by X, classifies
 * each shape and takes as reference the first element nearest X = 0. An interval is the distance
 * to the neighbour on the reference side, and Position is measured from the first element. Edits
 * change only the list's own wire copy, so the description stays as it was until WriteBack.
 */
#include "editing/element_model.h"

#include "model/antenna.h"
#include "model/context.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kavro {
namespace {

std::unique_ptr<AntennaDescription> Fresh() {
    // The reset leaves a 14.05 MHz description, which the wavelength-scaled tests rely on.
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    ResetDescription(*d, g);
    return d;
}

void AddWire(AntennaDescription& d, Vec3 a, Vec3 b, double R = 0.001, int32_t seg = 0) {
    // Appends at the wireCount slot and advances the count; seg is stored as the wire's Seg.
    Wire& w = d.wires[d.wireCount];
    SetEnd1(w, a);
    SetEnd2(w, b);
    w.R = R;
    w.Seg = seg;
    ++d.wireCount;
}

// A closed polygon through the points, one wire per side.
void AddLoop(AntennaDescription& d, const std::vector<Vec3>& pts) {
    // The modulo closes the polygon from the last point back to the first, so two points give a
    // pair of wires out and back.
    for (size_t k = 0; k < pts.size(); ++k) AddWire(d, pts[k], pts[(k + 1) % pts.size()]);
}

// Dipole along Y at boom position x.
void AddDipole(AntennaDescription& d, double x, double halfLength = 5, double z = 0) {
    // The default half-length of 5 makes a 10 m dipole, the width most cases expect.
    AddWire(d, {x, -halfLength, z}, {x, halfLength, z});
}

// Three elements at X = -1, 0 and 2, deliberately stored out of boom order.
std::unique_ptr<AntennaDescription> Yagi() {
    // Wire order differs from boom order, so wire 0 belongs to element 2 and wire 1 to element 0.
    auto d = Fresh();
    AddDipole(*d, 2);
    AddDipole(*d, -1);
    AddDipole(*d, 0);
    return d;
}

// Square loop of side 2 across the boom at X = x, between Z = 10 and 12.
void AddSquare(AntennaDescription& d, double x) {
    // Side 2 in Y and Z gives a perimeter of 8 and a centre at Z = 11.
    AddLoop(d, {{x, -1, 10}, {x, 1, 10}, {x, 1, 12}, {x, -1, 12}});
}

double Length(const Wire& w) {
    return std::sqrt((w.X2 - w.X1) * (w.X2 - w.X1) + (w.Y2 - w.Y1) * (w.Y2 - w.Y1) + (w.Z2 - w.Z1) * (w.Z2 - w.Z1));
}

std::vector<double> Positions(const CWGroupList& l) {
    std::vector<double> p;
    for (int i = 0; i < l.count; ++i) p.push_back(l.AbsolutePosition(i));
    return p;
}

void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
    // Sizes are asserted first so the loop never reads past `got`.
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "index " << k;
}

// ---------------------------------------------------------------- build

TEST(ElementModelBuild, YagiOfThreeDipoles) {
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_EQ(l.count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.groups[i].shape, kShapeHLine);
        EXPECT_EQ(l.groups[i].irregular, 1);
        EXPECT_DOUBLE_EQ(l.Width(i), 10);
        EXPECT_DOUBLE_EQ(l.Height(i), 0);
        EXPECT_DOUBLE_EQ(l.XDimension(i), 0);
    }
    // Build orders the elements as −1, 0, 2, and the one at 0 is the reference. Intervals 1, 0, 2
    // are distances to the neighbour on the reference side, and positions 0, 1, 3 are from the
    // first element.
    EXPECT_EQ(l.refIndex, 1);
    ExpectNear({l.Interval(0), l.Interval(1), l.Interval(2)}, {1, 0, 2});
    ExpectNear({l.Position(0), l.Position(1), l.Position(2)}, {0, 1, 3});
    ExpectNear(Positions(l), {-1, 0, 2});
    // Inside the list X is relative to the element centre.
    EXPECT_DOUBLE_EQ(l.wires[0].X1, 0);
    EXPECT_EQ(l.ElementOfWire(0), 2);
    EXPECT_EQ(l.ElementOfWire(1), 0);
    // Only three wires exist, so index 3 belongs to no element.
    EXPECT_EQ(l.ElementOfWire(3), -1);
    EXPECT_DOUBLE_EQ(l.Radius(0), 0.001);
    EXPECT_EQ(l.Segments(0), 0);
}

TEST(ElementModelBuild, ElementsAreWiresJoinedEndToEnd) {
    // Three collinear wires make one dipole; a wire that ends in the middle of
    // another is a separate element.
    auto d = Fresh();
    // Wire 2 runs backwards from Y 2 to −2 and still joins the other two, giving one 12 m dipole.
    // At X 3 the horizontal wire crosses the vertical one at Z 2, away from its ends, so they stay
    // two elements.
    AddWire(*d, {0, -6, 0}, {0, -2, 0});
    AddWire(*d, {0, 2, 0}, {0, 6, 0});
    AddWire(*d, {0, 2, 0}, {0, -2, 0});
    AddWire(*d, {3, 0, 0}, {3, 0, 4});
    AddWire(*d, {3, -1, 2}, {3, 1, 2});
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_EQ(l.count, 3);
    EXPECT_EQ(l.groups[0].count, 3);
    EXPECT_EQ(l.groups[0].shape, kShapeHLine);
    EXPECT_DOUBLE_EQ(l.Width(0), 12);
    // Both wires at X = 3 sit at the same boom place.
    EXPECT_EQ(l.groups[1].count, 1);
    EXPECT_EQ(l.groups[2].count, 1);
    // Element 0, at X 0, is the reference.
    EXPECT_EQ(l.refIndex, 0);
}

TEST(ElementModelBuild, ReferenceIsFirstElementNearestZero) {
    auto d = Fresh();
    AddDipole(*d, 1);
    AddDipole(*d, -1);
    AddDipole(*d, 3);
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // −1 and 1 are equally near zero. The first in boom order, at −1, becomes the reference, so
    // its interval is 0 and the others have 2 each.
    EXPECT_EQ(l.refIndex, 0);
    ExpectNear(Positions(l), {-1, 1, 3});
    ExpectNear({l.Interval(0), l.Interval(1), l.Interval(2)}, {0, 2, 2});
}

struct ShapeCase {
    const char* name;
    std::vector<std::vector<Vec3>> loops;  // closed polygons
    std::vector<std::pair<Vec3, Vec3>> open;  // loose wires
    int shape;
    int irregular;
};

TEST(ElementModelBuild, ClassifiesShapes) {
    const double s = 0.3826834323650898, t = 0.9238795325112867;
    // irregular is 0 for the polygons matched to a template and 1 for lines, open shapes, the
    // out-and-back pair and the other loops. A 4 × 2 rectangle across the boom still classifies as
    // a square.
    const std::vector<ShapeCase> cases = {
        {"square across", {{{3, -1, 10}, {3, 1, 10}, {3, 1, 12}, {3, -1, 12}}}, {}, kShapeVSquare, 0},
        {"rectangle across, from a side", {{{0, -2, 1}, {0, -2, -1}, {0, 2, -1}, {0, 2, 1}}}, {}, kShapeVSquare, 0},
        {"rhombus across", {{{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}}}, {}, kShapeVRhombus, 0},
        {"triangle apex up", {{{0, -1, 0}, {0, 1, 0}, {0, 0, 2}}}, {}, kShapeVTriangleUp, 0},
        {"triangle apex down", {{{0, -1, 0}, {0, 1, 0}, {0, 0, -2}}}, {}, kShapeVTriangleDown, 0},
        {"octagon",
         {{{0, s, -t}, {0, -s, -t}, {0, -t, -s}, {0, -t, s}, {0, -s, t}, {0, s, t}, {0, t, s}, {0, t, -s}}},
         {},
         kShapeVOctagon,
         0},
        {"hexagon across", {{{0, 1, 0}, {0, 0.5, 1}, {0, -0.5, 1}, {0, -1, 0}, {0, -0.5, -1}, {0, 0.5, -1}}}, {},
         kShapeVOtherLoop, 1},
        {"flat square", {{{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}}}, {}, kShapeHSquare, 0},
        {"flat rhombus", {{{0, -1, 5}, {-2, 0, 5}, {0, 1, 5}, {2, 0, 5}}}, {}, kShapeHRhombus, 0},
        {"flat triangle apex +X", {{{-1, 1, 0}, {-1, -1, 0}, {2, 0, 0}}}, {}, kShapeHTriangleApexPlusX, 0},
        {"flat triangle apex -X", {{{1, 1, 0}, {1, -1, 0}, {-2, 0, 0}}}, {}, kShapeHTriangleApexMinusX, 0},
        {"flat pentagon", {{{0, 1, 0}, {1, 0.3, 0}, {0.6, -1, 0}, {-0.6, -1, 0}, {-1, 0.3, 0}}}, {}, kShapeHOtherLoop,
         1},
        {"wire out and back", {{{0, -5, 0}, {0, 5, 0}}}, {}, kShapeClosedFew, 1},
        {"vertical line", {}, {{{0, 0, 0}, {0, 0, 3}}, {{0, 0, 3}, {0, 0, 8}}}, kShapeVLine, 1},
        {"open, mostly horizontal", {}, {{{0, -5, 0}, {0, 5, 0}}, {{0, 5, 0}, {0, 5, 1}}}, kShapeOpenHorizontal, 1},
        {"open, mostly vertical", {}, {{{0, 0, 0}, {0, 0, 5}}, {{0, 0, 5}, {0, 2, 5}}}, kShapeOpenVertical, 1},
        {"wire along the boom", {}, {{{-1, 0, 0}, {1, 0, 0}}}, kShapeOpenHorizontal, 1},
    };
    for (const ShapeCase& c : cases) {
        // Each case gets its own description and must build into a single element.
        auto d = Fresh();
        for (const auto& loop : c.loops) AddLoop(*d, loop);
        for (const auto& [a, b] : c.open) AddWire(*d, a, b);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d)) << c.name;
        ASSERT_EQ(l.count, 1) << c.name;
        EXPECT_EQ(l.groups[0].shape, c.shape) << c.name;
        EXPECT_EQ(l.groups[0].irregular, c.irregular) << c.name;
        // Width and height must be finite for every shape, degenerate ones included.
        EXPECT_TRUE(std::isfinite(l.Width(0)) && std::isfinite(l.Height(0))) << c.name;
    }
}

TEST(ElementModelBuild, LoopWithoutCornersKeepsItsExtent) {
    // Two wires out and back along the same line close a loop with no corner; its
    // size is that of its wires, not an empty box.
    auto d = Fresh();
    AddLoop(*d, {{4, -5, 1}, {4, 5, 1}});
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_EQ(l.groups[0].shape, kShapeClosedFew);
    EXPECT_DOUBLE_EQ(l.Width(0), 10);
    // The pair lies at X 4 and Z 1, which the element's position and centre keep.
    EXPECT_DOUBLE_EQ(l.AbsolutePosition(0), 4);
    EXPECT_DOUBLE_EQ(l.groups[0].centreZ, 1);
}

TEST(ElementModelBuild, RefusesMoreThan255Elements) {
    auto d = Fresh();
    for (int k = 0; k < 255; ++k) AddDipole(*d, k);
    CWGroupList l;
    // 255 elements build; a 256th makes Build fail and leaves the list empty.
    ASSERT_TRUE(l.Build(*d));
    EXPECT_EQ(l.count, 255);

    AddDipole(*d, 255);
    const Wire before = d->wires[10];
    EXPECT_FALSE(l.Build(*d));
    EXPECT_EQ(l.count, 0);
    // A refused build writes nothing back.
    EXPECT_FALSE(l.WriteBack());
    // The description keeps all 256 wires, and wire 10 keeps its X.
    EXPECT_EQ(d->wireCount, 256);
    EXPECT_EQ(d->wires[10].X1, before.X1);
}

// ---------------------------------------------------------------- dimensions

TEST(ElementModelSize, SquareLoopAcrossTheBoom) {
    auto d = Fresh();
    AddSquare(*d, 3);
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_EQ(l.groups[0].shape, kShapeVSquare);
    EXPECT_DOUBLE_EQ(l.Width(0), 2);
    EXPECT_DOUBLE_EQ(l.Height(0), 2);
    // The square's XDimension is its perimeter, 4 × 2 = 8.
    EXPECT_DOUBLE_EQ(l.XDimension(0), 8);

    // Twice the perimeter: twice the side, about the loop's centre height.
    ASSERT_TRUE(l.SetXDimension(0, 16, false));
    EXPECT_DOUBLE_EQ(l.Width(0), 4);
    EXPECT_DOUBLE_EQ(l.Height(0), 4);
    ASSERT_TRUE(l.WriteBack());
    for (int k = 0; k < 4; ++k) {
        const Wire& w = d->wires[k];
        EXPECT_DOUBLE_EQ(w.X1, 3);
        EXPECT_DOUBLE_EQ(w.X2, 3);
        EXPECT_DOUBLE_EQ(std::fabs(w.Y1), 2);
        // Side 4 about the centre Z 11 puts the horizontal sides at 9 and 13.
        EXPECT_TRUE(w.Z1 == 9 || w.Z1 == 13) << w.Z1;
        EXPECT_DOUBLE_EQ(Length(w), 4);
    }
}

TEST(ElementModelSize, EdgeWidthKeepsTheZeroLine) {
    struct Case {
        double y1, y2, width, lo, hi;
    };
    // Worked: −2..6 crosses zero, so both ends scale by 4/8 about 0, giving −1..3. 1..3 is clear
    // of zero, so the half-width 2 goes about the centre 2, giving 0..4.
    const Case cases[] = {
        {-5, 5, 8, -4, 4},  // crossing zero: zero stays where it is
        {-2, 6, 4, -1, 3},
        {0, 5, 8, 0, 8},    // starting at zero: grows away from it
        {-5, 0, 4, -4, 0},
        {1, 3, 4, 0, 4},    // clear of zero: about its centre
    };
    for (const Case& c : cases) {
        auto d = Fresh();
        AddWire(*d, {0, c.y1, 0}, {0, c.y2, 0});
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.SetWidth(0, c.width, false));
        EXPECT_DOUBLE_EQ(l.Width(0), c.width);
        ASSERT_TRUE(l.WriteBack());
        EXPECT_DOUBLE_EQ(d->wires[0].Y1, c.lo) << c.y1 << ".." << c.y2;
        EXPECT_DOUBLE_EQ(d->wires[0].Y2, c.hi) << c.y1 << ".." << c.y2;
    }
}

TEST(ElementModelSize, EdgeMovesOnlyTheEndsProportionalMovesAll) {
    // Edge mode moves only the outer ends, −6 and 6, to −3 and 3, and the joints stay at ±2.
    // Proportional mode scales every point by 6/12, putting the joints at ±1.
    for (bool proportional : {false, true}) {
        auto d = Fresh();
        AddWire(*d, {0, -6, 0}, {0, -2, 0});
        AddWire(*d, {0, -2, 0}, {0, 2, 0});
        AddWire(*d, {0, 2, 0}, {0, 6, 0});
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.SetWidth(0, 6, proportional));
        ASSERT_TRUE(l.WriteBack());
        const double inner = proportional ? 1 : 2;
        EXPECT_DOUBLE_EQ(d->wires[0].Y1, -3);
        EXPECT_DOUBLE_EQ(d->wires[0].Y2, -inner);
        EXPECT_DOUBLE_EQ(d->wires[1].Y1, -inner);
        EXPECT_DOUBLE_EQ(d->wires[1].Y2, inner);
        EXPECT_DOUBLE_EQ(d->wires[2].Y2, 3);
        // The next edit starts from the stored extent.
        ASSERT_TRUE(l.SetWidth(0, 12, false));
        ASSERT_TRUE(l.WriteBack());
        // Edge mode moves only the ends again, so the joints keep the ±2 or ±1 of the first edit.
        EXPECT_DOUBLE_EQ(d->wires[0].Y1, -6);
        EXPECT_DOUBLE_EQ(d->wires[2].Y2, 6);
    }
}

TEST(ElementModelSize, MissingExtentFallsBackToX) {
    // A dipole has no height and no length along X: nothing to set.
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // A dipole has height 0 and X dimension 0, so neither can be scaled; its width is untouched.
    EXPECT_FALSE(l.SetHeight(0, 3, false));
    EXPECT_FALSE(l.SetXDimension(0, 3, true));
    EXPECT_DOUBLE_EQ(l.Width(0), 10);

    // A square squeezed to no width has no shape left to scale.
    auto q = Fresh();
    AddSquare(*q, 0);
    ASSERT_TRUE(l.Build(*q));
    // A width of 0 is accepted, which leaves the square no perimeter to scale.
    ASSERT_TRUE(l.SetWidth(0, 0, false));
    EXPECT_FALSE(l.SetXDimension(0, 8, false));
    ASSERT_TRUE(l.WriteBack());
    // WriteBack must still give finite coordinates.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(q->wires[k].Z1) && std::isfinite(q->wires[k].Y1));

    // A flat square's height is its depth along X.
    auto f = Fresh();
    // The flat square spans X 3 to 5. Setting its height, the X extent, to 4 about the centre 4
    // gives 2 to 6, and its perimeter becomes 2 × (2 + 4) = 12, while Z stays 5.
    AddLoop(*f, {{3, -1, 5}, {5, -1, 5}, {5, 1, 5}, {3, 1, 5}});
    ASSERT_TRUE(l.Build(*f));
    EXPECT_DOUBLE_EQ(l.Height(0), 2);
    ASSERT_TRUE(l.SetHeight(0, 4, false));
    EXPECT_DOUBLE_EQ(l.Height(0), 4);
    EXPECT_DOUBLE_EQ(l.XDimension(0), 12);
    ASSERT_TRUE(l.WriteBack());
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(f->wires[k].X1 == 2 || f->wires[k].X1 == 6) << f->wires[k].X1;
        EXPECT_DOUBLE_EQ(f->wires[k].Z1, 5);
    }
}

TEST(ElementModelSize, OctagonStaysRegular) {
    // An octagon standing on Z = 0 grows away from the ground and keeps equal sides.
    const double a = 1, h = a / std::sqrt(2.0);  // side, and the run of a slanted side
    // The lowest side lies on Z = 0. Eight sides of 1 give XDimension 8, and scaling to 16 doubles
    // each side to 2.
    auto d = Fresh();
    AddLoop(*d, {{0, a / 2, 0},
                 {0, a / 2 + h, h},
                 {0, a / 2 + h, h + a},
                 {0, a / 2, 2 * h + a},
                 {0, -a / 2, 2 * h + a},
                 {0, -a / 2 - h, h + a},
                 {0, -a / 2 - h, h},
                 {0, -a / 2, 0}});
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_EQ(l.groups[0].shape, kShapeVOctagon);
    EXPECT_NEAR(l.XDimension(0), 8 * a, 1e-9);
    ASSERT_TRUE(l.SetXDimension(0, 16, false));
    EXPECT_NEAR(l.XDimension(0), 16, 1e-9);
    ASSERT_TRUE(l.WriteBack());
    double lowest = 1e9;
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(Length(d->wires[k]), 2, 1e-9) << "side " << k;
        lowest = std::min({lowest, d->wires[k].Z1, d->wires[k].Z2});
    }
    EXPECT_DOUBLE_EQ(lowest, 0);
}

TEST(ElementModelSize, RadiusAndSegmentsOnlyWhenAllWiresAgree) {
    // The first element has two radii but one segment count, 11; the dipole at X 2 is element 1.
    auto d = Fresh();
    AddWire(*d, {0, -5, 0}, {0, 0, 0}, 0.001, 11);
    AddWire(*d, {0, 0, 0}, {0, 5, 0}, 0.002, 11);
    AddDipole(*d, 2);
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_EQ(l.groups[0].sameRadius, 0);
    EXPECT_EQ(l.groups[0].sameSeg, 1);
    // With mixed radii, setting a radius is refused and Radius reports the first wire's.
    EXPECT_FALSE(l.SetRadius(0, 0.003));
    EXPECT_DOUBLE_EQ(l.Radius(0), 0.001);
    // The shared segment count can be set and reaches both wires.
    EXPECT_TRUE(l.SetSegments(0, -1));
    EXPECT_TRUE(l.SetRadius(1, 0.004));
    ASSERT_TRUE(l.WriteBack());
    EXPECT_DOUBLE_EQ(d->wires[0].R, 0.001);
    EXPECT_DOUBLE_EQ(d->wires[1].R, 0.002);
    EXPECT_EQ(d->wires[0].Seg, -1);
    EXPECT_EQ(d->wires[1].Seg, -1);
    EXPECT_DOUBLE_EQ(d->wires[2].R, 0.004);
}

TEST(ElementModelSize, ParametersByKind) {
    struct Case {
        int kind;
        int element;
        double value;
    };
    const Case cases[] = {
        {kParamInterval, 1, 1.5},  {kParamWidth, 0, 3},      {kParamHeight, 0, 2.5},
        {kParamXDimension, 1, 10}, {kParamRadius, 1, 0.002}, {kParamPosition, 1, 4},
        {kParamWidthAll, 1, 1.5},  {kParamHeightAll, 0, 3},  {kParamXDimensionAll, 0, 6},
    };
    for (const Case& c : cases) {
        // Each kind is set on one of two squares at X 0 and 2 and must read back the same through
        // GetParam.
        auto d = Fresh();
        AddSquare(*d, 0);
        AddSquare(*d, 2);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.SetParam(c.element, c.kind, c.value)) << c.kind;
        EXPECT_NEAR(l.GetParam(c.element, c.kind), c.value, 1e-12) << c.kind;
    }
    CWGroupList l;
    // A list that was never built refuses to set anything and reads 0.
    EXPECT_FALSE(l.SetParam(0, kParamWidth, 1));
    EXPECT_DOUBLE_EQ(l.GetParam(0, 9), 0);
}

// ---------------------------------------------------------------- place along the boom

TEST(ElementModelPlace, SetPositionMovesOneElement) {
    struct Case {
        int element;
        double position;
        std::vector<double> placed;
    };
    // Elements at -3, -1, 0 and 2; the reference is the one at 0.
    const Case cases[] = {
        {1, 1.5, {-3, -1.5, 0, 2}},  // before the reference
        {3, 6, {-3, -1, 0, 3}},      // after it
        {2, 4, {-4, -2, 0, 1}},      // the reference stays put, the others move
    };
    for (const Case& c : cases) {
        auto d = Fresh();
        for (double x : {-3.0, -1.0, 0.0, 2.0}) AddDipole(*d, x);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_EQ(l.refIndex, 2);
        ASSERT_TRUE(l.SetPosition(c.element, c.position));
        EXPECT_NEAR(l.Position(c.element), c.position, 1e-12);
        ExpectNear(Positions(l), c.placed);
        // The written-back wires sit where the list says.
        ASSERT_TRUE(l.WriteBack());
        // The dipoles were added in boom order and no wire is dropped, so wire i keeps element i's
        // slot.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(d->wires[i].X1, c.placed[i], 1e-9) << "wire " << i;
    }
}

TEST(ElementModelPlace, IntervalsAndTheReference) {
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_FALSE(l.SetInterval(1, 5));  // the reference anchors the chain
    EXPECT_TRUE(l.SetInterval(2, 3));
    EXPECT_TRUE(l.SetInterval(0, 0.5));
    // Only indices 0 to 2 exist. Element 0 at interval 0.5 sits at −0.5, and element 2 at interval
    // 3 sits at 3.
    EXPECT_FALSE(l.SetInterval(3, 1));
    ExpectNear(Positions(l), {-0.5, 0, 3});
}

// ---------------------------------------------------------------- shape change

TEST(ElementModelShape, DipoleToSquareAndBack) {
    auto d = Fresh();
    AddDipole(*d, 0, 5, 7);
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // The square's perimeter of 20, twice the 10 m dipole, gives sides of 5. Turning it back gives
    // a line half that perimeter long, 10 m, with the old radius and segment count.
    ASSERT_TRUE(l.ChangeShape(0, kShapeVSquare));
    EXPECT_EQ(l.groups[0].shape, kShapeVSquare);
    EXPECT_EQ(l.groups[0].count, 4);
    EXPECT_DOUBLE_EQ(l.XDimension(0), 20);
    EXPECT_DOUBLE_EQ(l.Width(0), 5);
    EXPECT_FALSE(l.ChangeShape(0, kShapeVSquare));  // already a square
    ASSERT_TRUE(l.ChangeShape(0, kShapeHLine));
    EXPECT_EQ(l.groups[0].shape, kShapeHLine);
    EXPECT_DOUBLE_EQ(l.Width(0), 10);
    EXPECT_DOUBLE_EQ(l.Radius(0), 0.001);
    EXPECT_EQ(l.Segments(0), 0);
}

TEST(ElementModelShape, EveryTemplateFromA10mDipole) {
    struct Case {
        int shape;
        int analysed;
        double xDim, width, height;
    };
    // Every template takes perimeter 20 from the 10 m dipole. The rhombus has sides 5 and
    // diagonals 5√2 = 20/√8, the triangles sides 20/3 and height 20/3 · √0.75, and the octagon
    // sides 2.5 and width 2.5 · (1 + √2).
    const Case cases[] = {
        {kShapeVLine, kShapeVLine, 0, 0, 10},
        {kShapeVSquare, kShapeVSquare, 20, 5, 5},
        {kShapeVRhombus, kShapeVRhombus, 20, 20 / std::sqrt(8.0), 20 / std::sqrt(8.0)},
        {kShapeVTriangleUp, kShapeVTriangleUp, 20, 20.0 / 3, 20.0 / 3 * std::sqrt(0.75)},
        {kShapeVTriangleDown, kShapeVTriangleDown, 20, 20.0 / 3, 20.0 / 3 * std::sqrt(0.75)},
        {kShapeVOctagon, kShapeVOctagon, 20, 2.5 * 2.4142135623730951, 2.5 * 2.4142135623730951},
        {kShapeHSquare, kShapeHSquare, 20, 5, 5},
        {kShapeHRhombus, kShapeHRhombus, 20, 20 / std::sqrt(8.0), 20 / std::sqrt(8.0)},
        // A built triangle with a side towards X analyses as the one with its apex there.
        {kShapeHTriangleApexPlusX, kShapeHTriangleApexMinusX, 20, 20.0 / 3, 20.0 / 3 * std::sqrt(0.75)},
        {kShapeHTriangleApexMinusX, kShapeHTriangleApexPlusX, 20, 20.0 / 3, 20.0 / 3 * std::sqrt(0.75)},
        {kShapeDoubleSquare, kShapeVSquare, 30, 10, 5},  // two squares of the old perimeter 20
        {kShapeDoubleTriangle, kShapeVOtherLoop, 0, 14.2, 7.1},
    };
    for (const Case& c : cases) {
        auto d = Fresh();
        AddDipole(*d, 4, 5, 7);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.ChangeShape(0, c.shape)) << c.shape;
        EXPECT_EQ(l.groups[0].shape, c.analysed) << c.shape;
        EXPECT_NEAR(l.XDimension(0), c.xDim, 1e-9) << c.shape;
        EXPECT_NEAR(l.Width(0), c.width, 1e-9) << c.shape;
        EXPECT_NEAR(l.Height(0), c.height, 1e-9) << c.shape;
        // Each new shape stays at the dipole's X 4.
        EXPECT_DOUBLE_EQ(l.AbsolutePosition(0), 4) << c.shape;
        ASSERT_TRUE(l.WriteBack());
        const bool line = c.shape == kShapeVLine;
        const bool flat = c.analysed >= kShapeHSquare && c.analysed <= kShapeHTriangleApexMinusX;
        for (int k = 0; k < d->wireCount; ++k) {
            EXPECT_DOUBLE_EQ(d->wires[k].R, 0.001);
            // Loops are written with Seg −1; the vertical line keeps the dipole's Seg 0.
            EXPECT_EQ(d->wires[k].Seg, line ? 0 : -1);
            // Flat shapes keep the old height; the others are centred on the boom.
            if (flat) {
                EXPECT_DOUBLE_EQ(d->wires[k].Z1, 7) << c.shape;
            }
        }
        if (c.shape == kShapeVOctagon) {
            // Eight sides of 2.5 make up the perimeter of 20.
            for (int k = 0; k < 8; ++k) EXPECT_NEAR(Length(d->wires[k]), 2.5, 1e-9);
        }
    }
}

TEST(ElementModelShape, ReshapedReferenceKeepsItsPlace) {
    auto d = Fresh();
    for (double x : {10.0, 11.0, 13.0}) AddDipole(*d, x);
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_EQ(l.refIndex, 0);
    ASSERT_TRUE(l.ChangeShape(0, kShapeVSquare));
    ExpectNear(Positions(l), {10, 11, 13});
    ASSERT_TRUE(l.WriteBack());
    // Reshaping the reference adds three wires but drops none. Slots 0 to 2 keep their wires and
    // the square's extra wires follow them, so slots 0 and 3 both lie at X 10 and slot 1 at 11.
    EXPECT_DOUBLE_EQ(d->wires[0].X1, 10);
    EXPECT_DOUBLE_EQ(d->wires[1].X1, 11);
    EXPECT_DOUBLE_EQ(d->wires[3].X1, 10);
}

TEST(ElementModelShape, CodesWithoutTemplateAreRefused) {
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    for (int shape : {-1, 0, 7, 13, 14, 15, 18})
        EXPECT_FALSE(l.ChangeShape(0, shape)) << shape;
    // Index 3, one past the last, would append a new element, as the next test shows; 4 is
    // refused. Every refusal leaves the list as built.
    EXPECT_FALSE(l.ChangeShape(4, kShapeVSquare));
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(l.groups[0].shape, kShapeHLine);
    EXPECT_EQ(l.wireCount, 3);
}

TEST(ElementModelShape, NewElementsTakeAWavelengthScale) {
    auto d = Fresh();  // 14.05 MHz
    const double lambda = 299.8 / 14.05;
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // On an empty list, ChangeShape at index count appends. The line is half a wavelength wide
    // with radius 0.005, where λ = 299.8 / 14.05 ≈ 21.34 m.
    ASSERT_TRUE(l.ChangeShape(0, kShapeHLine));
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.refIndex, 0);
    EXPECT_NEAR(l.Width(0), lambda / 2, 1e-12);
    EXPECT_DOUBLE_EQ(l.Radius(0), 0.005);
    // A new element of another shape behind it, a sixth of a wavelength away.
    ASSERT_TRUE(l.ChangeShape(1, kShapeVSquare));
    EXPECT_EQ(l.count, 2);
    EXPECT_NEAR(l.XDimension(1), lambda, 1e-12);
    EXPECT_NEAR(l.Interval(1), lambda / 6, 1e-12);
}

TEST(ElementModelShape, RefusedWhenTheWireTableIsFull) {
    auto d = Fresh();
    // 255 two-wire dipoles fill 510 slots, two short of the 512 reached below. The octagon would
    // need six more wires, the square two.
    for (int k = 0; k < 255; ++k) {  // 510 wires
        AddWire(*d, {double(k), -5, 0}, {double(k), 0, 0});
        AddWire(*d, {double(k), 0, 0}, {double(k), 5, 0});
    }
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_FALSE(l.ChangeShape(3, kShapeVOctagon));  // 8 wires for 2
    EXPECT_EQ(l.groups[3].shape, kShapeHLine);
    EXPECT_EQ(l.groups[3].count, 2);
    EXPECT_TRUE(l.ChangeShape(3, kShapeVSquare));  // 4 wires for 2 fit exactly
    EXPECT_EQ(l.wireCount, 512);
    // With all 512 slots used, no element can be added.
    EXPECT_FALSE(l.AppendElement(kShapeHLine));
    EXPECT_FALSE(l.InsertElement(0));
    EXPECT_EQ(l.count, 255);
}

// ---------------------------------------------------------------- append, insert, delete

TEST(ElementModelElements, AppendCopiesTheLastElement) {
    const double lambda = 299.8 / 14.05;
    struct Case {
        std::vector<double> xs;
        double interval;
    };
    const Case cases[] = {
        {{-1, 0, 2}, 2},         // the last element's interval
        {{-2, 0}, 2},            // the last is the reference: the one before it
        {{0}, lambda / 6},       // nothing to copy the spacing from
    };
    for (const Case& c : cases) {
        auto d = Fresh();
        for (double x : c.xs) AddDipole(*d, x);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        const int n = l.count;
        // AppendElement copies the last element, so the requested square is not used while one
        // exists.
        ASSERT_TRUE(l.AppendElement(kShapeVSquare));
        ASSERT_EQ(l.count, n + 1);
        EXPECT_EQ(l.groups[n].shape, kShapeHLine);
        EXPECT_DOUBLE_EQ(l.Width(n), 10);
        EXPECT_NEAR(l.Interval(n), c.interval, 1e-12);
        EXPECT_NEAR(l.AbsolutePosition(n), c.xs.back() + c.interval, 1e-12);
        // Each dipole is one wire, so the copy's first wire is index n.
        EXPECT_EQ(l.groups[n].items[0].wire, n);
    }
}

TEST(ElementModelElements, AppendToAnEmptyListBuildsTheShape) {
    auto d = Fresh();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // With nothing to copy, the requested shape is built.
    ASSERT_TRUE(l.AppendElement(kShapeVLine));
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.groups[0].shape, kShapeVLine);
    ASSERT_TRUE(l.WriteBack());
    EXPECT_EQ(d->wireCount, 1);
}

TEST(ElementModelElements, Insert) {
    struct Case {
        int at;
        int refAfter;
        std::vector<double> placed;
    };
    // Yagi at -1, 0, 2 with the reference at 0.
    const Case cases[] = {
        {0, 2, {-2, -1, 0, 2}},  // a copy of the first element, one interval further out
        {1, 2, {-2, -1, 0, 2}},  // a copy of the reference: the elements before it move out
        {2, 1, {-1, 0, 2, 4}},   // a copy of the last: it moves out by its own interval
        {3, 1, {-1, 0, 2, 4}},   // past the end: appends
    };
    // Worked: at 0 the copy of the element at −1 goes one interval of 1 further out, to −2, and
    // the reference moves to index 2. At 2 the copy of the last sits its interval of 2 beyond it,
    // at 4, and the reference stays at index 1.
    for (const Case& c : cases) {
        auto d = Yagi();
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.InsertElement(c.at)) << c.at;
        EXPECT_EQ(l.count, 4);
        EXPECT_EQ(l.refIndex, c.refAfter) << c.at;
        EXPECT_DOUBLE_EQ(l.Interval(l.refIndex), 0);
        ExpectNear(Positions(l), c.placed);
    }
}

TEST(ElementModelElements, Delete) {
    struct Case {
        int at;
        int refAfter;
        std::vector<double> placed;
    };
    // Elements at -3, -1, 0, 2 with the reference at 0: the gap towards the
    // reference closes up; deleting the reference keeps everything in place.
    const Case cases[] = {
        {0, 1, {-1, 0, 2}},
        {1, 1, {-2, 0, 2}},
        {3, 2, {-3, -1, 0}},
        {2, 1, {-3, -1, 2}},
    };
    // Worked: deleting the element at −1, index 1, closes its gap, so −3 keeps its interval of 2
    // and moves to −2. Deleting the reference, index 2, makes the element at −1 the reference at
    // index 1.
    for (const Case& c : cases) {
        auto d = Fresh();
        for (double x : {-3.0, -1.0, 0.0, 2.0}) AddDipole(*d, x);
        CWGroupList l;
        ASSERT_TRUE(l.Build(*d));
        ASSERT_TRUE(l.DeleteElement(c.at));
        EXPECT_EQ(l.count, 3);
        EXPECT_EQ(l.refIndex, c.refAfter) << c.at;
        EXPECT_DOUBLE_EQ(l.Interval(l.refIndex), 0) << c.at;
        ExpectNear(Positions(l), c.placed);
        ASSERT_TRUE(l.WriteBack());
        EXPECT_EQ(d->wireCount, 3);
        // WriteBack gives the reference's wire slot 0.
        EXPECT_NEAR(d->wires[0].X1, c.placed[c.refAfter], 1e-12);  // reference first
    }
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    // Index 3 is past the end of three elements. Deleting index 0 three times empties the list,
    // and WriteBack then leaves no wires.
    EXPECT_FALSE(l.DeleteElement(3));
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(l.DeleteElement(0));
    EXPECT_EQ(l.count, 0);
    ASSERT_TRUE(l.WriteBack());
    EXPECT_EQ(d->wireCount, 0);
}

TEST(ElementModelElements, AtMost256Elements) {
    auto d = Fresh();
    for (int k = 0; k < 255; ++k) AddDipole(*d, k);
    CWGroupList l;
    // Build takes at most 255 elements, but AppendElement still reaches 256. After that,
    // appending, inserting and reshaping at index 256 are refused.
    ASSERT_TRUE(l.Build(*d));
    EXPECT_TRUE(l.AppendElement(kShapeHLine));
    EXPECT_EQ(l.count, 256);
    EXPECT_FALSE(l.AppendElement(kShapeHLine));
    EXPECT_FALSE(l.InsertElement(5));
    EXPECT_FALSE(l.ChangeShape(256, kShapeHLine));
    EXPECT_EQ(l.count, 256);
}

// ---------------------------------------------------------------- duplicates

TEST(ElementModelDuplicates, IdenticalElementsAtOnePlace) {
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    EXPECT_FALSE(l.FindDuplicates());
    // FindDuplicates returns the pair's numbers counted from 1: interval 0 puts element index 2,
    // number 3, on the reference, number 2.
    ASSERT_TRUE(l.SetInterval(2, 0));
    EXPECT_EQ(l.FindDuplicates(), std::make_pair(2, 3));
    ASSERT_TRUE(l.SetInterval(0, 0));
    EXPECT_EQ(l.FindDuplicates(), std::make_pair(2, 1));  // the side before the reference first
    // Same place but not the same element.
    ASSERT_TRUE(l.SetWidth(0, 4, false));
    ASSERT_TRUE(l.SetWidth(2, 6, false));
    EXPECT_FALSE(l.FindDuplicates());
}

// ---------------------------------------------------------------- writing back

TEST(ElementModelWriteBack, KeepsSlotsUntilAWireIsDropped) {
    auto d = Fresh();
    AddSquare(*d, 0);
    AddSquare(*d, 2);
    d->sources[0].position = "w5c";
    d->sourceCount = 1;
    const AntennaDescription original = *d;
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_TRUE(l.WriteBack());
    ASSERT_TRUE(l.WriteBack());  // any number of times
    EXPECT_EQ(d->wireCount, 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(d->wires[k].X1, original.wires[k].X1);
        EXPECT_DOUBLE_EQ(d->wires[k].Y2, original.wires[k].Y2);
        EXPECT_DOUBLE_EQ(d->wires[k].Z1, original.wires[k].Z1);
    }
    // WriteBack marks the description modified and its geometry dirty even when nothing moved.
    EXPECT_EQ(d->modified, 1);
    EXPECT_EQ(d->geometryDirty, 1);

    // A 1-wire dipole in place of the first square frees three slots: the wires are
    // renumbered from the reference element outwards and the rest of the table is emptied.
    ASSERT_TRUE(l.ChangeShape(0, kShapeHLine));
    ASSERT_TRUE(l.WriteBack());
    // The one-wire dipole and the four square wires give 5. The dipole at X 0 is the reference and
    // takes slot 0, the square at X 2 takes slots 1 to 4, and the three freed slots are cleared to
    // R 0.
    EXPECT_EQ(d->wireCount, 5);
    EXPECT_DOUBLE_EQ(d->wires[0].X1, 0);
    EXPECT_DOUBLE_EQ(d->wires[0].Z1, 0);
    for (int k = 1; k < 5; ++k) EXPECT_DOUBLE_EQ(d->wires[k].X1, 2);
    for (int k = 5; k < 8; ++k) EXPECT_DOUBLE_EQ(d->wires[k].R, 0) << k;
    EXPECT_EQ(d->sources[0].position, "w5c");  // sources are not renumbered
}

TEST(ElementModelWriteBack, ElementsBeyondTheReference) {
    auto d = Yagi();
    CWGroupList l;
    ASSERT_TRUE(l.Build(*d));
    ASSERT_TRUE(l.DeleteElement(0));
    ASSERT_TRUE(l.WriteBack());
    // After the element at −1 is deleted, the reference's wire goes to slot 0 and the element at 2
    // to slot 1; the third slot is cleared.
    ASSERT_EQ(d->wireCount, 2);
    EXPECT_DOUBLE_EQ(d->wires[0].X1, 0);
    EXPECT_DOUBLE_EQ(d->wires[1].X1, 2);
    EXPECT_DOUBLE_EQ(d->wires[2].Y1, 0);
}

TEST(ElementModelWriteBack, NeverBuiltWritesNothing) {
    auto d = Yagi();
    CWGroupList l;
    // A list that never ran Build has nothing to write.
    EXPECT_FALSE(l.WriteBack());
    EXPECT_EQ(d->wireCount, 3);
}

TEST(ElementModelNames, ShortShapeNames) {
    EXPECT_STREQ(ShapeShortName(kShapeVSquare), "В кв.\u00A0");
    EXPECT_STREQ(ShapeShortName(kShapeHLine), "Г лин.");
    // The two flat triangles share one short name. A code without a name, such as the double
    // square or 99, gives an empty string.
    EXPECT_STREQ(ShapeShortName(kShapeHTriangleApexPlusX), ShapeShortName(kShapeHTriangleApexMinusX));
    EXPECT_STREQ(ShapeShortName(kShapeDoubleSquare), "");
    EXPECT_STREQ(ShapeShortName(99), "");
}

}  // namespace
}  // namespace kavro
