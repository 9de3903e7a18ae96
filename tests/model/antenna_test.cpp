/*
 * Exercises the antenna description model: resetting to defaults, the wire, source and load tables
 * with their append, insert and delete rules, resolving position text to pulses, packed segment
 * values and stack expansion into a working copy. The helpers fill a row first and then call
 * AppendWire or AppendSource, and the tests rely on that order, since the append call decides from
 * the row index whether the row becomes a new entry. Each test builds its own description, so no
 * state passes between tests.
 */
#include "model/antenna.h"
#include "model/context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kavro {
namespace {

// Returns a heap-held description reset with a throwaway GroundSettings; a test that checks ground
// values makes its own settings and resets again.
std::unique_ptr<AntennaDescription> Fresh() {
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    ResetDescription(*d, g);
    return d;
}

// Fills the Y and Z ends of row wireCount before AppendWire, which turns that row into a new wire
// and copies R and Seg from the wire before it; X ends keep what the reset row holds, so with the
// default z of 10 each wire lies level at height 10.
void AddWire(AntennaDescription& d, double y1, double y2, double z = 10) {
    int i = d.wireCount;
    d.wires[i].Y1 = y1;
    d.wires[i].Y2 = y2;
    d.wires[i].Z1 = d.wires[i].Z2 = z;
    d.AppendWire(i);
}

// Same order for sources: the position goes into row sourceCount, then AppendSource adds it and,
// while identicalSources is on, shares the voltage evenly (three sources get 1/3 each).
void AddSource(AntennaDescription& d, const char* position) {
    int i = d.sourceCount;
    d.sources[i].position = position;
    d.AppendSource(i);
}

TEST(Description, ResetValues) {
    auto d = Fresh();
    GroundSettings g;
    // Non-default ground values are set before the reset so the checks below can tell which fields
    // ResetDescription overwrites and which it leaves.
    g.groundKind = 2;
    g.height = 7;
    g.refR = 75;
    g.backAzimuth = 10;
    ResetDescription(*d, g);
    EXPECT_EQ(d->name, "");
    EXPECT_DOUBLE_EQ(d->frequency, 14.05);
    EXPECT_EQ(d->DM1, 400);
    EXPECT_EQ(d->DM2, 40);
    EXPECT_EQ(d->EC, 1);
    EXPECT_DOUBLE_EQ(d->SC, 2.0);
    EXPECT_EQ(d->identicalSources, 1);
    EXPECT_EQ(d->loadsEnabled, 1);
    EXPECT_EQ(d->HC, 1);
    EXPECT_EQ(d->VC, 1);
    // HW is one design wavelength, 299.8 / 14.05 ≈ 21.338, the same value checked through
    // DesignWavelength at the end, and VW must equal it.
    EXPECT_NEAR(d->HW, 21.338, 1e-3);
    EXPECT_DOUBLE_EQ(d->HW, d->VW);
    for (const Load& l : d->loads)
        for (int i = 0; i < kMaxPairs; ++i) EXPECT_TRUE(IsEmpty(l.A[i]) && IsEmpty(l.B[i]));
    // The reference settings reset, the ground kind, height and material stay.
    EXPECT_EQ(g.groundKind, 2);
    EXPECT_DOUBLE_EQ(g.height, 7);
    EXPECT_DOUBLE_EQ(g.refR, 50);
    EXPECT_EQ(g.backAzimuth, 120);
    EXPECT_EQ(g.backElevation, 60);
    EXPECT_DOUBLE_EQ(DesignWavelength(d->frequency, 0), 299.8 / 14.05);
}

// The first wire takes R 0.0008 and Seg 0 from the defaults; each later wire copies R and Seg from
// the wire just before it, so edits to wire 0 carry into wire 1.
TEST(Description, AppendedWiresInheritRadiusAndSeg) {
    auto d = Fresh();
    AddWire(*d, 0, 1);
    EXPECT_EQ(d->wireCount, 1);
    EXPECT_DOUBLE_EQ(d->wires[0].R, 0.0008);
    EXPECT_EQ(d->wires[0].Seg, 0);
    EXPECT_TRUE(d->modified && d->geometryDirty);
    d->wires[0].R = 0.002;
    d->wires[0].Seg = -1;
    AddWire(*d, 1, 2);
    EXPECT_DOUBLE_EQ(d->wires[1].R, 0.002);
    EXPECT_EQ(d->wires[1].Seg, -1);
    // Editing an existing row changes no count.
    d->AppendWire(0);
    EXPECT_EQ(d->wireCount, 2);
    // A row beyond the next free one is not a new wire.
    d->AppendWire(5);
    EXPECT_EQ(d->wireCount, 2);
}

// With 511 wires InsertWire changes nothing, yet typing into row 511 still makes the 512th wire,
// and AppendWire(512), one past the table, adds none.
TEST(Description, WireTableLimits) {
    auto d = Fresh();
    for (int i = 0; i < 511; ++i) AddWire(*d, i, i + 1);
    d->InsertWire(1);
    EXPECT_EQ(d->wireCount, 511);  // inserting refused above 510
    AddWire(*d, 600, 601);
    EXPECT_EQ(d->wireCount, 512);  // typing into the empty row still adds the last wire
    d->AppendWire(512);
    EXPECT_EQ(d->wireCount, 512);
}

// Insert and delete take 1-based rows: InsertWire(1) puts a blank wire at index 0 and shifts the
// rest up, DeleteWire(1) removes index 0 again, and rows 0 or past the count are ignored.
TEST(Description, InsertAndDeleteWires) {
    auto d = Fresh();
    AddWire(*d, 0, 1);
    d->wires[0].R = 0.003;
    d->wires[0].Seg = 7;
    AddWire(*d, 1, 2);
    d->InsertWire(1);  // first row: takes R and Seg from the wire after it
    ASSERT_EQ(d->wireCount, 3);
    EXPECT_DOUBLE_EQ(d->wires[0].R, 0.003);
    EXPECT_EQ(d->wires[0].Seg, 7);
    EXPECT_DOUBLE_EQ(d->wires[0].Y2, 0);
    EXPECT_DOUBLE_EQ(d->wires[1].Y2, 1);
    d->DeleteWire(1);
    EXPECT_EQ(d->wireCount, 2);
    EXPECT_DOUBLE_EQ(d->wires[0].Y2, 1);
    EXPECT_DOUBLE_EQ(d->wires[2].R, 0);  // freed entry is zero
    d->DeleteWire(0);
    d->DeleteWire(3);
    EXPECT_EQ(d->wireCount, 2);
}

// Deleting row 2 removes "w2c" at index 1 and the two left get 0.5 each; inserting at row 1 puts a
// blank source first and all three drop back to 1/3.
TEST(Description, IdenticalSources) {
    auto d = Fresh();
    AddSource(*d, "w1c");
    AddSource(*d, "w2c");
    AddSource(*d, "w3c");
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(d->sources[i].voltage, 1.0 / 3);
    d->DeleteSource(2);
    EXPECT_EQ(d->sourceCount, 2);
    EXPECT_EQ(d->sources[1].position, "w3c");
    EXPECT_DOUBLE_EQ(d->sources[0].voltage, 0.5);
    EXPECT_DOUBLE_EQ(d->sources[1].voltage, 0.5);
    d->InsertSource(1);
    EXPECT_EQ(d->sourceCount, 3);
    EXPECT_EQ(d->sources[0].position, "");
    EXPECT_DOUBLE_EQ(d->sources[2].voltage, 1.0 / 3);
    // Switching the rule off keeps the voltages until a typed change.
    d->identicalSources = 0;
    d->sources[0].voltage = 2;
    d->AppendSource(0);
    EXPECT_DOUBLE_EQ(d->sources[0].voltage, 2);
}

// SetLoadType on row loadCount creates the load; value index 0 is A[0] (L) and index kMaxPairs is
// B[0] (C). Once both are set a new L keeps L·C fixed: 10·100 = 1000, so L = 20 gives C = 50.
TEST(Description, LoadTypesAndCoupledLC) {
    auto d = Fresh();
    d->SetLoadType(0, kLoadLC);  // the row after the last becomes a new load
    ASSERT_EQ(d->loadCount, 1);
    Load& l = d->loads[0];
    EXPECT_DOUBLE_EQ(l.A[0], 0);
    EXPECT_DOUBLE_EQ(l.B[0], 0);
    EXPECT_DOUBLE_EQ(l.A[1], 0);
    EXPECT_TRUE(IsEmpty(l.B[1]));
    d->SetLoadValue(0, 0, 10);              // L = 10 uH (C still 0: nothing coupled)
    d->SetLoadValue(0, kMaxPairs, 100);     // C = 100 pF
    d->SetLoadValue(0, 0, 20);              // L doubled: C halves
    EXPECT_DOUBLE_EQ(l.A[0], 20);
    EXPECT_DOUBLE_EQ(l.B[0], 50);
    // L·C·1e-18 = 20·50·1e-18 = 1e-15, so the resonance is 1/(2π·3.162e-8) ≈ 5.033e6 Hz, expected
    // as about 5.033 MHz.
    double f = d->LoadResonance(0);
    EXPECT_NEAR(f, 1 / (2 * M_PI * std::sqrt(20 * 50 * 1e-18)) * 1e-6, 1e-9);
    // Holding C at 50, 7 MHz needs L = 1/((2π·7e6)²·50e-12) ≈ 10.34, which LoadResonance must read
    // back as 7.
    ASSERT_TRUE(d->SetLoadResonance(0, 7.0));  // C = 50 pF stays, L moves
    EXPECT_DOUBLE_EQ(l.B[0], 50);
    EXPECT_NEAR(d->LoadResonance(0), 7.0, 1e-9);
    d->SetLoadType(0, kLoadS);
    for (int i = 0; i < kMaxPairs; ++i) EXPECT_TRUE(IsEmpty(l.A[i]) && IsEmpty(l.B[i]));
    d->SetLoadValue(0, 2, 1.5);  // A2
    // Only A[2] is filled, yet the count is 3, so it runs through index 2 even though indices 0
    // and 1 are empty.
    d->CountPairs(0);
    EXPECT_EQ(l.pairCount, 3);
    d->SetLoadType(0, kLoadLC);
    EXPECT_DOUBLE_EQ(l.A[0], 0);
    EXPECT_DOUBLE_EQ(l.B[0], 0);
    EXPECT_DOUBLE_EQ(l.A[1], 0);
    d->SetLoadValue(0, 0, 3);
    d->SetLoadType(0, kLoadRX);  // keeps every slot
    EXPECT_DOUBLE_EQ(l.A[0], 3);
    EXPECT_FALSE(d->SetLoadResonance(0, 7.0));  // only LC loads have a resonance
}

// Wire numbers are 1-based: "w2" is wires[1], pulses 10 to 15. b gives 10, e 15, c 10 + 5/2 = 12
// (also "w2" alone); offsets move from there (e1 14, c-1 11, C+2 14) in any case. A bare number is
// the pulse; wire 0 or none gives wire 1's centre, 1 + 9/2 = 5; bad letters, missing wires, other
// prefixes and empty text give 0.
TEST(Description, ResolvePositions) {
    auto d = Fresh();
    for (int i = 0; i < 3; ++i) AddWire(*d, i, i + 1);
    d->wires[1].firstPulse = 10;
    d->wires[1].pulseCount = 5;
    d->wires[0].firstPulse = 1;
    d->wires[0].pulseCount = 9;
    const struct {
        const char* text;
        int pulse;
    } cases[] = {{"w2c", 12}, {"w2b", 10}, {"w2e", 15}, {"w2e1", 14}, {"w2c-1", 11}, {"W2C+2", 14},
                 {"17", 17},  {"w0c", 5},  {"wc", 5},   {"w2x", 0},   {"w9c", 0},    {"x1", 0},
                 {"", 0},     {"w2", 12}};
    for (const auto& c : cases) EXPECT_EQ(ResolvePosition(*d, c.text), c.pulse) << c.text;
}

// Parsing drops the minus signs of a pair, reads "60,600" and "7,0" as the plain first number and
// rounds -3.5 away from zero to -4.
TEST(Description, SegPairs) {
    int32_t seg = PackSeg(600, 60);
    EXPECT_TRUE(IsPackedSeg(seg));
    EXPECT_EQ(SegPairN(seg), 600);
    EXPECT_EQ(SegPairM(seg), 60);
    EXPECT_EQ(SegText(seg), "600,60");
    EXPECT_EQ(SegText(-1), "-1");
    const struct {
        const char* text;
        int32_t seg;
    } cases[] = {{"600,60", PackSeg(600, 60)}, {"-600,-60", PackSeg(600, 60)}, {"60,600", 60},
                 {"-1", -1}, {"5", 5}, {"7,0", 7}, {"-3.5", -4}};
    for (const auto& c : cases) {
        int32_t s = 99;
        EXPECT_TRUE(ParseSegText(c.text, 1.0, s)) << c.text;
        EXPECT_EQ(s, c.seg) << c.text;
    }
    int32_t s = 99;
    // Text that is no number returns false and leaves s at its old 99.
    EXPECT_FALSE(ParseSegText("x", 1.0, s));
    EXPECT_EQ(s, 99);
}

// Stacking 2 by 2 with spacing 10 and VT 0 puts copies 5 either side of the originals in Y and Z;
// the lower layer comes first, Y = -5 before Y = +5, each copy keeping its two wires together.
TEST(WorkingCopyTest, StackExpansion) {
    auto d = Fresh();
    AddWire(*d, -1, 1, 10);
    AddWire(*d, -1, 1, 12);
    AddSource(*d, "w1c");
    d->sources[0].voltage = 1;
    d->HC = d->VC = 2;
    d->HW = d->VW = 10;
    d->VT = 0;
    AntennaDescription out;
    ASSERT_TRUE(ExpandStack(*d, out, nullptr));
    ASSERT_EQ(out.wireCount, 8);
    const double y[] = {-5, -5, 5, 5, -5, -5, 5, 5};
    const double z[] = {5, 7, 5, 7, 15, 17, 15, 17};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(out.wires[i].Y1, -1 + y[i]) << i;
        EXPECT_DOUBLE_EQ(out.wires[i].Z1, z[i]) << i;
    }
    // The source on "w1c" follows each copy to that copy's first wire, 1, 3, 5 and 7, and its
    // voltage of 1 is shared as 0.25 each.
    ASSERT_EQ(out.sourceCount, 4);
    const char* positions[] = {"w1c", "w3c", "w5c", "w7c"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.sources[i].position, positions[i]);
        EXPECT_DOUBLE_EQ(out.sources[i].voltage, 0.25);
    }
    // Upwards and downwards placement.
    d->VT = 1;
    // VT 1 keeps the original layer at height 10 and adds one 10 above, so wire 4 starts at 20; VT
    // 2 builds downwards, putting wire 0 at 10 - 10 = 0.
    ASSERT_TRUE(ExpandStack(*d, out, nullptr));
    EXPECT_DOUBLE_EQ(out.wires[4].Z1, 20);
    d->VT = 2;
    ASSERT_TRUE(ExpandStack(*d, out, nullptr));
    EXPECT_DOUBLE_EQ(out.wires[0].Z1, 0);
}

