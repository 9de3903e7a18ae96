/*
 * Tests the tank, coil and line-stub calculators and the band frequency list. Each test opens a
 * page with OpenTank, OpenCoil, OpenStub or SolveStub, then feeds single entries through
 * EnterTank, EnterCoil, EnterStub or SetStubEnd. Those return false for a refused entry and leave
 * the page unchanged, and return true after recomputing the dependent fields. Units follow the
 * expected values: MHz, uH, pF, ohm, and cm for stub lengths.
 */
#include "calculators/lc_calculators.h"
#include "model/band_frequencies.h"
#include "model/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kavro {
namespace {

constexpr double kPi = std::numbers::pi;

// Angular frequency in rad/s from MHz, so reactances in ohm pair with henry and farad: 14.05 MHz
// gives about 8.828e7.
double Omega(double mhz) { return 2 * kPi * mhz * 1e6; }

// ---------------------------------------------------------------- tank

TEST(Tank, ReactanceAtFrequencyGivesLAndCAndTheWavelengthLabel) {
    // The arguments are frequency, X, L and C, in the order the opening table below passes them. A
    // reactance of 200 ohm at 14.05 MHz gives L = 200/ω ≈ 2.2655 uH and C = 1/(ω·200) ≈ 56.64 pF.
    TankPage t = OpenTank(14.05, 200, 0, 0);
    EXPECT_TRUE(t.fixFrequency);
    EXPECT_NEAR(t.l, 2.2655, 0.0001);
    EXPECT_NEAR(t.c, 56.64, 0.005);
    EXPECT_EQ(FormatTrimmed(t.l), "2.265551");
    EXPECT_EQ(FormatTrimmed(t.c), "56.63877");
    // Full, half, quarter and five-eighths wavelength in metres, joined by CRLF; 21.338 m at 14.05
    // MHz fits a speed of light of about 2.998e8 m/s.
    EXPECT_EQ(TankWavelengthText(t), "wl  = 21.338m\r\n1/2 = 10.669m\r\n1/4 = 5.335m\r\n5/8 = 13.336m");

    // Typed in the other order on a page that had other values: the same tank.
    TankPage typed = OpenTank(7.05, 50, 0, 0);
    // Entering the frequency first and then a negative X gives exactly the same L and C as opening
    // with them, because only |X| is kept.
    EXPECT_TRUE(EnterTank(typed, TankField::Frequency, 14.05));
    EXPECT_TRUE(EnterTank(typed, TankField::X, -200));  // the magnitude is used
    EXPECT_EQ(typed.x, 200);
    EXPECT_DOUBLE_EQ(typed.l, t.l);
    EXPECT_DOUBLE_EQ(typed.c, t.c);
}

TEST(Tank, EnteringCWithTheFrequencyNotFixedMovesFToResonance) {
    TankPage t = OpenTank(14.05, 200, 0, 0);
    const double l = t.l;
    t.fixFrequency = false;
    // With the frequency free, C keeps L and retunes to resonance: 1/(2π√(2.2655e-6 · 100e-12)) ≈
    // 10.5739 MHz, and X then becomes ωL at that frequency.
    ASSERT_TRUE(EnterTank(t, TankField::C, 100));
    EXPECT_EQ(t.l, l);  // L stays, F and X follow
    EXPECT_NEAR(t.frequency, 10.573852, 1e-6);
    EXPECT_NEAR(Omega(t.frequency) * Omega(t.frequency) * l * 1e-6 * 100e-12, 1.0, 1e-12);
    EXPECT_NEAR(t.x, Omega(t.frequency) * l * 1e-6, 1e-9);

    // With the frequency fixed, C moves X and L instead.
    TankPage fixedF = OpenTank(14.05, 200, 0, 0);
    // With the frequency fixed, X becomes 1/(ωC) ≈ 113.28 ohm for 100 pF, and L is derived from
    // that X.
    ASSERT_TRUE(EnterTank(fixedF, TankField::C, 100));
    EXPECT_EQ(fixedF.frequency, 14.05);
    EXPECT_NEAR(fixedF.x, 1 / (Omega(14.05) * 100e-12), 1e-9);
    EXPECT_NEAR(fixedF.l, fixedF.x / Omega(14.05) * 1e6, 1e-12);
}

// Opening picks one rule. L and C together resonate and free the frequency. Otherwise the
// frequency stays fixed, a nonzero X beats a given L, and a lone L or C yields X and the partner
// element. Nothing given leaves all three at 0.
TEST(Tank, OpeningChoosesTheRuleByWhatIsGiven) {
    struct Case {
        const char* what;
        double f, x, l, c;
        bool fixed;
        double wantF, wantX, wantL, wantC;
    };
    const double w = Omega(14.05);
    const Case cases[] = {
        {"L and C: resonance", 14.05, 200, 2, 100, false, 1e-6 / (2 * kPi * std::sqrt(2e-6 * 100e-12)),
         2 * kPi / (2 * kPi * std::sqrt(2e-6 * 100e-12)) * 2e-6, 2, 100},
        {"X wins over L", 14.05, 200, 2, 0, true, 14.05, 200, 200 / w * 1e6, 1 / (w * 200) * 1e12},
        {"L alone", 14.05, 0, 2, 0, true, 14.05, w * 2e-6, 2, 1 / (w * w * 2e-6) * 1e12},
        {"C alone", 14.05, 0, 0, 100, true, 14.05, 1 / (w * 100e-12), 1 / (w * w * 100e-12) * 1e6, 100},
        {"nothing", 14.05, 0, 0, 0, true, 14.05, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TankPage t = OpenTank(c.f, c.x, c.l, c.c);
        EXPECT_EQ(t.fixFrequency, c.fixed) << c.what;
        // The tolerance scales with the expected value, so the "nothing" case demands exact zeros.
        EXPECT_NEAR(t.frequency, c.wantF, 1e-9 * c.wantF) << c.what;
        EXPECT_NEAR(t.x, c.wantX, 1e-9 * c.wantX) << c.what;
        EXPECT_NEAR(t.l, c.wantL, 1e-9 * c.wantL) << c.what;
        EXPECT_NEAR(t.c, c.wantC, 1e-9 * c.wantC) << c.what;
    }
}

TEST(Tank, RefusedEntriesChangeNothing) {
    struct Case {
        TankField field;
        double value;
    };
    // Each case is refused: a zero or too-high frequency, the frequency already shown, a negative
    // L, an oversized C, X equal to the current 200, NaN, infinity, or kEmpty.
    const Case cases[] = {
        {TankField::Frequency, 0},       {TankField::Frequency, 1e5}, {TankField::Frequency, 14.05},  // the current value
        {TankField::L, -1},              {TankField::C, 1e5},         {TankField::X, 200},
        {TankField::X, NAN},             {TankField::L, INFINITY},    {TankField::C, kEmpty},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh page, so one refusal cannot hide behind an earlier change.
        TankPage t = OpenTank(14.05, 200, 0, 0);
        const TankPage before = t;
        EXPECT_FALSE(EnterTank(t, c.field, c.value)) << static_cast<int>(c.field) << " " << c.value;
        EXPECT_EQ(t.frequency, before.frequency);
        EXPECT_EQ(t.l, before.l);
        EXPECT_EQ(t.c, before.c);
    }
}

TEST(Tank, ResonanceWithoutACapacitanceIsEmptyNotAHugeFrequency) {
    // With C at 0, resonance would be 1/(2π√(L·0)), an infinite frequency. The page shows the
    // frequency and X as empty instead, and the wavelength text as an empty string.
    TankPage t = OpenTank(14.05, 0, 0, 0);  // L and C shown as 0
    t.fixFrequency = false;
    ASSERT_TRUE(EnterTank(t, TankField::L, 2));
    EXPECT_TRUE(IsEmpty(t.frequency));
    EXPECT_TRUE(IsEmpty(t.x));
    EXPECT_EQ(TankWavelengthText(t), "");
}

// ---------------------------------------------------------------- coil

TEST(Coil, TenTurnsOfTenCentimetres) {
    CoilPage c;
    // The default page has 10 turns and a 10 cm diameter, and its pitch argument is 0.2. The
    // length is turns × 0.2 = 2.0, and L comes out at 10000/654 ≈ 15.29 uH.
    ComputeCoil(c, CoilUnknown::Inductance);
    EXPECT_DOUBLE_EQ(CoilLength(c), 2.0);
    EXPECT_DOUBLE_EQ(c.l, 10000.0 / (204 + 450));
    EXPECT_NEAR(c.l, 15.29, 0.005);

    // The turns and diameter rules invert it.
    EXPECT_NEAR(CoilTurns(c.l, 10, 0.2), 10, 1e-12);
    // Given this inductance, the turns and diameter rules each return 10, so they invert the
    // inductance rule.
    EXPECT_NEAR(CoilDiameter(c.l, 10, 0.2), 10, 1e-12);
}

// The selected unknown decides what an entry recomputes. L recomputes turns, or the diameter when
// the diameter is selected. Turns or diameter recompute L when Inductance is selected, otherwise
// the other dimension. Wire and gap change the pitch argument, to 0.3 for wire 2 and 0.1 for gap
// 0, then recompute the selected unknown.
TEST(Coil, EachEntryComputesTheRightUnknown) {
    const double l10 = 10000.0 / 654;  // the default coil
    struct Case {
        const char* what;
        CoilUnknown selected;
        CoilField field;
        double value;
        double wantL, wantN, wantD;
    };
    const Case cases[] = {
        {"L, Индуктивность selected: N", CoilUnknown::Inductance, CoilField::L, 30, 30, CoilTurns(30, 10, 0.2), 10},
        {"L, turns selected: N", CoilUnknown::Turns, CoilField::L, 30, 30, CoilTurns(30, 10, 0.2), 10},
        {"L, diameter selected: D", CoilUnknown::Diameter, CoilField::L, 30, 30, 10, CoilDiameter(30, 10, 0.2)},
        {"N, Индуктивность selected: L", CoilUnknown::Inductance, CoilField::Turns, 12, CoilInductance(12, 10, 0.2),
         12, 10},
        {"N, otherwise: D", CoilUnknown::Turns, CoilField::Turns, 12, l10, 12, CoilDiameter(l10, 12, 0.2)},
        {"D, Индуктивность selected: L", CoilUnknown::Inductance, CoilField::Diameter, 8, CoilInductance(10, 8, 0.2),
         10, 8},
        {"D, otherwise: N", CoilUnknown::Diameter, CoilField::Diameter, 8, l10, CoilTurns(l10, 8, 0.2), 8},
        {"wire, diameter selected: D", CoilUnknown::Diameter, CoilField::Wire, 2, l10, 10, CoilDiameter(l10, 10, 0.3)},
        {"gap, turns selected: N", CoilUnknown::Turns, CoilField::Gap, 0, l10, CoilTurns(l10, 10, 0.1), 10},
    };
    for (const Case& c : cases) {
        // OpenCoil(1) keeps the default geometry with its own inductance l10, not an inductance of
        // 1, as the "otherwise" cases expect.
        CoilPage p = OpenCoil(1);  // the default coil with its own L
        p.unknown = c.selected;
        ASSERT_TRUE(EnterCoil(p, c.field, c.value)) << c.what;
        EXPECT_NEAR(p.l, c.wantL, 1e-9) << c.what;
        EXPECT_NEAR(p.turns, c.wantN, 1e-9) << c.what;
        EXPECT_NEAR(p.diameter, c.wantD, 1e-9) << c.what;
    }
}

TEST(Coil, WithoutAnInductanceTheGeometryStays) {
    // Opened with 0, the inductance is empty, so turn entries change only the geometry: 12 turns
    // at pitch 0.2 give a length of 2.4.
    CoilPage p = OpenCoil(0);
    EXPECT_TRUE(IsEmpty(p.l));
    ASSERT_TRUE(EnterCoil(p, CoilField::Turns, 12));
    EXPECT_EQ(p.turns, 12);
    EXPECT_EQ(p.diameter, 10);
    EXPECT_DOUBLE_EQ(CoilLength(p), 2.4);
    EXPECT_FALSE(EnterCoil(p, CoilField::Wire, 0));  // wire above 0
    EXPECT_FALSE(EnterCoil(p, CoilField::Gap, -1));  // gap 0 or more
    EXPECT_FALSE(EnterCoil(p, CoilField::L, 1e5));
}

// ---------------------------------------------------------------- line stub

// The line wavelength of a stub page in cm.
double LambdaCm(const StubPage& p) { return p.K * 2.998e8 / (p.frequency * 1e6) * 100; }

// A shorted stub gives X = Zo·tan(βl) and an open one gives -Zo·cot(βl). X = ±Zo therefore means
// βl = 45°, an eighth wave. The quarter-wave frequency fo is then twice 14.05.
TEST(Stub, ReactanceEqualToZoIsAnEighthWave) {
    struct Case {
        StubEnd end;
        double x;
    };
    for (const Case& c : {Case{StubEnd::Short, 50}, Case{StubEnd::Open, -50}}) {
        StubInput in;
        in.frequency = 14.05;
        in.end = c.end;
        in.given = StubGiven::X;
        in.value = c.x;
        StubPage p = SolveStub(in);
        EXPECT_EQ(p.Zo, 50);
        EXPECT_NEAR(p.length, LambdaCm(p) / 8, 1e-9);
        EXPECT_NEAR(p.fo, 2 * 14.05, 1e-9);  // an eighth wave is a quarter wave at twice the frequency
        // And back: that length gives the reactance again.
        StubPage q = p;
        // Clearing the length first makes the re-entered value a change, since an entry equal to
        // the current value is refused.
        q.length = 0;
        ASSERT_TRUE(EnterStub(q, StubField::Length, p.length));
        EXPECT_NEAR(q.x, c.x, 1e-9);
    }
}

TEST(Stub, OpenStubOfLengthZeroHasTheLargeReactanceAndNoFo) {
    StubInput in;
    in.frequency = 14.05;
    in.given = StubGiven::Length;
    in.value = 0;
    StubPage p = SolveStub(in);
    // An open stub of zero length gets this fixed huge negative reactance and an empty fo. Its
    // capacitance is therefore positive but below 1e-20 pF.
    EXPECT_EQ(p.x, -9.999999e37);
    EXPECT_TRUE(IsEmpty(p.fo));
    EXPECT_EQ(StubFoText(p), "");
    EXPECT_STREQ(StubValueType(p), "C");
    EXPECT_STREQ(StubValueUnit(p), "pF");
    EXPECT_GT(p.value, 0);
    EXPECT_LT(p.value, 1e-20);

    // Short-circuited, the same length is a short: X = 0, an inductance of 0.
    ASSERT_TRUE(SetStubEnd(p, StubEnd::Short));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.value, 0);
    EXPECT_STREQ(StubValueType(p), "L");
}

TEST(Stub, ValueIsAnInductanceOrACapacitanceByTheSignOfX) {
    const double w = Omega(14.05);
    StubInput in;
    in.frequency = 14.05;
    in.end = StubEnd::Short;
    in.given = StubGiven::Inductance;
    in.value = 0.5;
    StubPage l = SolveStub(in);
    // 0.5 uH gives X = ωL ≈ 44.14 ohm. The length is the electrical angle atan(X/Zo) in degrees,
    // as a fraction of 360° of the line wavelength.
    EXPECT_NEAR(l.x, 0.5e-6 * w, 1e-9);
    EXPECT_NEAR(l.length, std::atan(l.x / 50) * 180 / kPi * LambdaCm(l) / 360, 1e-9);

    in.end = StubEnd::Open;
    in.given = StubGiven::Capacitance;
    in.value = 100;
    StubPage c = SolveStub(in);
    // 100 pF gives X = -1/(ωC) ≈ -113.28 ohm.
    EXPECT_NEAR(c.x, -1 / (100e-12 * w), 1e-9);
    EXPECT_EQ(StubFoText(c), "Fo=" + FormatShort3(c.fo) + "MHz (1/4wl)");

    // A capacitance of 0 is the open circuit.
    in.value = 0;
    // A capacitance of 0 is taken as an open circuit, not a division by zero.
    EXPECT_EQ(SolveStub(in).x, kOpenStubReactance);
}

TEST(Stub, LineTypesSetKAndZoInSinglePrecision) {
    StubPage p;
    p.frequency = 14.05;
    ASSERT_TRUE(SelectStubLineName(p, "RG58/U"));
    EXPECT_EQ(p.lineType, 10);
    // K is stored from a float, so the comparison uses 0.67f widened rather than the double 0.67.
    EXPECT_EQ(p.K, static_cast<double>(0.67f));
    EXPECT_EQ(p.Zo, 53.5);
    EXPECT_FALSE(EnterStub(p, StubField::Zo, 60));  // typed only for "User"

    // An unknown name selects the user line with K 0.98f and Zo 600, and only on that line is a
    // typed Zo accepted.
    ASSERT_TRUE(SelectStubLineName(p, "no such cable"));
    EXPECT_EQ(p.lineType, kUserLineType);
    EXPECT_EQ(p.K, static_cast<double>(0.98f));
    EXPECT_EQ(p.Zo, 600);
    EXPECT_TRUE(EnterStub(p, StubField::Zo, 60));
    EXPECT_EQ(FindLineType(" КАТВ "), 3);
    // A partial name such as "RG58" does not match "RG58/U". FindLineType then falls back to
    // kDefaultLineType, not the user type that SelectStubLineName chose.
    EXPECT_EQ(FindLineType("RG58"), kDefaultLineType);
}

TEST(Stub, OpensWithTheTanksCapacitanceElseItsInductance) {
    TankPage withC = OpenTank(14.05, 200, 0, 0);
    StubPage open = OpenStub(withC);
    EXPECT_EQ(open.end, StubEnd::Open);
    EXPECT_EQ(open.value, withC.c);
    // The stub copies the tank: a nonzero C makes an open stub whose reactance is -1/(ωC), here
    // -200 ohm at the tank's frequency.
    EXPECT_NEAR(open.x, -200, 1e-9);  // the capacitor's reactance at the tank's frequency

    TankPage withL = withC;
    // With C cleared, the tank's L takes over and the stub is shorted at +200 ohm.
    withL.c = 0;
    StubPage shorted = OpenStub(withL);
    EXPECT_EQ(shorted.end, StubEnd::Short);
    EXPECT_EQ(shorted.value, withL.l);
    EXPECT_NEAR(shorted.x, 200, 1e-9);

    // Neither: open with nothing, a reactance of 0, a quarter wave long.
    StubPage none = OpenStub(OpenTank(14.05, 0, 0, 0));
    EXPECT_EQ(none.end, StubEnd::Open);
    EXPECT_EQ(none.x, 0);
    EXPECT_NEAR(none.length, LambdaCm(none) / 4, 1e-9);
    EXPECT_NEAR(none.fo, 14.05, 1e-9);
}

TEST(Stub, RefusesWhatItCannotUse) {
    // Refused: a zero frequency, a negative length, the current X or end again, and a NaN value.
    StubPage p = OpenStub(OpenTank(14.05, 200, 0, 0));
    EXPECT_FALSE(EnterStub(p, StubField::Frequency, 0));
    EXPECT_FALSE(EnterStub(p, StubField::Length, -1));
    EXPECT_FALSE(EnterStub(p, StubField::X, p.x));
    EXPECT_FALSE(EnterStub(p, StubField::Value, NAN));
    EXPECT_FALSE(SetStubEnd(p, p.end));
}

// ---------------------------------------------------------------- band list

TEST(BandFrequencies, AscendingNumbersInMegahertz) {
    double previous = 0;
    // Every band text must evaluate as a number, and each must exceed the one before it. Starting
    // from 0 also makes the first one positive.
    for (const char* text : kBandFrequencies) {
        EvalResult r = Evaluate(text, 1.0);
        ASSERT_TRUE(r.ok) << text;
        EXPECT_GT(r.value, previous) << text;
        previous = r.value;
    }
    EXPECT_EQ(std::string(kBandFrequencies[9]), "14.050");
}

}  // namespace
}  // namespace kavro
