// Segmentation: counts, tapers, combined wires, junctions, ground contacts,
// positions and every refusal. Most antennas run at 299.8 MHz (wavelength 1 m).

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavro::test {
namespace {

std::vector<int> SegmentsOf(const EngineFixture& f) {
    std::vector<int> out;
    for (int w = 1; w <= f.S().NW; ++w) out.push_back(f.WW(w).segments);
    return out;
}

std::vector<double> LengthsOf(const EngineFixture& f) {
    std::vector<double> out;
    for (int w = 1; w <= f.S().NW; ++w) {
        const WorkWire& ww = f.WW(w);
        double dx = ww.end2[0] - ww.end1[0], dy = ww.end2[1] - ww.end1[1], dz = ww.end2[2] - ww.end1[2];
        out.push_back(std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return out;
}

TEST(Segmentation, UniformCountsFollowTheNormalDensity) {
    // lambda / DM2 = 1/32 m, so the lengths below are exact binary fractions.
    const struct {
        double length;
        int segments;
    } cases[] = {
        {0.02, 2},      // shorter than one normal segment
        {0.075, 4},     // 2 segments would be longer than 1/0.85 of the normal length
        {0.125, 4},     // 4 segments of exactly the normal length
        {0.15625, 6},   // 5 normal lengths: 4, then 6 because 0.85 * 5/32 / 4 > 1/32
        {0.375, 12},
        {0.40625, 12},  // 13 normal lengths: rounded down to an even count
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.d->DM2 = 32;
        f.Wire(0, 0, 0, c.length, 0, 0, 0.001, 0);
        f.Src("1");
        ASSERT_TRUE(f.Segment()) << c.length << "\n" << f.LogText();
        EXPECT_EQ(SegmentsOf(f), std::vector<int>{c.segments}) << c.length;
        EXPECT_EQ(f.S().N, c.segments - 1);
        EXPECT_EQ(f.d->wires[0].pulseCount, c.segments - 1);
        EXPECT_EQ(f.d->wires[0].firstPulse, 1);
    }
}

TEST(Segmentation, TaperedWires) {
    // DM1 400, DM2 40, SC 2, EC 1: taper pieces of 0.0025, 0.005, 0.01 and 0.02 m.
    const struct {
        int seg;
        double length;
        std::vector<int> segments;
        std::vector<double> lengths;  // empty: not checked
    } cases[] = {
        // Both ends: 0.925 m left in the middle, 36 segments.
        {-1, 1.0, {1, 1, 1, 1, 36, 1, 1, 1, 1}, {0.0025, 0.005, 0.01, 0.02, 0.925, 0.02, 0.01, 0.005, 0.0025}},
        // Too short: the normal density doubles to 80 (three taper steps); 4 middle segments become 6.
        {-1, 0.1, {1, 1, 1, 6, 1, 1, 1}, {0.0025, 0.005, 0.01, 0.065, 0.01, 0.005, 0.0025}},
        // Far too short: the density passes DM1 and the wire is uniform at 400 per wavelength.
        {-1, 0.01, {4}, {0.01}},
        // One end: taper first (-2) or last (-3), 38 middle segments.
        {-2, 1.0, {1, 1, 1, 1, 38}, {0.0025, 0.005, 0.01, 0.02, 0.9625}},
        {-3, 1.0, {38, 1, 1, 1, 1}, {0.9625, 0.02, 0.01, 0.005, 0.0025}},
        // One end, too short: the density grows by 1.25 to 50; the middle gets 1 + 1 segments.
        {-2, 0.05, {1, 1, 1, 2}, {0.0025, 0.005, 0.01, 0.0325}},
        // Own dense density -200: three taper steps at each end.
        {-200, 1.0, {1, 1, 1, 36, 1, 1, 1}, {0.005, 0.01, 0.02, 0.93, 0.02, 0.01, 0.005}},
        // Packed pair 400,20: normal density 20 per wavelength, five taper steps.
        {PackSeg(400, 20), 1.0, {1, 1, 1, 1, 1, 16, 1, 1, 1, 1, 1}, {}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.Wire(0, 0, 0, c.length, 0, 0, 0.001, c.seg);
        f.Src("1");
        ASSERT_TRUE(f.Segment()) << c.seg << " " << c.length << "\n" << f.LogText();
        EXPECT_EQ(SegmentsOf(f), c.segments) << c.seg << " " << c.length;
        if (!c.lengths.empty()) {
            std::vector<double> lengths = LengthsOf(f);
            ASSERT_EQ(lengths.size(), c.lengths.size());
            for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.lengths[i], 1e-12) << i;
        }
        // The pieces join end to end and run exactly to end 2.
        EXPECT_EQ(f.WW(f.S().NW).end2[0], c.length);
        for (int w = 2; w <= f.S().NW; ++w) EXPECT_EQ(f.WW(w).end1, f.WW(w - 1).end2);
    }
}

TEST(Segmentation, EndSegmentCountAppliesToBothOuterPieces) {
    EngineFixture f;
    f.d->EC = 3;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, -1);
    f.Src("1");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    std::vector<int> segs = SegmentsOf(f);
    EXPECT_EQ(segs.front(), 3);
    EXPECT_EQ(segs.back(), 3);
    EXPECT_NEAR(LengthsOf(f).front(), 3 * 0.0025, 1e-12);
}

TEST(Segmentation, SingleSegmentWires) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 3);   // 2 pulses
    f.Wire(0, 5, 0, 1, 5, 0, 0.001, 1);   // free: no pulse, only its two end points
    f.Wire(1, 0, 0, 1, 1, 0, 0.001, 1);   // joined at end 1: one pulse, at the junction
    f.Src("1");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    EXPECT_EQ(f.S().N, 3);
    EXPECT_EQ(f.d->wires[0].pulseCount, 2);
    EXPECT_EQ(f.d->wires[1].pulseCount, 0);
    EXPECT_EQ(f.d->wires[1].firstPulse, 0);
    EXPECT_EQ(f.d->wires[2].pulseCount, 1);
    EXPECT_EQ(f.d->wires[2].firstPulse, 3);
    EXPECT_EQ(f.S().pointCount, 2 * 3 + 3);
    // Wire 2 owns points 2*2 + 3 - 2 = 5 and 6: its two ends.
    EXPECT_EQ(f.engine.breakPoint(5), (std::array<double, 3>{0, 5, 0}));
    EXPECT_EQ(f.engine.breakPoint(6), (std::array<double, 3>{1, 5, 0}));
    // The junction pulse sits on the joint; its minus side reaches into wire 1.
    EXPECT_EQ(f.S().C1[3], 1);
    EXPECT_EQ(f.engine.breakPoint(2 * 3 + 3 - 1), (std::array<double, 3>{1, 0, 0}));
    EXPECT_NEAR(f.engine.breakPoint(2 * 3 + 3 - 2)[0], 1 - 1.0 / 3, 1e-15);
}

TEST(Segmentation, ThreeWiresAtOnePointShareOneJunctionLabel) {
    EngineFixture f;
    f.Wire(-1, 0, 0, 0, 0, 0, 0.001, 4);
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
    f.Wire(0, 0, 0, 0, 1, 0, 0.001, 4);
    f.Src("1");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    const EngineState& s = f.S();
    EXPECT_EQ(s.J2[1], 1);
    EXPECT_EQ(s.J1[2], 1);
    EXPECT_EQ(s.J1[3], 1);
    EXPECT_EQ(s.J1[1], -1);  // free ends keep their own label
    // Both later wires connect to wire 1, the lowest-numbered match.
    EXPECT_EQ(s.C1[s.N1[2]], 1);
    EXPECT_EQ(s.C1[s.N1[3]], 1);
}

TEST(Segmentation, VerticalFromGroundGetsMirroredExtensionPoint) {
    EngineFixture f;
    f.Wire(0, 0, 0, 0, 0, 1, 0.001, 4);
    f.Src("w1b");
    f.PerfectGround(0);
    ASSERT_TRUE(f.Segment()) << f.LogText();
    const EngineState& s = f.S();
    EXPECT_EQ(s.groundMark[1], -1);
    EXPECT_EQ(s.N, 4);  // grounded end counts as connected
    EXPECT_EQ(s.C1[1], -1);
    EXPECT_EQ(s.C2[1], 1);
    EXPECT_EQ(f.d->sources[0].pulse, 1);
    EXPECT_EQ(f.engine.breakPoint(2), (std::array<double, 3>{0, 0, 0}));     // pulse 1 on the ground
    EXPECT_EQ(f.engine.breakPoint(1), (std::array<double, 3>{0, 0, -0.25}));  // image of the first interior point
    EXPECT_EQ(f.engine.breakPoint(3), (std::array<double, 3>{0, 0, 0.25}));
}

TEST(Segmentation, HeightRaisesTheWiresButNotTheViewPoints) {
    EngineFixture f;
    f.Wire(0, 0, -2, 0, 0, 1, 0.001, 2);
    f.Src("1");
    f.PerfectGround(5);
    ASSERT_TRUE(f.Segment()) << f.LogText();
    EXPECT_EQ(f.d->lowestZ, -2);
    EXPECT_EQ(f.engine.enginePoint(2)[2], 4.5);
    EXPECT_EQ(f.engine.breakPoint(2)[2], -0.5);
    EXPECT_EQ(f.engine.breakPoint(3)[2], 1.0);
    EXPECT_EQ(f.S().groundMark[1], 0);
}

TEST(Segmentation, W3ENamesTheJunctionPulseOfALaterWire) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
    f.Wire(0, 2, 0, 1, 2, 0, 0.001, 4);
    f.Wire(0, 4, 0, 1, 4, 0, 0.001, 4);
    f.Wire(1, 4, 0, 2, 4, 0, 0.001, 4);  // end 1 on end 2 of wire 3
    f.Src("w3e");
    f.Src("w4b");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    EXPECT_EQ(f.d->wires[2].firstPulse, 7);
    EXPECT_EQ(f.d->wires[2].pulseCount, 3);
    EXPECT_EQ(f.d->wires[3].firstPulse, 10);
    EXPECT_EQ(f.d->sources[0].pulse, 10);
    EXPECT_EQ(f.d->sources[1].pulse, 10);
}

