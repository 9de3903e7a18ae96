#pragma once
// Sweep tests without the engine: a series R-L-C "antenna" whose points are
// exact, and results made from it.

#include "results/cres.h"
#include "sweep/sweep_points.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kavro::test {

// R + j(wL - 1/wC) with a gain and F/B that grow with frequency.
struct SeriesRlc : PointSource {
    double R = 50;
    double L = 10e-6;   // H
    double C = 12.5e-12;  // F
    int calls = 0;
    std::vector<double> asked;
    bool stop = false;
    double failAbove = 1e9;  // points above this frequency fail their segmentation
    bool boxes = true;       // ... with information boxes, else with a log line only

    double X(double mhz) const {
        const double w = 2 * std::numbers::pi * mhz * 1e6;
        return w * L - 1 / (w * C);
    }
    double F0() const { return 1e-6 / (2 * std::numbers::pi * std::sqrt(L * C)); }
    void ResonateAt(double mhz) { C = 1 / (std::pow(2 * std::numbers::pi * mhz * 1e6, 2) * L); }

    PointResult Point(double mhz) const {
        PointResult r;
        r.frequency = mhz;
        r.started = true;
        r.row.frequency = static_cast<float>(mhz);
        r.row.R = static_cast<float>(R);
        r.row.X = static_cast<float>(X(mhz));
        r.row.gain = static_cast<float>(mhz / 10);
        r.row.frontBack = 10;
        r.grid.point = {kPointComputed, mhz, r.row.R, r.row.X, r.row.gain, r.row.frontBack};
        r.grid.shown = 1;
        r.grid.horiz[2].fill(static_cast<int16_t>(mhz * 10));
        return r;
    }
    std::vector<PointResult> Calculate(const std::vector<double>& mhz) override {
        ++calls;
        std::vector<PointResult> out;
        for (double f : mhz) {
            asked.push_back(f);
            out.push_back(Point(f));
            if (stop) out.back().started = false;
            if (f > failAbove) {
                out.back().status = CalculationStatus::SegmentationFailed;
                out.back().reason = "PULSE NUMBER EXCEEDS DIMENSION";
                if (boxes) out.back().messages = {"too many pulses"};
            }
        }
        return out;
    }
    bool StopRequested() const override { return stop; }
};

// A result calculated at `mhz` (its newest row and a flat pattern).
inline std::unique_ptr<CRes> ResultAt(const SeriesRlc& antenna, double mhz) {
    auto r = std::make_unique<CRes>();
    r->newRow(GroundSettings{});
    const PointResult p = antenna.Point(mhz);
    r->newest() = p.row;
    r->valid = 1;
    r->angleStep = 1;
    for (auto& set : r->horiz) set.fill(1.5f);
    for (auto& set : r->vert) set.fill(-3.25f);
    return r;
}

}  // namespace kavro::test
