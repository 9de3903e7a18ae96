// Projections of the antenna view: known points on known pixels, fitting,
// centring, clipping, picking a wire with the mouse, and the picture items.

#include "editing/projection.h"
#include "model/antenna.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace kavro {
namespace {

ViewProjection Box(bool ant3D, double alpha, double beta, int P) {
    ViewProjection v;
    v.ant3D = ant3D;
    v.alphaDeg = alpha;
    v.betaDeg = beta;
    v.width = 400;
    v.height = 300;
    v.scalePos = P;
    return v;
}

std::unique_ptr<AntennaDescription> Antenna(std::initializer_list<Wire> wires) {
    auto d = std::make_unique<AntennaDescription>();
    for (const Wire& w : wires) d->wires[d->wireCount++] = w;
    return d;
}

Wire W(double x1, double y1, double z1, double x2, double y2, double z2, double r = 0.001) {
    Wire w;
    w.X1 = x1, w.Y1 = y1, w.Z1 = z1, w.X2 = x2, w.Y2 = y2, w.Z2 = z2, w.R = r;
    return w;
}

TEST(ViewProjection, KnownPointsLandOnKnownPixels) {
    struct Case {
        bool ant3D;
        double alpha, beta;
        int P;
        double ox, oy;
        Vec3 point;
        ViewPixel pixel;
    } cases[] = {
        // 3D at the start angles, s = 16 pixels per metre.
        {true, 225, -30, 40, 0, 0, {0, 0, 1}, {200, 137}},   // v = cos(-30) -> 13.86 px up
        {true, 225, -30, 40, 0, 0, {1, 0, 0}, {189, 155}},   // u = -0.707, v = -0.354
        {true, 90, 0, 40, 0, 0, {2, 5, 3}, {232, 102}},      // facing the y-z plane: u = x, v = z
        // Oblique: u = y + x sin(alpha), v = z + x cos(alpha).
        {false, 225, -30, 40, 0, 0, {1, 0, 0}, {189, 161}},
        {false, 0, 45, 40, 0, 0, {1, 2, 0}, {232, 134}},     // the tilt plays no part
        // Offsets move the centre by s * offset; s = 1 at P = 20.
        {true, 90, 0, 20, 1, -2, {0, 0, 0}, {201, 148}},
        {true, 90, 0, 20, 1, -2, {3, 0, 4}, {204, 144}},
    };
    for (const Case& c : cases) {
        ViewProjection v = Box(c.ant3D, c.alpha, c.beta, c.P);
        v.ox = c.ox;
        v.oy = c.oy;
        EXPECT_EQ(v.screen(c.point), c.pixel) << c.point[0] << "," << c.point[1] << "," << c.point[2];
    }
}

TEST(ViewProjection, ScaleIsTheFourthPowerOfTheTrackBar) {
    EXPECT_DOUBLE_EQ(Box(true, 0, 0, 20).scale(), 1.0);
    EXPECT_DOUBLE_EQ(Box(true, 0, 0, 40).scale(), 16.0);
    EXPECT_DOUBLE_EQ(Box(true, 0, 0, 150).scale(), std::pow(7.5, 4));
}

TEST(ViewProjection, FarPointsStayInts) {
    ViewProjection v = Box(true, 225, -30, 150);
    const ViewPixel p = v.screen({1e12, -1e12, 1e12});
    EXPECT_LE(std::abs(static_cast<long long>(p.x)), 2'100'000'000LL);
    EXPECT_LE(std::abs(static_cast<long long>(p.y)), 2'100'000'000LL);
}

TEST(ViewProjection, FitOnAVerticalWire) {
    for (double L : {1.0, 10.0, 80.0}) {
        for (double beta : {-30.0, 0.0, 60.0}) {
            auto d = Antenna({W(0, 0, 0, 0, 0, L)});
            ViewProjection v = Box(true, 225, beta, 40);
            FitView(v, *d);
            const double c = std::cos(beta * 3.14159265358979323846 / 180);
            const double e = 1.2 * L * std::fabs(c);
            EXPECT_EQ(v.scalePos, std::min(150, static_cast<int>(std::trunc(20 * std::pow(300 / e, 0.25)))));
            EXPECT_NEAR(v.ox, 0, 1e-12);
            EXPECT_NEAR(v.oy, L * c / 2, 1e-9);
            // The wire's middle is now the box's middle.
            EXPECT_NEAR(v.screen({0, 0, L / 2}).y, 150, 1.0);
        }
    }
}

TEST(ViewProjection, FitWithoutWiresOrExtent) {
    auto none = Antenna({});
    ViewProjection v = Box(true, 225, -30, 40);
    v.ox = 3;
    v.oy = 4;
    FitView(v, *none);
    EXPECT_EQ(v.ox, 0);
    EXPECT_EQ(v.oy, 0);
    EXPECT_EQ(v.scalePos, 50);

    auto point = Antenna({W(1, 1, 1, 1, 1, 1)});
    FitView(v, *point);
    EXPECT_EQ(v.scalePos, 150);

    auto huge = Antenna({W(0, -1e9, 0, 0, 1e9, 0)});
    FitView(v, *huge);
    EXPECT_EQ(v.scalePos, 1);  // never below the track bar's minimum
}

TEST(ViewProjection, CentreOnMovesThatPixelToTheMiddle) {
    ViewProjection v = Box(true, 90, 0, 40);
    const Vec3 p{2, 0, 3};
    const ViewPixel before = v.screen(p);
    CentreOn(v, before.x, before.y);
    EXPECT_EQ(v.screen(p), (ViewPixel{200, 150}));
}

TEST(ClipLine, CutsToTheRectangle) {
    double x1 = -50, y1 = 50, x2 = 50, y2 = 50;
    ASSERT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 50);
    x1 = 10, y1 = 10, x2 = 20, y2 = 30;
    ASSERT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));  // inside: unchanged
    EXPECT_DOUBLE_EQ(y2, 30);
    x1 = -5e9, y1 = -5e9, x2 = 5e9, y2 = 5e9;  // crosses far beyond both sides
    ASSERT_TRUE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));
    EXPECT_NEAR(x1, 0, 1e-6);
    EXPECT_NEAR(y2, 100, 1e-6);
    x1 = 150, y1 = -10, x2 = 300, y2 = 50;
    EXPECT_FALSE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));
    x1 = 10, y1 = 200, x2 = 90, y2 = 200;
    EXPECT_FALSE(ClipLine(x1, y1, x2, y2, 0, 0, 100, 100));
}

