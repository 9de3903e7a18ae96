#pragma once
// Impedances of the loads and of the wire losses, at a frequency in MHz.

#include <array>

namespace kavro {

// Loss resistance (ohm) of one straight piece of length D and radius a in the
// given material (1..6) at f MHz; 0 for the ideal material.
double PieceLossResistance(int material, double D, double a, double f);

// Impedance of an LC load (L in uH, C in pF, quality Q of the coil) at f MHz.
// `ok` is false when L and C are both 0. An ideal tank at exact resonance is a
// large finite open circuit.
struct LoadImpedance {
    double R = 0, X = 0;
    bool ok = true;
};
LoadImpedance LcLoadImpedance(double L, double C, double Q, double f);
// Impedance of a rational load sum(a_i s^i) / sum(b_i s^i), s = j 2 pi f 10^6,
// with n coefficients per row. `ok` is false without coefficients or with a
// zero denominator.
LoadImpedance RationalLoadImpedance(const std::array<double, 12>& a, const std::array<double, 12>& b, int n,
                                    double f);
// The resistance that stands for an open circuit in the matrix.
inline constexpr double kOpenCircuitOhms = 1e12;

}  // namespace kavro
