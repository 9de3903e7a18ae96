#include "sweep/matching.h"

#include "calculators/matching_network.h"
#include "model/antenna.h"

#include <cfloat>
#include <cmath>
#include <complex>

namespace kavro {

namespace {

using Complex = std::complex<double>;

// The marker of a shunt element that is no element at all (an open circuit).
constexpr double kOpenShunt = -DBL_MAX;

Complex Parallel(Complex z, double xp) {
    if (xp == kOpenShunt) return z;
    const Complex jxp(0, xp);
    return z * jxp / (z + jxp);
}

}  // namespace

double ScaleReactance(double x, double fm, double f) { return x >= 0 ? x * f / fm : x * fm / f; }

bool MatchPointUsable(const ExtraPoint& match, double r0) {
    return match.state == kPointComputed && match.R > 0 && r0 > 0 && match.frequency > 0 &&
           std::isfinite(match.R) && std::isfinite(match.X);
}

Impedance MatchedZ(const ExtraPoint& match, double r0, double R, double X, double f) {
    if (!MatchPointUsable(match, r0) || !(f > 0) || R == kEmpty || X == kEmpty) return {R, X};
    const double rm = match.R, xm = match.X, fm = match.frequency;
    const Complex z(R, X);
    Complex out;
    if (rm > r0) {
        // The shunt reactance first, the series one from it as scaled to f.
        const double xp = LShuntAcrossAntenna(rm, xm, r0, LNetworkKind::ShuntCapacitor).value_or(0);
        const double xpf = ScaleReactance(xp, fm, f);
        const double xsf = ScaleReactance(LSeriesAfterShunt(rm, xm, xpf), fm, f);
        out = Parallel(z, xpf) + Complex(0, xsf);
    } else {
        // The series reactance first, the shunt one from it as scaled to f; an
        // antenna already at R0 + j0 needs no shunt element at all.
        const double xsf = ScaleReactance(LSeriesAtAntenna(rm, xm, r0, LNetworkKind::SeriesCapacitor), fm, f);
        const double xp = LShuntAfterSeries(rm, xm, xsf);
        const double xpf = xp == kOpenShunt ? kOpenShunt : ScaleReactance(xp, fm, f);
        out = Parallel(z + Complex(0, xsf), xpf);
    }
    if (!std::isfinite(out.real()) || !std::isfinite(out.imag())) return {R, X};
    return {out.real(), out.imag()};
}

double MatchedSWR(bool matchingOn, const ExtraPoint& match, double r0, double x0, double R, double X, double f) {
    if (matchingOn && MatchPointUsable(match, r0)) {
        const Impedance z = MatchedZ(match, r0, R, X, f);
        return SwrOf(z.R, z.X, r0, 0);
    }
    return SwrOf(R, X, r0, x0);
}

}  // namespace kavro
