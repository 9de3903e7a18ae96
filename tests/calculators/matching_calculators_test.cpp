/*
 * Tests the L-network designer, transmission-line transforms, two-section line tuning and the
 * stub-match scan, along with their display texts. ThroughNetwork recomputes, with std::complex
 * algebra, the impedance a designed network presents. The design tests therefore check the match
 * itself rather than only stored reactances. The pages follow the Enter* pattern, where a refused
 * entry returns false and keeps the previous result.
 */
#include "calculators/matching_calculators.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <complex>
#include <numbers>

namespace kavro {
namespace {

using Complex = std::complex<double>;

// What the feeder sees through a designed network.
Complex ThroughNetwork(const LNetwork& n, Complex z) {
    // The series arm xs and the shunt arm xp are pure reactances.
    const Complex jxp(0, n.xp), jxs(0, n.xs);
    // The shunt arm sits across the antenna, and the series arm follows toward the feeder: z‖jxp +
    // jxs.
    if (n.topology == LNetworkTopology::ShuntAtAntenna) return z * jxp / (z + jxp) + jxs;
    // Otherwise the series arm is added to the antenna first and the sum is paralleled with jxp.
    // For 25 ohm with xs 25 and xp -50, (25+j25)(-j50)/(25-j25) = 50.
    return (z + jxs) * jxp / (z + jxs + jxp);
}

// ---------------------------------------------------------------- "СУ на LC"

TEST(LMatch, CasesOfThePage) {
    struct Case {
        double ra, xa, rf;
        LNetworkKind kind;
        LNetworkTopology topology;
        double xs, xp;
        char series, shunt;
    };
    const auto P = LNetworkKind::ShuntCapacitor, S = LNetworkKind::SeriesCapacitor;
    const auto atAntenna = LNetworkTopology::ShuntAtAntenna, atFeeder = LNetworkTopology::SeriesAtAntenna;
    const Case cases[] = {
        {25, 0, 50, P, atFeeder, 25, -50, 'L', 'C'},
        {25, 0, 50, S, atFeeder, -25, 50, 'C', 'L'},
        {100, 0, 50, P, atAntenna, 50, -100, 'L', 'C'},
        {100, 0, 50, S, atAntenna, -50, 100, 'C', 'L'},
    };
    for (const Case& c : cases) {
        LMatchPage p;
        p.frequency = 14.05;
        p.ra = c.ra;
        p.xa = c.xa;
        p.rf = c.rf;
        p.kind = c.kind;
        DesignLMatch(p);
        ASSERT_TRUE(p.designed);
        EXPECT_EQ(p.network.topology, c.topology) << c.ra;
        EXPECT_NEAR(p.network.xs, c.xs, 1e-9) << c.ra;
        EXPECT_NEAR(p.network.xp, c.xp, 1e-9) << c.ra;
        EXPECT_EQ(LMatchSeriesElement(p).type, c.series);
        EXPECT_EQ(LMatchShuntElement(p).type, c.shunt);
    }
}

TEST(LMatch, EveryDesignMatchesTheFeeder) {
    struct Case {
        double ra, xa, rf;
    };
    // These loads include reactive ones of both signs and a 75 ohm feeder, and each kind must come
    // out at rf + j0.
    const Case cases[] = {{25, 0, 50}, {100, 0, 50}, {10, 30, 50}, {10, -300, 50}, {200, -80, 50}, {300, 150, 75}};
    for (const Case& c : cases) {
        for (LNetworkKind kind : {LNetworkKind::ShuntCapacitor, LNetworkKind::SeriesCapacitor}) {
            std::optional<LNetwork> n = DesignLNetwork(c.ra, c.xa, c.rf, kind);
            ASSERT_TRUE(n) << c.ra << " " << c.xa;
            Complex z = ThroughNetwork(*n, {c.ra, c.xa});
            EXPECT_NEAR(z.real(), c.rf, 1e-9 * c.rf) << c.ra << " " << c.xa;
            EXPECT_NEAR(z.imag(), 0, 1e-9 * c.rf) << c.ra << " " << c.xa;
        }
    }
}

TEST(LMatch, ElementsAndTheirTexts) {
    LMatchPage p;
    p.frequency = 14.05;
    p.ra = 25;
    p.rf = 50;
    DesignLMatch(p);
    const double w = 2 * std::numbers::pi * 14.05e6;
    LumpedElement series = LMatchSeriesElement(p), shunt = LMatchShuntElement(p);
    // With the default kind, 25 ohm series is L = 25/ω ≈ 0.283 uH. The -50 ohm shunt is C =
    // 1/(ω·50) ≈ 226.555 pF, printed with three decimals and "Om" for ohm.
    EXPECT_NEAR(series.value, 25 / w * 1e6, 1e-12);
    EXPECT_NEAR(shunt.value, 1e12 / (w * 50), 1e-9);
    EXPECT_EQ(ElementValueText(series), "0.283uH");
    EXPECT_EQ(ElementValueText(shunt), "226.555pF");
    EXPECT_EQ(ReactanceText(p.network.xp), "-50.000Om");

    // Matched already: no network, both elements 0 (not drawn).
    ASSERT_TRUE(EnterLMatch(p, LMatchField::Ra, 50));
    EXPECT_EQ(LMatchSeriesElement(p).value, 0);
    EXPECT_EQ(LMatchShuntElement(p).value, 0);
    // The most negative double is a capacitor of 0.
    EXPECT_EQ(ElementOfReactance(-DBL_MAX, w).type, 'C');
    EXPECT_EQ(ElementOfReactance(-DBL_MAX, w).value, 0);
}

TEST(LMatch, RefusedEntriesAndMissingFrequencyKeepTheDesign) {
    LMatchPage p;
    p.frequency = 14.05;
    p.ra = 25;
    DesignLMatch(p);
    const LNetwork before = p.network;
    // A zero Ra, a negative Rf and a zero frequency are refused and keep the design. An Xa of -10
    // is accepted and redesigns.
    EXPECT_FALSE(EnterLMatch(p, LMatchField::Ra, 0));
    EXPECT_FALSE(EnterLMatch(p, LMatchField::Rf, -50));
    EXPECT_FALSE(EnterLMatch(p, LMatchField::Frequency, 0));
    EXPECT_TRUE(EnterLMatch(p, LMatchField::Xa, -10));
    EXPECT_NE(p.network.xs, before.xs);

    LMatchPage none;
    // Without a frequency the element values cannot be derived, so designed stays false.
    DesignLMatch(none);  // no frequency: nothing designed
    EXPECT_FALSE(none.designed);
}

// ---------------------------------------------------------------- "СУ на линиях 1"

TEST(LineSection, HalfWaveRepeatsTheLoadAndLossPullsTowardsZo) {
    const Impedance load{20, -35};
    // The arguments are load, Zo, length in wavelengths and loss. Half a wave of lossless line
    // repeats the load, and 1.5 behaves the same as 0.5.
    Impedance z = LineInputFromLoad(load, 50, 0.5, 0);
    EXPECT_NEAR(z.R, 20, 1e-9);
    EXPECT_NEAR(z.X, -35, 1e-9);
    // A length of 1 wavelength or more counts modulo 1.
    Impedance again = LineInputFromLoad(load, 50, 1.5, 0);
    EXPECT_NEAR(again.R, 20, 1e-9);
    EXPECT_NEAR(again.X, -35, 1e-9);

    // Loss, here 3, moves the input closer to Zo than the load is.
    Impedance lossy = LineInputFromLoad(load, 50, 0.5, 3);
    EXPECT_LT(std::abs(Complex(lossy.R, lossy.X) - 50.0), std::abs(Complex(load.R, load.X) - 50.0));

    // The load from the input undoes it, loss and all.
    Impedance back = LineLoadFromInput(LineInputFromLoad(load, 75, 0.37, 1.5), 75, 0.37, 1.5);
    EXPECT_NEAR(back.R, 20, 1e-9);
    EXPECT_NEAR(back.X, -35, 1e-9);

    // A quarter wave inverts about Zo.
    Impedance q = LineInputFromLoad({100, 0}, 50, 0.25, 0);
    EXPECT_NEAR(q.R, 25, 1e-9);
    EXPECT_NEAR(q.X, 0, 1e-9);
}

TEST(LineSection, EntriesComputeTheOtherEnd) {
    LinePage p;
    p.length = 0.25;
    // On a quarter wave with the default Zo of 50, RL 100 gives Ri 25, and then Ri 12.5 gives RL
    // 2500/12.5 = 200.
    ASSERT_TRUE(EnterLine(p, LineField::RL, 100));  // the input follows the load
    EXPECT_NEAR(p.ri, 25, 1e-9);
    ASSERT_TRUE(EnterLine(p, LineField::Ri, 12.5));  // the load follows the input
    EXPECT_NEAR(p.rl, 200, 1e-9);
    EXPECT_EQ(p.ri, 12.5);

    p.fixRi = true;  // Zo now moves the load, the input stays
    // Zo 100 with Ri fixed gives RL = 100²/12.5 = 800. Unfixed, Zo 50 keeps RL 800 and gives Ri =
    // 2500/800 = 3.125.
    ASSERT_TRUE(EnterLine(p, LineField::Zo, 100));
    EXPECT_EQ(p.ri, 12.5);
    EXPECT_NEAR(p.rl, 800, 1e-9);
    p.fixRi = false;  // ... or the input, the load stays
    ASSERT_TRUE(EnterLine(p, LineField::Zo, 50));
    EXPECT_NEAR(p.rl, 800, 1e-9);
    EXPECT_NEAR(p.ri, 3.125, 1e-9);
    EXPECT_FALSE(EnterLine(p, LineField::Zo, 50));  // the same value again

    // An input the line cannot come from: no NaN, an empty load.
    LinePage q;
    q.length = 0.25;
    q.zo = 50;
    ASSERT_TRUE(EnterLine(q, LineField::Ri, 0));
    ASSERT_TRUE(EnterLine(q, LineField::Zo, 0));
    // Ri 0 through Zo 0 would be 0/0, so the load must be empty or finite.
    EXPECT_TRUE(IsEmpty(q.rl) || std::isfinite(q.rl));
}

TEST(LineSection, EqualLineImpedancesPushTheOtherAside) {
    struct Case {
        LineField field;
        double value;
        double wantZo1, wantZo2;
    };
    // A Zo entry equal to the other section's Zo pushes that one aside. Zo1 equal to Zo2 sets Zo2
    // to 75 for values up to 60 and to 50 above.
    const Case cases[] = {
        {LineField::Zo2, 75, 50, 75},  // Zo1 was 75
        {LineField::Zo1, 50, 50, 75},  // Zo2 was 50, entered value 60 or less
        {LineField::Zo1, 60, 60, 50},  // differs: nothing moves
    };
    for (const Case& c : cases) {
        LinePage p;
        ASSERT_TRUE(EnterLine(p, c.field, c.value));
        EXPECT_EQ(p.zo1, c.wantZo1);
        EXPECT_EQ(p.zo2, c.wantZo2);
    }
    LinePage p;
    p.zo2 = 80;
    ASSERT_TRUE(EnterLine(p, LineField::Zo1, 80));
    EXPECT_EQ(p.zo2, 50);
}

TEST(LineSection, TheUpperGroupMirrorsLineOne) {
    LinePage p;
    ASSERT_TRUE(EnterLine(p, LineField::RL2, 100));
    ASSERT_TRUE(EnterLine(p, LineField::L2, 0.1));
    ASSERT_TRUE(EnterLine(p, LineField::L1, 0.2));
    // Section 2 (Zo 50, length 0.1) turns RL2 into line one's load. Line one mirrors section 1,
    // with Zo 75 and length L1.
    Impedance load = LineInputFromLoad({100, 0}, 50, 0.1, 0);
    EXPECT_NEAR(p.rl, load.R, 1e-12);
    EXPECT_NEAR(p.xl, load.X, 1e-12);
    EXPECT_EQ(p.zo, 75);
    EXPECT_EQ(p.length, 0.2);
    Impedance in = LineSectionsInput(p);
    EXPECT_NEAR(p.ri, in.R, 1e-9);  // no loss: the upper input is the pair's input
    EXPECT_NEAR(p.xi, in.X, 1e-9);
}

// Tuning searches both section lengths within half a wave for an SWR near 1 on 50 ohm, and copies
// L1 into line one.
TEST(LineSection, TuningFindsAMatchWithTwoSections) {
    LinePage p;
    ASSERT_TRUE(EnterLine(p, LineField::RL2, 25));
    ASSERT_TRUE(EnterLine(p, LineField::XL2, 10));
    TuneLineSections(p);
    EXPECT_GE(p.l1, 0);
    EXPECT_LE(p.l1, 0.5);
    EXPECT_GE(p.l2, 0);
    EXPECT_LE(p.l2, 0.5);
    Impedance z = LineSectionsInput(p);
    EXPECT_LT(SwrOf(z.R, z.X, 50, 0), 1.01);
    EXPECT_EQ(p.length, p.l1);  // mirrored
    EXPECT_EQ(LineSectionsSwrText(p).rfind("SWR(50)=1.00", 0), 0u) << LineSectionsSwrText(p);
}

TEST(LineSection, SwrLabels) {
    LinePage p;
    ASSERT_TRUE(EnterLine(p, LineField::RL, 100));
    // 100 ohm on 50 gives SWR 2.000.
    EXPECT_EQ(LineLoadSwrText(p), "SWR(50)=2.000");
    // The first argument appears in the label with its fraction dropped, so 53.5 prints as 53.
    EXPECT_EQ(LineSwrText(53.5, 53.5, 0), "SWR(53)=1.000");
    // A resistance of 0 is capped at 99999.9, and an empty one leaves the value blank.
    EXPECT_EQ(LineSwrText(50, 0, 0), "SWR(50)=99999.9");
    EXPECT_EQ(LineSwrText(50, kEmpty, 0), "SWR(50)=");
}

// ---------------------------------------------------------------- "СУ на линиях 2"

TEST(StubMatch, FindsSeriesSectionAndStubThatMatch) {
    StubMatchPage p;  // 25 ohm through 600 ohm line to 50 ohm
    // A default page is scanned for points along the line where a parallel stub cancels the
    // reactance.
    ScanStubMatch(p);
    ASSERT_TRUE(p.variant1);
    EXPECT_GE(p.solutionCount, 1);
    for (const auto& v : {p.variant1, p.variant2}) {
        if (!v) continue;
        const StubMatchPoint& s = v->point;
        EXPECT_LT(s.swr, 1.05);
        EXPECT_NEAR(s.zs.X, 0, 1e-6);  // the stub cancels the reactance
        // The stub of reactance XS, short-circuited or open, at L2s / L2o.
        EXPECT_NEAR(600 * std::tan(2 * std::numbers::pi * s.l2s), s.xs, 1e-6 * std::fabs(s.xs) + 1e-6);
        EXPECT_NEAR(-600 / std::tan(2 * std::numbers::pi * s.l2o), s.xs, 1e-6 * std::fabs(s.xs) + 1e-6);
        // 29980/f is the free-space wavelength in cm for f in MHz, and 0.95 is the default line
        // factor.
        EXPECT_NEAR(v->lengthCm, s.x * 29980 * 0.95 / 14.05, 1e-9);
        const std::string text = StubMatchSolutionText(v);
        EXPECT_EQ(text.rfind("L1 :" + FormatFixed(s.x, 4) + "wl (", 0), 0u) << text;
        EXPECT_NE(text.find("\nZS :" + FormatComplex2(s.z1.R, s.z1.X) + "\r\nXS :"), std::string::npos) << text;
        EXPECT_NE(text.find("L2s:"), std::string::npos) << text;
        EXPECT_NE(text.find("\nZi :" + FormatComplex2(s.zs.R, s.zs.X) + " SWR:"), std::string::npos) << text;
    }
    EXPECT_EQ(StubMatchSolutionText(std::nullopt), "None");
}

TEST(StubMatch, ALoadEqualToZiHasNoMinimumThatStartsToRise) {
    StubMatchPage p;
    // A stale solution must be cleared when the scan finds nothing.
    p.variant1 = StubMatchSolution{};  // a stale solution goes
    ASSERT_TRUE(EnterStubMatch(p, StubMatchField::R, 50));
    ScanStubMatch(p);
    EXPECT_EQ(p.solutionCount, 0);
    EXPECT_FALSE(p.variant1);
    EXPECT_FALSE(p.variant2);
}

TEST(StubMatch, RealImpedanceNeedsNoStub) {
    // A load already at 50 + j0 at length 0 needs no stub: XS is DBL_MAX and SWR exactly 1. The
    // text prints "Беск" for XS and None for L2.
    StubMatchPoint pt = StubMatchAt({50, 0}, 600, 50, 0);
    EXPECT_EQ(pt.xs, DBL_MAX);
    EXPECT_EQ(pt.swr, 1);
    StubMatchSolution s{pt, 0, 0, 0, 14.05};
    EXPECT_EQ(StubMatchSolutionText(s),
              "L1 :0.0000wl (0.0 cm)\nZS :50.00+j0.00\r\nXS :Беск\r\nL2 :None\n\nZi :50.00+j0.00 SWR:1.00\n");
}

TEST(StubMatch, StubReactanceTexts) {
    StubMatchPoint ind = StubMatchAt({25, 0}, 600, 50, 0.05);
    ASSERT_NE(ind.xs, DBL_MAX);
    StubMatchSolution s{ind, 0, 0, 0, 14.05};
    // A positive XS is shown as an inductance, XS/(2πf) uH with 0.1591549 = 1/2π. A negative XS is
    // shown as a capacitance, -1e6/(2π·XS·f) pF.
    const std::string unit = ind.xs >= 0 ? " uH)\r\n" : " pF)\r\n";
    const double value = ind.xs >= 0 ? ind.xs * 0.1591549 / 14.05 : -159154.9 / (ind.xs * 14.05);
    EXPECT_NE(StubMatchSolutionText(s).find("XS :" + FormatFixed(ind.xs, 2) + "Om (" + FormatFixed(value, 3) + unit),
              std::string::npos);
}

TEST(StubMatch, EntriesAboveZero) {
    StubMatchPage p;
    // R, the factor and the frequency must be above 0. X may be negative, and Zi equal to its
    // current value is refused.
    EXPECT_FALSE(EnterStubMatch(p, StubMatchField::R, 0));
    EXPECT_FALSE(EnterStubMatch(p, StubMatchField::Factor, -1));
    EXPECT_FALSE(EnterStubMatch(p, StubMatchField::Frequency, 0));
    EXPECT_TRUE(EnterStubMatch(p, StubMatchField::X, -20));
    EXPECT_FALSE(EnterStubMatch(p, StubMatchField::Zi, 50));  // the current value
}

}  // namespace
}  // namespace kavro
