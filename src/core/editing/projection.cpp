/*
 * Maps antenna coordinates to screen pixels, fits and recentres the view, picks the wire under the
 * mouse, and builds the antenna drawing as a list of picture items. ViewProjection::project turns
 * a 3-D point into view-plane coordinates, and toScreen applies the zoom from scale() and the
 * origin offsets ox and oy. FitView and CentreOn only change ox, oy and scalePos. SelectWireAt and
 * the wire drawing both use the double toScreen, so a pick lands on the line that is shown.
 * BuildAntennaPicture appends axes, wires, joints, segment crosses, sources, loads, current
 * curves, the information box and the stack label, in that order.
 */
#include "editing/projection.h"

#include "editing/wire_editor.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"
#include "results/cres.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Radians per degree.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Pixel values beyond this are held here, so sums of two stay within an int.
constexpr double kFarPixel = 1e9;
// The current curve is held within this, so very large scales draw nothing odd.
constexpr double kCurrentLimit = 32000;

// trunc() of a pixel value, held within +-limit (NaN gives 0).
int HeldTrunc(double v, double limit) {
    // NaN is the only value unequal to itself. Clamping before the cast keeps the double-to-int
    // conversion in range.
    if (!(v == v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -limit, limit)));
}

// Unlike HeldTrunc this applies no limit, so large values stay large doubles for clipping.
double Trunc(double v) { return std::trunc(v); }

}  // namespace

// ------------------------------------------------------------------ projection

ViewUV ViewProjection::project(double x, double y, double z) const {
    // In 3-D mode alpha turns the view about the vertical axis and beta tilts it. In the other
    // mode the X axis is drawn slanted at alpha. For example, alpha = 30 and the point (1, 0, 0)
    // gives u = 0.5 and v = 0.866.
    const double a = alphaDeg * kDegree;
    if (ant3D) {
        const double b = betaDeg * kDegree;
        return {x * std::sin(a) + y * std::cos(a), z * std::cos(b) - std::sin(b) * (x * std::cos(a) - y * std::sin(a))};
    }
    return {y + x * std::sin(a), z + x * std::cos(a)};
}

// A scalePos of 20 gives 1 pixel per unit and 40 gives 16. The fourth power gives fine steps when
// zoomed out and coarse steps when zoomed in.
double ViewProjection::scale() const { return std::pow(0.05 * scalePos, 4); }

ViewPixel ViewProjection::origin() const {
    const double s = scale();
    // ox and oy are in model units, so they are scaled before being added to the centre of the
    // box.
    return {HeldTrunc(width / 2.0 + s * ox, kFarPixel), HeldTrunc(height / 2.0 + s * oy, kFarPixel)};
}

ViewPixel ViewProjection::toScreen(ViewUV uv) const {
    const double s = scale();
    const ViewPixel o = origin();
    // Each term is held within 1e9, so adding the origin stays below the int maximum of about
    // 2.147e9. Screen y grows downward, so v is subtracted.
    return {HeldTrunc(uv.u * s, kFarPixel) + o.x, o.y - HeldTrunc(uv.v * s, kFarPixel)};
}

void ViewProjection::toScreen(ViewUV uv, double& x, double& y) const {
    const double s = scale();
    // Same arithmetic as the int version but unheld, so off-screen ends keep their true direction
    // for ClipLine.
    x = Trunc(uv.u * s) + Trunc(width / 2.0 + s * ox);
    y = Trunc(height / 2.0 + s * oy) - Trunc(uv.v * s);
}

