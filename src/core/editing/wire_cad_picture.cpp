// What the graphical wire editor draws and writes in its labels.

#include "editing/wire_cad.h"

#include "model/message_format.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

constexpr uint32_t kGridGreen = 0x008000;
constexpr uint32_t kGridGrey = 0xC0C0C0;
constexpr uint32_t kAxisBlue = 0xFF0000;
constexpr double kMarkerLimit = 32000;
constexpr double kGridLimit = 10000;  // metres either side of the grid origin
constexpr int kMaxGridLines = 2000;   // per direction; a finer grid is not drawn

// Turns a double into an int without overflow: NaN gives 0, and other values are clamped to ±limit
// and then truncated toward zero. Example: Held(-3.7, 10) is -3, and Held(5e12, 1e9) is
// 1000000000.
int Held(double v, double limit) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -limit, limit)));
}

// Without a measuring callback each byte counts 7 pixels; `size()` counts bytes, not letters.
int TextWidth(const CadTextMetrics& m, const std::string& text) {
    return m.width ? m.width(text) : 7 * static_cast<int>(text.size());
}

PictureItem LineItem(ViewPixel a, ViewPixel b, uint32_t colour, int width = 1) {
    PictureItem item;
    item.kind = PictureItem::Line;
    item.colour = colour;
    item.width = width;
    item.points = {a, b};
    return item;
}

PictureItem TextItem(ViewPixel at, std::string text, uint32_t colour = kViewBlack) {
    PictureItem item;
    item.kind = PictureItem::Text;
    item.colour = colour;
    item.points = {at};
    item.text = std::move(text);
    return item;
}

// Axis 0 is X and 1 is Y; any other value is Z.
const char* AxisLetter(int axis) { return axis == 0 ? "X" : axis == 1 ? "Y" : "Z"; }

}  // namespace

// In 3D there is no model point under a pixel, so the text is empty. On a plane page it gives the
// model coordinates under the last pointer pixel, one line per view axis.
std::string WireCad::CursorText() const {
    if (!planePage()) return "";
    const ViewUV uv = FromPixel(pointer.x, pointer.y);
    return std::string(AxisLetter(HAxis())) + " : " + FormatTrimmed(uv.u) + "\n" + AxisLetter(VAxis()) + " : " +
           FormatTrimmed(uv.v);
}

std::string WireCad::WireText() const {
    if (!copy.valid(copy.selected)) return "";
    // While a wire is drawn in line or loop mode the label shows the pending wire numbered
    // slotCount + 1. During a drag (dragCode 11..13) it shows the pending wire under the selected
    // wire's number.
    const bool draws = mode != kModeEdit && buttonHeld && drawing;
    const Wire& w = draws || dragCode >= 11 ? pending : copy.wires[copy.selected];
    const int number = draws ? copy.slotCount + 1 : copy.selected + 1;
    const double dx = w.X2 - w.X1, dy = w.Y2 - w.Y1, dz = w.Z2 - w.Z1;
    std::string text = FormatMessage("Wire No.%d\n", number);
    const std::pair<const char*, double> rows[] = {{"X1: ", w.X1}, {"Y1: ", w.Y1}, {"Z1: ", w.Z1},
                                                   {"X2: ", w.X2}, {"Y2: ", w.Y2}, {"Z2: ", w.Z2},
                                                   {"R : ", w.R}};
    for (const auto& [label, value] : rows) text += label + FormatTrimmed(value) + "\n";
    text += "SEG:" + SegText(w.Seg) + "\n";
    text += "Len:" + FormatTrimmed(std::sqrt(dx * dx + dy * dy + dz * dz));
    if (planePage()) {
        const ViewUV a = ViewOf(End1(w)), b = ViewOf(End2(w));
        // The angle is taken from the wire's projection on the active plane, in view coordinates,
        // so it differs per page.
        text += "\nDeg:" + FormatTrimmed(PhaseDeg(b.v - a.v, b.u - a.u));
    }
    return text;
}

