// The impedance matrix: load impedances and wire losses, the fill from the
// kernel integrals with the ground image, and the factorisation by Gaussian
// elimination with partial pivoting.

#include "engine/engine.h"

#include "model/context.h"
#include "model/message_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace kavro {

namespace {

// Returns -1, 0 or +1, e.g. Sgn(-7) = -1; the fill uses it to take the orientation from the signed
// segment references in C1 and C2.
int Sgn(int v) { return (v > 0) - (v < 0); }

// Sums c[0] + c[1] g + ... + c[terms-1] g^(terms-1) term by term, e.g. c = {1, 2, 3}, terms 3, g 2
// gives 1 + 4 + 12 = 17; terms must not exceed the table's length.
double Poly(const double* c, int terms, double g) {
    double sum = c[0];
    for (int i = 1; i < terms; ++i) sum += c[i] * std::pow(g, static_cast<double>(i));
    return sum;
}

// Coefficient tables for PieceLossResistance: kP10 serves solid pieces with 10 <= g < 100, and kP1
// serves solid pieces with 1 <= g < 10.
constexpr double kP10[10] = {-2.12,         1.004767,      -0.07089785,   0.004119507,   -0.0001430243,
                             3.112024e-06,  -4.280139e-08, 3.612087e-10,  -1.706349e-12, 3.452932e-15};
constexpr double kP1[11] = {1.38401,    -1.388426,    2.087645,     -1.712435,     0.8488221,   -0.2589923,
                            0.05010682, -0.006182203, 0.0004721516, -2.036364e-05, 3.794671e-07};
// kT1 serves tubes with 1 <= g < 4, and kT03 serves tubes with 0.3 <= g < 1.
constexpr double kT1[8] = {-0.4772531, 5.851077, -9.276207, 7.476381, -3.116668, 0.7079749, -0.08326961, 0.003965883};
constexpr double kT03[8] = {0.376, 8.423095, -46.96111, 140.25, -242.5694, 243.75, -131.9444, 29.7619};

}  // namespace

// ---------------------------------------------------------------------------
// Loads

LoadImpedance LcLoadImpedance(double L, double C, double Q, double f) {
    const double pi = 4 * std::atan(1.0);
    // With f in MHz, w is in units of 1e6 rad/s, so w * L with L in uH is already in ohms. A
    // capacitance in pF needs the factor 1e-6 seen below.
    const double w = 2 * pi * f;
    LoadImpedance z;
    // The coil with its loss R is taken as one branch in parallel with C. That branch's admittance
    // (R - jXL)/(R^2 + XL^2) gets the capacitor's susceptance added, and the sum is inverted.
    if (L != 0 && C != 0) {
        const double XL = w * L;
        // Q = 0 means a lossless coil with R = 0.
        const double R = Q != 0 ? XL / Q : 0;
        const double B = w * C * 1e-6;
        const double m = R * R + XL * XL;
        const double G = R / m;
        const double Bt = B - XL / m;
        const double t = G * G + Bt * Bt;
        // t is zero only when G and Bt are both exactly zero, i.e. R = 0 and B = 1/XL exactly,
        // e.g. XL = 1 and B = 1.
        if (t != 0) {
            z.R = G / t;
            z.X = -Bt / t;
        } else {
            // An ideal tank at resonance: a large but finite open circuit.
            z.R = kOpenCircuitOhms;
            z.X = -kOpenCircuitOhms;
        }
    } else if (L != 0) {
        z.X = w * L;
        z.R = Q != 0 ? z.X / Q : 0;
    } else if (C != 0) {
        // Example: f = 1, C = 100 gives X = -1/(6.283 * 1e-4), about -1591.5 ohm. With Q = 100, R
        // = 15.9, made positive by the minus sign.
        z.X = -1 / (w * C * 1e-6);
        z.R = Q != 0 ? -z.X / Q : 0;
    } else {
        // R and X stay 0 here.
        z.ok = false;
    }
    return z;
}