void FitView(ViewProjection& view, const AntennaDescription& copy) {
    const int count = std::clamp(copy.wireCount, 0, kMaxWires);
    if (count == 0) {
        // With no wires the view returns to the centre at the empty-model zoom.
        view.ox = view.oy = 0;
        view.scalePos = kViewScaleEmpty;
        return;
    }
    double umin = HUGE_VAL, umax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        for (const Vec3& p : {End1(copy.wires[i]), End2(copy.wires[i])}) {
            const ViewUV uv = view.project(p);
            umin = std::min(umin, uv.u);
            umax = std::max(umax, uv.u);
            vmin = std::min(vmin, uv.v);
            vmax = std::max(vmax, uv.v);
        }
    }
    // ox is the negated centre in u and oy the centre in v, because origin() adds s*ox while
    // toScreen subtracts v. Both choices put the middle of the wires at the middle of the box.
    view.ox = -(umin + umax) / 2;
    view.oy = (vmin + vmax) / 2;
    // The factor 1.2 leaves a margin. e is 0 when every end projects onto one point, and then the
    // view zooms in fully.
    const double e = 1.2 * std::max(umax - umin, vmax - vmin);
    if (e > 0) {
        // This inverts scale(): (0.05*p)^4 = height/e. For example, e = 12 and height = 600 give p
        // = trunc(53.2) = 53, about 49 pixels per unit.
        const double p = std::trunc(20.0 * std::pow(std::max(0, view.height) / e, 0.25));
        view.scalePos = static_cast<int>(std::clamp(p, double(kViewScaleMin), double(kViewScaleMax)));
    } else {
        view.scalePos = kViewScaleMax;
    }
}

// Dividing the pixel offset by the scale converts it to model units. For example, width 800, mx =
// 500 and s = 2 lower ox by 50, and the clicked point moves to x = 400.
void CentreOn(ViewProjection& view, int mx, int my) {
    const double s = view.scale();
    view.ox += (view.width / 2.0 - mx) / s;
    view.oy += (view.height / 2.0 - my) / s;
}

// Liang–Barsky clipping against left, right, top and bottom. An edge with p < 0 is one the line
// enters, and it raises t0. An edge with p > 0 is one it leaves, and it lowers t1. The line misses
// when t0 passes t1, or when it runs parallel outside an edge.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom) {
    const double dx = x2 - x1, dy = y2 - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
    }
    // Both new ends are computed from the unchanged x1 and y1 before any argument is overwritten.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    const double bx = x1 + t1 * dx, by = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

// ------------------------------------------------------------------ selection

bool WireHit(const ScreenWire& w, int px, int py, int t) {
    // Being within t pixels of an end in both x and y counts as a hit, even beyond the line.
    auto nearEnd = [&](double x, double y) { return std::fabs(px - x) <= t && std::fabs(py - y) <= t; };
    if (nearEnd(w.x1, w.y1) || nearEnd(w.x2, w.y2)) return true;
    double x1 = w.x1, y1 = w.y1, x2 = w.x2, y2 = w.y2;
    // The ends are ordered by x so the range test and the slope work left to right.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (px < x1 - t || px > x2 + t) return false;
    if (x1 != x2) {
        const double k = (y2 - y1) / (x2 - x1);
        const double b = y1 - k * x1;
        const double y0 = std::trunc(k * px + b);
        // Steep lines widen the vertical band by their slope, which keeps the perpendicular
        // tolerance about t. For example, t = 2 and k = 3 give a band of 6. The band is half-open:
        // y0 - band <= py < y0 + band.
        const double band = std::fabs(k) >= 1 ? std::trunc(t * std::fabs(k)) : t;
        return y0 - band <= py && py < y0 + band;
    }
    // A vertical line counts as hit only strictly between its ends. The x range was already
    // checked above.
    return py > std::min(y1, y2) && py < std::max(y1, y2);
}

// Each wire is tried with a growing tolerance until it hits. Lowering n means a later wire
// replaces the find only if it hits with a smaller tolerance. Ties keep the earlier wire, and a
// hit at t = 1 ends the search.
int WireAt(const std::vector<ScreenWire>& wires, int px, int py, int maxTolerance) {
    int found = -1;
    int n = maxTolerance;
    for (size_t i = 0; i < wires.size(); ++i) {
        for (int t = 1; t <= n; ++t) {
            if (WireHit(wires[i], px, py, t)) {
                found = static_cast<int>(i);
                n = t - 1;  // a later wire must lie closer
                break;
            }
        }
    }
    return found;
}

int SelectWireAt(const ViewProjection& view, const AntennaDescription& copy, int px, int py) {
    std::vector<ScreenWire> wires;
    const int count = std::clamp(copy.wireCount, 0, kMaxWires);
    wires.reserve(count);
    for (int i = 0; i < count; ++i) {
        ScreenWire s;
        view.toScreen(view.project(End1(copy.wires[i])), s.x1, s.y1);
        view.toScreen(view.project(End2(copy.wires[i])), s.x2, s.y2);
        wires.push_back(s);
    }
    return WireAt(wires, px, py);
}