// Items are appended in this order: grid and scale ruler (skipped in a quick repaint), axes,
// visible wires, then end markers (also skipped when quick).
AntennaPicture WireCad::Picture(const CadTextMetrics& metrics) const {
    AntennaPicture picture;
    auto& items = picture.items;
    const int W = width, H = height;
    const double s = scale();
    const ViewProjection view = projection();
    const ViewPixel o = view.origin();

    if (!quick) {
        // The grid, in the plane views only.
        if (planePage() && gridOn && step > 0) {
            // The true pass draws vertical lines at horizontal coordinates from origin gh; the
            // false pass draws horizontal lines from origin gv.
            for (const bool vertical : {true, false}) {
                const double g = vertical ? gh : gv;
                // The view's extent along this coordinate.
                const double lo = vertical ? (0 - o.x) / s : (o.y - H) / s;
                const double hi = vertical ? (W - o.x) / s : (o.y - 0) / s;
                // k0..k1 are line indices counted from the grid origin, bounded by ±kGridLimit.
                // Example: s = 100 px/m, o.x = 200, W = 600, g = 0, step 0.5 gives lo = -2, hi =
                // 4, k0 = -4, k1 = 8, so 13 lines.
                const double k0 = std::max(std::ceil((lo - g) / step), -std::floor(kGridLimit / step));
                const double k1 = std::min(std::floor((hi - g) / step), std::floor(kGridLimit / step));
                // The negated test also skips the direction when the bounds are NaN.
                if (!(k1 - k0 < kMaxGridLines)) continue;
                for (double k = k0; k <= k1; ++k) {
                    if (!(std::fabs(k * step) < kGridLimit)) continue;
                    const double c = g + k * step;
                    // Every fifth line counted from the grid origin gets kGridGreen, so the origin
                    // line itself is one of them.
                    const uint32_t colour = std::fmod(std::fabs(k), 5.0) == 0 ? kGridGreen : kGridGrey;
                    if (vertical) {
                        const int x = o.x + Held(c * s, 1e9);
                        if (x >= 0 && x < W) items.push_back(LineItem({x, 0}, {x, H}, colour));
                    } else {
                        const int y = o.y - Held(c * s, 1e9);
                        if (y >= 0 && y < H) items.push_back(LineItem({0, y}, {W, y}, colour));
                    }
                }
            }
        }
        // The scale ruler in the top-left corner.
        const double w8 = W / (8 * s);
        double L = kCadStepTable.back() * 0.001;
        for (double t : kCadStepTable)
            if (t * 0.001 > w8) {
                L = t * 0.001;
                break;
            }
        L = RoundTo6(L);
        const int len = Held(L * s, kMarkerLimit);
        const std::string label = FormatTrimmed(L);
        // c is the width of "0", d the text height and l the width of the length label; the layout
        // below is built from them.
        const int c = TextWidth(metrics, "0"), d = metrics.height, l = TextWidth(metrics, label);
        PictureItem box;
        box.kind = PictureItem::Box;
        box.colour = kViewWhite;
        // A white backing box large enough for the ruler, the "0" and the half of the label that
        // overhangs the right tick.
        box.points = {{0, 0}, {(c + l) / 2 + len + 2, d + 10}};
        items.push_back(box);
        // The left tick sits under the middle of the "0" drawn at x = 1.
        const int x0 = c / 2 + 1;
        PictureItem ruler;
        ruler.kind = PictureItem::Polyline;
        // A bracket: ticks from d + 2 down to the base line at d + 7.
        ruler.points = {{x0, d + 2}, {x0, d + 7}, {x0 + len, d + 7}, {x0 + len, d + 2}};
        items.push_back(ruler);
        items.push_back(LineItem({x0 + len / 2, d + 2}, {x0 + len / 2, d + 7}, kViewBlack));
        items.push_back(TextItem({1, 1}, "0"));
        // The length label is centred over the right tick.
        items.push_back(TextItem({x0 + len - l / 2, 1}, label));
    }

    // The axes.
    if (planePage()) {
        // On a plane page only the positive half of each axis is drawn, from the origin pixel to
        // the top edge and to the right edge.
        items.push_back(LineItem(o, {o.x, 0}, kAxisBlue));
        items.push_back(TextItem({o.x + 4, 4}, AxisLetter(VAxis()), kAxisBlue));
        items.push_back(LineItem(o, {W, o.y}, kAxisBlue));
        items.push_back(TextItem({W - 16, o.y + 4}, AxisLetter(HAxis()), kAxisBlue));
    } else {
        // Projects a model point through the current view and turns it into a pixel, with v
        // pointing up.
        auto axisEnd = [&](double x, double y, double z) {
            const ViewUV uv = view.project(x, y, z);
            return ViewPixel{o.x + Held(uv.u, 1e9), o.y - Held(uv.v, 1e9)};
        };
        // The axis lengths handed to the projection come from the box size, not from the model.
        const ViewPixel y = axisEnd(0, W / 2.0 - 16, 0), z = axisEnd(0, 0, H), x = axisEnd(H / 2.0, 0, 0);
        items.push_back(LineItem(o, y, kAxisBlue));
        items.push_back(TextItem(y, "Y", kAxisBlue));
        items.push_back(LineItem(o, z, kAxisBlue));
        items.push_back(TextItem({z.x + 4, 0}, "Z", kAxisBlue));
        items.push_back(LineItem(o, x, kAxisBlue));
        items.push_back(TextItem(x, "X", kAxisBlue));
    }

    // The visible wires, clipped to the box and 100 pixels around it.
    for (int i = 0; i < copy.slotCount; ++i) {
        if (!Visible(i)) continue;
        const Wire& w = copy.wires[i];
        double x1, y1, x2, y2;
        view.toScreen(ViewOf(End1(w)), x1, y1);
        view.toScreen(ViewOf(End2(w)), x2, y2);
        // Wires are clipped against the box widened by 100 pixels on each side, and wires wholly
        // outside it are not drawn.
        if (!ClipLine(x1, y1, x2, y2, -100, -100, W + 100, H + 100)) continue;
        items.push_back(LineItem({int(x1), int(y1)}, {int(x2), int(y2)}, i == copy.selected ? kViewRed : kViewBlack,
                                 2));
    }

    // End markers: a cross where the end is joined, else a square.
    if (!quick) {
        for (int i = 0; i < copy.slotCount; ++i) {
            if (!Visible(i)) continue;
            for (const Vec3& e : {End1(copy.wires[i]), End2(copy.wires[i])}) {
                double fx, fy;
                view.toScreen(ViewOf(e), fx, fy);
                // Marker pixels are clamped to ±32000 before the bounds test, and markers more
                // than 10 pixels outside the box are skipped.
                const ViewPixel p{Held(fx, kMarkerLimit), Held(fy, kMarkerLimit)};
                if (p.x < -10 || p.y < -10 || p.x > W + 10 || p.y > H + 10) continue;
                // An end counts as joined only when another in-use slot has an end at exactly the
                // same point.
                if (copy.EndJoined(i, e)) {
                    items.push_back(LineItem({p.x - 3, p.y - 3}, {p.x + 3, p.y + 3}, kViewBlack));
                    items.push_back(LineItem({p.x + 3, p.y - 3}, {p.x - 3, p.y + 3}, kViewBlack));
                } else {
                    PictureItem sq;
                    sq.kind = PictureItem::Square;
                    // The square runs from p - 3 to p + 4, matching the 7-pixel cross.
                    sq.points = {{p.x - 3, p.y - 3}, {p.x + 4, p.y + 4}};
                    items.push_back(sq);
                }
            }
        }
    }
    return picture;
}

