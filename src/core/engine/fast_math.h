#pragma once
// Sine and cosine of one argument together, for the kernel integrals of the
// fast matrix fill: the classic reduction by pi/2 in three parts and the
// minimax polynomials on [-pi/4, pi/4], without branches on the quadrant.
// The error stays within a few units in the last place of a double for
// |x| < 1e6 (far below the single precision of the matrix); beyond that the
// library functions take over. The same in several lanes at once gives the
// same bits lane by lane, so the fill may evaluate kernel points side by side.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Several doubles per operation: two fill an SSE2 register (part of every
// x86-64); four and eight fill an AVX2 and an AVX-512 register inside
// functions compiled for those sets, and are split into SSE2 registers
// elsewhere. GCC and clang both read these types. They are passed by
// reference, so no function's calling convention depends on the instruction
// set.
typedef double Double2 __attribute__((vector_size(16)));
typedef uint64_t Bits2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef uint64_t Bits4 __attribute__((vector_size(32)));
typedef double Double8 __attribute__((vector_size(64)));
typedef uint64_t Bits8 __attribute__((vector_size(64)));

// Correctly rounded square roots of every lane.
__attribute__((always_inline)) inline void SqrtLanes(const Double2& x, Double2& r) {
#if defined(__SSE2__)
    r = (Double2)_mm_sqrt_pd((__m128d)x);
#else
    r = Double2{std::sqrt(x[0]), std::sqrt(x[1])};
#endif
}

// The nearest multiple n of pi/2 to x in every lane, and n mod 4: adding
// 1.5 * 2^52 rounds to an integer that lands in the low bits of the sum.
template <typename V, typename B>
__attribute__((always_inline)) inline void QuarterTurnsLanes(const V& x, V& n, B& quadrant) {
    constexpr double kShift = 6755399441055744.0;
    const V t = x * 0.63661977236758134308 + kShift;
    n = t - kShift;
    std::memcpy(&quadrant, &t, sizeof t);
    quadrant &= 3u;
}

// Sine and cosine of x in every lane from those of its reduced argument r
// (sp, cp) and its quadrant q (x = r + q pi/2):
// (sin, cos) = (sp, cp), (cp, -sp), (-sp, -cp), (-cp, sp).
template <typename V, typename B>
__attribute__((always_inline)) inline void QuadrantLanes(const B& quadrant, const V& sp, const V& cp, V& s, V& c) {
    const B swap = 0 - (quadrant & 1u);
    B sb, cb;
    std::memcpy(&sb, &sp, sizeof sp);
    std::memcpy(&cb, &cp, sizeof cp);
    B sinBits = (sb & ~swap) | (cb & swap);
    B cosBits = (cb & ~swap) | (sb & swap);
    sinBits ^= (quadrant & 2u) << 62;
    cosBits ^= ((quadrant + 1u) & 2u) << 62;
    std::memcpy(&s, &sinBits, sizeof s);
    std::memcpy(&c, &cosBits, sizeof c);
}

// The polynomial part of SinCos in every lane, valid where |x| < 1e6. Each
// lane takes exactly the operations of SinCos (the same roundings: the
// library is compiled without contraction into fused multiply-adds), so it
// gives the same bits as SinCos lane by lane.
template <typename V, typename B>
__attribute__((always_inline)) inline void SinCosPolynomialLanes(const V& x, V& s, V& c) {
    V n;
    B quadrant;
    QuarterTurnsLanes<V, B>(x, n, quadrant);
    V r = x - n * 1.57079632673412561417e+00;
    r = r - n * 6.07710050630396597660e-11;
    r = r - n * 2.02226624871116645580e-21;
    r = r - n * 8.47842766036889956997e-32;
    const V z = r * r;
    const V sp =
        r + r * z *
                (-1.66666666666666324348e-01 +
                 z * (8.33333333332248946124e-03 +
                      z * (-1.98412698298579493134e-04 +
                           z * (2.75573137070700676789e-06 +
                                z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const V cp =
        1.0 - 0.5 * z +
        z * z *
            (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 +
                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    QuadrantLanes<V, B>(quadrant, sp, cp, s, c);
}

// SinCos of every lane at once, with the same bits as SinCos lane by lane;
// when any lane is out of the polynomial's range every lane goes through
// SinCos.
template <typename V, typename B>
__attribute__((always_inline)) inline void SinCosLanes(const V& x, V& s, V& c) {
    constexpr int kLanes = sizeof(V) / sizeof(double);
    // |x| < 1e6 in every lane (false for NaN), without a branch per lane.
    B bits;
    std::memcpy(&bits, &x, sizeof x);
    bits &= 0x7fffffffffffffffu;
    V ax;
    std::memcpy(&ax, &bits, sizeof ax);
    const auto inside = ax < 1e6;
    uint64_t all = ~uint64_t{0};
    for (int i = 0; i < kLanes; ++i) all &= static_cast<uint64_t>(inside[i]);
    if (all == 0) {
        for (int i = 0; i < kLanes; ++i) {
            double si, ci;
            SinCos(x[i], si, ci);
            s[i] = si;
            c[i] = ci;
        }
        return;
    }
    SinCosPolynomialLanes<V, B>(x, s, c);
}

}  // namespace kavro