TEST(WireHit, ToleranceAroundLinesAndEnds) {
    const ScreenWire flat{100, 100, 300, 100};
    const ScreenWire upright{50, 10, 50, 200};
    const ScreenWire steep{100, 0, 110, 100};  // slope 10
    struct Case {
        const ScreenWire* wire;
        int px, py, t;
        bool hit;
    } cases[] = {
        {&flat, 200, 103, 4, true},
        {&flat, 200, 103, 3, false},
        {&flat, 200, 96, 4, true},     // the band is [y0 - t, y0 + t)
        {&flat, 200, 104, 4, false},
        {&flat, 96, 100, 4, true},     // beyond the end but within its square
        {&flat, 95, 100, 4, false},
        {&upright, 52, 100, 2, true},
        {&upright, 53, 100, 2, false},
        {&upright, 50, 205, 5, true},  // the square around the end
        {&upright, 50, 205, 4, false}, // strictly between the end values only
        {&steep, 105, 58, 1, true},    // the band grows with the slope: t' = 10 t
        {&steep, 105, 61, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(WireHit(*c.wire, c.px, c.py, c.t), c.hit) << c.px << "," << c.py << " t" << c.t;
}

TEST(WireAt, TheClosestWireWinsAndTheEarlierOnATie) {
    const std::vector<ScreenWire> wires = {{100, 100, 300, 100}, {100, 107, 300, 107}};
    EXPECT_EQ(WireAt(wires, 200, 104), 1);  // second needs t = 3, first t = 5
    EXPECT_EQ(WireAt(wires, 200, 102), 0);  // first needs t = 3, second t = 5
    EXPECT_EQ(WireAt(wires, 200, 103), 0);  // both need t = 4: the earlier one
    EXPECT_EQ(WireAt(wires, 200, 130), -1); // nothing within 9 pixels
}

TEST(SelectWireAt, ClickOnTheProjectedWire) {
    auto d = Antenna({W(-5, 0, 0, 5, 0, 0), W(-5, 0, 3, 5, 0, 3)});
    const ViewProjection v = Box(true, 90, 0, 40);  // u = x, v = z, 16 px per metre
    EXPECT_EQ(SelectWireAt(v, *d, 200, 151), 0);
    EXPECT_EQ(SelectWireAt(v, *d, 200, 104), 1);   // z = 3 lies at y = 102
    EXPECT_EQ(SelectWireAt(v, *d, 200, 126), -1);
    EXPECT_EQ(SelectWireAt(v, *d, 390, 150), -1);  // beyond the ends
}

// ------------------------------------------------------------------ picture

std::vector<const PictureItem*> Items(const AntennaPicture& p, PictureItem::Kind kind, uint32_t colour) {
    std::vector<const PictureItem*> out;
    for (const PictureItem& i : p.items)
        if (i.kind == kind && i.colour == colour) out.push_back(&i);
    return out;
}

TEST(AntennaPicture, NewAntennaShowsOnlyAxesAndLegend) {
    auto d = Antenna({});
    ViewGeometry g;
    PictureSource src{d.get(), d.get(), &g, nullptr, 0};
    ViewOptions o;
    o.showCurrents = o.showSegments = true;
    o.selectedRow = 1;
    const AntennaPicture p = BuildAntennaPicture(src, Box(true, 225, -30, 40), o);
    std::vector<std::string> texts;
    for (const PictureItem& i : p.items)
        if (i.kind == PictureItem::Text) texts.push_back(i.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Y", "Z", "X", "Источ.", "Нагрузка"}));
    EXPECT_EQ(Items(p, PictureItem::Line, kViewAxis).size(), 3u);
    EXPECT_EQ(Items(p, PictureItem::Circle, kViewRed).size(), 1u);  // the legend's source
    EXPECT_EQ(Items(p, PictureItem::Line, kViewRed).size(), 2u);    // the legend's load cross
    EXPECT_EQ(p.items.size(), 11u);
}

TEST(AntennaPicture, AxesStartAtTheProjectedOrigin) {
    auto d = Antenna({});
    ViewGeometry g;
    PictureSource src{d.get(), d.get(), &g, nullptr, 0};
    ViewProjection v = Box(true, 90, 0, 40);  // u = x, v = z
    v.ox = 1;
    const AntennaPicture p = BuildAntennaPicture(src, v, ViewOptions{});
    const auto axes = Items(p, PictureItem::Line, kViewAxis);
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0]->points[0], (ViewPixel{216, 150}));
    EXPECT_EQ(axes[0]->points[1], (ViewPixel{216, 150}));  // Y points at the viewer here
    EXPECT_EQ(axes[1]->points[1], (ViewPixel{216, -150}));  // Z: H pixels up, not scaled
    EXPECT_EQ(axes[2]->points[1], (ViewPixel{366, 150}));   // X: H/2 pixels
}

struct DipoleScene {
    DipoleScene() {
        d = Antenna({W(0, 0, 0, 0, 0, 3), W(-2, 0, 5, 2, 0, 5, 0)});
        d->sources[0].pulse = 1;
        d->sourceCount = 1;
        d->loads[0].pulse = 2;
        d->loadCount = 1;
        // Wire 1 with three segments: points 1..4 (ends and two pulse centres).
        g.valid = true;
        g.points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}};
        g.pulseWire = {0, 1, 1};
        g.spans = {{0, 1, 2, 3}};
        for (float& c : currents) c = kNotComputed;
        currents[0] = 0.5f;
        currents[1] = -0.25f;
    }
    PictureSource Source() { return {d.get(), d.get(), &g, currents, 8}; }
    std::unique_ptr<AntennaDescription> d;
    ViewGeometry g;
    float currents[8];
};

