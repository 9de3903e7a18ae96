#pragma once
// CGraph: the small line graph of the sweep pages. It holds up to 21 points of
// one curve with their cross marks, scales its y axis itself, maps values to
// pixels of its plot rectangle and makes the texts of its labels. Painters
// (screen and printer) draw what it computes; nothing here knows a window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

struct GraphPoint {
    double x = 0;
    double y = 0;
    int32_t mark = 0;  // non-zero: a cross is drawn at the point
};

struct GraphRange {
    double min = 0, max = 0, span = 0;
};

class CGraph {
public:
    static constexpr int kMaxPoints = 21;

    void Clear() { points_.clear(); }
    // A point beyond the 21st is ignored.
    void Push(double x, double y, int32_t mark);
    const std::vector<GraphPoint>& points() const { return points_; }

    // The plot rectangle on a paint box of width x height pixels: 60 pixels
    // kept left and right for the labels, 10 above, 30 below; crosses of 3
    // pixels; the grid in the system button-face colour.
    void SetScreenArea(int width, int height);
    // On a printed page area, with w and h the width and height of the letter
    // "A": 6w left and right, h above, 2h below; crosses of w/3; a black grid.
    void SetPrintArea(int left, int top, int right, int bottom, int w, int h);

    void SetXRange(double min, double max);
    // Scales the y axis to the points: `lower` bounds it from below (none for
    // a curve that may go negative); `symmetric` makes an axis that spans 0
    // symmetric about it (the reactance). The upper limit (when above 0)
    // caps the axis.
    void Autoscale(std::optional<double> lower, bool symmetric = false);

    // Pixels of a value (y grows downwards on the picture).
    double MapX(double x) const;
    double MapY(double y) const;

    // The five x labels from the left edge and the five y labels from the top.
    std::vector<std::string> XLabels() const;
    std::vector<std::string> YLabels() const;

    int left = 0, top = 0, right = 0, bottom = 0;  // the plot and clip rectangle
    int cross = 3;                 // half-size of the cross marks
    bool screenGrid = true;        // grid in the button-face colour; false: black (printing)
    GraphRange xRange;
    GraphRange axis;               // the y axis
    GraphRange data;               // the y values of the points
    double upperLimit = 0;         // 0 or negative: none

private:
    std::vector<GraphPoint> points_;
};

// "%.3lf" of a value rounded to 0.001, cut to 7 characters (8 when negative).
std::string GraphXLabel(double v);
// "%.2lf" cut the same way, or "%.1lf" when the second decimal is 0.
std::string GraphYLabel(double v);

}  // namespace kavro
