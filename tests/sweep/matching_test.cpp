// The L network of the graphs and the frequency table: exact at the matching
// frequency for both placements, the plain SWR without a usable matching
// point, and the hairpin reactance.

#include "sweep/matching.h"

#include "calculators/matching_network.h"
#include "model/antenna.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

ExtraPoint MatchAt(double mhz, double R, double X) { return {kPointComputed, mhz, R, X, 0, 0}; }

TEST(Matching, ExactlyR0AtTheMatchingFrequency) {
    struct Case {
        const char* what;
        double R, X;
    } cases[] = {
        {"series element at the antenna (R below R0)", 25, 0},
        {"shunt element across the antenna (R above R0)", 100, 0},
        {"already matched", 50, 0},
    };
    for (const Case& c : cases) {
        const ExtraPoint m = MatchAt(14.05, c.R, c.X);
        const Impedance z = MatchedZ(m, 50, c.R, c.X, 14.05);
        EXPECT_EQ(z.R, 50.0) << c.what;
        EXPECT_EQ(z.X, 0.0) << c.what;
        EXPECT_EQ(MatchedSWR(true, m, 50, 0, c.R, c.X, 14.05), 1.0) << c.what;
    }
    // Reactive antennas come out at R0 within rounding.
    for (const auto& [R, X] : {std::pair{12.0, -35.0}, {300.0, 150.0}, {30.0, 40.0}}) {
        const Impedance z = MatchedZ(MatchAt(7.05, R, X), 50, R, X, 7.05);
        EXPECT_NEAR(z.R, 50, 1e-9) << R << X;
        EXPECT_NEAR(z.X, 0, 1e-9) << R << X;
    }
}

TEST(Matching, TheNetworkOfTheTwoEdgeCases) {
    // R_m = 25, X_m = 0, R0 = 50: series -25 (a capacitor), shunt 50 (an inductor).
    EXPECT_EQ(LSeriesAtAntenna(25, 0, 50, LNetworkKind::SeriesCapacitor), -25);
    EXPECT_EQ(LShuntAfterSeries(25, 0, -25), 50);
    // R_m = 100, X_m = 0, R0 = 50: shunt -100, series 50.
    EXPECT_EQ(LShuntAcrossAntenna(100, 0, 50, LNetworkKind::ShuntCapacitor).value(), -100);
    EXPECT_EQ(LSeriesAfterShunt(100, 0, -100), 50);
}

TEST(Matching, AwayFromTheMatchingFrequencyElementsScale) {
    EXPECT_EQ(ScaleReactance(50, 10, 20), 100);   // an inductor grows with frequency
    EXPECT_EQ(ScaleReactance(-50, 10, 20), -25);  // a capacitor falls
    // A network designed for 25 ohm does not match 25 ohm at twice the frequency.
    const ExtraPoint m = MatchAt(10, 25, 0);
    EXPECT_GT(MatchedSWR(true, m, 50, 0, 25, 0, 20), 1.5);
}

TEST(Matching, WithoutAUsableMatchingPointThePlainSwr) {
    const double plain = SwrOf(25, 10, 50, 5);
    struct Case {
        const char* what;
        bool on;
        ExtraPoint m;
    } cases[] = {
        {"matching off", false, MatchAt(14, 25, 10)},
        {"point not computed", true, {kPointNone, 14, 25, 10, 0, 0}},
        {"no resistance", true, MatchAt(14, 0, 10)},
        {"negative resistance", true, MatchAt(14, -3, 10)},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchedSWR(c.on, c.m, 50, 5, 25, 10, 14), plain) << c.what;
    // An empty value passes through.
    EXPECT_EQ(MatchedSWR(true, MatchAt(14, 25, 0), 50, 0, kEmpty, 0, 14), kEmpty);
}

TEST(Matching, HairpinReactance) {
    EXPECT_EQ(HairpinReactance(25, 50).value(), -25);
    EXPECT_EQ(HairpinReactance(50, 50).value(), 0);
    EXPECT_FALSE(HairpinReactance(50, 25));
}

}  // namespace
}  // namespace kavro
