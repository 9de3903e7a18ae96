#pragma once
// The series-resonant model fitted through two computed points (its L, C, Q,
// resonant frequency and bandwidth, and the values it estimates elsewhere),
// and the SWR bandwidth read off a row of points.

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The shown value of a degenerate Q or f0.
inline constexpr double kFitNone = 99999.9;

struct FitPoint {
    double frequency = 0;  // MHz
    double R = 0, X = 0;
};

struct ResonantFit {
    double L = 0;  // H, signed as fitted
    double C = 0;  // F, signed as fitted
    double fitL = 0;   // |L| in uH
    double fitC = 0;   // |C| in pF, the empty value 1e-99 when 0
    double fitQ = 0;   // sqrt(|L/C|) / Ra, or 99999.9
    double fitF0 = 0;  // MHz, or 99999.9
    double fitBW = 0;  // kHz: f0 x 1000 / Q
    // The reactance of the model at `mhz`: wL - 1/(wC).
    double ReactanceAt(double mhz) const;
};

// A series L-C (with the resistance of `a`) through the reactances of two
// points of different frequency: `a` is the point with the smallest |X|.
// Nothing when the two frequencies are the same.
std::optional<ResonantFit> FitSeriesResonance(const FitPoint& a, const FitPoint& b);

// The straight line in frequency through (fa, va) and (fb, vb), at `mhz`.
double LineThrough(double fa, double va, double fb, double vb, double mhz);

// The two points with the smallest |X| (the first of equals): indices into `x`
// of the candidates allowed by `known`; nothing with fewer than two.
std::optional<std::pair<int, int>> TwoSmallestReactances(const std::vector<double>& x,
                                                         const std::vector<bool>& known);

struct SwrSample {
    double frequency = 0;  // MHz
    double swr = 0;
};

// The index of the smallest SWR (the first of equals); -1 when there is none.
int SwrMinimum(const std::vector<SwrSample>& samples);

struct SwrBand {
    double lower = 0, upper = 0;  // MHz
    double widthKHz = 0;
    // The SWR is still below the threshold at the first or last sample, so
    // the band reaches past the samples on that side (its edge is then read
    // off the line through the two outermost samples).
    bool openBelow = false, openAbove = false;
};

// The band around the minimum m where the SWR stays below `threshold`: from m
// downwards while a sample's SWR is below it (stopping at the first sample),
// the edge where the line between that sample and the one above it reaches
// the threshold when the SWR rises there, else that sample's frequency;
// upwards likewise.
SwrBand SwrBandwidth(const std::vector<SwrSample>& samples, int m, double threshold);

// The SWR graph's lines "BW%.1lf KHz(SWR<1.5)" and "BW%.1lf KHz(SWR<2.0)" for
// its five main points: only when their SWR minimum lies at point 1, 2 or 3
// and is below 1.5.
std::vector<std::string> BandwidthLines(const std::vector<SwrSample>& mainPoints);

}  // namespace kavro