TEST(AntennaPicture, WiresSelectionSegmentsSourcesAndLoads) {
    DipoleScene s;
    const ViewProjection v = Box(true, 90, 0, 40);
    ViewOptions o;
    o.selectedRow = 1;
    AntennaPicture p = BuildAntennaPicture(s.Source(), v, o);
    const auto black = Items(p, PictureItem::Line, kViewBlack);
    const auto grey = Items(p, PictureItem::Line, kViewGrey);
    ASSERT_EQ(black.size(), 1u);
    ASSERT_EQ(grey.size(), 1u);  // R = 0: insulated
    EXPECT_EQ(black[0]->width, 2);  // the wire table's current row
    EXPECT_EQ(grey[0]->width, 1);
    EXPECT_EQ(black[0]->points[1], v.screen({0, 0, 3}));
    EXPECT_TRUE(Items(p, PictureItem::Line, kViewGreen).empty());

    // The source circle sits on the centre of pulse 1 (point 2).
    const auto circles = Items(p, PictureItem::Circle, kViewRed);
    ASSERT_EQ(circles.size(), 2u);
    const ViewPixel c = v.screen({0, 0, 1});
    EXPECT_EQ(circles[1]->points[0], (ViewPixel{c.x - 3, c.y - 3}));
    EXPECT_EQ(circles[1]->points[1], (ViewPixel{c.x + 4, c.y + 4}));
    EXPECT_EQ(Items(p, PictureItem::Line, kViewRed).size(), 4u);  // legend cross and the load on pulse 2

    s.d->loadsEnabled = 0;
    o.showSegments = true;
    p = BuildAntennaPicture(s.Source(), v, o);
    EXPECT_EQ(Items(p, PictureItem::Line, kViewRed).size(), 2u);     // loads are not drawn
    EXPECT_EQ(Items(p, PictureItem::Line, kViewGreen).size(), 8u);   // a cross on each of 4 points

    s.g.valid = false;  // a failed segmentation: only the wires
    p = BuildAntennaPicture(s.Source(), v, o);
    EXPECT_TRUE(Items(p, PictureItem::Line, kViewGreen).empty());
    EXPECT_EQ(Items(p, PictureItem::Circle, kViewRed).size(), 1u);
}

