// Kernel integrals: psi, the integral of exp(-jkR)/R over a straight source
// interval seen from an observation point, by 2-, 4- or 8-point Gauss-Legendre
// quadrature chosen by distance, with the exact thick-wire kernel (complete
// elliptic integral) close to the observation point on touching wires.

#include "engine/engine.h"
#include "engine/fast_math.h"

#include <cmath>

namespace kavro {

namespace {

// Gauss-Legendre pairs (abscissa about the middle of [0, 1], weight), 1-based:
// 1-2 the 2-point rule, 3-6 the 4-point rule, 7-14 the 8-point rule.
constexpr double kQ[15] = {0,           0.288675135, 0.5,         0.430568156, 0.173927423,
                           0.169990522, 0.326072577, 0.480144928, 0.050614268, 0.398333239,
                           0.111190517, 0.262766205, 0.156853323, 0.091717321, 0.181341892};

// Polynomial approximation of the complete elliptic integral of the first kind
// (a0..a4, then b0..b4).
constexpr double kC[10] = {1.38629436112, 0.09666344259, 0.03590092383, 0.03742563713, 0.01451196212,
                           0.5,           0.12498593597, 0.06880248576, 0.03328355346, 0.00441787012};

// A real point index: break point P when whole, else the midpoint of floor(P) and floor(P) + 1.
inline Vec3 RealPoint(const EngineState& s_, double P) {
    int p = static_cast<int>(std::floor(P));
    if (P == p) return {s_.X[p], s_.Y[p], s_.Z[p]};
    return {(s_.X[p] + s_.X[p + 1]) / 2, (s_.Y[p] + s_.Y[p + 1]) / 2, (s_.Z[p] + s_.Z[p + 1]) / 2};
}

// Wires touch when they share a junction label; a wire touches itself.
inline bool WiresTouch(const EngineState& s_, int w1, int w2) {
    return w1 == w2 || s_.J1[w1] == s_.J1[w2] || s_.J1[w1] == s_.J2[w2] || s_.J2[w1] == s_.J1[w2] ||
           s_.J2[w1] == s_.J2[w2];
}

// A source interval seen from the observation point: its ends relative to the
// point (image z mirrored by K) and their squared distances.
struct Interval {
    double X2, Y2, Z2, V1, V2, V3;
    double s2, s3;
};

inline Interval IntervalFrom(const EngineState& s_, const Vec3& R1, double P2, double P3, int K) {
    const Vec3 a = RealPoint(s_, P2), b = RealPoint(s_, P3);
    Interval v;
    v.X2 = a[0] - R1[0], v.Y2 = a[1] - R1[1], v.Z2 = K * a[2] - R1[2];
    v.V1 = b[0] - R1[0], v.V2 = b[1] - R1[1], v.V3 = K * b[2] - R1[2];
    v.s2 = v.X2 * v.X2 + v.Y2 * v.Y2 + v.Z2 * v.Z2;
    v.s3 = v.V1 * v.V1 + v.V2 * v.V2 + v.V3 * v.V3;
    return v;
}

// Most intervals are far: one end alone more than ten segment lengths away
// already means T > 10, the two-point rule and no exact kernel, so the
// distances of the ends are not needed.
inline bool FarInterval(const Interval& v, double Sw) {
    const double far = 10.000001 * Sw;
    return v.s2 > far * far || v.s3 > far * far;
}

// Each value of `x` in two neighbouring lanes, built from registers (lane by
// lane stores into a vector would stall on reading it back). Results by
// reference: a 256-bit vector returned by value would change the calling
// convention with the instruction set.
inline void Lanes(const double (&x)[1], Double2& v) { v = Double2{x[0], x[0]}; }
inline void Lanes(const double (&x)[2], Double4& v) { v = Double4{x[0], x[0], x[1], x[1]}; }
inline void RuleParameters(Double2& t) { t = Double2{kQ[1] + 0.5, 0.5 - kQ[1]}; }
inline void RuleParameters(Double4& t) { t = Double4{kQ[1] + 0.5, 0.5 - kQ[1], kQ[1] + 0.5, 0.5 - kQ[1]}; }

// The two-point rule over far intervals, `kCount` of them (one or two) side
// by side, two lanes each. Every lane takes the arithmetic of the
// one-point-at-a-time loop of PsiIntegral (the same operations in the same
// order), so the values are those of evaluating the points one by one.
template <int kCount, typename V, typename B>
__attribute__((always_inline)) inline void FarPsi(const EngineState& s_, const Interval* iv, const double* length,
                                                  const int* P4, int K, Psi* out) {
    double ex[kCount], ey[kCount], ez[kCount], fx[kCount], fy[kCount], fz[kCount], thick[kCount];
    for (int i = 0; i < kCount; ++i) {
        const Interval& v = iv[i];
        const double A = s_.A[P4[i]];
        if (K < 0) {
            ex[i] = v.V1, ey[i] = v.V2, ez[i] = v.V3;
            fx[i] = v.X2 - v.V1, fy[i] = v.Y2 - v.V2, fz[i] = v.Z2 - v.V3;
        } else {
            ex[i] = v.X2, ey[i] = v.Y2, ez[i] = v.Z2;
            fx[i] = v.V1 - v.X2, fy[i] = v.V2 - v.Y2, fz[i] = v.V3 - v.Z2;
        }
        // Adding +0 to a sum of squares leaves it unchanged: the thin-wire
        // kernel of the loop.
        thick[i] = A > s_.SRM ? A * A : 0.0;
    }
    V t, bx, by, bz, dx, dy, dz, a2;
    RuleParameters(t);
    Lanes(ex, bx), Lanes(ey, by), Lanes(ez, bz);
    Lanes(fx, dx), Lanes(fy, dy), Lanes(fz, dz), Lanes(thick, a2);
    const V rx = bx + t * dx, ry = by + t * dy, rz = bz + t * dz;
    V D;
    SqrtLanes(V(rx * rx + ry * ry + rz * rz + a2), D);
    V sn, cs;
    SinCosLanes<V, B>(V(s_.k * D), sn, cs);
    const V invD = 1.0 / D;
    const V re = cs * invD, im = sn * invD;
    for (int i = 0; i < kCount; ++i) {
        // The sums in the loop's order, starting from zero.
        const double T3 = (0.0 + re[2 * i]) + re[2 * i + 1];
        const double T4 = (0.0 - im[2 * i]) - im[2 * i + 1];
        const double S4 = length[i] * s_.S[P4[i]];
        out[i] = {S4 * (kQ[2] * T3), S4 * (kQ[2] * T4)};
    }
}

#if defined(__x86_64__)
// Two far intervals in four lanes of one AVX2 register. The lanes compute
// what the two-lane code computes (no fused multiply-add is enabled here), so
// the values do not depend on whether the processor has AVX2; the rest of the
// program never needs it.
__attribute__((target("avx2"))) void FarPsiPairAvx2(const EngineState& s_, const Interval* iv, const double* length,
                                                    const int* P4, int K, Psi* out) {
    FarPsi<2, Double4, Bits4>(s_, iv, length, P4, K, out);
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The integral itself. It reads the engine state only, so the matrix fill may
// call it from several threads at once; what it observed goes into `probe`.
// kFastTrig takes sine and cosine from SinCos (the fast fill), otherwise from
// the library (the literal fill, the tests, the near field).
template <bool kFastTrig>
Psi PsiIntegral(const EngineState& s_, const Vec3& R1, double P2, double P3, int P4, int K, int F5,
                int obsWire, int srcWire, PsiProbe& probe) {
    const double A = s_.A[P4];
    const double Sw = s_.S[P4];
    const double k = s_.k;
    const double pi = s_.pi;
    probe.points = 0;

    const Interval iv = IntervalFrom(s_, R1, P2, P3, K);
    const double X2 = iv.X2, Y2 = iv.Y2, Z2 = iv.Z2, V1 = iv.V1, V2 = iv.V2, V3 = iv.V3;
    const double s2 = iv.s2, s3 = iv.s3;
    if constexpr (kFastTrig) {
        if (FarInterval(iv, Sw)) {
            const double length = P3 - P2;
            Psi psi;
            FarPsi<1, Double2, Bits2>(s_, &iv, &length, &P4, K, &psi);
            probe.points = 2;
            probe.path = PsiPath::Quadrature;
            return psi;
        }
    }
    const double D0 = s2 > 0 ? std::sqrt(s2) : 0;
    const double D3 = s3 > 0 ? std::sqrt(s3) : 0;
    const double A2 = A * A;
    const double S4 = (P3 - P2) * Sw;

    double T1 = 0, T2 = 0, I6 = 0, F2 = 1;
    int L = 7;
    const double T = (D0 + D3) / Sw;

    const bool exact = T <= 1.1 && F5 != -1 && WiresTouch(s_, obsWire, srcWire);
    if (exact && A <= s_.SRM) {
        probe.path = PsiPath::ThinWireExact;
        if (F5 != 1) return {std::log(Sw / A), -k * Sw / 2};
        return {2 * std::log(Sw / A), -k * Sw};
    }
    probe.path = exact ? PsiPath::ThickWireExact : PsiPath::Quadrature;
    if (exact) {
        F2 = 2 * (P3 - P2);
        I6 = (1 - std::log(S4 / F2 / 8 / A)) / pi / A;
    } else {
        if (T > 6) L = 3;
        if (T > 10) L = 1;
    }

    double T3 = 0, T4 = 0;
    // Kernel at parameter t along the source interval.
    auto kernel = [&](double t) {
        double rx, ry, rz;
        if (K < 0) {
            rx = V1 + t * (X2 - V1);
            ry = V2 + t * (Y2 - V2);
            rz = V3 + t * (Z2 - V3);
        } else {
            rx = X2 + t * (V1 - X2);
            ry = Y2 + t * (V2 - Y2);
            rz = Z2 + t * (V3 - Z2);
        }
        const double D3k = rx * rx + ry * ry + rz * rz;
        ++probe.points;
        double D;
        if (A > s_.SRM) {
            D = D3k + A2;
            if (D > 0) D = std::sqrt(D);
            if (I6 != 0) {
                if (D3k == 0) {  // the elliptic term has no value on the axis point itself
                    probe.fault = true;
                    return;
                }
                const double B = D3k / (D3k + 4 * A2);
                const double W0 = kC[0] + B * (kC[1] + B * (kC[2] + B * (kC[3] + B * kC[4])));
                const double W1 = kC[5] + B * (kC[6] + B * (kC[7] + B * (kC[8] + B * kC[9])));
                const double V0 = (W0 - W1 * std::log(B)) * std::sqrt(1 - B);
                T3 = T3 + (V0 + std::log(D3k / (64 * A2)) / 2) / pi / A - 1 / D;
            }
        } else {
            D = std::sqrt(D3k);
            if (D == 0) {  // source point on the observation point: 1/R has no value
                probe.fault = true;
                return;
            }
        }
        if constexpr (kFastTrig) {
            double sn, cs;
            SinCos(k * D, sn, cs);
            const double invD = 1 / D;
            T3 = T3 + cs * invD;
            T4 = T4 - sn * invD;
        } else {
            T3 = T3 + std::cos(k * D) / D;
            T4 = T4 - std::sin(k * D) / D;
        }
    };

    const int I5 = 2 * L;
    do {
        T3 = 0;
        T4 = 0;
        kernel((kQ[L] + 0.5) / F2);
        kernel((0.5 - kQ[L]) / F2);
        L = L + 1;
        T1 = T1 + kQ[L] * T3;
        T2 = T2 + kQ[L] * T4;
        L = L + 1;
    } while (L < I5);

    return {S4 * (T1 + I6), S4 * T2};
}

}  // namespace

Psi Engine::psiVector(double P1, double P2, double P3, int P4, int K) {
    // Self term of a thin wire: the half segment from the pulse centre.
    if (K == 1 && s_.A[P4] < s_.SRM && obsPulse_ == srcPulse_ && P3 == P2 + 0.5) {
        lastKernelPoints_ = 0;
        lastPsiPath_ = PsiPath::SelfTerm;
        return {std::log(s_.S[P4] / s_.A[P4]), -s_.k * s_.S[P4] / 2};
    }
    int p = static_cast<int>(P1);
    return psiCore({s_.X[p], s_.Y[p], s_.Z[p]}, P2, P3, P4, K, 0);
}

Psi Engine::psiScalar(double P1, double P2, double P3, int P4, int K) {
    // Self term of a thin wire: a whole segment seen from its own middle.
    if (K == 1 && s_.A[P4] <= s_.SRM && P3 == P2 + 1 && P1 == (P2 + P3) / 2) {
        lastKernelPoints_ = 0;
        lastPsiPath_ = PsiPath::SelfTerm;
        return {2 * std::log(s_.S[P4] / s_.A[P4]), -s_.k * s_.S[P4]};
    }
    int p = static_cast<int>(std::floor(P1));
    Vec3 R1{(s_.X[p] + s_.X[p + 1]) / 2, (s_.Y[p] + s_.Y[p + 1]) / 2, (s_.Z[p] + s_.Z[p + 1]) / 2};
    return psiCore(R1, P2, P3, P4, K, 1);
}

Psi Engine::psiAt(const Vec3& R1, double P2, double P3, int P4, int K, int F5) {
    return psiCore(R1, P2, P3, P4, K, F5);
}

Psi Engine::psiCore(const Vec3& R1, double P2, double P3, int P4, int K, int F5) {
    // The pulses set by setPulses may belong to an earlier, larger segmentation.
    auto wireOf = [this](int pulse) {
        return pulse >= 0 && static_cast<size_t>(pulse) < s_.W.size() ? s_.W[static_cast<size_t>(pulse)] : 0;
    };
    PsiProbe probe;
    const Psi psi = psiEval(R1, P2, P3, P4, K, F5, wireOf(obsPulse_), wireOf(srcPulse_), probe);
    lastKernelPoints_ = probe.points;
    lastPsiPath_ = probe.path;
    if (probe.fault) kernelFault_ = true;
    return psi;
}

Psi Engine::psiEval(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire,
                    int srcWire, PsiProbe& probe) const {
    return PsiIntegral<false>(s_, R1, P2, P3, P4, K, F5, obsWire, srcWire, probe);
}

Psi Engine::psiEvalFast(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire,
                        int srcWire, PsiProbe& probe) const {
    return PsiIntegral<true>(s_, R1, P2, P3, P4, K, F5, obsWire, srcWire, probe);
}

void Engine::psiEvalFastPair(const Vec3& R1, const double (&P2)[2], const double (&P3)[2],
                             const int (&P4)[2], int K, int obsWire, int srcWire, PsiProbe& probe,
                             Psi (&out)[2]) const {
    const Interval iv[2] = {IntervalFrom(s_, R1, P2[0], P3[0], K), IntervalFrom(s_, R1, P2[1], P3[1], K)};
#if defined(__x86_64__)
    if (HasAvx2() && FarInterval(iv[0], s_.S[P4[0]]) && FarInterval(iv[1], s_.S[P4[1]])) {
        const double length[2] = {P3[0] - P2[0], P3[1] - P2[1]};
        FarPsiPairAvx2(s_, iv, length, P4, K, out);
        probe.points = 2;
        probe.path = PsiPath::Quadrature;
        return;
    }
#endif
    for (int i = 0; i < 2; ++i) {
        if (FarInterval(iv[i], s_.S[P4[i]])) {
            const double length = P3[i] - P2[i];
            FarPsi<1, Double2, Bits2>(s_, &iv[i], &length, &P4[i], K, &out[i]);
            probe.points = 2;
            probe.path = PsiPath::Quadrature;
        } else {
            out[i] = PsiIntegral<true>(s_, R1, P2[i], P3[i], P4[i], K, 0, obsWire, srcWire, probe);
        }
    }
}

}  // namespace kavro
