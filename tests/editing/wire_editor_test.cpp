// The single-wire editor: polar form, placing from it with each held point,
// the linked fields and what accepting writes back.

#include "editing/wire_editor.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kavro {
namespace {

// Builds a wire from its two ends and a radius, 0.001 by default; every other field stays as Wire
// default-constructs it.
Wire MakeWire(Vec3 a, Vec3 b, double r = 0.001) {
    Wire w;
    SetEnd1(w, a);
    SetEnd2(w, b);
    w.R = r;
    return w;
}

// Compares each of the three coordinates to within 1e-12 and names the point and coordinate index
// when one fails.
void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " coordinate " << k;
}

// Lengths shown in metres with a wavelength of 20 m; that 20 is also the R in typed expressions
// such as "R/40".
const LengthUnits kMetres{false, 20.0};

// Each row gives the length, azimuth and zenith in degrees of the vector from end 1 to end 2, and
// the held point the editor opens with. Example: (3,4,5) to (0,0,5) has direction (-3,-4,0), so
// length 5, azimuth atan2(-4,-3) = -126.87° and zenith 90° because the wire is level. (1,2,3) to
// (4,5,6) has direction (3,3,3): azimuth 45°, zenith acos(1/√3) = 54.7356°.
TEST(WireEditor, PolarFormAndHeldPointAtOpening) {
    const struct {
        Vec3 a, b;
        double length, azimuth, zenith;
        HeldPoint held;
    } cases[] = {
        {{0, -5, 10}, {0, 5, 10}, 10, 90, 90, HeldPoint::Middle},
        {{0, 0, 0}, {0, 0, 10}, 10, 0, 0, HeldPoint::Start},
        {{1, 1, 10}, {1, 1, 0}, 10, 0, 180, HeldPoint::End},
        {{3, 4, 5}, {0, 0, 5}, 5, -126.86989764584402, 90, HeldPoint::End},
        {{1, 2, 3}, {4, 5, 6}, std::sqrt(27.0), 45, 54.735610317245346, HeldPoint::Start},
        {{-1, 2, 3}, {4, 5, 6}, std::sqrt(43.0), 30.963756532073521, 62.77437200143604, HeldPoint::Middle},
    };
    for (const auto& c : cases) {
        const Wire w = MakeWire(c.a, c.b);
        const WirePolarForm p = WirePolar(w);
        EXPECT_NEAR(p.length, c.length, 1e-12);
        EXPECT_NEAR(p.azimuth, c.azimuth, 1e-9);
        EXPECT_NEAR(p.zenith, c.zenith, 1e-9);
        EXPECT_EQ(InitialHeldPoint(w), c.held);
    }
}

// For each held point, PlaceFromPolar followed by WirePolar must read the polar form back, and the
// held point must not move.
TEST(WireEditor, PolarAndCartesianRoundTripWithEachHeldPoint) {
    const Wire start = MakeWire({1.5, -2.25, 3}, {-4, 6.5, 0.75});
    // The midpoint of the opened wire, (-1.25, 2.125, 1.875), which the Middle case must keep.
    const Vec3 middle = {(1.5 - 4) / 2, (-2.25 + 6.5) / 2, (3 + 0.75) / 2};
    for (HeldPoint held : {HeldPoint::Start, HeldPoint::End, HeldPoint::Middle}) {
        // The wire's own polar form places it where it was.
        const Wire same = PlaceFromPolar(start, WirePolar(start), held);
        ExpectNear(End1(same), End1(start), "same place");
        ExpectNear(End2(same), End2(start), "same place");
        // Another polar form: the held point stays, and the form reads back.
        const WirePolarForm other{7.5, -60, 120};
        const Wire placed = PlaceFromPolar(start, other, held);
        const WirePolarForm back = WirePolar(placed);
        EXPECT_NEAR(back.length, 7.5, 1e-12);
        EXPECT_NEAR(back.azimuth, -60, 1e-12);
        EXPECT_NEAR(back.zenith, 120, 1e-12);
        if (held == HeldPoint::Start) ExpectNear(End1(placed), End1(start), "start held");
        if (held == HeldPoint::End) ExpectNear(End2(placed), End2(start), "end held");
        if (held == HeldPoint::Middle) {
            const Vec3 m = {(placed.X1 + placed.X2) / 2, (placed.Y1 + placed.Y2) / 2, (placed.Z1 + placed.Z2) / 2};
            ExpectNear(m, middle, "middle held");
        }
        // Placing moves only the ends; the radius is carried over.
        EXPECT_EQ(placed.R, start.R);
    }
}

