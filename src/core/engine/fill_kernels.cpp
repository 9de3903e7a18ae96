// The lane kernels of the fast matrix fill (see fill_kernels.h): the
// two-point rule over far source intervals, the quadrature points of near
// ones and the element terms of a row, written once as templates over a lane
// type and compiled for each instruction set. The library is compiled
// without contraction into fused multiply-adds, so a lane rounds every
// product and every sum on its own whatever the instruction set.

#include "engine/fill_kernels.h"

#include "engine/fast_math.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KAVRO_X86_FILL 1
#endif

namespace kavro {

namespace {

// The two-point Gauss-Legendre rule on [0, 1]: abscissae about the middle and
// the weight.
constexpr double kAbscissa = 0.288675135;
constexpr double kWeight = 0.5;

// Lanes of two doubles: SSE2 on every x86-64, plain code elsewhere.
struct BaseLanes {
    using V = Double2;
    using B = Bits2;
    static constexpr int kW = 2;
    static void Sqrt(const V& x, V& r) { SqrtLanes(x, r); }
    // Some lane is outside the sine and cosine polynomial's range (|x| < 1e6; NaN is outside).
    static bool AnyOutside(const V& x) {
#if defined(__SSE2__)
        const __m128d a = _mm_andnot_pd(_mm_set1_pd(-0.0), (__m128d)x);
        return _mm_movemask_pd(_mm_cmpnlt_pd(a, _mm_set1_pd(1e6))) != 0;
#else
        return !(std::fabs(x[0]) < 1e6) || !(std::fabs(x[1]) < 1e6);
#endif
    }
};

#if KAVRO_X86_FILL

struct Avx2Lanes {
    using V = Double4;
    using B = Bits4;
    static constexpr int kW = 4;
    [[gnu::target("avx2")]] static void Sqrt(const V& x, V& r) { r = (V)_mm256_sqrt_pd((__m256d)x); }
    [[gnu::target("avx2")]] static bool AnyOutside(const V& x) {
        const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), (__m256d)x);
        return _mm256_movemask_pd(_mm256_cmp_pd(a, _mm256_set1_pd(1e6), _CMP_NLT_UQ)) != 0;
    }
};

struct Avx512Lanes {
    using V = Double8;
    using B = Bits8;
    static constexpr int kW = 8;
    // Every lane selected (the unmasked form trips a false warning of GCC 12).
    [[gnu::target("avx512f")]] static void Sqrt(const V& x, V& r) {
        r = (V)_mm512_mask_sqrt_pd((__m512d)x, 0xFF, (__m512d)x);
    }
    [[gnu::target("avx512f")]] static bool AnyOutside(const V& x) {
        const __m512d a = _mm512_abs_pd((__m512d)x);
        return _mm512_cmp_pd_mask(a, _mm512_set1_pd(1e6), _CMP_NLT_UQ) != 0;
    }
};

#endif

// Sine and cosine of every lane for the far rule, where |x| < 1e6: SinCos's
// reduction by pi/2 in two parts (the parts beyond move r by less than
// 2e-15) and its polynomials without their last terms (below 7e-12 on
// [-pi/4, pi/4]). A far interval's integral enters the single-precision
// matrix, and its differences between neighbouring midpoints stay far above
// these errors, so the shorter forms cost nothing in the matrix and a fifth
// of the far rule's time. Lanes outside the range are left to the caller.
template <typename V, typename B>
[[gnu::always_inline]] inline void SinCosFar(const V& x, V& s, V& c) {
    V n;
    B quadrant;
    QuarterTurnsLanes<V, B>(x, n, quadrant);
    V r = x - n * 1.57079632673412561417e+00;
    r = r - n * 6.07710050630396597660e-11;
    const V z = r * r;
    const V sp = r + r * z *
                         (-1.66666666666666324348e-01 +
                          z * (8.33333333332248946124e-03 +
                               z * (-1.98412698298579493134e-04 +
                                    z * (2.75573137070700676789e-06 + z * -2.50507602534068634195e-08))));
    const V cp = 1.0 - 0.5 * z +
                 z * z *
                     (4.16666666666666019037e-02 +
                      z * (-1.38888888888741095749e-03 +
                           z * (2.48015872894767294178e-05 +
                                z * (-2.75573143513906633035e-07 + z * 2.08757232129817482790e-09))));
    QuadrantLanes<V, B>(quadrant, sp, cp, s, c);
}