TEST(Segmentation, FrequencyZeroHasNoWavelength) {
    // A design frequency of 0 (also what "abc" or an empty line reads as) is
    // refused, never calculated at 299.8 MHz.
    EngineFixture f(0);
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
    f.Src("1");
    EXPECT_FALSE(f.Segment());
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"FREQUENCY IS NOT POSITIVE...."});

    EngineFixture g(14.05);  // calcFrequency 0 takes the design frequency
    g.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
    g.Src("1");
    ASSERT_TRUE(g.Segment());
    EXPECT_EQ(g.d->calcFrequency, 14.05);
    EXPECT_EQ(g.log.lines.front(), "WAVE LENGTH = 21.338078[m]");
}

CombinedWire Entry(int taper, std::vector<double> lengths, std::vector<double> radii) {
    CombinedWire c;
    c.code = -0.001;
    c.taper = taper;
    for (size_t i = 0; i < lengths.size(); ++i) c.length[i] = lengths[i];
    for (size_t i = 0; i < radii.size(); ++i) c.radius[i] = radii[i];
    return c;
}

TEST(Segmentation, CombinedWireSplits) {
    // lambda / DM2 = 1/32 m; all lengths are exact binary fractions.
    const struct {
        int taper;
        int seg;
        std::vector<double> lengths, radii;
        std::vector<double> pieceLengths, pieceRadii;
        std::vector<int> codes;
    } cases[] = {
        // From the centre: outer remainder, L1, L0, L1, remainder; symmetric. Non-centre
        // pieces with code 0 get their counts at once.
        {0, 0, {0.125, 0.0625, kRestOfWire}, {0.01, 0.005, 0.002},
         {0.125, 0.0625, 0.125, 0.0625, 0.125}, {0.002, 0.005, 0.01, 0.005, 0.002}, {4, 2, 0, 2, 4}},
        // From end 1: sections in order, the last takes the rest.
        {1, 0, {0.125, 0.0625, kRestOfWire}, {0.01, 0.005, 0.002},
         {0.125, 0.0625, 0.3125}, {0.01, 0.005, 0.002}, {0, 0, 0}},
        // Tapered wire with uniform joints: tapers only at the outer pieces.
        {2, -1, {0.125, 0.0625, kRestOfWire}, {0.01, 0.005, 0.002},
         {0.125, 0.0625, 0.125, 0.0625, 0.125}, {0.002, 0.005, 0.01, 0.005, 0.002}, {-2, 2, 0, 2, -3}},
        // Tapered wire without uniform joints: every piece keeps the code.
        {1, -1, {0.125, kRestOfWire}, {0.01, 0.005}, {0.125, 0.375}, {0.01, 0.005}, {-1, -1}},
        // A zero section length ends the list: the rest takes the previous radius.
        {1, 5, {0.125, 0}, {0.01, 0.007}, {0.125, 0.375}, {0.01, 0.01}, {5, 5}},
        // The centre section covers the wire: no split.
        {0, 7, {1.0}, {0.01}, {0.5}, {0.01}, {7}},
    };
    for (const auto& c : cases) {
        std::vector<WirePiece> pieces =
            SplitCombined({0, 0, 0}, {0.5, 0, 0}, c.seg, Entry(c.taper, c.lengths, c.radii), 1.0, 32);
        ASSERT_EQ(pieces.size(), c.pieceLengths.size()) << c.taper << " " << c.seg;
        double x = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].end1[0], x);
            x += c.pieceLengths[i];
            EXPECT_EQ(pieces[i].end2[0], x) << i;
            EXPECT_EQ(pieces[i].radius, c.pieceRadii[i]) << i;
            EXPECT_EQ(pieces[i].code, c.codes[i]) << c.taper << " piece " << i;
        }
    }
}

