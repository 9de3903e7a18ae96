// Loads and wire losses: the impedance of an LC, R+jX or rational load and
// the skin-effect resistance of the wire material, the load table of a
// segmentation (user loads, then one loss load per wire), and the loads on the
// diagonal of the filled matrix.

#include "engine/loads.h"

#include "engine/engine.h"

#include "model/antenna.h"
#include "model/combined.h"
#include "model/context.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Sums c[0] + c[1] g + ... + c[terms-1] g^(terms-1), taking each power from std::pow rather than
// Horner's scheme; `terms` must not exceed the table's length.
double Poly(const double* c, int terms, double g) {
    double sum = c[0];
    for (int i = 1; i < terms; ++i) sum += c[i] * std::pow(g, static_cast<double>(i));
    return sum;
}

constexpr double kP10[10] = {-2.12,         1.004767,      -0.07089785,   0.004119507,   -0.0001430243,
                             3.112024e-06,  -4.280139e-08, 3.612087e-10,  -1.706349e-12, 3.452932e-15};
constexpr double kP1[11] = {1.38401,    -1.388426,    2.087645,     -1.712435,     0.8488221,   -0.2589923,
                            0.05010682, -0.006182203, 0.0004721516, -2.036364e-05, 3.794671e-07};
constexpr double kT1[8] = {-0.4772531, 5.851077, -9.276207, 7.476381, -3.116668, 0.7079749, -0.08326961, 0.003965883};
constexpr double kT03[8] = {0.376, 8.423095, -46.96111, 140.25, -242.5694, 243.75, -131.9444, 29.7619};

}  // namespace

// L = C = 0 returns ok = false with R = X = 0; a zero Q means no series resistance. C is scaled by
// 1e-6 wherever it enters the reactance.
LoadImpedance LcLoadImpedance(double L, double C, double Q, double f) {
    const double pi = 4 * std::atan(1.0);
    const double w = 2 * pi * f;
    LoadImpedance z;
    // Both nonzero: the capacitor's admittance jB in parallel with R + jXL, whose admittance is G
    // - j XL/m. The total admittance G + j Bt is inverted as (G - j Bt) / t.
    if (L != 0 && C != 0) {
        const double XL = w * L;
        const double R = Q != 0 ? XL / Q : 0;
        const double B = w * C * 1e-6;
        const double m = R * R + XL * XL;
        const double G = R / m;
        const double Bt = B - XL / m;
        const double t = G * G + Bt * Bt;
        // t is |Y|^2, zero only when R = 0 (so G = 0) and B equals 1/XL exactly.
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
        z.X = -1 / (w * C * 1e-6);
        // X is negative here, so -X/Q keeps the resistance positive for a positive Q.
        z.R = Q != 0 ? -z.X / Q : 0;
    } else {
        z.ok = false;
    }
    return z;
}

// Evaluates N(jw) / D(jw) with a[i], b[i] the coefficients of the i-th power. Since (jw)^(2m) =
// (-1)^m w^(2m) and (jw)^(2m+1) = j (-1)^m w^(2m+1), even terms go to the real part and odd terms
// to the imaginary part.
LoadImpedance RationalLoadImpedance(const std::array<double, 12>& a, const std::array<double, 12>& b, int n,
                                    double f) {
    LoadImpedance z;
    if (n <= 0) {
        z.ok = false;
        return z;
    }
    const double pi = 4 * std::atan(1.0);
    const double w = 2 * pi * f * 1e6;
    // Coefficients at index n or beyond count as zero. For n = 3 the loop runs m = 0 and 1, and
    // index 3 reads as 0.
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
    // N / D formed as N times conj(D) over |D|^2.
    z.R = (Nr * Dr + Ni * Di) / den;
    z.X = (Ni * Dr - Nr * Di) / den;
    return z;
}

