/*
 * Computes where everything on a polar pattern plot lands, and the legend text, as plain points,
 * arcs and strings that painters only render. setArea fixes the centre, the 0 dB radius R and the
 * square frame, so it must run before map, grid or curve, which all go through map and radiusOf.
 * Levels shrink by a factor of ten every 40 dB, and curve subtracts `reference` from each gain
 * before mapping. PatternSetsFor and PatternLegend read only a CRes: which sets to draw in which
 * colour, and the legend lines of its newest row.
 */
#include "results/pattern_plot.h"

#include "model/numeric.h"
#include "results/cres.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace kavro {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Painter angle (counter-clockwise from 3 o'clock) of a plot angle.
double PainterAngle(PolarKind kind, double a) { return kind == PolarKind::Horizontal ? 90.0 - a : 270.0 - a; }

int TruncToInt(double v) {
    // Radii never exceed the frame, so the value always fits; NaN lands on the centre.
    if (!(v == v)) return 0;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

// Example: area (0, 0, 400, 300) gives centre (200, 150), R = 150, quarter 37 and frame 50, 0,
// 351, 301; a reversed area clamps R to 0.
void PolarPlot::setArea(int l, int t, int r, int b) {
    cx = l + (r - l) / 2;
    cy = t + (b - t) / 2;
    R = std::max(0, std::min((r - l) / 2, (b - t) / 2));
    quarter = R / 4;
    left = cx - R;
    top = cy - R;
    right = cx + R + 1;
    bottom = cy + R + 1;
}

double PolarPlot::radiusOf(double g) const {
    // NaN goes to the centre and levels above the reference stay on the 0 dB ring; for example,
    // -10 dB lands at about 0.56 R and -40 dB at 0.1 R.
    if (!(g == g)) return 0;
    if (g > 0) g = 0;
    return R * std::pow(10.0, g / 40.0);
}

PlotPoint PolarPlot::map(double angleDeg, double g) const {
    const double r = radiusOf(g);
    const double a = angleDeg * kDegree;
    // Screen y grows downward: horizontal 0 is up and 90 is right; the vertical branch mirrors x
    // and flips y, so 90 is left, 180 is up and 270 is right.
    if (kind_ == PolarKind::Horizontal) return {cx + TruncToInt(r * std::sin(a)), cy + TruncToInt(-r * std::cos(a))};
    return {cx + TruncToInt(-r * std::sin(a)), cy + TruncToInt(r * std::cos(a))};
}

PolarGrid PolarPlot::grid(int step) const {
    if (step <= 0) step = 1;
    const bool horizontal = kind_ == PolarKind::Horizontal;
    PolarGrid g;
    const bool black = gridColour == 0;
    g.framePen = black ? kPlotBlack : kPlotLightGrey;
    if (horizontal)
        g.frame = {{cx - R, cy - R}, {cx + R, cy - R}, {cx + R, cy + R}, {cx - R, cy + R}};
    else
        g.frame = {{cx - R, cy}, {cx - R, cy - R}, {cx + R, cy - R}, {cx + R, cy}};

    // Odd spoke angles are skipped, so a step of 1 still draws every 2 degrees; the horizontal
    // loop includes 360, repeating spoke 0, and the vertical one covers plot angles 90 to 268.
    for (int s = 0; horizontal ? s <= 360 : s < 180; s += step) {
        if (s % 2 != 0) continue;
        const double a = horizontal ? s : s + 90;
        for (int i = 0; i <= 50; ++i) {
            if (i % 10 != 0) {
                if (i >= 30 || s % 10 != 0) continue;
                if (black)
                    g.ticks.push_back({map(a, -i - 0.5), map(a, -i)});
                else
                    g.dots.push_back(map(a, -i));
            } else if (black) {
                if (i == 0)
                    g.ticks.push_back({map(a, -0.5), map(a, 0)});
                else
                    g.arcs.push_back({cx, cy, radiusOf(-i), PainterAngle(kind_, a + 1), 1.0});
            } else if (i != 0) {
                g.dots.push_back(map(a, -i));
            }
        }
    }
    const double labelSpoke = horizontal ? 0 : 180;
    for (int i = 0; i <= 40; i += 10) g.labels.push_back({map(labelSpoke, -i), std::to_string(-i)});
    return g;
}

std::vector<PlotPoint> PolarPlot::curve(const float* values, int count, int step) const {
    std::vector<PlotPoint> points;
    if (step <= 0 || !values || count <= 0) return points;
    const bool horizontal = kind_ == PolarKind::Horizontal;
    const int last = horizontal ? 360 : 180;
    for (int s = 0; s <= last; s += step) {
        // The horizontal curve ends at 360 by reusing entry 0, which closes the loop; with step 2
        // and 180 entries that is 181 points. Vertical entries start at plot angle 90, the back
        // horizon.
        const int entry = horizontal && s == 360 ? 0 : s / step;
        if (entry >= count) break;
        const double a = horizontal ? s : 90 + s;
        points.push_back(map(a, static_cast<double>(values[entry]) - reference));
    }
    return points;
}

// ------------------------------------------------------------------ pattern page

std::vector<PatternSet> PatternSetsFor(const CRes& result, int choice) {
    if (result.angleStep == 0) return {};
    if (choice >= 0 && choice <= 2) return {{choice, kPlotBlack}};
    if (choice != kWaveBoth) return {};
    const bool verticalStronger = result.hMaxGv > result.hMaxGh;
    if (verticalStronger) return {{0, kPlotBlack}, {1, kPlotRed}};
    return {{1, kPlotBlack}, {0, kPlotRed}};
}

namespace {

bool Computed(float v) { return v != kNotComputed; }
double Gain(double v) { return std::max(v, -999.0); }
std::string Short2(float v) { return Computed(v) ? FormatShort2(v) : std::string(); }
std::string Short3(float v) { return Computed(v) ? FormatShort3(v) : std::string(); }
std::string GainText(float v) { return Computed(v) ? FormatShort2(Gain(v)) : std::string(); }

std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts) s.append(p);
    return s;
}

}  // namespace

