// Far field: the vector potential of the pulse currents in one direction, over
// free space, a perfect ground (mirror image) or a real ground (the image
// weighted by the reflection coefficients of the zone under the reflection
// point, with an optional radial screen), turned into vertical, horizontal and
// total gain in dBi.

#include "engine/engine.h"

#include "model/context.h"
#include "model/message_format.h"

#include <cmath>
#include <complex>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kavro {

namespace {

using Complex = std::complex<double>;

// Principal square root, computed the way the ground formulas were fitted.
Complex Root(Complex z) {
    const double a = z.real(), b = z.imag();
    const double c = std::sqrt(a * a + b * b);
    const double e = std::sqrt((c + std::fabs(a)) / 2);
    if (e == 0) return Complex(0, 0);
    const double d = std::fabs(b) / (2 * e);
    Complex r = a >= 0 ? Complex(e, d) : Complex(d, e);
    if (b < 0) r = std::conj(r);
    return r;
}

// A reflection coefficient num / den; an exactly zero denominator only occurs
// where the ground matches free space at grazing incidence, whose limit is no
// reflection.
Complex Ratio(Complex num, Complex den) {
    if (den == Complex(0, 0)) return Complex(0, 0);
    return num / den;
}

// Directions times pulses below which a sweep stays on the calling thread:
// waking the workers costs more than it saves.
constexpr double kParallelFieldWork = 30000;

// 10 log10 P as the gains have always been written: 4.343 ln P.
double GainOf(double P) { return P > 1e-30 ? 4.343 * std::log(P) : -999.0; }

}  // namespace

bool Engine::prepareFarField(CalcLog& log) {
    if (s_.Pin == 0) return fail(log, "ZERO INPUT POWER: NO FIELD CAN BE COMPUTED....");
    if (!(s_.Pin > 0)) return fail(log, "NEGATIVE INPUT POWER: NO FIELD CAN BE COMPUTED....");
    EngineMedia& m = s_.media;
    if (s_.groundKind != 0) {
        for (int i = 1; i <= m.count; ++i) {
            if (m.permittivity[i] == 0 && m.conductivity[i] == 0)
                return fail(log, FormatMessage("GROUND MEDIUM %d HAS ZERO PERMITTIVITY AND CONDUCTIVITY....", i));
            const Complex eps(m.permittivity[i], -m.conductivity[i] / (2 * s_.pi * s_.frequency * 8.85e-6));
            m.surfaceImpedance[i] = 1.0 / Root(eps);
            if (!std::isfinite(m.surfaceImpedance[i].real()) || !std::isfinite(m.surfaceImpedance[i].imag()))
                return fail(log, FormatMessage("GROUND MEDIUM %d CANNOT BE EVALUATED....", i));
        }
        if (m.count > 0 && m.radialCount > 0 && !(m.radialRadius > 0))
            return fail(log, "RADIAL WIRE RADIUS IS NOT ABOVE 0....");
    }
    return true;
}

