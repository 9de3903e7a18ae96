#include "calculators/calculator_pages.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kavro {
namespace {

CalculatorPages Open(CalculatorOpening opening, double refR = 50) {
    GroundSettings ground;
    ground.refR = refR;
    return OpenCalculators(opening, ProgramSettings{}, ground, 1.0);
}

TEST(CalculatorPages, OpeningValuesComeFromTheResultsRowOrAFocusedLoad) {
    AntennaDescription d;
    d.frequency = 14.05;
    d.calcFrequency = 0;
    GroundSettings g;
    CRes none;
    CRes res;
    for (float r : {30.0f, 40.0f}) {  // two calculations: 40 is the latest
        res.newRow(g);
        res.newest().R = r;
        res.newest().X = -r / 2;
    }
    Load lc;
    lc.type = kLoadLC;
    lc.L() = 2;
    lc.C() = 100;
    Load rx;
    rx.type = kLoadRX;
    rx.A[0] = 12;
    rx.B[0] = kEmpty;  // an empty slot counts as 0

    struct Case {
        const char* what;
        const CRes* result;
        int row;
        const Load* load;
        double c, l, x, r;
    };
    const Case cases[] = {
        {"selected row", &res, 2, nullptr, 0, 0, -15, 30},
        {"header row: the latest", &res, 0, nullptr, 0, 0, -20, 40},
        {"row beyond the results: the latest", &res, 7, nullptr, 0, 0, -20, 40},
        {"no result", &none, 0, nullptr, 0, 0, 0, 50},
        {"LC load keeps R of the results", &res, 2, &lc, 100, 2, 0, 30},
        {"R+jX load", &res, 2, &rx, 0, 0, 0, 12},
    };
    for (const Case& c : cases) {
        CalculatorOpening o = CalculatorOpeningFor(d, *c.result, c.row, c.load);
        EXPECT_EQ(o.c, c.c) << c.what;
        EXPECT_EQ(o.l, c.l) << c.what;
        EXPECT_EQ(o.x, c.x) << c.what;
        EXPECT_EQ(o.r, c.r) << c.what;
        EXPECT_EQ(o.frequency, 14.05) << c.what;
    }
    d.calcFrequency = 21.2;
    EXPECT_EQ(CalculatorOpeningFor(d, none, 0, nullptr).frequency, 21.2);
}

TEST(CalculatorPages, OpensFromAnAntennaImpedance) {
    CalculatorPages p = Open({0, 0, -200, 70, 14.05}, 75);
    // Tank: completed from |X| at the fixed frequency.
    EXPECT_TRUE(p.tank.fixFrequency);
    EXPECT_EQ(p.tank.x, 200);
    EXPECT_NEAR(p.tank.l, 2.2655, 0.0001);
    // Coil: no inductance given, nothing computed.
    EXPECT_TRUE(IsEmpty(p.coil.l));
    // Stub: the tank has a C, so an open stub holding it.
    EXPECT_EQ(p.stub.end, StubEnd::Open);
    EXPECT_EQ(p.stub.value, p.tank.c);
    EXPECT_EQ(p.stub.frequency, 14.05);
    // Matching pages: the signed impedance, the frequency and the reference.
    EXPECT_EQ(p.lmatch.ra, 70);
    EXPECT_EQ(p.lmatch.xa, -200);
    EXPECT_EQ(p.lmatch.rf, 75);
    EXPECT_EQ(p.lmatch.frequency, 14.05);
    EXPECT_EQ(p.line.rl, 70);
    EXPECT_EQ(p.line.xl, -200);
    EXPECT_EQ(p.line.rl2, 70);
    EXPECT_EQ(p.line.xl2, -200);
    EXPECT_EQ(p.stubMatch.r, 70);
    EXPECT_EQ(p.stubMatch.x, -200);
    EXPECT_EQ(p.stubMatch.frequency, 14.05);
    EXPECT_EQ(p.settings.refR, "75.0");
}

TEST(CalculatorPages, OpensWithoutAResult) {
    CalculatorPages p = Open({0, 0, 0, 50, 7.05});
    EXPECT_EQ(p.tank.l, 0);
    EXPECT_EQ(p.tank.c, 0);
    EXPECT_EQ(p.stub.end, StubEnd::Open);
    EXPECT_EQ(p.stub.x, 0);
    EXPECT_NEAR(p.stub.fo, 7.05, 1e-9);  // a quarter wave
    // Defaults where nothing was given.
    EXPECT_EQ(p.line.xl, 0);
    EXPECT_EQ(p.line.xl2, 0);
    EXPECT_EQ(p.stubMatch.r, 50);
    EXPECT_EQ(p.stubMatch.x, 0);
    EXPECT_EQ(p.line.zo1, 75);
}

TEST(CalculatorPages, OpensFromAnLCLoad) {
    CalculatorPages p = Open({100, 2, 0, 50, 14.05});
    EXPECT_FALSE(p.tank.fixFrequency);
    EXPECT_EQ(p.tank.l, 2);
    EXPECT_EQ(p.tank.c, 100);
    EXPECT_NEAR(p.tank.frequency, 1e-6 / (2 * std::numbers::pi * std::sqrt(2e-6 * 100e-12)), 1e-9);
    EXPECT_DOUBLE_EQ(p.coil.l, 10000.0 / 654);  // the default coil's own inductance
    EXPECT_EQ(p.stub.end, StubEnd::Open);
    EXPECT_EQ(p.stub.value, 100);
    EXPECT_EQ(p.stub.frequency, p.tank.frequency);
}

TEST(CalculatorPages, PagesShareValuesWhenShown) {
    CalculatorPages p = Open({100, 2, 0, 50, 14.05});
    // The coil takes the tank's L and computes its diameter for it.
    ShowCalculatorPage(p, CalculatorPage::Coil);
    EXPECT_EQ(p.coil.l, 2);
    EXPECT_NEAR(p.coil.diameter, CoilDiameter(2, 10, 0.2), 1e-12);

    // The L network takes the tank's frequency and the settings page's reference.
    p.settings.refR = std::string("75");
    EnterTank(p.tank, TankField::Frequency, 21.2);
    ShowCalculatorPage(p, CalculatorPage::LMatch);
    EXPECT_EQ(p.lmatch.frequency, 21.2);
    EXPECT_EQ(p.lmatch.rf, 75);
    EXPECT_TRUE(p.lmatch.designed);

    // The tank takes the L network's frequency back, as if typed.
    EnterLMatch(p.lmatch, LMatchField::Frequency, 28.5);
    ShowCalculatorPage(p, CalculatorPage::Tank);
    EXPECT_EQ(p.tank.frequency, 28.5);

    // The stub takes the tank's frequency.
    ShowCalculatorPage(p, CalculatorPage::Stub);
    EXPECT_EQ(p.stub.frequency, 28.5);

    // The line pages take the reference resistance; the stub page scans.
    ShowCalculatorPage(p, CalculatorPage::Line1);
    EXPECT_EQ(p.line.ri2, 75);
    ShowCalculatorPage(p, CalculatorPage::Line2);
    EXPECT_EQ(p.stubMatch.zi, 75);
    EXPECT_GT(p.stubMatch.solutionCount, 0);

    // A reference field that is no number above 0 leaves the stored one.
    p.settings.refR = std::string("0");
    ShowCalculatorPage(p, CalculatorPage::Line1);
    EXPECT_EQ(p.line.ri2, 50);
}

}  // namespace
}  // namespace kavro