TEST(Segmentation, CombinedWireBecomesWorkingWires) {
    EngineFixture f;
    f.d->DM2 = 32;
    f.d->combined[0] = Entry(0, {0.125, 0.0625, kRestOfWire}, {0.01, 0.005, 0.002});
    f.d->combinedCount = 1;
    f.Wire(0, 0, 0, 0.5, 0, 0, -0.001, 0);
    f.Src("w1c");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    EXPECT_EQ(SegmentsOf(f), (std::vector<int>{4, 2, 4, 2, 4}));
    EXPECT_EQ(f.S().A[3], 0.01);
    EXPECT_EQ(f.d->wires[0].pulseCount, 15);  // 16 segments, both ends free
    EXPECT_EQ(f.d->sources[0].pulse, 8);
    EXPECT_EQ(f.engine.breakPoint(2 * 3 + 8 - 1)[0], 0.25);  // w1c is the centre of the wire
}

TEST(Segmentation, InsulatedWiresAreLeftOut) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.0, 4);
    f.Wire(0, 1, 5, 1, 1, 3, 0.001, 4);
    f.Src("w2c");
    ASSERT_TRUE(f.Segment()) << f.LogText();
    EXPECT_EQ(f.S().NW, 1);
    EXPECT_EQ(f.d->wires[0].pulseCount, 0);
    EXPECT_EQ(f.d->lowestZ, 3);
    EXPECT_EQ(f.d->sources[0].pulse, 2);
}

