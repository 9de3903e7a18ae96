#pragma once
// The geometry of the polar pattern plots: where a gain lands on the picture,
// the frame, the rings, spokes and labels of the grid, the points of a pattern
// curve, which pattern sets the pattern page shows in which colour, and the
// text of the pattern legend. Painters (screen, images, printer, comparison)
// only render what is computed here, so every rule of the picture is tested
// without a window.

#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

class CRes;

// Colours are 0x00BBGGRR values.
inline constexpr uint32_t kPlotBlack = 0x000000;
inline constexpr uint32_t kPlotRed = 0x0000FF;
inline constexpr uint32_t kPlotLightGrey = 0xC0C0C0;

enum class PolarKind {
    Horizontal,  // full circle, azimuth 0 at the top, angles clockwise
    Vertical,    // upper half: back horizon left, zenith top, front horizon right
};

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint&) const = default;
};

struct PlotLine {
    PlotPoint a, b;
};

// A piece of a ring: angles in degrees counter-clockwise from the 3 o'clock
// direction, as painters take them.
struct PlotArc {
    int cx = 0, cy = 0;
    double radius = 0;
    double startDeg = 0;
    double spanDeg = 0;
};

// A text centred on a point.
struct PlotLabel {
    PlotPoint at;
    std::string text;
};

struct PolarGrid {
    std::vector<PlotPoint> frame;  // closed polygon, filled white
    uint32_t framePen = kPlotBlack;
    std::vector<PlotLine> ticks;   // black grid: dB ticks along the spokes
    std::vector<PlotArc> arcs;     // black grid: short arcs of the 10 dB rings
    std::vector<PlotPoint> dots;   // coloured grid: one dot per level and spoke
    std::vector<PlotLabel> labels; // ring labels "0", "-10" ... "-40"
};

class PolarPlot {
public:
    explicit PolarPlot(PolarKind kind) : kind_(kind) {}

    // The plot takes the largest square centred in the area.
    void setArea(int left, int top, int right, int bottom);

    // Radius in pixels of a level g dB relative to the reference. The picture
    // holds levels at or below the reference; a level above it stays on the
    // 0 dB ring, so no curve leaves the frame.
    double radiusOf(double g) const;
    // Pixel of an angle (degrees) at a relative level g (dB).
    PlotPoint map(double angleDeg, double g) const;

    // Frame and grid for spokes every `step` degrees (0 is taken as 1).
    PolarGrid grid(int step) const;
    // The points of one pattern curve, `values` holding `count` gains (dBi) at
    // `step` degrees, each drawn relative to the reference. The horizontal curve
    // closes on its first entry; nothing without a step.
    std::vector<PlotPoint> curve(const float* values, int count, int step) const;

    PolarKind kind() const { return kind_; }
    int cx = 0, cy = 0;    // centre
    int R = 0;             // radius of the 0 dB ring
    int quarter = 0;       // R / 4
    int left = 0, top = 0, right = 0, bottom = 0;  // the square frame
    float reference = 0;   // reference level L: curves are drawn at gain - L
    uint32_t gridColour = kPlotBlack;  // 0: black grid with arcs; else dotted grid in that colour

private:
    PolarKind kind_;
};

// Pattern sets of a result: 0 = Gv, 1 = Gh, 2 = Gt.
struct PatternSet {
    int polarisation = 2;
    uint32_t colour = kPlotBlack;
};

// The polarisation choice of the pattern page: "Верт." (0), "Гориз." (1),
// "Сумммарн." (2), "Верт. и Гор." (3).
inline constexpr int kWaveBoth = 3;

// What the pattern page draws for a choice: the chosen set in black, or for
// both polarisations the stronger one (Gv only when strictly stronger than Gh
// in the horizontal pattern) in black and the other in red. Nothing while the
// result holds no patterns.
std::vector<PatternSet> PatternSetsFor(const CRes& result, int choice);

// The lines of the pattern legend for the newest row of the result.
std::vector<std::string> PatternLegend(const CRes& result);

}  // namespace kavro