TEST(WireEditor, TypingAzimuthTurnsTheDipoleAboutItsMiddle) {
    // The level dipole opens with its middle (0,0,10) held; typing azimuth 0 turns its direction
    // from +y to +x, so the 10 m wire then runs from x = -5 to x = 5.
    WireEditor e(MakeWire({0, -5, 10}, {0, 5, 10}), 0, kMetres);
    EXPECT_EQ(e.held(), HeldPoint::Middle);
    // Numbers show at least one decimal, so 10 reads "10.0".
    EXPECT_EQ(e.Text(WireEditor::Len), "10.0");
    EXPECT_EQ(e.Text(WireEditor::HDeg), "90.0");
    // Type returns true only when the text reads as a number and changes the value.
    EXPECT_TRUE(e.Type(WireEditor::HDeg, "0"));
    EXPECT_EQ(End1(e.working()), (Vec3{-5, 0, 10}));
    EXPECT_EQ(End2(e.working()), (Vec3{5, 0, 10}));
    EXPECT_EQ(e.Text(WireEditor::X1), "-5.0");
    EXPECT_FALSE(e.Type(WireEditor::HDeg, "0"));    // the value held already
    EXPECT_FALSE(e.Type(WireEditor::HDeg, "junk"));
    EXPECT_TRUE(e.CanReset());
    // Reset brings back the wire as opened, Y1 -5 again, and CanReset then reports false.
    e.Reset();
    EXPECT_FALSE(e.CanReset());
    EXPECT_EQ(e.Text(WireEditor::Y1), "-5.0");
}

TEST(WireEditor, PolarEditsStartFromTheWireAsOpened) {
    // X1 typed, then the length with the start held: the X1 edit is replaced.
    WireEditor e(MakeWire({0, 0, 0}, {0, 0, 10}), 0, kMetres);
    ASSERT_EQ(e.held(), HeldPoint::Start);
    // X1 = 3 makes the wire (3,0,0) to (0,0,10), and the polar form follows the typed coordinate:
    // length √(9+100) = √109.
    EXPECT_TRUE(e.Type(WireEditor::X1, "3"));
    EXPECT_NEAR(e.polar().length, std::sqrt(109.0), 1e-12);
    EXPECT_TRUE(e.Type(WireEditor::Len, "4"));
    EXPECT_EQ(End1(e.working()), (Vec3{0, 0, 0}));
    // The edited wire points along (-3, 0, 10); four metres of that from the start as opened.
    ExpectNear(End2(e.working()), {-12 / std::sqrt(109.0), 0, 40 / std::sqrt(109.0)}, "placed from the polar form");
    // Another held point lays the same polar form about it.
    e.SetHeld(HeldPoint::End);
    // With the end held, end 2 as opened, (0,0,10), stays put and the same length and direction
    // lay end 1 out from it.
    EXPECT_NEAR(e.working().Z2, 10, 1e-12);
    EXPECT_NEAR(e.working().X2, 0, 1e-12);
}