std::vector<std::string> PatternLegend(const CRes& result) {
    const ResultRow& r = result.row(0);
    std::vector<std::string> lines;
    lines.push_back(Cat({"Ga  :", GainText(r.gain), "(dBi) = 0dB  out ring"}));
    if (r.groundKind == 0)
        lines.push_back(Cat({"Gh  :", Computed(r.gain) ? FormatShort2(Gain(r.gain - 2.15)) : std::string(), "(dBd)"}));

    // backSector packs the rear sector as width in the low 16 bits and height in the high 16; for
    // example, 0x003C0078 gives "Azim120dgElev60dg", while height 0 gives "Hor 120dg".
    const unsigned width = static_cast<uint32_t>(r.backSector) & 0xFFFFu;
    const unsigned height = (static_cast<uint32_t>(r.backSector) >> 16) & 0xFFFFu;
    const std::string sector =
        height == 0 ? Cat({"Hor ", std::to_string(width), "dg"})
                    : Cat({"Azim", std::to_string(width), "dgElev", std::to_string(height), "dg"});
    lines.push_back(Cat({"F/B :", Short2(r.frontBack), "(dB) Rear:", sector}));
    lines.push_back(Cat({"Freq:", Short3(r.frequency), "(MHz)"}));

    std::string z = "Z   :";
    if (Computed(r.R) && Computed(r.X))
        z += Cat({FormatShort3(r.R), r.X < 0 ? "-j" : "+j", FormatShort3(std::fabs(r.X))});
    lines.push_back(z);

    std::string reference = FormatFixed(r.refR, 1);
    if (r.refX != 0) reference += Cat({r.refX < 0 ? "-j" : "+j", FormatFixed(std::fabs(r.refX), 1)});
    std::string swr600;
    if (Computed(r.R) && Computed(r.X)) swr600 = FormatShort2(SwrOf(r.R, r.X, 600.0, 0.0));
    lines.push_back(Cat({"SWR :", Short2(r.swr), "(", reference, "Om) ", swr600, "(600Om)"}));

    static const char* const grounds[3] = {"Fr space", "Ideal GND  ", "Real GND "};
    const char* ground = r.groundKind >= 0 && r.groundKind <= 2 ? grounds[r.groundKind] : "";
    std::string elev =
        Cat({"Elev:", Computed(r.elevation) ? FormatOneDecimal(r.elevation) : std::string(), "dg(", ground});
    if (r.groundKind != 0) elev += Cat({":", Computed(r.height) ? FormatTrimmed(r.height) : std::string(), "mH"});
    elev += ")";
    lines.push_back(elev);

    if (Computed(r.elevation) && result.horizElevation != r.elevation) {
        std::string peak;
        if (Computed(r.hMaxGh) && Computed(r.hMaxGv)) peak = FormatShort2(Gain(std::max(r.hMaxGh, r.hMaxGv)));
        lines.push_back(Cat({"(for elev angle:", FormatOneDecimal(result.horizElevation), "dg Peak:", peak, "dBi)"}));
    }
    return lines;
}

}  // namespace kavro