TEST(Segmentation, EveryRefusal) {
    const struct {
        const char* name;
        void (*build)(EngineFixture&);
        const char* logLine;  // the last log line, or nullptr for an information box
        const char* info;
    } cases[] = {
        {"zero length", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.Wire(1, 1, 1, 1, 1, 1, 0.001, 4); },
         "ZERO LENGTH WIRE. (No.2)", nullptr},
        {"pulse limit", [](EngineFixture& f) { f.engine.allocateEngine(10), f.Wire(0, 0, 0, 1, 0, 0, 0.001, 12); },
         "PULSE NUMBER EXCEEDS DIMENSION (MAX=10)", nullptr},
        {"huge count", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 2147483647); },
         "PULSE NUMBER EXCEEDS DIMENSION (MAX=1280)", nullptr},
        {"huge wire", [](EngineFixture& f) { f.Wire(0, 0, 0, 1e100, 0, 0, 0.001, 0); },
         "PULSE NUMBER EXCEEDS DIMENSION (MAX=1280)", nullptr},
        {"wire length overflows", [](EngineFixture& f) { f.Wire(0, 0, 0, 1e300, 0, 0, 0.001, 0); },
         "WIRE COORDINATES ARE OUT OF RANGE. (No.1)", nullptr},
        {"no pulse", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 1); }, "NUMBER OF PULSES IS ZERO....",
         nullptr},
        {"source above N", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.SetPosition(0, "4"); },
         "PULSE NUMBER EXCEEDS NUMBER OF PULSES...", nullptr},
        {"load above N",
         [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.LoadRX("w1e-1", 1, 0); },
         "PULSE NUMBER EXCEEDS NUMBER OF PULSES...", nullptr},
        {"source below 1", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.SetPosition(0, "w1b-1"); },
         "PULSE NUMBER IS LESS THAN 1...", nullptr},
        {"no source at all",
         [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->sources[0] = Source{}, f.d->sourceCount = 0; },
         "PULSE NUMBER IS LESS THAN 1...", nullptr},
        {"load below 1", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.LoadRX("w1b-3", 1, 0); },
         "PULSE NUMBER IS LESS THAN 1...", nullptr},
        {"sources beyond the limit",
         [](EngineFixture& f) {
             f.engine.allocateEngine(1), f.Wire(0, 0, 0, 1, 0, 0, 0.001, 2), f.d->sourceCount = 2;
             f.SetPosition(1, "1");
         },
         "NO. OF SOURCES EXCEEDS DIMENSION ...", nullptr},
        {"DM1 0", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->DM1 = 0; },
         "DM1 OR DM2 IS LESS THAN 1....", nullptr},
        {"DM2 -3", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->DM2 = -3; },
         "DM1 OR DM2 IS LESS THAN 1....", nullptr},
        {"SC 1", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->SC = 1.0; },
         "SC IS OUT OF RANGE (1 < SC <= 3)....", nullptr},
        {"SC 3.01", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->SC = 3.01; },
         "SC IS OUT OF RANGE (1 < SC <= 3)....", nullptr},
        {"EC 0", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->EC = 0; },
         "EC IS OUT OF RANGE (1..127)....", nullptr},
        {"EC 128", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->EC = 128; },
         "EC IS OUT OF RANGE (1..127)....", nullptr},
        {"packed pair with 0", [](EngineFixture& f) {
             f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
             f.Wire(0, 1, 0, 1, 1, 0, 0.001, static_cast<int32_t>(0x80000000u | (20u << 16)));
         },
         "SEGMENT DENSITY IS LESS THAN 1. (No.2)", nullptr},
        {"negative frequency", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->calcFrequency = -7; },
         "FREQUENCY IS NOT POSITIVE....", nullptr},
        {"zero frequency", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->frequency = 0; },
         "FREQUENCY IS NOT POSITIVE....", nullptr},
        // No finite wavelength; no finite square of the wave number.
        {"frequency 1e-320", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.d->calcFrequency = 1e-320; },
         "FREQUENCY IS OUT OF RANGE....", nullptr},
        {"frequency 1e308", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, -1), f.d->calcFrequency = 1e308; },
         "FREQUENCY IS OUT OF RANGE....", nullptr},
        // The length overflows; the tapered pieces would collapse to zero length.
        {"coordinate 1e300",
         [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4), f.Wire(0, -5, 10, 0, 5, 1e300, 0.001, -1); },
         "WIRE COORDINATES ARE OUT OF RANGE. (No.2)", nullptr},
        {"height overflows",
         [](EngineFixture& f) { f.PerfectGround(1.7e308), f.Wire(0, 0, 1e308, 1, 0, 1e308, 0.001, 4); },
         "WIRE COORDINATES ARE OUT OF RANGE. (No.1)", nullptr},
        // Wire 1 becomes nine working wires; the message names wire 2 as the table does.
        {"zero length after a tapered wire",
         [](EngineFixture& f) { f.Wire(0, 0, 0, 10, 0, 0, 0.001, -1), f.Wire(1, 1, 1, 1, 1, 1, 0.001, 4); },
         "ZERO LENGTH WIRE. (No.2)", nullptr},
        // The second piece of combined wire 1 has no radius: the message names wire 1.
        {"zero combined radius", [](EngineFixture& f) {
             f.d->combined[0] = Entry(1, {0.5, kRestOfWire}, {0.01, 0.0});
             f.d->combinedCount = 1;
             f.Wire(0, 0, 0, 1, 0, 0, -0.001, 4);
         },
         "WIRE RADIUS IS NOT POSITIVE. (No.1)", nullptr},
        {"unknown combined code", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, -0.001, 4); }, nullptr,
         "R = -1.0 Нет описания этого R (комбин. провода)!"},
        {"4097th working wire", [](EngineFixture& f) { f.Wire(0, 0, 0, 100, 0, 0, 0.001, -1), f.d->SC = 1.001; }, nullptr,
         "Не хватает памяти для расчета        "},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.Src("1");
        c.build(f);
        EXPECT_FALSE(f.Segment()) << c.name;
        if (c.logLine) {
            ASSERT_FALSE(f.log.lines.empty()) << c.name;
            EXPECT_EQ(f.log.lines.back(), c.logLine) << c.name;
            EXPECT_EQ(f.engine.failure(), c.logLine) << c.name;
            EXPECT_TRUE(f.platform.shown.empty()) << c.name;
        } else {
            ASSERT_EQ(f.platform.shown.size(), 1u) << c.name;
            EXPECT_EQ(f.platform.shown[0].kind, "info");
            EXPECT_EQ(f.platform.shown[0].text, c.info) << c.name;
        }
        EXPECT_FALSE(f.engine.solve(f.log, nullptr)) << c.name;  // nothing to solve after a failure
    }
}