std::vector<std::pair<ViewPixel, ViewPixel>> WireCad::PendingLines() const {
    std::vector<std::pair<ViewPixel, ViewPixel>> lines;
    // Dotted lines exist only while a mouse button is held.
    if (!buttonHeld) return lines;
    if (planePage()) {
        if (drawing && mode == kModeLoop) {
            const ViewPixel a = PixelOf(End1(pending)), b = PixelOf(End2(pending));
            // In loop mode the pending wire's two ends are opposite corners of a rectangle in
            // pixel space, drawn as four sides.
            lines = {{a, {b.x, a.y}}, {{b.x, a.y}, b}, {b, {a.x, b.y}}, {{a.x, b.y}, a}};
        } else if (drawing || dragCode >= 11) {
            lines.push_back({PixelOf(End1(pending)), PixelOf(End2(pending))});
        }
        return lines;
    }
    // In 3D a new wire has no model point yet, so the line runs from the press pixel to the
    // pointer.
    if (drawing) {
        lines.push_back({press, pointer});
    } else if (dragCode >= 11) {
        // In 3D a drag moves end3D, so the line runs from the other, fixed end of the wire as it
        // was when the drag started.
        const Vec3 other = end3D == 1 ? End2(dragStart) : End1(dragStart);
        lines.push_back({PixelOf(other), pointer});
    }
    return lines;
}

}  // namespace kavro