FieldGains Engine::gainsAt(double theta, double phi) const {
    const double th = theta * s_.degree, ph = phi * s_.degree;
    // The direction's trigonometry, once for all pulses.
    const double st = std::sin(th), ct = std::cos(th);
    const double sp = std::sin(ph), cp = std::cos(ph);
    const double k = s_.k;
    const EngineMedia& m = s_.media;
    const bool ground = s_.groundKind != 0;
    const bool realGround = ground && m.count > 0;

    Complex Ax(0, 0), Ay(0, 0), Az(0, 0);
    for (int K = 1; K >= (ground ? -1 : 1); K -= 2) {
        for (int j = 1; j <= s_.N; ++j) {
            const int c1 = s_.C1[j], c2 = s_.C2[j];
            const bool contact = c1 == -c2;  // a pulse at a ground contact holds its own image
            if (K == -1 && contact) continue;
            const int p = 2 * s_.W[j] + j - 1;
            const double X = s_.X[p], Y = s_.Y[p], Z = s_.Z[p];
            const Complex I(s_.curRe[j], s_.curIm[j]);

            if (K == 1 || !realGround) {
                const double psi = k * (X * st * cp + Y * st * sp + K * Z * ct);
                const Complex e = I * Complex(std::cos(psi), std::sin(psi));
                for (int s = 1; s <= 2; ++s) {
                    const int code = s == 1 ? c1 : c2;
                    const int v = std::abs(code);
                    const double w = Sgn(code) * k * s_.S[v] / 2;
                    if (contact && w < 0) continue;
                    const Complex c = w * e;
                    if (contact) {
                        Az += 2.0 * c * s_.CG[v];
                    } else {
                        Ax += static_cast<double>(K) * c * s_.CA[v];
                        Ay += static_cast<double>(K) * c * s_.CB[v];
                        Az += c * s_.CG[v];
                    }
                }
                continue;
            }

            // Image over real ground: the reflection point decides the zone.
            const double T = ct == 0 ? 100000.0 : Z * st / ct;
            const double x = T * cp + X;
            const double R = m.circular ? std::sqrt(x * x + (Y + T * sp) * (Y + T * sp)) : x;
            int L = m.count;
            for (int i = 1; i <= m.count; ++i)
                if (R <= m.boundary[i]) {
                    L = i;
                    break;
                }
            Complex Zg = m.surfaceImpedance[L];
            if (m.radialCount > 0 && R <= m.boundary[1]) {
                const double NR = m.radialCount;
                const double rho = R + NR * m.radialRadius;
                const Complex jXs(0, k * rho * std::log(rho / (NR * m.radialRadius)) / NR);
                Zg = Ratio(jXs * Zg, Zg + jXs);
            }
            const Complex Q = Root(1.0 - Zg * Zg * (st * st));
            const Complex Gv = Ratio(ct - Q * Zg, ct + Q * Zg);
            const Complex Gh = Ratio(Q - Zg * ct, Q + Zg * ct);
            const Complex dG = Gh - Gv;
            const double psi = k * (X * st * cp + Y * st * sp - (Z - 2 * m.height[L]) * ct);
            const Complex e = I * Complex(std::cos(psi), std::sin(psi));
            for (int s = 1; s <= 2; ++s) {
                const int code = s == 1 ? c1 : c2;
                const int v = std::abs(code);
                const double w = Sgn(code) * k * s_.S[v] / 2;
                const Complex c = w * e;
                const double dphi = s_.CA[v] * (-sp) + s_.CB[v] * cp;
                Ax -= Gv * c * s_.CA[v] + (-sp) * dG * c * dphi;
                Ay -= Gv * c * s_.CB[v] + cp * dG * c * dphi;
                Az += Gv * c * s_.CG[v];
            }
        }
    }

    const Complex At = Ax * (ct * cp) + Ay * (ct * sp) - Az * st;
    const Complex Ap = Ax * (-sp) + Ay * cp;
    const double E0 = 29.979221;
    const double K9 = 0.016678 / s_.Pin;
    // |E|^2 of E = E0 (Im A - j Re A) is E0^2 |A|^2.
    const double Pv = E0 * E0 * std::norm(At) * K9;
    const double Ph = E0 * E0 * std::norm(Ap) * K9;
    FieldGains g;
    g.Gv = GainOf(Pv);
    g.Gh = GainOf(Ph);
    g.Gt = GainOf(Pv + Ph);
    return g;
}

bool Engine::solveForField(CalcLog& log) {
    if (!s_.solved && !solve(log, nullptr)) return false;
    return true;
}

bool Engine::farField(CalcLog& log, const FarSweep& sweep, const FarFieldSink& sink) {
    if (!solveForField(log)) return false;
    if (!prepareFarField(log)) return false;
    s_.farSweep = sweep;
    const int nTheta = sweep.nTheta > 0 ? sweep.nTheta : 1;
    const int nPhi = sweep.nPhi > 0 ? sweep.nPhi : 1;
    const size_t count = static_cast<size_t>(nTheta) * static_cast<size_t>(nPhi);
    auto thetaOf = [&](size_t d) { return sweep.theta0 + static_cast<int>(d % nTheta) * sweep.dTheta; };
    auto phiOf = [&](size_t d) { return sweep.phi0 + static_cast<int>(d / nTheta) * sweep.dPhi; };

    // Every direction is one sum over the pulses in a fixed order, so it may
    // be evaluated on any thread; the sink still receives them in sweep order.
    std::vector<FieldGains> gains(count);
    const int pulsePasses = s_.N * (s_.groundKind != 0 ? 2 : 1);
    const int threads = reference_ ? 1 : this->threads();
    if (threads > 1 && static_cast<double>(count) * pulsePasses >= kParallelFieldWork && count > 1) {
        const int tasks = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(threads) * 8));
        pool().forEach(tasks, [&](int task, int) {
            const size_t first = count * static_cast<size_t>(task) / static_cast<size_t>(tasks);
            const size_t last = count * static_cast<size_t>(task + 1) / static_cast<size_t>(tasks);
            for (size_t d = first; d < last && !stopRequested(); ++d) gains[d] = gainsAt(thetaOf(d), phiOf(d));
        });
    } else {
        for (size_t d = 0; d < count && !stopRequested(); ++d) gains[d] = gainsAt(thetaOf(d), phiOf(d));
    }
    if (stopRequested()) return fail(log, kStoppedLine);
    for (size_t d = 0; d < count; ++d) {
        const FieldGains& g = gains[d];
        if (!std::isfinite(g.Gv) || !std::isfinite(g.Gh) || !std::isfinite(g.Gt))
            return fail(log, FormatMessage("FAR FIELD IS NOT FINITE (ZENITH %.1f, AZIMUTH %.1f)....", thetaOf(d),
                                           phiOf(d)));
        sink(thetaOf(d), phiOf(d), g);
    }
    return true;
}

}  // namespace kavro
