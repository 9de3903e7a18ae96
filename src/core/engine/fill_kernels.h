#pragma once
// The lane kernels of the fast matrix fill: the kernel integrals over far
// source intervals, many neighbouring intervals at once, the quadrature points
// of a near interval side by side, and the elements of a row from their
// integrals. One set per instruction set (AVX-512, AVX2, SSE2 or plain lanes),
// chosen once at run time among those the processor runs.
//
// A far interval (one end more than ten segment lengths from the observation
// point) takes the two-point rule of the reduced or thin-wire kernel. Every
// lane of every set performs the same operations in the same order, without
// fused multiply-adds, so each set gives the same bits as every other; the
// set with the library's sine and cosine performs exactly the operations of
// the element-by-element fill and gives its bits.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavro {

// Interval i runs from end A (ax, ay, az)[i] to end B (bx, by, bz)[i], break
// points or midpoints in the engine frame (z not yet mirrored).
struct FarIntervals {
    const double *ax, *ay, *az;
    const double *bx, *by, *bz;
    const double* a2;     // A^2 of the interval's wire when thicker than SRM, else 0
    const double* scale;  // the interval's length: (P3 - P2) S of its wire
    const double* far2;   // (10.000001 S)^2: an end farther than this makes the interval far
    double* re;           // the integral of every far interval
    double* im;
    uint64_t* far;        // all ones where the interval is far; elsewhere its integral is left to the caller
    // Known beforehand: k times every distance is below 1e6 (no lane needs the
    // library's sine and cosine); every interval is far (no lane is tested,
    // `far` is not written).
    bool inRange = false;
    bool allFar = false;
};

// The elements of one matrix row from its integrals, by source pulse J (every
// array is indexed by J).
struct RowTerms {
    // The half segments [q, q + 1/2] and [q - 1/2, q] of J (q its break point)
    // seen from the observation pulse's break point; the whole segments
    // [q, q + 1] ("plus") and [q - 1, q] ("before") of J seen from the midpoint
    // after the observation point (plus side) and before it (minus side).
    const double *h1re, *h1im, *h2re, *h2im;
    const double *plusRe, *plusIm, *plusBeforeRe, *plusBeforeIm;
    const double *minusRe, *minusIm, *minusBeforeRe, *minusBeforeIm;
    // The source pulse: signs of its connection codes (F4, F5; F6, F7 at a
    // ground contact, else 1), the direction cosines and segment lengths of
    // the wires on its minus (1) and plus (2) side, its wire, and 1 when it
    // lies inside one straight wire.
    const double *F4, *F5, *F6, *F7;
    const double *ca1, *cb1, *cg1, *s1, *ca2, *cb2, *cg2, *s2;
    const double *inv1, *inv2;  // 1 / s1, 1 / s2: the fast sets multiply where the literal fill divides
    const double *wire, *straight;
    double* x;  // D1 + U5: what the pass adds (times K) to the real part
    double* y;  // D2 + U6: ... to the imaginary part
};

// What the whole row shares.
struct RowConstants {
    double T5, T6, T7;  // the observation pulse's vector from its minus to its plus half-segment end
    double W2;          // k^2 / 2
    int K;              // +1 the structure, -1 the image
    double wire;        // W(I)
    double pulse;       // I
    bool straight;      // pulse I lies inside one straight wire (and K = +1): the pairs on its wire take the
                        // straight-wire forms
};

struct FillKernels {
    const char* name;  // "avx512", "avx2", "base" or "library"
    int lanes;
    // Intervals [begin, end) from observation point R, image sign K, wave number
    // k; true when any of them is near. Works in whole groups of `lanes`: the
    // arrays are read and written up to `end` rounded up to a multiple of
    // `lanes` from `begin`.
    bool (*far)(const FarIntervals& in, int begin, int end, const double* R, int K, double k);
    // The elements of source pulses [begin, end), in whole groups likewise.
    void (*combine)(const RowTerms& t, const RowConstants& c, int begin, int end);
    // The kernel of a near interval at `count` (at most kMaxRulePoints)
    // parameters t: r = e + t f, D = sqrt(|r|^2 + a2), and the terms
    // cos(kD) * (1/D) and sin(kD) * (1/D) of each point, as the one-interval
    // integral forms them point by point. False, with nothing written, when
    // some D is zero.
    bool (*points)(const double* e, const double* f, double a2, double k, const double* t, int count,
                   double* cosTerm, double* sinTerm);
};

// The most points of a quadrature rule.
inline constexpr int kMaxRulePoints = 8;

// The fastest set on this processor, timed on a small batch at the first
// call; the choice is fixed for the life of the program (and changes no value).
const FillKernels& BestFillKernels();
// Every set this processor runs, widest first.
std::vector<const FillKernels*> AvailableFillKernels();
// The same rule with the library's sine and cosine and a division per point:
// the arithmetic of the element-by-element fill.
const FillKernels& LibraryFillKernels();

// Lanes of the widest set: the padding that the interval arrays need.
inline constexpr int kMaxFillLanes = 8;

}  // namespace kavro
