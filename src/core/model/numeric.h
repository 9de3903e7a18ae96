#pragma once
// Numeric entry: the expression evaluator every numeric field is read with, the
// fixed number formats every number is written with, display-unit conversions
// and small shared numeric helpers.

#include <string>
#include <string_view>

namespace kavro {

struct EvalResult {
    double value = 0;
    bool ok = true;
};

// Reads an expression: + - * / and parentheses; tokens are numbers or the
// constants R (the given wavelength in metres), I (inch), F (foot). A failed
// evaluation gives 0.
EvalResult Evaluate(std::string_view text, double wavelength);

struct IntResult {
    int value = 0;
    bool ok = true;
};
// Absolute value rounded half up (counts, flags, indices); saturates at the int range.
IntResult ReadInt(std::string_view text, double wavelength);
// Rounded half away from zero with its sign (Seg); saturates at the int range.
IntResult ReadSignedInt(std::string_view text, double wavelength);
// The same roundings of an already evaluated value.
int RoundAbsHalfUp(double x);
int RoundHalfAway(double x);

// Formats. Every one returns "" for the empty value 1e-99.
std::string FormatTrimmed(double x);      // "%lf" without trailing zeros, one decimal kept
std::string FormatNumber(double x);       // FormatTrimmed, or "%.3le" for 0 < |x| < 0.001
std::string FormatShort3(double x);       // "%.3lf" cut to 7 characters (8 when negative)
std::string FormatShort2(double x);       // "%.2lf" cut the same way
std::string FormatOneDecimal(double x);   // "%.1lf"
std::string FormatComplex2(double re, double im);  // 50.00+j12.34
std::string FormatComplex1(double re, double im);  // 50.0+j12.3, or 50.0 when im = 0
// printf-style fixed notation with `decimals` digits, always with ".".
std::string FormatFixed(double x, int decimals);

// Display units: metres (radii in millimetres), or wavelengths while the
// display flag is on.
struct LengthUnits {
    bool wavelengths = false;
    double wavelength = 1.0;  // metres
};
double ToDisplayLength(double x, const LengthUnits& u);
double FromDisplayLength(double v, const LengthUnits& u);
double ToDisplayRadius(double r, const LengthUnits& u);
double FromDisplayRadius(double v, const LengthUnits& u);

double RoundToStep(double x, double k);
double RoundTo6(double x);
double StepOf(double x);
double NiceScale(double x);
// SWR of R + jX against refR + j refX; empty when R or X is empty; 99999.9 when |Γ| ≥ 1.
double SwrOf(double R, double X, double refR, double refX);
inline constexpr double kSwrNone = 99999.9;
struct Impedance {
    double R = 0, X = 0;
};
// Inductor L (uH) with Q losses in parallel with capacitor C (pF) at F MHz.
Impedance ParallelLC(double F, double L, double C, double Q);
// Angle of re + j im in degrees, in (-180, 180].
double PhaseDeg(double re, double im);

}  // namespace kavro
