/*
 * Fits a series L–C model to two points' reactances, finds the two points with the smallest |X| to
 * feed it, and reads SWR minima and bandwidths off a row of samples. BandwidthLines joins
 * SwrMinimum and SwrBandwidth for the 1.5 and 2.0 thresholds.
 */
#include "sweep/resonance_fit.h"

#include "model/antenna.h"
#include "model/numeric.h"

#include <cmath>
#include <numbers>

namespace kavro {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

double ResonantFit::ReactanceAt(double mhz) const {
    const double w = kTwoPi * mhz * 1e6;
    // A zero C stands for a pure inductance.
    return C == 0 ? w * L : w * L - 1 / (w * C);
}

std::optional<ResonantFit> FitSeriesResonance(const FitPoint& a, const FitPoint& b) {
    const double fa = a.frequency * 1e6, fb = b.frequency * 1e6;
    // Equal squared frequencies would make the denominator below zero.
    if (fa * fa == fb * fb) return std::nullopt;
    ResonantFit f;
    // From X = ωL − 1/(ωC) at both frequencies, 2π(fa·Xa − fb·Xb) = 4π²L(fa² − fb²), which gives L
    // directly.
    f.L = (fa * a.X - fb * b.X) / (kTwoPi * (fa * fa - fb * fb));
    double m = kTwoPi * fa * f.L - a.X;
    // m equals 1/(ωa·C); replacing a zero m keeps C finite instead of dividing by zero.
    if (m == 0) m = kEmpty;
    f.C = 1 / (kTwoPi * fa * m);
    f.fitL = std::fabs(f.L) * 1e6;
    f.fitC = f.C == 0 ? kEmpty : std::fabs(f.C) * 1e12;
    f.fitQ = a.R == 0 || f.C == 0 ? kFitNone : std::sqrt(std::fabs(f.L / f.C)) / a.R;
    f.fitF0 = f.C == 0 || f.L == 0 ? kFitNone : 1e-6 / (kTwoPi * std::sqrt(std::fabs(f.L * f.C)));
    // A Q of 0 is treated as 1 so the bandwidth stays finite.
    f.fitBW = f.fitF0 * 1000 / (f.fitQ == 0 ? 1 : f.fitQ);
    return f;
}

double LineThrough(double fa, double va, double fb, double vb, double mhz) {
    if (fa == fb) return va;
    return va + (vb - va) * (mhz - fa) / (fb - fa);
}

std::optional<std::pair<int, int>> TwoSmallestReactances(const std::vector<double>& x,
                                                         const std::vector<bool>& known) {
    int a = -1, b = -1;
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        if (!known[i]) continue;
        // A new smallest value demotes the old one to second; a strict comparison keeps the
        // earlier of equal values.
        if (a < 0 || std::fabs(x[i]) < std::fabs(x[a])) {
            b = a;
            a = i;
        } else if (b < 0 || std::fabs(x[i]) < std::fabs(x[b])) {
            b = i;
        }
    }
    if (b < 0) return std::nullopt;
    return std::make_pair(a, b);
}

int SwrMinimum(const std::vector<SwrSample>& samples) {
    int m = -1;
    for (int i = 0; i < static_cast<int>(samples.size()); ++i)
        if (m < 0 || samples[i].swr < samples[m].swr) m = i;
    return m;
}

namespace {

// Where the line between samples p (the outer one) and q reaches `threshold`
// when the SWR rises towards p, else p's frequency.
double Edge(const SwrSample& p, const SwrSample& q, double threshold) {
    // With p at 14.2 MHz and SWR 2.5, q at 14.1 MHz and SWR 1.5, a threshold of 2 gives 14.15 MHz.
    if (p.swr > q.swr) return q.frequency + (threshold - q.swr) * (p.frequency - q.frequency) / (p.swr - q.swr);
    return p.frequency;
}

}  // namespace

SwrBand SwrBandwidth(const std::vector<SwrSample>& s, int m, double threshold) {
    SwrBand band;
    const int last = static_cast<int>(s.size()) - 1;
    if (m < 0 || m > last) return band;
    if (m == 0) {
        band.lower = s[0].frequency;
        band.openBelow = s[0].swr < threshold;
    } else {
        int i = m - 1;
        while (i > 0 && s[i].swr < threshold) --i;
        band.lower = Edge(s[i], s[i + 1], threshold);
        band.openBelow = s[i].swr < threshold;
    }
    if (m == last) {
        band.upper = s[last].frequency;
        band.openAbove = s[last].swr < threshold;
    } else {
        int j = m + 1;
        while (j < last && s[j].swr < threshold) ++j;
        band.upper = Edge(s[j], s[j - 1], threshold);
        band.openAbove = s[j].swr < threshold;
    }
    band.widthKHz = std::fabs(band.upper - band.lower) * 1000;
    return band;
}

std::vector<std::string> BandwidthLines(const std::vector<SwrSample>& s) {
    const int m = SwrMinimum(s);
    // No lines are returned unless the minimum lies at index 1, 2 or 3, has a sample on each side
    // and is below 1.5.
    if (m < 1 || m > 3 || m >= static_cast<int>(s.size()) - 1 || !(s[m].swr < 1.5)) return {};
    return {"BW" + FormatOneDecimal(SwrBandwidth(s, m, 1.5).widthKHz) + " KHz(SWR<1.5)",
            "BW" + FormatOneDecimal(SwrBandwidth(s, m, 2.0).widthKHz) + " KHz(SWR<2.0)"};
}

}  // namespace kavro