// ------------------------------------------------------------------ the picture

int ViewGeometry::pointOfPulse(int pulse) const {
    // Out-of-range pulses give 0, which callers read as no point. For example, pulse 3 with
    // pulseWire[3] = 1 gives 2 + 3 - 1 = 4. An index outside points also gives 0.
    if (pulse < 1 || pulse > pulseCount()) return 0;
    const long long p = 2LL * pulseWire[pulse] + pulse - 1;
    return p >= 1 && p < static_cast<long long>(points.size()) ? static_cast<int>(p) : 0;
}

std::vector<std::string> WireInfoLines(const Wire& w, int number) {
    const WirePolarForm polar = WirePolar(w);
    // The label after R depends on the sign of R. R itself is shown times 1000.
    const char* kind = w.R > 0 ? "mm" : w.R < 0 ? "(комбин)" : "Изолят";
    return {"Wire No." + std::to_string(number),
            "X1   : " + FormatTrimmed(w.X1) + " m",
            "Y1   : " + FormatTrimmed(w.Y1) + " m",
            "Z1   : " + FormatTrimmed(w.Z1) + " m",
            "X2   : " + FormatTrimmed(w.X2) + " m",
            "Y2   : " + FormatTrimmed(w.Y2) + " m",
            "Z2   : " + FormatTrimmed(w.Z2) + " m",
            "R    : " + FormatTrimmed(w.R * 1000) + " " + kind,
            "Длина: " + FormatTrimmed(polar.length) + " m",
            "Азим.: " + FormatTrimmed(polar.azimuth) + " гр",
            "Зенит: " + FormatTrimmed(polar.zenith) + " гр"};
}

namespace {

class PictureBuilder {
public:
    // Keeps references to the view and the picture, so both must outlive the builder. Here both
    // are locals of BuildAntennaPicture.
    PictureBuilder(const ViewProjection& view, AntennaPicture& out) : view_(view), out_(out) {}

    void Line(ViewPixel a, ViewPixel b, uint32_t colour, int width = 1, bool smooth = false) {
        PictureItem item;
        item.kind = PictureItem::Line;
        item.colour = colour;
        item.width = width;
        item.smooth = smooth;
        item.points = {a, b};
        out_.items.push_back(std::move(item));
    }
    void Shape(PictureItem::Kind kind, ViewPixel a, ViewPixel b, uint32_t colour) {
        PictureItem item;
        item.kind = kind;
        item.colour = colour;
        item.points = {a, b};
        out_.items.push_back(std::move(item));
    }
    void Text(ViewPixel at, std::string text, uint32_t colour = kViewBlack, bool alignRight = false) {
        PictureItem item;
        item.kind = PictureItem::Text;
        item.colour = colour;
        item.alignRight = alignRight;
        item.points = {at};
        item.text = std::move(text);
        out_.items.push_back(std::move(item));
    }
    void Cross(ViewPixel p, int half, uint32_t colour) {
        Line({p.x - half, p.y - half}, {p.x + half, p.y + half}, colour);
        Line({p.x + half, p.y - half}, {p.x - half, p.y + half}, colour);
    }
    // A marker point: off-screen points are held far out, where nothing shows.
    ViewPixel Marker(const Vec3& p) const { return Held(p, kCurrentLimit); }
    // Projects with the unheld toScreen, then holds each pixel within the limit before the int
    // cast.
    ViewPixel Held(const Vec3& p, double limit) const {
        double x = 0, y = 0;
        view_.toScreen(view_.project(p), x, y);
        return {HeldTrunc(x, limit), HeldTrunc(y, limit)};
    }
    AntennaPicture& out() { return out_; }

private:
    const ViewProjection& view_;
    AntennaPicture& out_;
};

}  // namespace

