#pragma once
// Projections of the antenna onto a paint box: the oblique and the 3D view,
// scaling and centring, fitting the picture to the antenna, clipping, finding
// the wire under the mouse, and the antenna view's picture (wires, segment
// points, sources, loads, currents, the wire information box) as a list of
// drawing items in pixels. The antenna view, the element editor and the
// graphical wire editor share these; painters only render the items.

#include "model/antenna.h"
#include "model/vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro {

struct ViewUV {
    double u = 0, v = 0;
};

struct ViewPixel {
    int x = 0, y = 0;
    bool operator==(const ViewPixel&) const = default;
};

// The scale track bar's range and the picture's start values.
inline constexpr int kViewScaleMin = 1;
inline constexpr int kViewScaleMax = 150;
inline constexpr int kViewScaleEmpty = 50;  // the scale of a view without wires

// How the antenna is turned, scaled and placed on a paint box.
struct ViewProjection {
    bool ant3D = true;       // 3D projection, else the oblique one
    double alphaDeg = 225;   // azimuth rotation (TBarDeg)
    double betaDeg = -30;    // tilt, 3D only (TBarZDeg)
    int width = 0, height = 0;  // paint box in pixels
    int scalePos = 40;       // P (TBarSC): s = (0.05 P)^4 pixels per metre
    double ox = 0, oy = 0;   // centre offset in model units

    // Model point -> unscaled picture coordinates.
    ViewUV project(double x, double y, double z) const;
    ViewUV project(const Vec3& p) const { return project(p[0], p[1], p[2]); }
    double scale() const;
    // The projected origin on the screen.
    ViewPixel origin() const;
    // Picture coordinates -> pixel; far points are held within +-2e9 so they stay ints.
    ViewPixel toScreen(ViewUV uv) const;
    ViewPixel screen(const Vec3& p) const { return toScreen(project(p)); }
    // The same pixel as doubles, without holding far points in (for clipping).
    void toScreen(ViewUV uv, double& x, double& y) const;
};

// "Центр на антенну ": centre offsets and scale that fit every wire end, at the
// current angles. Without wires the offsets become 0 and the scale 50.
void FitView(ViewProjection& view, const AntennaDescription& copy);
// "Центр изображения на этой позиции": the pixel (mx, my) becomes the centre.
void CentreOn(ViewProjection& view, int mx, int my);

// Cuts the segment to the rectangle; false when nothing of it is inside.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom);

// A wire as it lies on the screen.
struct ScreenWire {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
// Whether the pixel (px, py) touches the wire within tolerance t.
bool WireHit(const ScreenWire& w, int px, int py, int t);
// The wire under (px, py): the one hit with the smallest tolerance up to
// `maxTolerance` pixels (the earlier wire on a tie); -1 when none.
int WireAt(const std::vector<ScreenWire>& wires, int px, int py, int maxTolerance = 9);
// The working-copy wire under the pixel; -1 when none.
int SelectWireAt(const ViewProjection& view, const AntennaDescription& copy, int px, int py);

// ------------------------------------------------------------------ the antenna view's picture

// The pulses of one working wire, as the segmentation laid them.
struct PulseSpan {
    int sourceWire = 0;   // working-copy wire it came from (from 0)
    int firstPulse = 0;   // from 1
    int firstCentre = 0;  // break point of the centre of its first pulse
    int lastCentre = 0;   // ... and of its last pulse
};

// What the last segmentation left for the picture, copied out of the engine.
struct ViewGeometry {
    bool valid = false;        // a segmentation of the working copy succeeded
    std::vector<Vec3> points;  // break points from index 1 (entry 0 unused), description frame
    std::vector<int> pulseWire;  // working wire of each pulse, from index 1
    std::vector<PulseSpan> spans;  // working wires with pulses
    std::vector<Vec3> joints;  // joints between the sections of combined wires
    int pulseCount() const { return pulseWire.empty() ? 0 : static_cast<int>(pulseWire.size()) - 1; }
    // Break point of a pulse's centre; 0 when there is no such pulse or point.
    int pointOfPulse(int pulse) const;
};

// Colours of the picture (0x00BBGGRR).
inline constexpr uint32_t kViewBlack = 0x000000;
inline constexpr uint32_t kViewGrey = 0x808080;
inline constexpr uint32_t kViewAxis = 0xC0C0C0;
inline constexpr uint32_t kViewRed = 0x0000FF;
inline constexpr uint32_t kViewGreen = 0x008000;
inline constexpr uint32_t kViewBlue = 0xFF0000;
inline constexpr uint32_t kViewWhite = 0xFFFFFF;

struct ViewOptions {
    bool showCurrents = false;  // "Токи" checked and the result valid
    bool showSegments = false;  // "Сегменты"
    bool currentPhase = false;  // CurDir: currents with their sign
    int currentScalePos = 30;   // Q (TBarCur): c = (0.1 Q)^4
    int selectedRow = 0;        // the wire table's current row (0: header)
    int textHeight = 13;        // font metrics of the paint box
    int letterWidth = 10;       // width of "W"
};

// One drawing step in pixels. Rectangles and circles span points[0] to points[1]
// with the far edges outside (as the form library's canvas draws them).
struct PictureItem {
    enum Kind { Line, Polyline, Square, Circle, Box, Text };
    Kind kind = Line;
    uint32_t colour = kViewBlack;
    int width = 1;
    bool smooth = false;      // worth antialiasing
    bool alignRight = false;  // Text: points[0] is the right end of the text's top
    std::vector<ViewPixel> points;
    std::string text;
};

struct AntennaPicture {
    std::vector<PictureItem> items;  // in painting order
};

// Everything the picture is drawn from.
struct PictureSource {
    const AntennaDescription* description = nullptr;  // the wire table (selection, info box, stack, loads switch)
    const AntennaDescription* copy = nullptr;         // the working copy that is drawn
    const ViewGeometry* geometry = nullptr;
    const float* currents = nullptr;  // signed current per pulse slot, or null
    int currentSlots = 0;
};

AntennaPicture BuildAntennaPicture(const PictureSource& source, const ViewProjection& view, const ViewOptions& options);

// The information box lines of description wire `number` (from 1).
std::vector<std::string> WireInfoLines(const Wire& w, int number);

}  // namespace kavro