// With 65 copies across, one wire and one source become 65 of each, over the limits, and the log
// line names those totals.
TEST(WorkingCopyTest, StackRefusals) {
    auto d = Fresh();
    AddWire(*d, -1, 1);
    AddSource(*d, "3");
    d->HC = 2;
    CalcLog log;
    log.on = true;
    AntennaDescription out;
    EXPECT_FALSE(ExpandStack(*d, out, &log));  // plain pulse numbers cannot follow their copy
    ASSERT_EQ(log.lines.size(), 1u);
    d->sources[0].position = "w1c";
    d->HC = 65;
    EXPECT_FALSE(ExpandStack(*d, out, &log));  // 65 sources
    EXPECT_EQ(log.lines.back(), "STACK EXCEEDS TABLE LIMITS (65 WIRES, 65 SOURCES, 0 LOADS)");
}

// While HC and VC are 1, Prepare hands back the description itself yet still runs the segmenter,
// so calls reaches 2 after two Prepares; stacking gives a separate two-wire copy, and dropping
// back to 1 ends it even without a segmenter.
TEST(WorkingCopyTest, PrepareUsesDescriptionUntilStacked) {
    auto d = Fresh();
    AddWire(*d, -1, 1);
    AddSource(*d, "w1c");
    WorkingCopy wc;
    int calls = 0;
    Segmenter seg = [&](AntennaDescription& copy) {
        ++calls;
        copy.wires[0].firstPulse = 1;
        return true;
    };
    ASSERT_TRUE(wc.Prepare(*d, seg, nullptr));
    EXPECT_EQ(wc.get(), d.get());
    EXPECT_FALSE(wc.IsSeparate());
    d->HC = 2;
    d->HW = 5;
    ASSERT_TRUE(wc.Prepare(*d, seg, nullptr));
    EXPECT_TRUE(wc.IsSeparate());
    EXPECT_EQ(wc.get()->wireCount, 2);
    EXPECT_EQ(calls, 2);
    d->HC = 1;
    ASSERT_TRUE(wc.Prepare(*d, nullptr, nullptr));
    EXPECT_FALSE(wc.IsSeparate());
}

}  // namespace
}  // namespace kavro