TEST(AntennaPicture, WiresFarOutsideAreClippedOrLeftOut) {
    auto d = Antenna({W(-1000, 0, 0, 1000, 0, 0), W(0, 0, 500, 1, 0, 500)});
    ViewGeometry g;
    PictureSource src{d.get(), d.get(), &g, nullptr, 0};
    const AntennaPicture p = BuildAntennaPicture(src, Box(true, 90, 0, 40), ViewOptions{});
    const auto wires = Items(p, PictureItem::Line, kViewBlack);
    ASSERT_EQ(wires.size(), 1u);  // the second lies 8000 pixels up
    EXPECT_EQ(wires[0]->points[0], (ViewPixel{-100, 150}));
    EXPECT_EQ(wires[0]->points[1], (ViewPixel{500, 150}));
}

TEST(AntennaPicture, CurrentsAreDisplacedAcrossTheWire) {
    DipoleScene s;
    const ViewProjection v = Box(true, 0, 0, 40);  // u = y, v = z
    ViewOptions o;
    o.showCurrents = true;
    o.currentScalePos = 10;  // c = 1
    struct Case {
        bool phase;
        bool reversed;
        double d1, d2;
    } cases[] = {
        {false, false, 0.5, 0.25},   // magnitudes
        {true, false, 0.5, -0.25},   // signed
        {true, true, -0.5, 0.25},    // a wire pointing down shows the opposite sign
    };
    for (const Case& c : cases) {
        if (c.reversed) std::swap(s.d->wires[0].Z1, s.d->wires[0].Z2);
        o.currentPhase = c.phase;
        const AntennaPicture p = BuildAntennaPicture(s.Source(), v, o);
        const auto curves = Items(p, PictureItem::Polyline, kViewRed);  // a vertical wire: red, along Y
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0]->points,
                  (std::vector<ViewPixel>{v.screen({0, c.d1, 1}), v.screen({0, c.d2, 2})}));
        if (c.reversed) std::swap(s.d->wires[0].Z1, s.d->wires[0].Z2);
    }

    // A horizontal wire: blue, along Z; empty slots are left out.
    s.d->wires[0] = W(0, 0, 0, 3, 0, 0);
    s.g.points = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    s.currents[1] = kNotComputed;
    o.currentPhase = false;
    const AntennaPicture p = BuildAntennaPicture(s.Source(), v, o);
    const auto curves = Items(p, PictureItem::Polyline, kViewBlue);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->points[0], v.screen({1, 0, 0.5}));

    o.showCurrents = false;
    EXPECT_TRUE(Items(BuildAntennaPicture(s.Source(), v, o), PictureItem::Polyline, kViewBlue).empty());
}

