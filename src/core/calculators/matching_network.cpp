/*
 * Works out the reactances of the L network and turns reactances into lumped elements.
 * DesignLNetwork compares R with R0 to pick the topology, then calls one pair of helpers:
 * shunt-first when R > R0, series-first otherwise. In each pair the second helper takes the first
 * one's reactance. ElementOfReactance converts a reactance to uH or pF. HairpinReactance and
 * HairpinCablePreset serve the settings page's hairpin question.
 */
#include "calculators/matching_network.h"

#include <cfloat>
#include <cmath>

#include "model/antenna.h"
#include "model/numeric.h"

namespace kavro {

std::optional<double> LShuntAcrossAntenna(double r, double x, double r0, LNetworkKind kind) {
    // D is the discriminant of the quadratic in the shunt reactance; `kind` only picks its +sqrt
    // or -sqrt root.
    double D = 4 * r0 * r0 * x * x - 4 * r0 * (r0 - r) * (r * r + x * x);
    if (D < 0) return std::nullopt;
    double g = 2 * (r0 - r);
    // g is 0 exactly when R = R0, so the function returns 0 here instead of dividing by zero.
    if (g == 0) return 0.0;
    double root = kind == LNetworkKind::ShuntCapacitor ? std::sqrt(D) : -std::sqrt(D);
    return (-2 * r0 * x + root) / g;
}

double LSeriesAfterShunt(double r, double x, double xp) {
    return -(r * r * xp + xp * x * (xp + x)) / ((xp + x) * (xp + x) + r * r);
}

double LSeriesAtAntenna(double r, double x, double r0, LNetworkKind kind) {
    double n = std::sqrt(r * r0 - r * r);
    return kind == LNetworkKind::ShuntCapacitor ? n - x : -n - x;
}

double LShuntAfterSeries(double r, double x, double xs) {
    double m = x + xs;
    // When m is 0 the series reactance has cancelled X, so no shunt is needed. -DBL_MAX is the
    // marker that ElementOfReactance turns into a C of 0.
    if (m == 0) return -DBL_MAX;
    return -(r * r + m * m) / m;
}

std::optional<LNetwork> DesignLNetwork(double r, double x, double r0, LNetworkKind kind) {
    // The product test rejects R or R0 of 0 and any infinite or NaN input in one step.
    if (r * r0 == 0 || !std::isfinite(r * r0)) return std::nullopt;
    LNetwork n;
    if (x == 0 && r == r0) return n;  // matched already
    if (r > r0) {
        std::optional<double> xp = LShuntAcrossAntenna(r, x, r0, kind);
        if (!xp) return std::nullopt;
        n.topology = LNetworkTopology::ShuntAtAntenna;
        n.xp = *xp;
        n.xs = LSeriesAfterShunt(r, x, n.xp);
    } else {
        n.topology = LNetworkTopology::SeriesAtAntenna;
        n.xs = LSeriesAtAntenna(r, x, r0, kind);
        n.xp = LShuntAfterSeries(r, x, n.xs);
    }
    // xp may legitimately be the -DBL_MAX marker, so only NaN rejects it. A NaN xs comes from sqrt
    // of a negative R·R0 - R².
    if (!std::isfinite(n.xs) || std::isnan(n.xp)) return std::nullopt;
    return n;
}

LumpedElement ElementOfReactance(double x, double omega) {
    if (x == -DBL_MAX) return {'C', 0};
    // A zero, negative or NaN omega yields the kEmpty value, not a division.
    if (!(omega > 0)) return {x < 0 ? 'C' : 'L', kEmpty};
    if (x >= 0) return {'L', x * 1e6 / omega};
    return {'C', -1e12 / (omega * x)};
}

std::optional<double> HairpinReactance(double r0, double zc) {
    // For example, R0 = 50 and zc = 100 give -50·sqrt(1) = -50 ohm.
    if (zc > r0) return -r0 * std::sqrt(zc / r0 - 1);
    if (zc == r0) return 0.0;
    return std::nullopt;
}

std::string HairpinCablePreset(double r0) { return r0 >= 50 ? FormatTrimmed(2 * r0) : std::string("50"); }

}  // namespace kavro