AntennaPicture BuildAntennaPicture(const PictureSource& src, const ViewProjection& view, const ViewOptions& o) {
    AntennaPicture picture;
    PictureBuilder b(view, picture);
    const int W = view.width, H = view.height;
    // A text height of at least 1 keeps the legend and box offsets from collapsing.
    const int h = std::max(1, o.textHeight);
    // A default geometry stands in when there is none, so g is always a valid reference.
    static const ViewGeometry kNoGeometry;
    const ViewGeometry& g = src.geometry ? *src.geometry : kNoGeometry;
    // The copy, when given, supplies the wires that are drawn. The description still supplies the
    // loads flag, the information box and the stack label.
    const AntennaDescription* copy = src.copy ? src.copy : src.description;
    const int wireCount = copy ? std::clamp(copy->wireCount, 0, kMaxWires) : 0;

    // Axes, in pixels from the projected origin.
    const ViewPixel o0 = view.origin();
    auto axisEnd = [&](double x, double y, double z) {
        const ViewUV uv = view.project(x, y, z);
        return ViewPixel{o0.x + HeldTrunc(uv.u, kFarPixel), o0.y - HeldTrunc(uv.v, kFarPixel)};
    };
    // Axis lengths are fixed numbers of pixels that are projected but not scaled, so the axes keep
    // their size at any zoom. The Z label sits at the top edge.
    const ViewPixel yEnd = axisEnd(0, W / 2.0 - 16, 0);
    const ViewPixel zEnd = axisEnd(0, 0, H);
    const ViewPixel xEnd = axisEnd(H / 2.0, 0, 0);
    b.Line(o0, yEnd, kViewAxis, 1, true);
    b.Text(yEnd, "Y");
    b.Line(o0, zEnd, kViewAxis, 1, true);
    b.Text({zEnd.x + 4, 0}, "Z");
    b.Line(o0, xEnd, kViewAxis, 1, true);
    b.Text(xEnd, "X");

    // Wires, clipped to the box and 100 pixels around it.
    for (int i = 0; i < wireCount; ++i) {
        const Wire& w = copy->wires[i];
        double x1, y1, x2, y2;
        view.toScreen(view.project(End1(w)), x1, y1);
        view.toScreen(view.project(End2(w)), x2, y2);
        // Clipping to a 100-pixel margin keeps the int coordinates small while lines that leave
        // the screen keep their slope. Wires with R = 0 are grey, and the selected row, which is
        // 1-based, is drawn 2 pixels wide.
        if (!ClipLine(x1, y1, x2, y2, -100, -100, W + 100, H + 100)) continue;
        b.Line({static_cast<int>(x1), static_cast<int>(y1)}, {static_cast<int>(x2), static_cast<int>(y2)},
               w.R == 0 ? kViewGrey : kViewBlack, i == o.selectedRow - 1 ? 2 : 1, true);
    }
    for (const Vec3& joint : g.joints) {
        const ViewPixel p = b.Marker(joint);
        b.Shape(PictureItem::Square, {p.x - 2, p.y - 2}, {p.x + 2, p.y + 2}, kViewBlue);
    }

    // Segmentation points.
    if (o.showSegments && wireCount > 0 && g.valid)
        for (size_t p = 1; p < g.points.size(); ++p) b.Cross(b.Marker(g.points[p]), 3, kViewGreen);

    // Legend and sources.
    b.Shape(PictureItem::Circle, {3, h / 4}, {10, h / 4 + 7}, kViewRed);
    b.Text({12, 0}, "Источ.");
    if (copy && g.valid)
        for (int i = 0; i < std::clamp(copy->sourceCount, 0, kMaxSources); ++i)
            if (int p = g.pointOfPulse(copy->sources[i].pulse)) {
                // Sources are red circles about 7 pixels across, centred on the pulse point.
                const ViewPixel c = b.Marker(g.points[p]);
                b.Shape(PictureItem::Circle, {c.x - 3, c.y - 3}, {c.x + 4, c.y + 4}, kViewRed);
            }

    // Loads.
    const int m = h + 2 + h / 2;
    b.Line({3, m - 3}, {9, m + 3}, kViewRed);
    b.Line({9, m - 3}, {3, m + 3}, kViewRed);
    b.Text({12, h + 2}, "Нагрузка");
    // The description's loads flag wins over the copy's when both exist.
    const bool loadsOn = src.description ? src.description->loadsEnabled != 0 : copy && copy->loadsEnabled != 0;
    if (copy && g.valid && loadsOn)
        for (int i = 0; i < std::clamp(copy->loadCount, 0, kMaxLoads); ++i)
            if (int p = g.pointOfPulse(copy->loads[i].pulse)) b.Cross(b.Marker(g.points[p]), 3, kViewRed);

    // Currents: each pulse centre displaced by the scaled current. The pieces
    // a wire was split into (tapered ends, combined sections) carry one curve,
    // so a taper of one-pulse pieces does not leave the ends without one.
    if (o.showCurrents && src.currents && copy && g.valid) {
        // A currentScalePos of 10 gives 1 pixel-unit per unit of current, and each doubling
        // multiplies the scale by 16.
        const double c = std::pow(0.1 * o.currentScalePos, 4);
        PictureItem curve;
        // curveWire and nextPulse tell whether the next span continues the curve already open.
        int curveWire = -1, nextPulse = 0;
        auto finish = [&] {
            // A one-point curve gets its point repeated, so every polyline has at least two
            // points.
            if (curve.points.size() == 1) curve.points.push_back(curve.points.front());
            if (!curve.points.empty()) picture.items.push_back(std::move(curve));
            curve = PictureItem();
        };
        for (const PulseSpan& span : g.spans) {
            if (span.sourceWire < 0 || span.sourceWire >= wireCount || span.firstPulse < 1) continue;
            const Wire& w = copy->wires[span.sourceWire];
            const double dx = std::fabs(w.X2 - w.X1), dy = std::fabs(w.Y2 - w.Y1), dz = std::fabs(w.Z2 - w.Z1);
            // On a mostly vertical wire the current is drawn along Y in red. Otherwise it is drawn
            // along Z in blue.
            const bool vertical = dy <= dz && dx <= dz;
            // When the phase is shown, the sign flips on wires whose coordinate differences sum to
            // less than zero.
            const bool reversed = (w.X2 - w.X1) + (w.Y2 - w.Y1) + (w.Z2 - w.Z1) < 0;
            // A new curve starts when the wire changes or when this span does not begin right
            // after the last one.
            if (span.sourceWire != curveWire || span.firstPulse != nextPulse) finish();
            curveWire = span.sourceWire;
            // The next expected pulse is firstPulse plus the number of centres in this span.
            nextPulse = span.firstPulse + (span.lastCentre - span.firstCentre) + 1;
            curve.kind = PictureItem::Polyline;
            curve.colour = vertical ? kViewRed : kViewBlue;
            curve.smooth = true;
            for (int k = 0; span.firstCentre + k <= span.lastCentre; ++k) {
                const int p = span.firstCentre + k;
                // Current slots are 0-based, counted from the span's first pulse.
                const long long slot = static_cast<long long>(span.firstPulse) - 1 + k;
                // Stops at the end of the points or of the current array.
                if (p < 1 || p >= static_cast<int>(g.points.size()) || slot >= src.currentSlots) break;
                const float value = src.currents[slot];
                // Values that were not computed are skipped, and the polyline bridges the gap.
                if (value == kNotComputed) continue;
                double d = value * c;
                if (o.currentPhase) {
                    if (reversed) d = -d;
                } else {
                    d = std::fabs(d);
                }
                Vec3 q = g.points[p];
                q[vertical ? 1 : 2] += d;
                curve.points.push_back(b.Held(q, kCurrentLimit));
            }
        }
        finish();
    }

    // The selected wire's information box.
    if (src.description && o.selectedRow >= 1 && o.selectedRow <= std::clamp(src.description->wireCount, 0, kMaxWires)) {
        const int w = std::max(1, o.letterWidth);
        // The box is 22 letters wide and 12 text lines tall, set 3 pixels in from the bottom-right
        // corner.
        const ViewPixel topLeft{W - 22 * w - 9, H - 12 * h};
        b.Shape(PictureItem::Box, topLeft, {W - 3, H - 3}, kViewBlack);
        int y = topLeft.y + h / 2;
        // The text comes from the description, not the copy, and uses the 1-based row as the wire
        // number.
        for (std::string& line : WireInfoLines(src.description->wires[o.selectedRow - 1], o.selectedRow)) {
            b.Text({topLeft.x + 3, y}, std::move(line));
            y += h;
        }
    }

    // A stacked antenna says so.
    if (src.description && (src.description->HC > 1 || src.description->VC > 1))
        b.Text({W - 2, 2}, std::to_string(src.description->HC) + "на" + std::to_string(src.description->VC) + "  Стек   ",
               kViewRed, true);
    // The picture holds items in the order they were appended.
    return picture;
}

}  // namespace kavro