LoadImpedance RationalLoadImpedance(const std::array<double, 12>& a, const std::array<double, 12>& b, int n,
                                    double f) {
    LoadImpedance z;
    if (n <= 0) {
        z.ok = false;
        return z;
    }
    const double pi = 4 * std::atan(1.0);
    // Here w is in rad/s. Even powers of s = jw give (-1)^m w^(2m), which is real, and odd powers
    // give j(-1)^m w^(2m+1). So even coefficients feed the real sums and odd ones the imaginary
    // sums.
    const double w = 2 * pi * f * 1e6;
    // Indices at or past n, or past 12, read as 0. With n = 3 the loop runs m = 0, 1 and index 3
    // contributes nothing.
    auto coef = [n](const std::array<double, 12>& c, int i) { return i < n && i < 12 ? c[i] : 0.0; };
    double Nr = 0, Ni = 0, Dr = 0, Di = 0;
    for (int m = 0; 2 * m < n; ++m) {
        const double sign = (m % 2 == 0) ? 1.0 : -1.0;
        const double even = std::pow(w, static_cast<double>(2 * m));
        const double odd = std::pow(w, static_cast<double>(2 * m + 1));
        Nr += coef(a, 2 * m) * sign * even;
        Ni += coef(a, 2 * m + 1) * sign * odd;
        Dr += coef(b, 2 * m) * sign * even;
        Di += coef(b, 2 * m + 1) * sign * odd;
    }
    const double den = Dr * Dr + Di * Di;
    if (den == 0) {
        z.ok = false;
        return z;
    }
    // The complex quotient N/D is computed as N * conj(D) / |D|^2. Example: a = {0, 1e-6}, b =
    // {1}, n = 2 at f = 1 gives Ni = 6.283, so R = 0 and X is about 6.283 ohm.
    z.R = (Nr * Dr + Ni * Di) / den;
    z.X = (Ni * Dr - Nr * Di) / den;
    return z;
}

double PieceLossResistance(int material, double D, double a, double f) {
    // !(a > 0) also returns 0 when a is NaN.
    if (material < 1 || material > 6 || !(a > 0)) return 0;
    static constexpr double kRho[3] = {1.8e-8, 2.8e-8, 9.4e-8};
    static constexpr double kMu[3] = {0.9999904, 1.000022, 150.0};
    const double pi = 4 * std::atan(1.0);
    // Materials 1-2 map to table entry 0, 3-4 to entry 1 and 5-6 to entry 2; odd numbers are solid
    // and even numbers are tubes.
    const int kind = (material - 1) / 2;
    const double rho = kRho[kind], mu = kMu[kind];
    const double q = std::sqrt(f * mu * 1e6 / (rho * 1e8));
    if (material % 2 == 1) {  // solid
        // R0 is the resistance of the full cross-section, pi a^2.
        const double R0 = D * rho / (pi * a * a);
        const double g = 28.1 * a * q;
        // The factor on R0 grows with g: linear from 100 up, polynomial pieces from 1 to 100, and
        // R0 itself below 1.
        if (g >= 100) return R0 * 0.3561 * g;
        if (g >= 10) return R0 * Poly(kP10, 10, g);
        if (g >= 1) return R0 * Poly(kP1, 11, g);
        return R0;
    }
    // tube, inner wall radius 0.9 a
    const double R0 = D * rho / (pi * a * a - pi * (0.9 * a) * (0.9 * a));
    const double g = a * 0.1985 * 10 * q;
    if (g >= 4) return R0 * g;
    if (g >= 1) return R0 * Poly(kT1, 8, g);
    if (g >= 0.3) return R0 * Poly(kT03, 8, g);
    return R0;
}

// ---------------------------------------------------------------------------
// Fill