TEST(WireEditor, WavelengthDisplayAndRadius) {
    // Wire index 2 is named No.3 in the caption; with a 20 m wavelength the 5 m wire shows 0.25 in
    // both X2 and length.
    WireEditor e(MakeWire({0, 0, 0}, {5, 0, 0}, 0.001), 2, LengthUnits{true, 20.0});
    EXPECT_EQ(e.Caption(), "Описание  провода  - Wire No.3");
    EXPECT_EQ(e.LengthUnit(), "wl");
    EXPECT_EQ(e.Text(WireEditor::X2), "0.25");
    EXPECT_EQ(e.Text(WireEditor::Len), "0.25");
    // In wavelength display the radius is typed in wavelengths too: 0.0001 × 20 m = 0.002 m
    // stored.
    EXPECT_TRUE(e.Type(WireEditor::R, "0.0001"));
    EXPECT_DOUBLE_EQ(e.working().R, 0.002);
    EXPECT_FALSE(e.Type(WireEditor::Len, "R/80"));  // R is 20 here: a quarter, as it is
    EXPECT_TRUE(e.Type(WireEditor::Len, "R/40"));   // half a wavelength
    // Half of the 20 m wavelength is 10 m; end 1 stays at the origin here, so X2 becomes 10.
    EXPECT_DOUBLE_EQ(e.working().X2, 10);
    e.SetWavelengthDisplay(false);
    // In metres the radius is shown in millimetres: 0.002 m reads "2.0".
    EXPECT_EQ(e.LengthUnit(), " м");
    EXPECT_EQ(e.RadiusUnit(), "мм");
    EXPECT_EQ(e.Text(WireEditor::R), "2.0");
    // A segment field in the comma form is accepted and shown back as typed.
    EXPECT_TRUE(e.Type(WireEditor::Seg, "600,60"));
    EXPECT_EQ(e.Text(WireEditor::Seg), "600,60");
}

// Each row types one field into wire 0, (0,0,0) to (1,0,0), then accepts with or without following
// joined ends; wire 1 starts at wire 0's end 2, and wire 2 shares only end 1.
TEST(WireEditor, AcceptingRoundsTypedValuesAndDragsJoinedEnds) {
    const struct {
        const char* what;
        bool follow;
        WireEditor::Field field;
        const char* text;
        bool changed;
        double wantX2, neighbourX1;
    } cases[] = {
        {"joined end follows", true, WireEditor::X2, "1.23456789", true, 1.234568, 1.234568},
        {"joined end stays", false, WireEditor::X2, "1.23456789", true, 1.234568, 1},
        {"radius only", true, WireEditor::R, "2", true, 1, 1},
        {"nothing typed", true, WireEditor::R, "1", false, 1, 1},
    };
    for (const auto& c : cases) {
        auto d = std::make_unique<AntennaDescription>();
        d->wires[0] = MakeWire({0, 0, 0}, {1, 0, 0});
        d->wires[1] = MakeWire({1, 0, 0}, {1, 1, 0});
        d->wires[2] = MakeWire({0, 0, 0}, {0.123456789, 0, 5});  // untouched digits stay
        d->wireCount = 3;
        WireEditor e(d->wires[0], 0, kMetres);
        e.Type(c.field, c.text);
        // Accept returns whether anything typed changed the wire; "1" in the millimetre radius
        // unit equals the stored 0.001 m, so that row reports no change, while the radius row
        // changes R alone and leaves both x values at 1.
        EXPECT_EQ(e.Accept(*d, c.follow), c.changed) << c.what;
        // Accept writes typed values rounded to six decimals, so 1.23456789 becomes 1.234568, and
        // with following on wire 1's end 1 is dragged to the same x.
        EXPECT_EQ(d->wires[0].X2, c.wantX2) << c.what;
        EXPECT_EQ(d->wires[1].X1, c.neighbourX1) << c.what;
        // Wire 2 is never written: it met wire 0 only at end 1, which did not move, so its
        // unrounded 0.123456789 keeps every digit.
        EXPECT_EQ(d->wires[2].X2, 0.123456789) << c.what;
        EXPECT_EQ(End1(d->wires[2]), (Vec3{0, 0, 0})) << c.what;
    }
    // Untouched numbers keep every digit: opening and accepting changes nothing.
    auto d = std::make_unique<AntennaDescription>();
    d->wires[0] = MakeWire({0.123456789, 0, 0}, {1, 0, 0});
    d->wireCount = 1;
    WireEditor e(d->wires[0], 0, kMetres);
    EXPECT_FALSE(e.Accept(*d, true));
    EXPECT_EQ(d->wires[0].X1, 0.123456789);
}

}  // namespace
}  // namespace kavro
