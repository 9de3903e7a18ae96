/*
 * Checks the numeric helpers: the expression evaluator for typed values, integer reading with
 * rounding and saturation, the fixed text formats, step and scale choice, rounding, SWR, a
 * parallel LC impedance, phase angles and the conversion of lengths and radii for display. Most
 * tests are tables of inputs and expected results, each case checked on its own with its input
 * printed when it fails.
 */
#include "model/context.h"
#include "model/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace kavro {
namespace {

// 299.8 / 14.05 ≈ 21.338, passed to Evaluate as the wavelength that R stands for.
const double kLambda = 299.8 / 14.05;

struct EvalCase {
    const char* text;
    double value;
    bool ok;
};

TEST(Evaluate, ExpressionsAtDesignFrequency) {
    const EvalCase cases[] = {
        {"R/4", kLambda / 4, true},  {"r/4", kLambda / 4, true},   {"3*I", 0.0762, true},
        {"2*F", 0.6096, true},       {"1-2*3+4", -1, true},        {"10-2*3-1", 3, true},
        {"(1+2)*3", 9, true},        {"2*(3+4)*5", 70, true},      {"8/2*2", 8, true},
        {"-R", 0, false},            {"0-R", -kLambda, true},      {"-1*R", -kLambda, true},
        {"-(1+2)", 0, false},        {"2R", 2, true},              {"1,5", 1, true},
        {"1e-3", 0.001, true},       {"2.5E+2", 250, true},        {"1 000", 1000, true},
        {"1/0", DBL_MAX, true},      {"abc", 0, false},            {"", 0, true},
        {"1+2)*3", 3, true},         {" 7", 7, true},              {"((1+2))*2", 6, true},
        {"-5", -5, true},            {"1--2", 3, true},            {"inf", 0, false},
        {"nan", 0, false},           {"1e400", 0, false},          {"1/0*10", 0, false},
        {"1+", 1, true},             {"\t3 * 2", 6, true},
        // Blanks around brackets are insignificant; a number or bracket after ")" is no operator.
        {"(1+2) * 3", 9, true},      {"(1+2) + 3", 6, true},       {"(1+2) / 3", 1, true},
        {"( 1 + 2 ) * 3", 9, true},  {"2 * (1+2) * 3", 18, true},  {"(1+2)\t-1", 2, true},
        {"(1+2)3", 0, false},        {"(1+2) 3", 0, false},        {"(1+2)(3)", 0, false},
        {"(1+2) .5", 0, false},      {"((1+2) )*2", 6, true},
    };
    for (const auto& c : cases) {
        EvalResult r = Evaluate(c.text, kLambda);
        EXPECT_EQ(r.ok, c.ok) << "'" << c.text << "'";
        EXPECT_NEAR(r.value, c.value, std::fabs(c.value) * 1e-12 + 1e-12) << "'" << c.text << "'";
    }
}

// "1" plus 253 blanks is 254 characters, so only the "+" of "+1" falls within the first 255, and a
// trailing operator adds nothing: the result is 1.
TEST(Evaluate, UsesTheGivenWavelengthAndCutsLongText) {
    EXPECT_DOUBLE_EQ(Evaluate("R", 2.0).value, 2.0);
    // Only the first 255 characters count: the trailing "+1" is cut off.
    std::string text = "1" + std::string(253, ' ') + "+1";
    EXPECT_DOUBLE_EQ(Evaluate(text, 1.0).value, 1.0);
}

// ReadInt gives the magnitude, so -2.5 reads as 3, while ReadSignedInt keeps the sign; halves
// round away from zero and values beyond int hold at INT_MAX or INT_MIN.
TEST(ReadInt, RoundingAndSaturation) {
    EXPECT_EQ(ReadInt("-2.5", 1.0).value, 3);
    EXPECT_EQ(ReadSignedInt("-2.5", 1.0).value, -3);
    EXPECT_EQ(ReadSignedInt("2.4", 1.0).value, 2);
    EXPECT_EQ(ReadSignedInt("2.5", 1.0).value, 3);
    EXPECT_EQ(ReadInt("1e30", 1.0).value, INT_MAX);
    EXPECT_EQ(ReadSignedInt("-1e30", 1.0).value, INT_MIN);
    EXPECT_FALSE(ReadInt("x", 1.0).ok);
}

struct FormatCase {
    std::string (*format)(double);
    double x;
    const char* text;
};

// FormatTrimmed keeps at least one decimal; FormatNumber uses three-decimal exponent form below
// 0.001; FormatShort3 cuts 1234.567 to 1234.56 where FormatShort2 rounds to 1234.57, and both drop
// decimals at six digits; FormatOneDecimal gives 2.2 for 2.25 and keeps the sign of -0.04. Values
// as small as 1e-99 give empty text.
TEST(Formats, FixedForms) {
    const FormatCase cases[] = {
        {FormatTrimmed, 14.05, "14.05"},
        {FormatTrimmed, 2, "2.0"},
        {FormatTrimmed, 0, "0.0"},
        {FormatTrimmed, 0.0008, "0.0008"},
        {FormatTrimmed, 1e20, "100000000000000000000.0"},
        {FormatTrimmed, -0.0000001, "-0.0"},
        {FormatTrimmed, 1e-99, ""},
        {FormatNumber, 0.0008, "8.000e-04"},
        {FormatNumber, 0.0005, "5.000e-04"},
        {FormatNumber, -0.0005, "-5.000e-04"},
        {FormatNumber, 0, "0.0"},
        {FormatNumber, 1.5, "1.5"},
        {FormatNumber, 0.001, "0.001"},
        {FormatNumber, 1e-99, ""},
        {FormatShort3, 1.5, "1.500"},
        {FormatShort3, 1234.567, "1234.56"},
        {FormatShort3, 123456.789, "123456"},
        {FormatShort3, -1234.567, "-1234.56"},
        {FormatShort3, 12345678.9, "12345678"},
        {FormatShort2, 1234.567, "1234.57"},
        {FormatShort2, 123456.7, "123456"},
        {FormatOneDecimal, 2.25, "2.2"},
        {FormatOneDecimal, -0.04, "-0.0"},
        {FormatOneDecimal, 1e-99, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format(c.x), c.text) << c.x;
}

// FormatComplex2 shows both parts to two decimals with +j or -j even when the imaginary part is 0;
// FormatComplex1 leaves out a zero imaginary part and gives 3.2 for 3.25.
TEST(Formats, Complex) {
    EXPECT_EQ(FormatComplex2(50, 12.344), "50.00+j12.34");
    EXPECT_EQ(FormatComplex2(73.1, -42.5), "73.10-j42.50");
    EXPECT_EQ(FormatComplex2(50, 0), "50.00+j0.00");
    EXPECT_EQ(FormatComplex1(50, 0), "50.0");
    EXPECT_EQ(FormatComplex1(50, -3.25), "50.0-j3.2");
}

// Both keep the sign and map 0 to 0; for example 0.37 gives step 0.3 and scale 0.4, 7 gives 10 and
// 8, and 250 gives 10 and 400.
TEST(Helpers, StepAndScale) {
    const struct {
        double x, step, scale;
    } cases[] = {
        {0.37, 0.3, 0.4}, {0.08, 0.1, 0.08}, {3.9, 3, 4}, {7, 10, 8}, {250, 10, 400},
        {0, 0, 0},        {3, 3, 4},         {0.9, 1, 1}, {55, 10, 80}, {-3, -3, -4},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(StepOf(c.x), c.step, 1e-12) << c.x;
        EXPECT_NEAR(NiceScale(c.x), c.scale, 1e-12) << c.x;
    }
}

// At a step of 0.1 both 1.25 and -1.25 go to the larger magnitude, 1.3; RoundTo6 keeps six
// decimals.
TEST(Helpers, Rounding) {
    EXPECT_DOUBLE_EQ(RoundToStep(1.25, 10), 1.3);
    EXPECT_DOUBLE_EQ(RoundToStep(-1.25, 10), -1.3);
    EXPECT_DOUBLE_EQ(RoundToStep(3.14159, 100), 3.14);
    EXPECT_DOUBLE_EQ(RoundTo6(1.23456789), 1.234568);
}

// A load of 100 or 25 on 50 gives 2 either way; a zero load or zero reference gives kSwrNone
// instead of dividing, and a load of 1e-99 is expected back as 1e-99.
TEST(Helpers, Swr) {
    EXPECT_DOUBLE_EQ(SwrOf(50, 0, 50, 0), 1);
    EXPECT_NEAR(SwrOf(100, 0, 50, 0), 2, 1e-12);
    EXPECT_NEAR(SwrOf(25, 0, 50, 0), 2, 1e-12);
    EXPECT_DOUBLE_EQ(SwrOf(0, 0, 50, 0), kSwrNone);
    EXPECT_DOUBLE_EQ(SwrOf(50, 10, 50, 10), 1);
    EXPECT_DOUBLE_EQ(SwrOf(1e-99, 0, 50, 0), 1e-99);
    EXPECT_DOUBLE_EQ(SwrOf(0, 0, 0, 0), kSwrNone);  // no division by zero
}

// With L = 10 and C = 100, L·C·1e-18 = 1e-15, so f0 ≈ 5.033 MHz; at 1 MHz the expected reactance
// is 2π·10/(1 - (1/5.033)²) ≈ 62.83/0.9605 ≈ 65.4.
TEST(Helpers, ParallelLC) {
    // At resonance a lossless tank is an open circuit.
    const double pi = 4 * std::atan(1.0);
    double L = 10, C = 100;
    double f0 = 1 / (2 * pi * std::sqrt(L * C * 1e-18)) * 1e-6;
    Impedance open = ParallelLC(f0, L, C, 0);
    EXPECT_GT(std::fabs(open.R) + std::fabs(open.X), 1e10);
    // Far below resonance the inductor dominates: Z ≈ jωL.
    Impedance z = ParallelLC(1.0, L, C, 0);
    EXPECT_NEAR(z.R, 0, 1e-9);
    EXPECT_NEAR(z.X, 2 * pi * 1.0 * L / (1 - std::pow(1.0 / f0, 2)), 1e-6);
    // Q adds series loss: R > 0.
    EXPECT_GT(ParallelLC(1.0, L, C, 100).R, 0);
}

// Angles are in degrees, with (-1, 0) at 180 rather than -180 and (0, 0) at 0.
TEST(Helpers, PhaseDeg) {
    const struct {
        double re, im, deg;
    } cases[] = {{1, 1, 45}, {0, 1, 90}, {0, -1, -90}, {0, 0, 0}, {-1, 0, 180}, {-1, 1, 135}, {-1, -1, -135}, {1, -1, -45}};
    for (const auto& c : cases) EXPECT_NEAR(PhaseDeg(c.re, c.im), c.deg, 1e-12) << c.re << "," << c.im;
}

// With wavelengths off, lengths show unchanged and radii times 1000; with them on, both are
// divided by the second field, 20, so a length of 5 shows as 0.25.
TEST(Units, DisplayConversions) {
    LengthUnits u{false, 20};
    EXPECT_DOUBLE_EQ(ToDisplayLength(5, u), 5);
    EXPECT_DOUBLE_EQ(ToDisplayRadius(0.001, u), 1);
    EXPECT_DOUBLE_EQ(FromDisplayRadius(1, u), 0.001);
    u.wavelengths = true;
    EXPECT_DOUBLE_EQ(ToDisplayLength(5, u), 0.25);
    EXPECT_DOUBLE_EQ(FromDisplayLength(0.25, u), 5);
    EXPECT_DOUBLE_EQ(ToDisplayRadius(0.002, u), 0.0001);
    EXPECT_DOUBLE_EQ(FromDisplayRadius(0.0001, u), 0.002);
}

}  // namespace
}  // namespace kavro
