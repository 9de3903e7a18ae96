#pragma once
// Sine and cosine of one argument together, for the kernel integrals of the
// fast matrix fill: the classic reduction by pi/2 in three parts and the
// minimax polynomials on [-pi/4, pi/4], without branches on the quadrant.
// The error stays within a few units in the last place of a double for
// |x| < 1e6 (far below the single precision of the matrix); beyond that the
// library functions take over.

#include <bit>
#include <cmath>
#include <cstdint>

namespace kavro {

inline void SinCos(double x, double& s, double& c) {
    if (!(std::fabs(x) < 1e6)) {
        s = std::sin(x);
        c = std::cos(x);
        return;
    }
    // Nearest multiple n of pi/2: adding 1.5 * 2^52 rounds to an integer that
    // lands in the low bits of the sum.
    constexpr double kShift = 6755399441055744.0;
    const double t = x * 0.63661977236758134308 + kShift;
    const double n = t - kShift;
    const uint64_t quadrant = std::bit_cast<uint64_t>(t) & 3u;
    // pi/2 in three parts of 33 bits: n times each part is exact for |n| < 2^20.
    double r = x - n * 1.57079632673412561417e+00;
    r = r - n * 6.07710050630396597660e-11;
    r = r - n * 2.02226624871116645580e-21;
    r = r - n * 8.47842766036889956997e-32;
    const double z = r * r;
    const double sp =
        r + r * z *
                (-1.66666666666666324348e-01 +
                 z * (8.33333333332248946124e-03 +
                      z * (-1.98412698298579493134e-04 +
                           z * (2.75573137070700676789e-06 +
                                z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double cp =
        1.0 - 0.5 * z +
        z * z *
            (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 +
                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    // Quadrant q: (sin, cos) = (sp, cp), (cp, -sp), (-sp, -cp), (-cp, sp).
    const uint64_t swap = 0 - (quadrant & 1u);
    const uint64_t sb = std::bit_cast<uint64_t>(sp), cb = std::bit_cast<uint64_t>(cp);
    uint64_t sinBits = (sb & ~swap) | (cb & swap);
    uint64_t cosBits = (cb & ~swap) | (sb & swap);
    sinBits ^= (quadrant & 2u) << 62;
    cosBits ^= ((quadrant + 1u) & 2u) << 62;
    s = std::bit_cast<double>(sinBits);
    c = std::bit_cast<double>(cosBits);
}

}  // namespace kavro