// One pass (real structure K = +1 or image K = -1) of element (I, J).
// F8 comes back as the straight-wire class of the pair (0 in the image pass).
void Engine::fillElement(int I, int J, int K, double T5, double T6, double T7, int& F8) {
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& CA = s_.CA;
    const auto& CB = s_.CB;
    const auto& CG = s_.CG;
    const auto& S = s_.S;
    // Each pulse spans two segments. The absolute values index the segments, and the signs (F4,
    // F5) give their orientation relative to the pulse.
    const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
    const int J1 = std::abs(C1[J]), J2 = std::abs(C2[J]);
    const double F4 = Sgn(C1[J]), F5 = Sgn(C2[J]);
    double F6 = 1, F7 = 1;
    if (C1[J] == -C2[J]) {  // source pulse at a ground contact: its image is part of it
        F6 = F4;
        F7 = F5;
    }

    // Both pulses inside straight wires: 1 on the same wire, 2 for the same pulse.
    F8 = 0;
    // The class is set only in the real pass. The image pass always evaluates every integral.
    if (K == 1) {
        if (I1 == I2 && (CA[I1] + CB[I1] == 0 || C1[I] == C2[I]) && J1 == J2 &&
            (CA[J1] + CB[J1] == 0 || C1[J] == C2[J])) {
            if (J1 == I1) F8 = 1;
            if (J1 == I1 && I == J) F8 = 2;
        }
        // A copied value that happens to be exactly 0.0 is therefore computed and added again.
        if (re(I, J) != 0) return;  // already filled by symmetry
    }

    // Vector-potential term.
    double P1 = 2 * s_.W[I] + I - 1;
    double P2 = 2 * s_.W[J] + J - 1;
    double P3 = P2 + 0.5;
    int P4 = J2;
    // The first integral covers the half segment [P2, P2 + 1/2] on segment J2, and the second
    // covers [P2 - 1/2, P2] on J1.
    Psi t = psiVector(P1, P2, P3, P4, K);
    const double U1 = F5 * t.re, U2 = F5 * t.im;
    P3 = P2;
    P2 = P2 - 0.5;
    P4 = J1;
    // For the same pulse on a straight wire (F8 == 2), the second half integral is not taken: t
    // still holds the first one.
    if (F8 != 2) t = psiVector(P1, P2, P3, P4, K);
    const double V1 = F4 * t.re, V2 = F4 * t.im;
    double X3 = U1 * CA[J2] + V1 * CA[J1];
    double Y3 = U1 * CB[J2] + V1 * CB[J1];
    // The source directions are projected on the observation direction T5..T7. K flips the
    // vertical part for the image.
    double Z3 = (F7 * U1 * CG[J2] + F6 * V1 * CG[J1]) * K;
    const double D1 = s_.W2 * (X3 * T5 + Y3 * T6 + Z3 * T7);
    X3 = U2 * CA[J2] + V2 * CA[J1];
    Y3 = U2 * CB[J2] + V2 * CB[J1];
    Z3 = (F7 * U2 * CG[J2] + F6 * V2 * CG[J1]) * K;
    const double D2 = s_.W2 * (X3 * T5 + Y3 * T6 + Z3 * T7);

    // Scalar-potential term.
    P1 = P1 + 0.5;
    // The self term takes one scalar integral from midpoint p - 1/2 over the plus segment and
    // combines it with U1.
    if (F8 == 2) P1 = P1 - 1;
    P2 = P3;
    P3 = P3 + 1;
    P4 = J2;
    double U5, U6;
    if (F8 == 2) {
        t = psiScalar(P1, P2, P3, P4, K);
        U5 = (2 * t.re - 4 * U1 * F5) / S[J1];
        U6 = (2 * t.im - 4 * U2 * F5) / S[J1];
    } else {
        double U3, U4;
        if (F8 == 1) {
            // The whole segment from the two half segments of the vector term.
            U3 = F5 * U1 + t.re;
            U4 = F5 * U2 + t.im;
        } else {
            Psi u = psiScalar(P1, P2, P3, P4, K);
            U3 = u.re;
            U4 = u.im;
        }
        P1 = P1 - 1;
        t = psiScalar(P1, P2, P3, P4, K);
        // This is the difference of the plus segment's integral seen from midpoints p + 1/2 and p
        // - 1/2, divided by that segment's length.
        U5 = (t.re - U3) / S[J2];
        U6 = (t.im - U4) / S[J2];
        P1 = P1 + 1;
        P3 = P2;
        P2 = P2 - 1;
        P4 = J1;
        const Psi u78 = psiScalar(P1, P2, P3, P4, K);
        if (F8 == 0) {
            P1 = P1 - 1;
            t = psiScalar(P1, P2, P3, P4, K);
        } else {
            // On a straight wire, the integral from p - 1/2 over the minus segment is taken to be
            // U3/U4, the one from p + 1/2 over the plus segment.
            t = {U3, U4};
        }
        U5 = U5 + (u78.re - t.re) / S[J1];
        U6 = U6 + (u78.im - t.im) / S[J1];
    }

    // The image pass (K = -1) subtracts. Each pass rounds the sum to float, so the element holds
    // real and image parts together.
    re(I, J) = static_cast<float>(re(I, J) + K * (D1 + U5));
    im(I, J) = static_cast<float>(im(I, J) + K * (D2 + U6));
}