TEST(Segmentation, OutcomeSaysHowTheFailureReachesTheUser) {
    using Kind = SegmentOutcome::Kind;
    const char* const missing1 = "R = -1.0 Нет описания этого R (комбин. провода)!";
    const char* const missing2 = "R = -2.0 Нет описания этого R (комбин. провода)!";
    const struct {
        const char* name;
        void (*build)(EngineFixture&);
        Kind kind;
        std::string text;
        std::vector<std::string> boxes;
    } cases[] = {
        {"segmented", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4); }, Kind::None, "", {}},
        {"log line", [](EngineFixture& f) { f.Wire(0, 0, 0, 0, 0, 0, 0.001, 4); }, Kind::LogLine,
         "ZERO LENGTH WIRE. (No.1)", {}},
        {"box", [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, -0.001, 4); }, Kind::InfoBox, missing1, {missing1}},
        // Each wire without its combined-wire description is told about; the last box is the reason.
        {"two boxes",
         [](EngineFixture& f) { f.Wire(0, 0, 0, 1, 0, 0, -0.001, 4), f.Wire(0, 1, 0, 1, 1, 0, -0.002, 4); },
         Kind::InfoBox, missing2, {missing1, missing2}},
        // A box, then a refusal in the log: the log line is the reason.
        {"box then log line",
         [](EngineFixture& f) {
             f.Wire(0, 0, 0, 1, 0, 0, -0.001, 4);
             f.Wire(0, 1, 0, 1, 1, 0, 0.001, static_cast<int32_t>(0x80000000u | (20u << 16)));
         },
         Kind::LogLine, "SEGMENT DENSITY IS LESS THAN 1. (No.2)", {missing1}},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        f.Src("1");
        c.build(f);
        const SegmentOutcome outcome = f.engine.segment(*f.d, f.g, f.log);
        EXPECT_EQ(outcome.ok(), c.kind == Kind::None) << c.name;
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        EXPECT_EQ(outcome.text, c.text) << c.name;
        EXPECT_EQ(outcome.boxes, c.boxes) << c.name;
        EXPECT_EQ(f.engine.failure(), c.text) << c.name;
        EXPECT_EQ(f.engine.state().segmented, outcome.ok()) << c.name;
        EXPECT_TRUE(f.platform.shown.empty()) << c.name;  // the engine shows nothing itself
    }
}

TEST(Segmentation, StoredWireCountNeverPassesTheLimit) {
    // 512 wires with 9 taper pieces each need 4608 working wires: refused, never cut.
    EngineFixture f;
    for (int i = 0; i < 512; ++i) f.Wire(0, i, 0, 1, i, 0, 0.001, -1);
    f.Src("1");
    EXPECT_FALSE(f.Segment());
    EXPECT_EQ(f.S().NW, kMaxWorkWires);
    ASSERT_EQ(f.platform.shown.size(), 1u);
    EXPECT_EQ(f.platform.shown[0].text, "Не хватает памяти для расчета        ");
}

TEST(Segmentation, LogIsClearedOnlyWhileOn) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 4);
    f.Src("1");
    f.log.lines = {"OLD"};
    ASSERT_TRUE(f.Segment());
    EXPECT_EQ(f.log.lines, (std::vector<std::string>{"WAVE LENGTH = 1.000000[m]", "TOTAL PULSE = 3"}));
    f.log.on = false;
    f.log.lines = {"OLD"};
    ASSERT_TRUE(f.Segment());
    EXPECT_EQ(f.log.lines, std::vector<std::string>{"OLD"});
}

}  // namespace
}  // namespace kavro::test
