// Reading NEC-2 card decks written here, card by card, and refusing malformed ones.

#include "nec_fixture.h"

#include "model/numeric.h"

#include <cmath>
#include <complex>
#include <vector>

namespace kavro::test {
namespace {

using cd = std::complex<double>;
// Used for the angular frequency 2πf in the load test and for the 30° turn in the rotation test.
constexpr double kPi = 3.14159265358979323846;

// Wire ends are returned as arrays so that a whole point compares in one EXPECT_EQ, and all three
// coordinates print when it fails.
std::array<double, 3> End1(const Wire& w) { return {w.X1, w.Y1, w.Z1}; }
std::array<double, 3> End2(const Wire& w) { return {w.X2, w.Y2, w.Z2}; }

// The description wire that a source sits on, from 1.
int WireOfSource(const Antenna& a, int s) {
    // The position resolves to a pulse. W maps that pulse to its work wire, and the work wire's
    // sourceWire is the description index from 0. Adding 1 gives the order of the GW cards, so the
    // third wire read is 3 whatever its tag.
    return a.S().wires[a.S().W[a.Pulse(a.d->sources[s].position)]].sourceWire + 1;
}

TEST(NecRead, WireCommentsAndFrequency) {
    Antenna a;
    // The first CM line becomes the name and the later ones become the comment. EX gives the
    // voltage as real 0.6 and imaginary 0.8 on tag 7, segment 6.
    NecReadResult r = Import("CM Test dipole\n"
                             "CM second line\n"
                             "CE\n"
                             "GW 7 11 0 -5 10 0 5 10 0.001\n"
                             "GE 0\n"
                             "FR 0 1 0 0 14.05 0\n"
                             "EX 0 7 6 0 0.6 0.8\n"
                             "RP 0 181 1 1000 -90 0 1 0\n"
                             "EN\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(a.d->name, "Test dipole");
    // The comment is stored with CRLF ends although the deck has LF ends.
    EXPECT_EQ(a.comment, "second line\r\n");
    ASSERT_EQ(a.d->wireCount, 1);
    const Wire& w = a.d->wires[0];
    EXPECT_EQ(End1(w), (std::array<double, 3>{0, -5, 10}));
    EXPECT_EQ(End2(w), (std::array<double, 3>{0, 5, 10}));
    EXPECT_EQ(w.R, 0.001);
    EXPECT_EQ(w.Seg, 11);
    EXPECT_EQ(a.d->frequency, 14.05);
    // FR sets both the frequency and the calculation frequency to its first value.
    EXPECT_EQ(a.d->calcFrequency, 14.05);
    EXPECT_EQ(a.g.groundKind, 0);
    ASSERT_EQ(a.d->sourceCount, 1);
    EXPECT_EQ(a.d->identicalSources, 0);
    // 0.6 + j0.8 has magnitude sqrt(0.36 + 0.64) = 1 V and phase atan2(0.8, 0.6) ≈ 53.130102°, so
    // the complex voltage is kept as magnitude and degrees.
    EXPECT_DOUBLE_EQ(a.d->sources[0].voltage, 1.0);
    EXPECT_NEAR(a.d->sources[0].phase, 53.130102, 1e-6);
    // No warning about the pattern request; one about the source's place.
    EXPECT_FALSE(WarnsAbout(r, 8));
    EXPECT_TRUE(WarnsAbout(r, 7));
    // The engine lays exactly the deck's 11 segments.
    ASSERT_TRUE(a.Segment()) << a.LogText();
    EXPECT_EQ(a.S().NW, 1);
    // Work wires count from 1, so wires[1] is the only one laid.
    EXPECT_EQ(a.S().wires[1].segments, 11);
}

// Which pulse a source on segment k takes: the break point at the end of the
// segment that faces the wire's connected end, else the one that has a pulse.
TEST(NecRead, SourceGoesToTheBreakFacingTheConnectedEnd) {
    // Each case gives a wire card, whether a perfect ground is used, the EX segment, and the point
    // where the chosen pulse must lie. Every wire is 6 m in 1 m segments. On the free wire,
    // segment 4 spans y 3 to 4 and is fed at y 3. Segment 1 is fed at y 1 and segment 6 at y 5,
    // because the wire's own ends have no pulse.
    struct Case {
        const char* wire;
        bool ground;
        int segment;
        std::array<double, 3> at;
    } cases[] = {
        {"GW 1 6 0 0 1 0 6 1 0.001", false, 1, {0, 1, 1}},  // free wire: the first end has no pulse
        {"GW 1 6 0 0 1 0 6 1 0.001", false, 4, {0, 3, 1}},
        {"GW 1 6 0 0 1 0 6 1 0.001", false, 6, {0, 5, 1}},  // ... nor the second
        {"GW 1 6 0 0 0 0 0 6 0.001", true, 1, {0, 0, 0}},   // drawn upwards: fed at the ground
        {"GW 1 6 0 0 0 0 0 6 0.001", true, 6, {0, 0, 5}},
        {"GW 1 6 0 0 6 0 0 0 0.001", true, 6, {0, 0, 0}},   // drawn downwards: still at the ground
        {"GW 1 6 0 0 6 0 0 0 0.001", true, 1, {0, 0, 5}},
    };
    for (const Case& c : cases) {
        Antenna a;
        // With ground, GE 1 is followed by GN 1, which gives the perfect kind without a warning.
        // Otherwise GE 0 stands alone. EX type 0 feeds tag 1 at the case's segment with 1 V.
        std::string deck = std::string(c.wire) + "\nGE " + (c.ground ? "1\nGN 1\n" : "0\n") + "EX 0 1 " +
                           std::to_string(c.segment) + " 0 1 0\nEN\n";
        NecReadResult r = Import(deck, a);
        ASSERT_TRUE(r.ok) << r.refusal.text;
        ASSERT_TRUE(a.Segment()) << a.LogText();
        const std::string& position = a.d->sources[0].position;
        EXPECT_EQ(position[0], 'w') << position;  // wire-relative, so it follows the wire
        // On the grounded verticals, the segment touching z 0 is fed at the ground junction. The
        // far segment is fed at its end nearer the ground (z 5), whichever way the wire is drawn.
        const auto p = a.PulsePoint(a.Pulse(position));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.at[i], 1e-12) << c.wire << " segment " << c.segment;
    }
}

// With tag 0 the EX segment counts across all wires. Wire 1 has 5 segments, so segment 8 is
// segment 3 of wire 2. The deck needs no EN card.
TEST(NecRead, AbsoluteSegmentWithTagZero) {
    Antenna a;
    NecReadResult r = Import("GW 1 5 0 0 0 5 0 0 0.001\n"
                             "GW 2 7 0 2 0 7 2 0 0.001\n"
                             "GE 0\n"
                             "EX 0 0 8 0 1 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    ASSERT_TRUE(a.Segment());
    EXPECT_EQ(WireOfSource(a, 0), 2);
    // Wire 2 runs 7 m in 7 segments from x 0, so segment 3 spans x 2 to 3.
    const auto p = a.PulsePoint(a.Pulse(a.d->sources[0].position));
    EXPECT_NEAR(p[0], 2, 1e-12);  // segment 3 of wire 2: its first end
    EXPECT_NEAR(p[1], 2, 1e-12);
}

// GM has tag increment 10 and makes 2 copies, each shifted 1 m in z. The copies are tagged 11 and
// 21, sit at z 1 and 2, and keep 4 segments each.
TEST(NecRead, MoveCopiesWithTagIncrements) {
    Antenna a;
    NecReadResult r = Import("GW 1 4 0 0 0 1 0 0 0.001\n"
                             "GM 10 2 0 0 0 0 0 1 0\n"
                             "GE 0\n"
                             "EX 0 21 2 0 1 0\n"
                             "EX 0 11 2 0 1 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    ASSERT_EQ(a.d->wireCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.d->wires[i].Z1, i);
        EXPECT_EQ(a.d->wires[i].Z2, i);
        EXPECT_EQ(a.d->wires[i].Seg, 4);
    }
    ASSERT_TRUE(a.Segment());
    // EX on tag 21 lands on the third wire and EX on tag 11 on the second, so sources follow the
    // copies' tags, not the card order.
    EXPECT_EQ(WireOfSource(a, 0), 3);
    EXPECT_EQ(WireOfSource(a, 1), 2);

    // A tag beyond the copies does not exist.
    Antenna b;
    r = Import("GW 1 4 0 0 0 1 0 0 0.001\nGM 10 2 0 0 0 0 0 1 0\nGE 0\nEX 0 31 2 0 1 0\n", b);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refusal.line, 4);
}

TEST(NecRead, QuarterTurnCopiesMeetExactly) {
    Antenna a;
    // Four radials from the foot of a vertical: each copy a quarter turn further.
    NecReadResult r = Import("GW 1 4 0 0 0 0 0 5 0.001\n"
                             "GW 2 4 0 0 0 5 0 -1 0.001\n"
                             "GM 1 3 0 0 90 0 0 0 2\n"
                             "GE 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    ASSERT_EQ(a.d->wireCount, 5);
    const std::array<double, 3> ends[] = {{5, 0, -1}, {0, 5, -1}, {-5, 0, -1}, {0, -5, -1}};
    for (int i = 0; i < 4; ++i) {
        // The comparison is exact, so a quarter turn must give exact zeros with no rounding
        // residue of cos 90° left.
        EXPECT_EQ(End1(a.d->wires[i + 1]), (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(End2(a.d->wires[i + 1]), ends[i]) << i;
    }
}

TEST(NecRead, RotationIsAboutXThenYThenZThenTheShift) {
    // Cosine and sine of 30°, for the Z turn of the second case.
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // Each case moves the wire (1,2,3)–(1,2,9) in place, with no copies, and checks its first end.
    // In the last case, 90° about Z takes (1,2) to (-2,1), and the shift (10,20,30) then gives
    // (8,21,33).
    struct Case {
        const char* move;
        std::array<double, 3> end1;
    } cases[] = {
        {"GM 0 0 90 90 0 0 0 0 0", {2, -3, -1}},    // about X first: (1,-3,2), then about Y
        {"GM 0 0 0 0 30 0 0 0 0", {c - 2 * s, s + 2 * c, 3}},
        {"GM 0 0 0 0 90 10 20 30 0", {8, 21, 33}},  // turned, then shifted
    };
    for (const Case& m : cases) {
        Antenna a;
        NecReadResult r = Import(std::string("GW 1 4 1 2 3 1 2 9 0.001\n") + m.move + "\nGE 0\n", a);
        ASSERT_TRUE(r.ok) << r.refusal.text;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(End1(a.d->wires[0])[i], m.end1[i], 1e-12) << m.move;
    }
}

TEST(NecRead, MoveFromATagOnLeavesEarlierWires) {
    Antenna a;
    // The GM card's last field, 2, moves only tags 2 and 3, by 5 m in z and with no copies. Tag 1
    // stays where it is.
    NecReadResult r = Import("GW 1 4 0 0 0 1 0 0 0.001\n"
                             "GW 2 4 0 1 0 1 1 0 0.001\n"
                             "GW 3 4 0 2 0 1 2 0 0.001\n"
                             "GM 0 0 0 0 0 0 0 5 2\n"
                             "GE 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(a.d->wires[0].Z1, 0);
    EXPECT_EQ(a.d->wires[1].Z1, 5);
    EXPECT_EQ(a.d->wires[2].Z2, 5);
}

TEST(NecRead, ReflectionInTwoPlanes) {
    Antenna a;
    // GX has increment 100 and code 110, which reflects in the X and Y planes but not in Z.
    NecReadResult r = Import("GW 1 4 0.5 0.5 1 1 2 3 0.001\n"
                             "GX 100 110\n"
                             "GE 0\n"
                             "EX 0 301 1 0 1 0\n"
                             "EX 0 101 1 0 1 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    ASSERT_EQ(a.d->wireCount, 4);
    // The Y plane first (tag + 100), then the X plane over both (tags + 200).
    EXPECT_EQ(End2(a.d->wires[1]), (std::array<double, 3>{1, -2, 3}));
    EXPECT_EQ(End2(a.d->wires[2]), (std::array<double, 3>{-1, 2, 3}));
    // Tag 301 is the original reflected in both planes, so both of its ends have x and y negated.
    EXPECT_EQ(End1(a.d->wires[3]), (std::array<double, 3>{-0.5, -0.5, 1}));
    EXPECT_EQ(End2(a.d->wires[3]), (std::array<double, 3>{-1, -2, 3}));
    ASSERT_TRUE(a.Segment());
    // EX on tag 301 feeds the fourth wire and EX on 101 the second.
    EXPECT_EQ(WireOfSource(a, 0), 4);
    EXPECT_EQ(WireOfSource(a, 1), 2);
}

TEST(NecRead, HalfDipoleReflectedIsFedAtItsJunction) {
    Antenna a;
    // The half dipole runs from y 0 to 2.5. GX 1 010 mirrors it in the Y plane as tag 2, which
    // turns the wire's first end into a junction.
    NecReadResult r = Import("GW 1 5 0 0 10 0 2.5 10 0.001\nGX 1 010\nGE 0\nEX 0 1 1 0 1 0\n", a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    ASSERT_TRUE(a.Segment());
    const auto p = a.PulsePoint(a.Pulse(a.d->sources[0].position));
    // Segment 1 touches that junction, which carries a pulse, so the feed lands exactly at
    // (0,0,10), the centre of the full dipole.
    EXPECT_EQ(p, (std::array<double, 3>{0, 0, 10}));
}

TEST(NecRead, ScaleAppliesToTheWiresBeforeIt) {
    Antenna a;
    // GS scales by 0.01 the coordinates and radius of the wire read before it. The 10 m wire
    // becomes 0.1 m with radius 0.01, and wire 2, read after GS, stays as written.
    NecReadResult r = Import("GW 1 4 0 0 0 10 0 0 1\n"
                             "GS 0 0 0.01\n"
                             "GW 2 4 0 1 0 0 2 0 0.001\n"
                             "GE 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_DOUBLE_EQ(a.d->wires[0].X2, 0.1);
    EXPECT_DOUBLE_EQ(a.d->wires[0].R, 0.01);
    EXPECT_EQ(a.d->wires[1].Y2, 2);
    EXPECT_EQ(a.d->wires[1].R, 0.001);
}

TEST(NecRead, Grounds) {
    // The wire stands from z 0.5 to 6, clear of the ground, and FR gives 14 MHz.
    const std::string wire = "GW 1 6 0 0 0.5 0 0 6 0.001\nFR 0 1 0 0 14 0\n";
    // Each case gives the ground cards, the expected groundKind, and, for kind 2, the media count
    // and zone type. It also says whether any warning is due; -1 marks fields that are not
    // checked.
    struct Case {
        const char* cards;
        int kind;
        int media;
        int zoneType;
        bool warns;
    } cases[] = {
        {"GE 0\n", 0, -1, -1, false},
        {"GE 0\nGN -1\n", 0, -1, -1, false},
        {"GE 1\nGN 1\n", 1, -1, -1, false},
        {"GE 1\n", 1, -1, -1, true},  // a ground without GN: perfect
        {"GE 1\nGN 0 0 0 0 13 0.005\n", 2, 1, 0, false},
        {"GE 1\nGN 2 0 0 0 13 0.005\n", 2, 1, 0, true},  // Sommerfeld: by reflection coefficients
        {"GE 1\nGN 0 60 0 0 13 0.005 10 0.001\n", 2, 2, 1, false},
    };
    for (const Case& c : cases) {
        Antenna a;
        // Height and material are preset to non-zero values to show that the import resets both to
        // 0.
        a.g.height = 12;
        a.g.material = 3;
        NecReadResult r = Import(wire + c.cards, a);
        ASSERT_TRUE(r.ok) << c.cards << r.refusal.text;
        EXPECT_EQ(a.g.groundKind, c.kind) << c.cards;
        EXPECT_EQ(a.g.height, 0) << c.cards;
        EXPECT_EQ(a.g.material, 0) << c.cards;
        // The warning flag must match exactly, so a stray warning fails the cases marked false as
        // well.
        EXPECT_EQ(!r.warnings.empty(), c.warns) << c.cards << Warnings(r);
        if (c.kind != 2) continue;
        EXPECT_EQ(a.g.mediaCount, c.media);
        EXPECT_EQ(a.g.zoneType, c.zoneType);
        // Both media of the screened case take the same permittivity 13 and conductivity 0.005.
        for (int m = 0; m < c.media; ++m) {
            EXPECT_EQ(a.g.permittivity[m], 13);
            EXPECT_EQ(a.g.conductivity[m], 0.005);
        }
        // The GN values after permittivity and conductivity, 10 and 0.001, become the first zone
        // boundary and the radial wire radius. The second boundary stays empty.
        if (c.zoneType) {
            EXPECT_EQ(a.g.radialCount, 60);
            EXPECT_EQ(a.g.radialRadius, 0.001);
            EXPECT_EQ(a.g.boundary[0], 10);  // the screen covers the first zone
            EXPECT_TRUE(IsEmpty(a.g.boundary[1]));
        }
    }
}

TEST(NecRead, WireOnTheGroundWithoutContactIsReported) {
    Antenna a;
    NecReadResult r = Import("GW 1 6 0 0 0 0 0 6 0.001\nGE -1\nGN 1\n", a);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(WarnsAbout(r, 2)) << Warnings(r);
}

TEST(NecRead, LoadsOfEveryTypeOnARangeOfSegments) {
    // w is the angular frequency at 14 MHz, about 8.80e7 rad/s.
    const double f = 14.0, w = 2 * kPi * f * 1e6;
    const double len = 1.0;  // the wire is 5 m in 5 segments
    // Each case gives an LD type, its three value fields, and the load kind expected for each of
    // the three loads. Type 4 carries R and X in the first two value fields.
    struct Case {
        int type;
        double R, L, C;
        int loadType;
    } cases[] = {
        {0, 0, 1e-6, 0, kLoadLC},        {0, 0, 0, 100e-12, kLoadLC},        {0, 22, 0, 0, kLoadRX},
        {0, 10, 1e-6, 100e-12, kLoadS},  {0, 10, 2e-6, 0, kLoadS},           {1, 0, 1e-6, 100e-12, kLoadLC},
        {1, 5000, 1e-6, 100e-12, kLoadS}, {1, 5000, 0, 100e-12, kLoadS},     {1, 5000, 0, 0, kLoadRX},
        {2, 10, 1e-6, 100e-12, kLoadS},  {3, 5000, 1e-6, 100e-12, kLoadS},  {2, 0, 3e-7, 0, kLoadLC},
        {4, 50, -20, 0, kLoadRX},
    };
    for (const Case& c : cases) {
        Antenna a;
        // LD on tag 1, segments 2 to 4, must give three separate loads, one per segment.
        const std::string deck = "GW 1 5 0 0 0 5 0 0 0.001\nGE 0\nEX 0 1 1 0 1 0\nLD " + std::to_string(c.type) +
                                 " 1 2 4 " + FormatNumber(c.R) + " " + FormatNumber(c.L) + " " + FormatNumber(c.C) +
                                 "\nFR 0 1 0 0 14 0\n";
        NecReadResult r = Import(deck, a);
        ASSERT_TRUE(r.ok) << deck << r.refusal.text;
        ASSERT_EQ(a.d->loadCount, 3) << deck;
        EXPECT_EQ(a.d->loadsEnabled, 1);
        // The network the card means, per segment for the per-metre types.
        double R = c.R, L = c.L, C = c.C;
        // Types 2 and 3 are per metre. R and L scale with segment length and C divides by it; with
        // 1 m segments the values stay the same.
        if (c.type == 2 || c.type == 3) R *= len, L *= len, C /= len;
        cd expected;
        if (c.type == 4) {
            expected = {c.R, c.L};
        } else if (c.type == 0 || c.type == 2) {
            // Series network: R + jωL, plus 1/(jωC) only when C is non-zero. For example, 1 µH at
            // 14 MHz adds j87.96 Ω.
            expected = cd(R, w * L) + (C != 0 ? 1.0 / cd(0, w * C) : 0.0);
        } else {
            // Parallel network: the admittances of the non-zero R, L and C add, and the impedance
            // is the reciprocal. A zero R or L is left out rather than shorting the network.
            cd y = (R != 0 ? 1 / R : 0) + (L != 0 ? 1.0 / cd(0, w * L) : 0.0) + cd(0, w * C);
            expected = 1.0 / y;
        }
        ASSERT_TRUE(a.Segment());
        for (int i = 0; i < 3; ++i) {
            const Load& l = a.d->loads[i];
            EXPECT_EQ(l.type, c.loadType) << deck;
            const cd z = LoadZ(l, f);
            // The tolerance is 1e-9 of |Z| plus a 1e-12 floor, so real and imaginary parts compare
            // on the same scale.
            EXPECT_NEAR(z.real(), expected.real(), 1e-9 * std::abs(expected) + 1e-12) << deck;
            EXPECT_NEAR(z.imag(), expected.imag(), 1e-9 * std::abs(expected) + 1e-12) << deck;
            // Segments 2, 3, 4 of a free wire: the break points at their first ends.
            EXPECT_NEAR(a.PulsePoint(a.Pulse(l.position))[0], i + 1, 1e-12) << deck;
        }
        // Every LD card draws a warning on its own line, 4.
        EXPECT_TRUE(WarnsAbout(r, 4)) << deck;
    }
}

TEST(NecRead, EmptyNetworks) {
    Antenna a;
    // Two all-zero networks: a series type 0 on segment 2 and a parallel type 1 on segment 3.
    NecReadResult r = Import("GW 1 5 0 0 0 5 0 0 0.001\nGE 0\nLD 0 1 2 2 0 0 0\nLD 1 1 3 3 0 0 0\n", a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    // Nothing in series is no load; nothing in parallel is an open circuit.
    ASSERT_EQ(a.d->loadCount, 1);
    EXPECT_EQ(a.d->loads[0].type, kLoadRX);
    // The parallel one becomes a resistor of kOpenCircuitOhms. The series one leaves no load,
    // hence only one load.
    EXPECT_EQ(a.d->loads[0].A[0], kOpenCircuitOhms);
    EXPECT_TRUE(WarnsAbout(r, 3));
    EXPECT_TRUE(WarnsAbout(r, 4));
}

TEST(NecRead, ConductivityBecomesTheNearestMaterial) {
    struct Case {
        double sigma;
        int material;
    } cases[] = {{5.8e7, 1}, {3.5e7, 3}};
    for (const Case& c : cases) {
        Antenna a;
        // LD 5 gives wire conductivity. It picks the nearest material in the ground settings
        // instead of adding a load: 5.8e7 gives material 1 and 3.5e7 gives 3.
        NecReadResult r = Import("GW 1 5 0 0 0 5 0 0 0.001\nGE 0\nFR 0 1 0 0 14 0\nLD 5 0 0 0 " +
                                     FormatNumber(c.sigma) + "\n",
                                 a);
        ASSERT_TRUE(r.ok) << r.refusal.text;
        EXPECT_EQ(a.g.material, c.material) << c.sigma;
        EXPECT_EQ(a.d->loadCount, 0);
        EXPECT_TRUE(WarnsAbout(r, 4));
    }
}

TEST(NecRead, TaperedWireBecomesACombinedWire) {
    // Segments 0.1, 0.2, 0.4, 0.8 m; radii 1, 2, 4, 8 mm.
    Antenna a;
    // Radius 0 on GW hands the radius to GC: ratio 2, from 1 mm to 8 mm over 1.5 m in 4 segments.
    // Lengths 0.1, 0.2, 0.4 and 0.8 each double the last and sum to 1.5. GM copies the wire 1 m
    // along y.
    NecReadResult r =
        Import("GW 1 4 0 0 1 1.5 0 1 0\nGC 0 0 2 0.001 0.008\nGM 1 1 0 0 0 0 1 0 0\nGE 0\nEX 0 1 1 0 1 0\n", a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_TRUE(WarnsAbout(r, 2));
    ASSERT_EQ(a.d->combinedCount, 1);  // the copy shares the entry
    // Both wires' radius field holds the code of the one combined entry.
    EXPECT_EQ(a.d->wires[0].R, a.d->combined[0].code);
    EXPECT_EQ(a.d->wires[1].R, a.d->combined[0].code);
    EXPECT_EQ(a.d->wires[0].Seg, 1);
    ASSERT_TRUE(a.Segment()) << a.LogText();
    // Each of the two description wires is laid as four one-segment work wires, 8 in all.
    ASSERT_EQ(a.S().NW, 8);
    const double lengths[] = {0.1, 0.2, 0.4, 0.8}, radii[] = {0.001, 0.002, 0.004, 0.008};
    for (int i = 0; i < 4; ++i) {
        const WorkWire& w = a.S().wires[i + 1];
        EXPECT_NEAR(w.end2[0] - w.end1[0], lengths[i], 1e-12);
        EXPECT_NEAR(w.radius, radii[i], 1e-15);
        EXPECT_EQ(w.segments, 1);
    }

    // More segments than sections: sections of equal segments; a prime count: one plain wire.
    Antenna b;
    // Wire 1 tapers 20 segments at ratio 1.1. Wire 2 tapers 13, a prime count that cannot be split
    // into equal sections, so it is read as one plain wire with a radius between 1 and 2 mm.
    r = Import("GW 1 20 0 0 1 2 0 1 0\nGC 0 0 1.1 0.001 0.002\nGW 2 13 0 1 1 2 1 1 0\nGC 0 0 1.1 0.001 0.002\nGE 0\n"
               "EX 0 1 1 0 1 0\n",
               b);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(b.d->combinedCount, 1);
    EXPECT_EQ(b.d->wires[0].Seg, 2);
    EXPECT_EQ(b.d->wires[1].Seg, 13);
    EXPECT_GT(b.d->wires[1].R, 0.001);
    EXPECT_LT(b.d->wires[1].R, 0.002);
    EXPECT_TRUE(WarnsAbout(r, 2));
    EXPECT_TRUE(WarnsAbout(r, 4));
    ASSERT_TRUE(b.Segment());
    int segments = 0;
    // The work wires laid from description wire 0 must still hold all 20 of the deck's segments.
    for (int w = 1; w <= b.S().NW; ++w)
        if (b.S().wires[w].sourceWire == 0) segments += b.S().wires[w].segments;
    EXPECT_EQ(segments, 20);
}

TEST(NecRead, NearlyMeetingEndsAreJoined) {
    Antenna a;
    // Wire 1 is 1 m in 10 segments of 0.1 m. Wire 2 starts 0.00001 m from wire 1's end, which is
    // 1e-4 of a segment. Wire 3 starts 0.01 m from wire 2's end, a tenth of a segment.
    NecReadResult r = Import("GW 1 10 0 0 0 1 0 0 0.001\nGW 2 10 1.00001 0 0 2 0 0 0.001\n"
                             "GW 3 10 2.01 0 0 3 0 0 0.001\nGE 0\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(a.d->wires[1].X1, 1);     // within a thousandth of a segment: joined
    EXPECT_EQ(a.d->wires[2].X1, 2.01);  // a tenth of a segment apart: left alone
    EXPECT_TRUE(WarnsAbout(r, 0));
}

TEST(NecRead, SkippedCardsWarnOnceEach) {
    Antenna a;
    // EX type 1 is skipped, so no source is made. The GW after NX adds no wire, as wireCount 1
    // shows.
    NecReadResult r = Import("GW 1 5 0 0 0 5 0 0 0.001\n"  // 1
                             "GE 0\n"                      // 2
                             "EX 1 1 1 0 1 0\n"            // 3
                             "TL 1 1 1 2 50 1\n"           // 4
                             "NT 1 1 1 2 0 0 0 0 0 0\n"    // 5
                             "NE 0 1 1 1 0 0 0 0 0 0\n"    // 6
                             "PT -1\n"                     // 7
                             "XQ\n"                        // 8
                             "NX\n"                        // 9
                             "GW 2 5 0 1 0 5 1 0 0.001\n",
                             a);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(a.d->wireCount, 1);
    EXPECT_EQ(a.d->sourceCount, 0);
    for (int line : {3, 4, 5, 6, 7, 9}) {
        int count = 0;
        for (const auto& w : r.warnings) count += w.line == line;
        EXPECT_EQ(count, 1) << line << "\n" << Warnings(r);
    }
    EXPECT_FALSE(WarnsAbout(r, 8));
}

TEST(NecRead, FrequencySweepIsReported) {
    Antenna a;
    // FR asks for 11 steps of 0.05 MHz from 14. The first, 14, is kept, and the last, 14 + 10 ×
    // 0.05 = 14.5, must appear in the warning.
    NecReadResult r = Import("GW 1 5 0 0 0 5 0 0 0.001\nGE 0\nFR 0 11 0 0 14 0.05\n", a);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(a.d->frequency, 14);
    ASSERT_TRUE(WarnsAbout(r, 3));
    // Only warnings[0] is searched, so the FR warning has to be the first one.
    EXPECT_NE(r.warnings[0].text.find("14.5"), std::string::npos) << Warnings(r);
}

TEST(NecRead, MalformedDecksAreRefusedAndChangeNothing) {
    const std::string w = "GW 1 5 0 0 0 1 0 0 0.001\n";
    // Each case gives a deck and the line its refusal must name. 513 is one wire plus 512 copies,
    // and 600 is 300 wires doubled by the Z reflection.
    struct Case {
        std::string deck;
        int line;
    } cases[] = {
        {w + "XX 1 2\n", 2},                                         // unknown card
        {w + "GA 1 4 1 0 90 0.001\n", 2},                            // a card this program does not build
        {"GW 1 5 0 0 abc 1 0 0 0.001\n", 1},                         // non-numeric field
        {w + "GE 0\nEX 0 1 3 0 --1 0\n", 3},                         // two signs
        {"GW 1 5 0 0 +-5 1 0 0 0.001\n", 1},
        {w + "GE 0\nEX 0 2 1 0 1 0\n", 3},                           // missing tag
        {w + "GE 0\nLD 0 9 1 1 10 0 0\n", 3},                        // missing tag
        {w + "GM 0 0 0 0 0 0 0 1 4\n", 2},                           // missing tag
        {"GW 1 0 0 0 0 1 0 0 0.001\n", 1},                           // NS = 0
        {"GW 1 -3 0 0 0 1 0 0 0.001\n", 1},                          // NS < 0
        {w + "GM 1 512 0 0 0 0 0 1 0\n", 2},                         // 513 wires after copies
        {w + "GM 1 299 0 0 0 0 0 1 0\nGX 1000 001\n", 3},             // 600 after reflection
        {"GW 1 5 0 0 0 1e999 0 0 0.001\n", 1},                       // non-finite
        {"GW 1 5 0 0 0 inf 0 0 0.001\n", 1},
        {w + "GE 0\nEX 0 1 1 0 nan 0\n", 3},
        {"GW 1 5.5 0 0 0 1 0 0 0.001\n", 1},                         // an integer field
        {"CM x\nGW 1 5 0 0 0 1 0 0 0\nGE 0\n", 2},                   // radius 0 without GC
        {w + "GE 0\nEX 0 1 6 0 1 0\n", 3},                           // no such segment
        {w + "GE 0\nLD 0 1 4 2 10 0 0\n", 3},                        // reversed range
        {"CM nothing\nGE 0\nEN\n", 2},                               // no wires
        {w + "GE 0\nGW 2 5 0 1 0 1 1 0 0.001\n", 3},                 // geometry after GE
    };
    // Each antenna is preset with known values, so any change made by a refused import shows.
    for (const Case& c : cases) {
        Antenna a;
        a.d->name = "keep";
        a.d->wireCount = 1;
        a.d->wires[0].R = 0.002;
        a.g.groundKind = 1;
        a.g.height = 7;
        a.comment = "keep\r\n";
        NecReadResult r = Import(c.deck, a);
        EXPECT_FALSE(r.ok) << c.deck;
        EXPECT_EQ(r.refusal.line, c.line) << c.deck << r.refusal.text;
        // rfind from position 0 tests a prefix: the refusal text must begin with the line prefix
        // followed by the line number.
        EXPECT_EQ(r.refusal.text.rfind("Строка " + std::to_string(c.line) + ": ", 0), 0u) << r.refusal.text;
        // A refused deck reports no warnings, even from the cards read before the bad one.
        EXPECT_TRUE(r.warnings.empty());
        EXPECT_EQ(a.d->name, "keep");
        EXPECT_EQ(a.d->wireCount, 1);
        EXPECT_EQ(a.d->wires[0].R, 0.002);
        EXPECT_EQ(a.g.groundKind, 1);
        EXPECT_EQ(a.g.height, 7);
        EXPECT_EQ(a.comment, "keep\r\n");
    }
    // An unknown card is named as such before its fields are looked at.
    Antenna a;
    // The field abc would be refused as non-numeric, yet the text must name the unknown card XY12
    // instead.
    NecReadResult r = Import("GW 1 5 0 0 0 1 0 0 0.001\nXY12 abc\n", a);
    EXPECT_EQ(r.refusal.text, "Строка 2: неизвестная карта XY12");
}

}  // namespace
}  // namespace kavro::test