bool Engine::fillMatrix(CalcLog& log) {
    const int N = s_.N;
    const bool ground = s_.groundKind != 0;
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& S = s_.S;
    try {
        // The size is formed in size_t, since N * N overflows int above N = 46340.
        const size_t cells = static_cast<size_t>(N) * static_cast<size_t>(N);
        // A much smaller problem than an earlier one gives the memory back.
        if (s_.matRe.capacity() > 2 * cells + (1u << 16)) {
            ReleaseTable(s_.matRe);
            ReleaseTable(s_.matIm);
        }
        // Every element must start at zero, because a non-zero real part is what marks an element
        // as already copied.
        s_.matRe.assign(cells, 0.0f);
        s_.matIm.assign(cells, 0.0f);
        // The pivot table is 1-based and indexed 1..N.
        s_.pivot.assign(static_cast<size_t>(N) + 1, 0);
    } catch (const std::bad_alloc&) {
        ReleaseTable(s_.matRe);
        ReleaseTable(s_.matIm);
        return fail(log, FormatMessage("NOT ENOUGH MEMORY FOR THE MATRIX (%d PULSES)...", N));
    }
    // The flag is cleared once here and tested after every pair, so the first failing (I, J) is
    // the one reported.
    kernelFault_ = false;
    for (int I = 1; I <= N; ++I) {
        const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
        const double f4 = Sgn(C1[I]) * S[I1], f5 = Sgn(C2[I]) * S[I2];
        const double T5 = f4 * s_.CA[I1] + f5 * s_.CA[I2];
        const double T6 = f4 * s_.CB[I1] + f5 * s_.CB[I2];
        double T7 = f4 * s_.CG[I1] + f5 * s_.CG[I2];
        // For a ground-contact pulse, T7 drops the signs and uses S[I1] for both halves.
        if (C1[I] == -C2[I]) T7 = S[I1] * (s_.CG[I1] + s_.CG[I2]);
        for (int J = 1; J <= N; ++J) {
            setPulses(I, J);
            int F8 = 0;
            fillElement(I, J, +1, T5, T6, T7, F8);
            // Symmetry and shift copies of the real pass.
            if (J >= I && F8 != 0) {
                re(J, I) = re(I, J);
                im(J, I) = im(I, J);
                const int P = J + 1, Q = I + 1;
                const int J2 = std::abs(C2[J]);
                if (P <= N && C1[P] == C2[P] &&
                    (C2[P] == C2[J] || (C2[P] == -C2[J] && s_.CA[J2] + s_.CB[J2] == 0)) && Q <= N) {
                    re(P, Q) = re(I, J);
                    im(P, Q) = im(I, J);
                }
            }
            // Columns of ground-contact pulses get no image pass.
            if (ground && C1[J] != -C2[J]) {
                int unused = 0;
                fillElement(I, J, -1, T5, T6, T7, unused);
            }
            if (kernelFault_)
                return fail(log, FormatMessage("SOURCE POINT COINCIDES WITH OBSERVATION POINT (PULSES %d, %d)...", I, J));
        }
    }
    return true;
}