double PieceLossResistance(int material, double D, double a, double f) {
    // Also returns 0 for a NaN or nonpositive radius, because !(a > 0) catches both.
    if (material < 1 || material > 6 || !(a > 0)) return 0;
    static constexpr double kRho[3] = {1.8e-8, 2.8e-8, 9.4e-8};
    static constexpr double kMu[3] = {0.9999904, 1.000022, 150.0};
    const double pi = 4 * std::atan(1.0);
    // Materials pair up: 1-2 take table entry 0, 3-4 entry 1, 5-6 entry 2. The odd member of each
    // pair is solid and the even one a tube; for example, 4 gives kind 1, tube.
    const int kind = (material - 1) / 2;
    const double rho = kRho[kind], mu = kMu[kind];
    const double q = std::sqrt(f * mu * 1e6 / (rho * 1e8));
    if (material % 2 == 1) {  // solid
        // R0 is length D times rho over the full cross-section pi a^2. Above g = 1 it is
        // multiplied by a factor fitted per band of g.
        const double R0 = D * rho / (pi * a * a);
        const double g = 28.1 * a * q;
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

// Segmentation step 11: the load table (user loads, then one loss load per wire).
bool Engine::buildLoads(AntennaDescription& d, const GroundSettings& g) {
    CalcLog& log = *log_;
    const double f = s_.frequency;
    // Skipped loads are still pushed, so e.number and each entry's place in the table match the
    // input order.
    s_.loads.clear();
    auto skip = [&](LoadEntry& e, const char* why) {
        e.skip = true;
        log.AppendLog("LOAD SKIPPED: %s. (No.%d)", why, e.number);
    };
    if (d.loadsEnabled) {
        for (int i = 0; i < d.loadCount && i < kMaxLoads; ++i) {
            const Load& load = d.loads[i];
            LoadEntry e;
            e.number = i + 1;
            e.pulse = load.pulse;
            // Pulse 0 passes both checks here; it is caught below as "NOT ON A PULSE" unless the
            // entry is already skipped.
            if (e.pulse > s_.N) return failLine("PULSE NUMBER EXCEEDS NUMBER OF PULSES...");
            if (e.pulse < 0) return failLine("PULSE NUMBER IS LESS THAN 1...");
            switch (load.type) {
                case kLoadLC: {
                    LoadImpedance z = LcLoadImpedance(load.A[0], load.B[0], load.A[1], f);
                    e.R = z.R;
                    e.X = z.X;
                    if (!z.ok) skip(e, "L = C = 0");
                    break;
                }
                case kLoadRX:
                    e.R = load.A[0];
                    e.X = load.B[0];
                    break;
                case kLoadS:
                    e.n = std::clamp(load.pairCount, 0, kMaxPairs);
                    for (int k = 0; k < e.n; ++k) {
                        // An empty slot is no coefficient.
                        e.a[k] = IsEmpty(load.A[k]) ? 0.0 : load.A[k];
                        e.b[k] = IsEmpty(load.B[k]) ? 0.0 : load.B[k];
                    }
                    if (e.n == 0) skip(e, "NO COEFFICIENTS");
                    break;
                default:
                    skip(e, "UNKNOWN TYPE");
                    break;
            }
            if (!e.skip && e.pulse == 0) skip(e, "NOT ON A PULSE");
            s_.loads.push_back(e);
        }
    }
    // Loss loads follow the user loads, so their numbers continue after them.
    if (g.material >= 1 && g.material <= 6) {
        for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
            const Wire& w = d.wires[i];
            // A zero radius adds no loss load. A negative radius is looked up as a combined wire;
            // if no entry matches, the load keeps R = 0 but is still pushed.
            if (w.R == 0) continue;
            LoadEntry e;
            e.number = static_cast<int>(s_.loads.size()) + 1;
            // The pulse at the wire's middle by integer division: firstPulse 5 and pulseCount 4
            // give pulse 7.
            e.pulse = w.firstPulse + w.pulseCount / 2;
            const Vec3 a = End1(w), b = End2(w);
            double R = 0;
            if (w.R > 0) {
                R = PieceLossResistance(g.material, Length(a, b), w.R, f);
            } else if (const CombinedWire* entry = FindCombined(d, w.R)) {
                for (const WirePiece& p : SplitCombined(a, b, w.Seg, *entry, s_.lambda, d.DM2))
                    R += PieceLossResistance(g.material, Length(p.end1, p.end2), p.radius, f);
            }
            e.R = R;
            e.X = 0;
            if (e.pulse == 0) skip(e, "NOT ON A PULSE");
            s_.loads.push_back(e);
        }
    }
    return true;
}

void Engine::addLoads(CalcLog& log) {
    for (LoadEntry& e : s_.loads) {
        if (e.skip) continue;
        double R = e.R, X = e.X;
        // Rational loads are evaluated here at the current frequency. A zero denominator sets
        // e.skip for good, so later calls pass over that load silently.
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
        // The load is added to the diagonal scaled by 1/M, doubled when C1[P] == -C2[P]. X goes to
        // the real part and -R to the imaginary part, and both are rounded to float on storing.
        const double F = (s_.C1[P] == -s_.C2[P] ? 2.0 : 1.0) / s_.M;
        re(P, P) = static_cast<float>(re(P, P) + F * X);
        im(P, P) = static_cast<float>(im(P, P) - F * R);
        if (!std::isfinite(re(P, P)) || !std::isfinite(im(P, P))) noteNonFinite(P, P);
    }
}

}  // namespace kavro