template <class V>
[[gnu::always_inline]] inline void Load(V& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void Store(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// Every lane computes, for its interval, what the rule computes for one:
//   ends relative to R (z mirrored by K), far test on the squared distances;
//   for t = 0.5 + a, 0.5 - a: r = start + t (other end - start), starting from
//   end A for the structure and from end B for the image;
//   D = sqrt(|r|^2 + A^2) (thin wire: + 0, i.e. |r|);
//   T3 += cos(kD) / D, T4 -= sin(kD) / D;
//   T1 = 0 + w T3, T2 = 0 + w T4; re = length (T1 + 0), im = length T2.
// The fast lanes take sine and cosine from SinCosFar and multiply by 1/D;
// the library lanes take std::cos and std::sin and divide, as the
// element-by-element fill does.
template <class T, bool kLibrary, int K, bool kChecked, bool kTested>
[[gnu::always_inline]] inline bool FarRuleOf(const FarIntervals& in, int begin, int end, const double* R, double k) {
    using V = typename T::V;
    using B = typename T::B;
    constexpr int kW = T::kW;
    // The point at t along the interval: its distance D and the terms cos(kD)/D, sin(kD)/D.
    auto point = [&](double t, const V& ex, const V& ey, const V& ez, const V& fx, const V& fy, const V& fz,
                     const V& a2, V& cosTerm, V& sinTerm) {
        const V rx = ex + t * fx, ry = ey + t * fy, rz = ez + t * fz;
        const V D3k = rx * rx + ry * ry + rz * rz;
        V D;
        T::Sqrt(V(D3k + a2), D);
        const V kD = k * D;
        if constexpr (kLibrary) {
            for (int l = 0; l < kW; ++l) {
                cosTerm[l] = std::cos(kD[l]) / D[l];
                sinTerm[l] = std::sin(kD[l]) / D[l];
            }
        } else {
            V sn, cs;
            SinCosFar<V, B>(kD, sn, cs);
            // Out of range (or NaN), a lane takes the library's values.
            if (kChecked && T::AnyOutside(kD))
                for (int l = 0; l < kW; ++l)
                    if (!(std::fabs(kD[l]) < 1e6)) sn[l] = std::sin(kD[l]), cs[l] = std::cos(kD[l]);
            const V inv = 1.0 / D;
            cosTerm = cs * inv;
            sinTerm = sn * inv;
        }
    };
    V lane;
    for (int l = 0; l < kW; ++l) lane[l] = l;
    B near{};
    for (int i = begin; i < end; i += kW) {
        V ax, ay, az, bx, by, bz, a2, scale, far2;
        Load(ax, in.ax + i), Load(ay, in.ay + i), Load(az, in.az + i);
        Load(bx, in.bx + i), Load(by, in.by + i), Load(bz, in.bz + i);
        Load(a2, in.a2 + i), Load(scale, in.scale + i);
        if constexpr (kTested) Load(far2, in.far2 + i);
        // K z is z itself or -z, exactly.
        const V X2 = ax - R[0], Y2 = ay - R[1], Z2 = (K < 0 ? -az : az) - R[2];
        const V V1 = bx - R[0], V2 = by - R[1], V3 = (K < 0 ? -bz : bz) - R[2];
        if constexpr (kTested) {
            const V s2 = X2 * X2 + Y2 * Y2 + Z2 * Z2;
            const V s3 = V1 * V1 + V2 * V2 + V3 * V3;
            const B far = (B)((s2 > far2) | (s3 > far2));
            std::memcpy(in.far + i, &far, sizeof far);
            near |= ~far & (B)((lane + static_cast<double>(i)) < static_cast<double>(end));
        }
        V ex, ey, ez, fx, fy, fz;
        if (K < 0) {
            ex = V1, ey = V2, ez = V3;
            fx = X2 - V1, fy = Y2 - V2, fz = Z2 - V3;
        } else {
            ex = X2, ey = Y2, ez = Z2;
            fx = V1 - X2, fy = V2 - Y2, fz = V3 - Z2;
        }
        V c0, s0, c1, s1;
        point(kAbscissa + 0.5, ex, ey, ez, fx, fy, fz, a2, c0, s0);
        point(0.5 - kAbscissa, ex, ey, ez, fx, fy, fz, a2, c1, s1);
        if constexpr (kLibrary) {
            const V zero{};
            const V T3 = (zero + c0) + c1, T4 = (zero - s0) - s1;
            const V T1 = 0.0 + kWeight * T3, T2 = 0.0 + kWeight * T4;
            Store(in.re + i, V(scale * (T1 + 0.0)));
            Store(in.im + i, V(scale * T2));
        } else {
            // The same values but for the sign of a zero: the weight 1/2
            // halves exactly on either side of the product.
            const V half = kWeight * scale;
            Store(in.re + i, V((c0 + c1) * half));
            Store(in.im + i, V(-((s0 + s1) * half)));
        }
    }
    uint64_t any = 0;
    for (int l = 0; l < kW; ++l) any |= near[l];
    return any != 0;
}

template <class T, bool kLibrary>
[[gnu::always_inline]] inline bool FarRule(const FarIntervals& in, int begin, int end, const double* R, int K,
                                           double k) {
    if (in.inRange && in.allFar)
        return K < 0 ? FarRuleOf<T, kLibrary, -1, false, false>(in, begin, end, R, k)
                     : FarRuleOf<T, kLibrary, 1, false, false>(in, begin, end, R, k);
    if (in.inRange)
        return K < 0 ? FarRuleOf<T, kLibrary, -1, false, true>(in, begin, end, R, k)
                     : FarRuleOf<T, kLibrary, 1, false, true>(in, begin, end, R, k);
    return K < 0 ? FarRuleOf<T, kLibrary, -1, true, true>(in, begin, end, R, k)
                 : FarRuleOf<T, kLibrary, 1, true, true>(in, begin, end, R, k);
}

// `yes` where the mask is set, else `no`, lane by lane.
template <class V, class B>
[[gnu::always_inline]] inline void Select(const B& mask, const V& yes, const V& no, V& out) {
    B y, n;
    std::memcpy(&y, &yes, sizeof y);
    std::memcpy(&n, &no, sizeof n);
    const B r = (y & mask) | (n & ~mask);
    std::memcpy(&out, &r, sizeof out);
}

// The vector-potential term D1, D2 and the scalar-potential term U5, U6 of
// every lane's element, as the element-by-element fill forms them; the lane's
// straight-wire class F8 (2 for the observation pulse itself, 1 for another
// pulse inside the same straight wire, else 0) picks the form. kDivide
// divides by the segment lengths as that fill does; otherwise the lanes
// multiply by their reciprocals (a division costs many multiplications).
template <class T, bool kDivide>
[[gnu::always_inline]] inline void Combine(const RowTerms& t, const RowConstants& c, int begin, int end) {
    using V = typename T::V;
    using B = typename T::B;
    constexpr int kW = T::kW;
    const double Kd = c.K;
    V lane;
    for (int l = 0; l < kW; ++l) lane[l] = l;
    for (int i = begin; i < end; i += kW) {
        V h1re, h1im, h2re, h2im, F4, F5, F6, F7, ca1, cb1, cg1, s1, ca2, cb2, cg2, s2, wire, straight;
        Load(h1re, t.h1re + i), Load(h1im, t.h1im + i), Load(h2re, t.h2re + i), Load(h2im, t.h2im + i);
        Load(F4, t.F4 + i), Load(F5, t.F5 + i), Load(F6, t.F6 + i), Load(F7, t.F7 + i);
        Load(ca1, t.ca1 + i), Load(cb1, t.cb1 + i), Load(cg1, t.cg1 + i), Load(s1, t.s1 + i);
        Load(ca2, t.ca2 + i), Load(cb2, t.cb2 + i), Load(cg2, t.cg2 + i), Load(s2, t.s2 + i);
        Load(wire, t.wire + i), Load(straight, t.straight + i);
        B one{}, two{};
        if (c.straight) {
            one = (B)((wire == c.wire) & (straight == 1.0));
            two = one & (B)((lane + static_cast<double>(i)) == c.pulse);
            one &= ~two;
        }
        const bool anyTwo = c.straight && c.pulse >= i && c.pulse < i + kW;
        bool anyOne = false;
        if (c.straight)
            for (int l = 0; l < kW; ++l) anyOne = anyOne || one[l] != 0;

        const V U1 = F5 * h1re, U2 = F5 * h1im;
        // F8 = 2 takes the first half segment for the second as well.
        V tre = h2re, tim = h2im;
        if (anyTwo) Select(two, h1re, h2re, tre), Select(two, h1im, h2im, tim);
        const V V1 = F4 * tre, V2 = F4 * tim;
        V X3 = U1 * ca2 + V1 * ca1;
        V Y3 = U1 * cb2 + V1 * cb1;
        V Z3 = (F7 * U1 * cg2 + F6 * V1 * cg1) * Kd;
        const V D1 = c.W2 * (X3 * c.T5 + Y3 * c.T6 + Z3 * c.T7);
        X3 = U2 * ca2 + V2 * ca1;
        Y3 = U2 * cb2 + V2 * cb1;
        Z3 = (F7 * U2 * cg2 + F6 * V2 * cg1) * Kd;
        const V D2 = c.W2 * (X3 * c.T5 + Y3 * c.T6 + Z3 * c.T7);

        V plusRe, plusIm, minusRe, minusIm, plusRe1, plusIm1, minusRe1, minusIm1;
        Load(plusRe, t.plusRe + i), Load(plusIm, t.plusIm + i);
        Load(minusRe, t.minusRe + i), Load(minusIm, t.minusIm + i);
        Load(plusRe1, t.plusBeforeRe + i), Load(plusIm1, t.plusBeforeIm + i);
        Load(minusRe1, t.minusBeforeRe + i), Load(minusIm1, t.minusBeforeIm + i);
        // F8 = 1: the whole segment from the two half segments of the vector term.
        V inv1, inv2;
        if constexpr (!kDivide) Load(inv1, t.inv1 + i), Load(inv2, t.inv2 + i);
        // x / s, or x times the reciprocal r of s.
        auto over = [&](const V& x, const V& s, const V& r, V& out) {
            if constexpr (kDivide)
                out = x / s;
            else
                out = x * r;
        };
        V U3 = plusRe, U4 = plusIm, t1 = minusRe1, t2 = minusIm1, U5, U6, q5, q6;
        if (anyOne) Select(one, V(F5 * U1 + tre), plusRe, U3), Select(one, V(F5 * U2 + tim), plusIm, U4);
        over(minusRe - U3, s2, inv2, U5), over(minusIm - U4, s2, inv2, U6);
        if (anyOne) Select(one, U3, minusRe1, t1), Select(one, U4, minusIm1, t2);
        over(plusRe1 - t1, s1, inv1, q5), over(plusIm1 - t2, s1, inv1, q6);
        U5 = U5 + q5;
        U6 = U6 + q6;
        if (anyTwo) {
            over(2 * minusRe - 4 * U1 * F5, s1, inv1, q5), over(2 * minusIm - 4 * U2 * F5, s1, inv1, q6);
            Select(two, q5, U5, U5), Select(two, q6, U6, U6);
        }
        Store(t.x + i, V(D1 + U5));
        Store(t.y + i, V(D2 + U6));
    }
}

template <class T>
[[gnu::always_inline]] inline bool Points(const double* e, const double* f, double a2, double k, const double* t,
                                          int count, double* cosTerm, double* sinTerm) {
    using V = typename T::V;
    using B = typename T::B;
    constexpr int kW = T::kW;
    V cs[kMaxRulePoints / kW], sn[kMaxRulePoints / kW], inv[kMaxRulePoints / kW];
    bool zero = false;
    for (int g = 0; g * kW < count; ++g) {
        V tv;
        for (int l = 0; l < kW; ++l) tv[l] = g * kW + l < count ? t[g * kW + l] : t[0];
        const V rx = e[0] + tv * f[0], ry = e[1] + tv * f[1], rz = e[2] + tv * f[2];
        const V D3k = rx * rx + ry * ry + rz * rz;
        V D;
        T::Sqrt(V(D3k + a2), D);
        const auto isZero = D == 0.0;
        for (int l = 0; l < kW; ++l) zero = zero || isZero[l];
        SinCosLanes<V, B>(V(k * D), sn[g], cs[g]);
        inv[g] = 1.0 / D;
    }
    if (zero) return false;
    for (int i = 0; i < count; ++i) {
        cosTerm[i] = cs[i / kW][i % kW] * inv[i / kW][i % kW];
        sinTerm[i] = sn[i / kW][i % kW] * inv[i / kW][i % kW];
    }
    return true;
}

[[gnu::flatten]] bool FarBase(const FarIntervals& in, int begin, int end, const double* R, int K, double k) {
    return FarRule<BaseLanes, false>(in, begin, end, R, K, k);
}

[[gnu::flatten]] void CombineBase(const RowTerms& t, const RowConstants& c, int begin, int end) {
    Combine<BaseLanes, false>(t, c, begin, end);
}

[[gnu::flatten]] void CombineLibrary(const RowTerms& t, const RowConstants& c, int begin, int end) {
    Combine<BaseLanes, true>(t, c, begin, end);
}

[[gnu::flatten]] bool PointsBase(const double* e, const double* f, double a2, double k, const double* t, int count,
                                 double* cosTerm, double* sinTerm) {
    return Points<BaseLanes>(e, f, a2, k, t, count, cosTerm, sinTerm);
}

[[gnu::flatten]] bool FarLibrary(const FarIntervals& in, int begin, int end, const double* R, int K, double k) {
    return FarRule<BaseLanes, true>(in, begin, end, R, K, k);
}

#if KAVRO_X86_FILL

[[gnu::target("avx2"), gnu::flatten]] bool FarAvx2(const FarIntervals& in, int begin, int end, const double* R,
                                                    int K, double k) {
    return FarRule<Avx2Lanes, false>(in, begin, end, R, K, k);
}

[[gnu::target("avx512f"), gnu::flatten]] bool FarAvx512(const FarIntervals& in, int begin, int end,
                                                         const double* R, int K, double k) {
    return FarRule<Avx512Lanes, false>(in, begin, end, R, K, k);
}

[[gnu::target("avx2"), gnu::flatten]] void CombineAvx2(const RowTerms& t, const RowConstants& c, int begin,
                                                        int end) {
    Combine<Avx2Lanes, false>(t, c, begin, end);
}

[[gnu::target("avx512f"), gnu::flatten]] void CombineAvx512(const RowTerms& t, const RowConstants& c, int begin,
                                                             int end) {
    Combine<Avx512Lanes, false>(t, c, begin, end);
}

[[gnu::target("avx2"), gnu::flatten]] bool PointsAvx2(const double* e, const double* f, double a2, double k,
                                                        const double* t, int count, double* cosTerm, double* sinTerm) {
    return Points<Avx2Lanes>(e, f, a2, k, t, count, cosTerm, sinTerm);
}

[[gnu::target("avx512f"), gnu::flatten]] bool PointsAvx512(const double* e, const double* f, double a2, double k,
                                                             const double* t, int count, double* cosTerm,
                                                             double* sinTerm) {
    return Points<Avx512Lanes>(e, f, a2, k, t, count, cosTerm, sinTerm);
}

constexpr FillKernels kAvx512{"avx512", 8, &FarAvx512, &CombineAvx512, &PointsAvx512};
constexpr FillKernels kAvx2{"avx2", 4, &FarAvx2, &CombineAvx2, &PointsAvx2};

#endif

constexpr FillKernels kBase{"base", 2, &FarBase, &CombineBase, &PointsBase};
// The element-by-element fill takes its near intervals one point at a time
// with the library's sine and cosine: its `points` is never asked.
constexpr FillKernels kLibrary{"library", 2, &FarLibrary, &CombineLibrary, &PointsBase};

}  // namespace

std::vector<const FillKernels*> AvailableFillKernels() {
    std::vector<const FillKernels*> sets;
#if KAVRO_X86_FILL
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) sets.push_back(&kAvx512);
    if (__builtin_cpu_supports("avx2")) sets.push_back(&kAvx2);
#endif
    sets.push_back(&kBase);
    return sets;
}