// Loads and wire losses on the diagonal.
void Engine::addLoads(CalcLog& log) {
    for (LoadEntry& e : s_.loads) {
        // A skip set below stays on the entry, so later fills skip that load too.
        if (e.skip) continue;
        double R = e.R, X = e.X;
        if (e.n > 0) {
            LoadImpedance z = RationalLoadImpedance(e.a, e.b, e.n, s_.frequency);
            if (!z.ok) {
                e.skip = true;
                log.AppendLog("LOAD SKIPPED: ZERO DENOMINATOR. (No.%d)", e.number);
                continue;
            }
            R = z.R;
            X = z.X;
        }
        const int P = e.pulse;
        // Contact pulses get twice the load. Both are scaled by 1/s_.M.
        const double F = (s_.C1[P] == -s_.C2[P] ? 2.0 : 1.0) / s_.M;
        // Loads go in as -j(R + jX) = X - jR. Example: R = 50, X = 10 adds 10F to the real part
        // and -50F to the imaginary part.
        re(P, P) = static_cast<float>(re(P, P) + F * X);
        im(P, P) = static_cast<float>(im(P, P) - F * R);
    }
}

// No infinity or NaN may enter the factorisation.
bool Engine::checkMatrixFinite(CalcLog& log) {
    const size_t cells = s_.matRe.size();
    for (size_t i = 0; i < cells; ++i)
        if (!std::isfinite(s_.matRe[i]) || !std::isfinite(s_.matIm[i])) {
            // Storage is row-major. With N = 10, i = 23 gives row 3, column 4.
            const int row = static_cast<int>(i / s_.N) + 1, col = static_cast<int>(i % s_.N) + 1;
            return fail(log, FormatMessage("MATRIX ELEMENT IS NOT FINITE (ROW %d, COLUMN %d)...", row, col));
        }
    return true;
}

// ---------------------------------------------------------------------------
// Factorisation

int FactorMatrix(float* re, float* im, int n, int* pivots) {
    auto at = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + (J - 1); };
    // This is an in-place LU: multipliers are stored below the diagonal and U on and above it.
    // pivots[K] holds the row swapped with K.
    for (int K = 1; K <= n - 1; ++K) {
        // Pivot: the largest |element|^2 in column K; ties go to the later row.
        int best = K;
        double bestValue = -1;
        for (int I = K; I <= n; ++I) {
            const double r = re[at(I, K)], i = im[at(I, K)];
            const double v = r * r + i * i;
            if (v >= bestValue) {
                bestValue = v;
                best = I;
            }
        }
        // A column that is zero from K down returns K. A return of 0 means success.
        if (bestValue == 0) return K;
        pivots[K] = best;
        // Whole rows are swapped, including earlier multipliers, so L follows the same permutation
        // that SolveFactored applies to the right side.
        if (best != K) {
            for (int J = 1; J <= n; ++J) {
                std::swap(re[at(K, J)], re[at(best, J)]);
                std::swap(im[at(K, J)], im[at(best, J)]);
            }
        }
        const double pr = re[at(K, K)], pi = im[at(K, K)];
        const double p2 = pr * pr + pi * pi;
        const float* rowKr = re + at(K, 1);
        const float* rowKi = im + at(K, 1);
        for (int I = K + 1; I <= n; ++I) {
            float* rowIr = re + at(I, 1);
            float* rowIi = im + at(I, 1);
            const double ar = rowIr[K - 1], ai = rowIi[K - 1];
            // The multiplier a/p is computed as a * conj(p) / |p|^2.
            const double mr = (ar * pr + ai * pi) / p2;
            const double mi = (ai * pr - ar * pi) / p2;
            rowIr[K - 1] = static_cast<float>(mr);
            rowIi[K - 1] = static_cast<float>(mi);
            if (mr == 0 && mi == 0) continue;
            for (int J = K + 1; J <= n; ++J) {
                const double br = rowKr[J - 1], bi = rowKi[J - 1];
                rowIr[J - 1] = static_cast<float>(rowIr[J - 1] - (mr * br - mi * bi));
                rowIi[J - 1] = static_cast<float>(rowIi[J - 1] - (mr * bi + mi * br));
            }
        }
    }
    // The loop stops at n - 1, so the last pivot is checked only here.
    if (n >= 1 && re[at(n, n)] == 0 && im[at(n, n)] == 0) return n;
    return 0;
}

