/*
 * Holds one curve of up to 21 points, sets a plot rectangle for the screen or a printed page,
 * picks the y axis, maps values to pixels and formats five labels per axis. Autoscale reads the
 * points and `upperLimit` and writes `data` and `axis`; MapY and YLabels read `axis`. So Autoscale
 * must run after the points are pushed and before anything is drawn, just as SetXRange must run
 * before MapX and XLabels.
 */
#include "sweep/graph.h"

#include "model/numeric.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Every scaling loop doubles, halves or steps by a quarter of a finite span,
// so it ends long before this; the cap only guards against values no curve
// should hold.
constexpr int kLoopCap = 4096;

}  // namespace

void CGraph::Push(double x, double y, int32_t mark) {
    if (static_cast<int>(points_.size()) >= kMaxPoints) return;
    points_.push_back({x, y, mark});
}

void CGraph::SetScreenArea(int width, int height) {
    left = 60;
    right = width - 60;
    top = 10;
    bottom = height - 30;
    cross = 3;
    screenGrid = true;
}

void CGraph::SetPrintArea(int areaLeft, int areaTop, int areaRight, int areaBottom, int w, int h) {
    left = areaLeft + 6 * w;
    right = areaRight - 6 * w;
    top = areaTop + h;
    bottom = areaBottom - 2 * h;
    cross = w / 3;
    screenGrid = false;
}

void CGraph::SetXRange(double min, double max) { xRange = {min, max, max - min}; }

void CGraph::Autoscale(std::optional<double> lower, bool symmetric) {
    bool any = false;
    double dmin = 0, dmax = 0;
    for (const GraphPoint& p : points_) {
        // Non-finite values are skipped; with none left, `data` is 0 to 0.
        if (!std::isfinite(p.y)) continue;
        dmin = any ? std::min(dmin, p.y) : p.y;
        dmax = any ? std::max(dmax, p.y) : p.y;
        any = true;
    }
    const double d = dmax - dmin;
    data = {dmin, dmax, d};

    // The first span is a nice value for twice the data range, but never below 0.1.
    double span = std::max(NiceScale(2 * d), 0.1);
    double ymin = 0, ymax = 0;
    int guard = 0;
    // Non-negative data anchors the top at a nice value above dmax and doubles the span down to
    // dmin; negative data anchors the bottom instead.
    if (dmin >= 0) {
        ymax = NiceScale(dmax);
        while (ymax - span > dmin && ++guard < kLoopCap) span *= 2;
        ymin = ymax - span;
    } else {
        ymin = NiceScale(dmin);
        while (ymin + span < dmax && ++guard < kLoopCap) span *= 2;
        ymax = ymin + span;
    }
    auto shift = [&](double by) {
        ymin += by;
        ymax += by;
    };
    // A span below 0.4 becomes a fixed 0.8 that starts 0.4 below its nice minimum.
    if (span < 0.4) {
        ymin -= 0.4;
        ymax = ymin + 0.8;
        span = 0.8;
    } else if (span >= 0.8) {
        guard = 0;
        // The span is halved about its middle while the data fill less than a third of it.
        while (span >= 0.8 && 3 * d < span && ++guard < kLoopCap) {
            const double middle = (ymin + ymax) / 2;
            span /= 2;
            ymin = middle - span / 2;
            ymax = middle + span / 2;
        }
        guard = 0;
        while (span / 4 < ymax - dmax && ++guard < kLoopCap) shift(-span / 4);
        guard = 0;
        while (span / 4 < dmin - ymin && ++guard < kLoopCap) shift(span / 4);
        if (dmin - ymin < span / 4 && ymax - dmax > 0.4 * span) shift(-span / 4);
    }
    if (lower && ymin < *lower) {
        ymin = *lower;
        ymax = ymin + span;
        guard = 0;
        // After clamping to `lower`, the span is halved while more than half of it lies above the
        // data.
        while (span >= 0.8 && ymax - dmax > span / 2 && ++guard < kLoopCap) {
            span /= 2;
            ymax = ymin + span;
        }
    }
    if (upperLimit > 0 && upperLimit < ymax) {
        ymax = upperLimit;
        span = ymax - ymin;
    }
    if (symmetric && ymin < 0 && ymax > 0) {
        // The axis is centred on 0 and doubled until it covers both dmin and dmax.
        ymin = -span / 2;
        ymax = span / 2;
        guard = 0;
        while ((ymin > dmin || ymax < dmax) && ++guard < kLoopCap) {
            span *= 2;
            ymin = -span / 2;
            ymax = span / 2;
        }
    }
    axis = {ymin, ymax, span};
}

double CGraph::MapX(double x) const {
    // A zero span counts as 1, so an unset range maps everything to the left edge instead of
    // dividing by zero.
    const double span = xRange.span != 0 ? xRange.span : 1;
    return left + (x - xRange.min) * (right - left) / span;
}

double CGraph::MapY(double y) const {
    const double span = axis.span != 0 ? axis.span : 1;
    // Larger values go higher on screen, so they subtract from `bottom`.
    return bottom - (y - axis.min) * (bottom - top) / span;
}

std::vector<std::string> CGraph::XLabels() const {
    std::vector<std::string> labels;
    for (int i = 0; i <= 4; ++i) labels.push_back(GraphXLabel(xRange.min + i * xRange.span / 4));
    return labels;
}

std::vector<std::string> CGraph::YLabels() const {
    std::vector<std::string> labels;
    for (int i = 0; i <= 4; ++i) labels.push_back(GraphYLabel(axis.max - i * axis.span / 4));
    return labels;
}

std::string GraphXLabel(double v) { return FormatShort3(RoundToStep(v, 1000)); }

std::string GraphYLabel(double v) {
    // For 1.25 the hundredths are 125, which is not a multiple of 10, so "%.2lf" is used; 1.20
    // gives 120 and one decimal.
    const double hundredths = std::trunc(std::fabs(v) * 100 + 0.5);
    return std::fmod(hundredths, 10) != 0 ? FormatShort2(v) : FormatOneDecimal(v);
}

}  // namespace kavro