namespace {

// The set that takes the far rule fastest on this processor. All sets give the
// same bits, so the choice changes only the time: wider lanes are not always
// faster (a processor with one 512-bit unit takes AVX2's two 256-bit ones as
// fast, and AVX-512 slows its clock).
const FillKernels& Fastest(const std::vector<const FillKernels*>& sets) {
    if (sets.size() == 1) return *sets.front();
    constexpr int kIntervals = 256;
    std::vector<double> v[9];
    for (std::vector<double>& a : v) a.assign(kIntervals + 2 * kMaxFillLanes, 0.0);
    for (int i = 0; i < kIntervals; ++i) {
        v[0][i] = 0.01 * i, v[1][i] = 1.0, v[2][i] = 0.5;
        v[3][i] = 0.01 * i + 0.025, v[4][i] = 1.0, v[5][i] = 0.5;
        v[6][i] = 1e-6, v[7][i] = 0.025, v[8][i] = 0.0625;
    }
    std::vector<double> re(v[0].size()), im(v[0].size());
    std::vector<uint64_t> far(v[0].size());
    const FarIntervals in{v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data(), v[5].data(),
                          v[6].data(), v[7].data(), v[8].data(), re.data(),   im.data(),   far.data()};
    const double R[3] = {-3.0, 0.2, 0.1};
    std::vector<double> best(sets.size(), 1e300);
    // Round by round, so that a busy moment of the machine falls on every set alike.
    for (int round = 0; round < 8; ++round)
        for (size_t k = 0; k < sets.size(); ++k) {
            const auto start = std::chrono::steady_clock::now();
            for (int rep = 0; rep < 4; ++rep) sets[k]->far(in, 0, kIntervals, R, 1, 6.283);
            best[k] = std::min(best[k], std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    return *sets[static_cast<size_t>(std::min_element(best.begin(), best.end()) - best.begin())];
}

}  // namespace

const FillKernels& BestFillKernels() {
    static const FillKernels& best = Fastest(AvailableFillKernels());
    return best;
}

const FillKernels& LibraryFillKernels() { return kLibrary; }

}  // namespace kavro