void SolveFactored(const float* re, const float* im, int n, const int* pivots, double* xr, double* xi) {
    auto at = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + (J - 1); };
    // xr and xi are 1-based with entries 1..n. The swaps are replayed in the order they were made.
    for (int K = 1; K <= n - 1; ++K) {
        const int P = pivots[K];
        if (P != K) {
            std::swap(xr[K], xr[P]);
            std::swap(xi[K], xi[P]);
        }
    }
    // Forward substitution uses the unit lower triangle.
    for (int I = 2; I <= n; ++I) {
        double sr = 0, si = 0;
        for (int J = 1; J <= I - 1; ++J) {
            const double ar = re[at(I, J)], ai = im[at(I, J)];
            sr += ar * xr[J] - ai * xi[J];
            si += ar * xi[J] + ai * xr[J];
        }
        xr[I] -= sr;
        xi[I] -= si;
    }
    // Back substitution divides by each diagonal element through its conjugate.
    for (int I = n; I >= 1; --I) {
        double sr = xr[I], si = xi[I];
        for (int J = I + 1; J <= n; ++J) {
            const double ar = re[at(I, J)], ai = im[at(I, J)];
            sr -= ar * xr[J] - ai * xi[J];
            si -= ar * xi[J] + ai * xr[J];
        }
        const double dr = re[at(I, I)], di = im[at(I, I)];
        const double d2 = dr * dr + di * di;
        xr[I] = (sr * dr + si * di) / d2;
        xi[I] = (si * dr - sr * di) / d2;
    }
}

bool Engine::fill(CalcLog& log) {
    s_.solved = false;
    // The reference fill is paired with the plain factorisation, and the fast fill with the
    // blocked one. Loads are added after all copies, so no copy carries them.
    if (!(reference_ ? fillMatrix(log) : fillMatrixFast(log))) return false;
    addLoads(log);
    return checkMatrixFinite(log);
}

bool Engine::factor(CalcLog& log) {
    s_.solved = false;
    const int step = reference_ ? FactorMatrix(s_.matRe.data(), s_.matIm.data(), s_.N, s_.pivot.data())
                                : FactorMatrixBlocked(s_.matRe.data(), s_.matIm.data(), s_.N, s_.pivot.data(), pool());
    if (step != 0) return fail(log, FormatMessage("ZERO PIVOT IN MATRIX (ROW %d)...", step));
    return true;
}

bool Engine::fillAndFactor(CalcLog& log) {
    log.AppendLog("FILL MATRIX...");
    if (!fill(log)) return false;
    log.AppendLog("FACTOR MATRIX...");
    return factor(log);
}

void Engine::setThreads(int threads) {
    // A negative request becomes 0, which threads() reads as the hardware count. A pool of the
    // wrong size is dropped, and pool() rebuilds it on demand.
    threadSetting_ = std::max(0, threads);
    if (pool_ && pool_->threads() != this->threads()) pool_.reset();
}

int Engine::threads() const { return threadSetting_ > 0 ? threadSetting_ : WorkerPool::hardwareThreads(); }

void Engine::forEachTask(bool parallel, int count, const std::function<void(int, int)>& body) {
    if (parallel && threads() > 1) {
        pool().forEach(count, body);
    } else {
        // The serial path runs the tasks in order and passes worker 0 to each.
        for (int task = 0; task < count; ++task) body(task, 0);
    }
}

WorkerPool& Engine::pool() {
    // The pool is created lazily and recreated whenever its size no longer matches threads().
    if (!pool_ || pool_->threads() != threads()) pool_ = std::make_unique<WorkerPool>(threads());
    return *pool_;
}

size_t Engine::matrixBytes() const {
    // Capacity is counted, not size, so memory kept from a larger earlier matrix shows up here.
    return (s_.matRe.capacity() + s_.matIm.capacity()) * sizeof(float);
}

}  // namespace kavro