TEST(AntennaPicture, PiecesOfOneWireShareOneCurve) {
    DipoleScene s;
    // Wire 1 split into two pieces of one pulse each (a taper), then wire 2 with one pulse.
    s.d->wires[1].R = 0.001;
    s.g.points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1.5}, {0, 0, 1.5}, {0, 0, 2}, {0, 0, 3}, {-2, 0, 5}, {0, 0, 5}, {2, 0, 5}};
    s.g.pulseWire = {0, 1, 2, 3};
    s.g.spans = {{0, 1, 2, 2}, {0, 2, 5, 5}, {1, 3, 8, 8}};
    s.currents[2] = 0.125f;
    ViewOptions o;
    o.showCurrents = true;
    o.currentScalePos = 10;
    const ViewProjection v = Box(true, 0, 0, 40);
    const AntennaPicture p = BuildAntennaPicture(s.Source(), v, o);
    const auto red = Items(p, PictureItem::Polyline, kViewRed);
    const auto blue = Items(p, PictureItem::Polyline, kViewBlue);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0]->points, (std::vector<ViewPixel>{v.screen({0, 0.5, 1}), v.screen({0, 0.25, 2})}));
    ASSERT_EQ(blue.size(), 1u);  // another wire starts another curve
    EXPECT_EQ(blue[0]->points.front(), v.screen({0, 0, 5.125}));
}

TEST(AntennaPicture, InformationBoxAndStackText) {
    DipoleScene s;
    s.d->HC = 2;
    ViewOptions o;
    o.selectedRow = 2;
    o.textHeight = 10;
    o.letterWidth = 8;
    const AntennaPicture p = BuildAntennaPicture(s.Source(), Box(true, 225, -30, 40), o);
    const auto boxes = Items(p, PictureItem::Box, kViewBlack);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->points[0], (ViewPixel{400 - 22 * 8 - 9, 300 - 120}));
    EXPECT_EQ(boxes[0]->points[1], (ViewPixel{397, 297}));
    std::vector<const PictureItem*> lines;
    for (const PictureItem& i : p.items)
        if (i.kind == PictureItem::Text && i.points[0].x == 400 - 22 * 8 - 6) lines.push_back(&i);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0]->text, "Wire No.2");
    EXPECT_EQ(lines[0]->points[0].y, 185);  // half a line below the frame's top
    EXPECT_EQ(lines[1]->points[0].y, 195);
    EXPECT_EQ(lines[7]->text, "R    : 0.0 Изолят");
    const auto red = Items(p, PictureItem::Text, kViewRed);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_EQ(red[0]->text, "2на1  Стек   ");
    EXPECT_TRUE(red[0]->alignRight);
    EXPECT_EQ(red[0]->points[0], (ViewPixel{398, 2}));
}

TEST(WireInfoLines, AnglesAndRadius) {
    struct Case {
        Wire w;
        const char* radius;
        const char* length;
        const char* azimuth;
        const char* zenith;
    } cases[] = {
        {W(0, 0, 0, 0, 0, 5), "R    : 1.0 mm", "Длина: 5.0 m", "Азим.: 0.0 гр", "Зенит: 0.0 гр"},
        {W(0, 0, 0, 3, 4, 0, 0.0025), "R    : 2.5 mm", "Длина: 5.0 m", "Азим.: 53.130102 гр", "Зенит: 90.0 гр"},
        {W(0, 0, 5, 0, 0, 0, 0), "R    : 0.0 Изолят", "Длина: 5.0 m", "Азим.: 0.0 гр", "Зенит: 180.0 гр"},
        {W(0, 0, 0, -1, -1, 0, -0.002), "R    : -2.0 (комбин)", "Длина: 1.414214 m", "Азим.: -135.0 гр",
         "Зенит: 90.0 гр"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> l = WireInfoLines(c.w, 3);
        ASSERT_EQ(l.size(), 11u);
        EXPECT_EQ(l[0], "Wire No.3");
        EXPECT_EQ(l[7], c.radius);
        EXPECT_EQ(l[8], c.length);
        EXPECT_EQ(l[9], c.azimuth);
        EXPECT_EQ(l[10], c.zenith);
    }
    EXPECT_EQ(WireInfoLines(W(1.5, 0, 0, 0, 0, 2), 1)[1], "X1   : 1.5 m");
}

}  // namespace
}  // namespace kavro
