/*
 * Holds the graphical wire editor's state: a slot copy of the wire table, the view (three plane
 * pages and a 3D page), the grid, the visibility filter, one undo level and stored screen records.
 * CadCopy keeps wires in fixed slots with inUse flags, so deleted wires leave holes that NewSlot
 * reuses and that WriteBack compacts into the description on close. A press arms a drag or starts
 * drawing, Move updates the pending wire and changes an armed drag into a real one past a
 * threshold, and Release snaps the result and commits it after SaveUndo. Each handler returns kCad
 * bit flags telling the caller what to repaint. Timer tasks drive auto-scroll, the delayed grid
 * text and the scroll bars.
 */
#include "editing/wire_cad.h"

#include "editing/wire_ops.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace kavro {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kNewWireRadius = 0.0008;  // a drawn wire whose template has none
constexpr int kDragThreshold = 7;          // pixels before a press becomes a drag
// These are pixel tolerances: a 4-pixel box around an end, 10 pixels to the wire's body for
// dragging, and 8 pixels for selecting by click.
constexpr int kEndTolerance = 4;
constexpr int kWireTolerance = 10;
constexpr int kClickTolerance = 8;

// Only geometry, radius, segment field and pulse fields are compared. operator== uses this to
// decide whether the copy changed.
bool SameWire(const Wire& a, const Wire& b) {
    return a.X1 == b.X1 && a.Y1 == b.Y1 && a.Z1 == b.Z1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.Z2 == b.Z2 &&
           a.R == b.R && a.Seg == b.Seg && a.firstPulse == b.firstPulse && a.pulseCount == b.pulseCount;
}

Vec3 Add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// ASCII and Cyrillic letters of UTF-8 text in lower case.
std::string FoldCase(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && i + 1 < s.size()) {
            const auto n = static_cast<unsigned char>(s[++i]);
            if (n >= 0x90 && n <= 0x9F) {  // А..П -> а..п
                out += static_cast<char>(0xD0);
                out += static_cast<char>(n + 0x20);
            } else if (n >= 0xA0 && n <= 0xAF) {  // Р..Я -> р..я
                out += static_cast<char>(0xD1);
                out += static_cast<char>(n - 0x20);
            } else if (n == 0x81) {  // Ё -> ё
                out += static_cast<char>(0xD1);
                out += static_cast<char>(0x91);
            } else {
                out += static_cast<char>(c);
                out += static_cast<char>(n);
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

// Matches the text against the three filter items without regard to letter case; it returns -1
// when none matches.
int CadFilterIndex(const std::string& text) {
    const std::string folded = FoldCase(text);
    for (int i = 0; i < 3; ++i)
        if (folded == FoldCase(kCadFilterItems[i])) return i;
    return -1;
}

// ====================================================================== the working copy

void CadCopy::Load(const AntennaDescription& d) {
    *this = CadCopy();
    // Every loaded wire starts in use, and slots beyond slotCount stay default.
    slotCount = std::clamp(d.wireCount, 0, kMaxWires);
    for (int i = 0; i < slotCount; ++i) {
        wires[i] = d.wires[i];
        inUse[i] = true;
    }
}

// In-use slots are packed in slot order. The selected slot's packed index is returned, or -1 when
// it was deleted or nothing is selected: with slot 1 deleted, a selected slot 2 becomes row 1.
int CadCopy::WriteBack(AntennaDescription& d) const {
    const int before = std::clamp(d.wireCount, 0, kMaxWires);
    int n = 0, index = -1;
    for (int i = 0; i < slotCount; ++i) {
        if (!inUse[i]) continue;
        if (i == selected) index = n;
        d.wires[n++] = wires[i];
    }
    // Rows beyond the new count never come back with stale values.
    for (int i = n; i < before; ++i) d.wires[i] = Wire{};
    d.wireCount = n;
    return index;
}

// The lowest hole is reused before the used range grows; -1 means all kMaxWires slots are taken.
int CadCopy::NewSlot() {
    for (int i = 0; i < slotCount; ++i)
        if (!inUse[i]) {
            inUse[i] = true;
            return i;
        }
    if (slotCount >= kMaxWires) return -1;
    inUse[slotCount] = true;
    return slotCount++;
}

// Counts holes inside the used range plus the room after it.
int CadCopy::FreeSlots() const {
    int free = kMaxWires - slotCount;
    for (int i = 0; i < slotCount; ++i)
        if (!inUse[i]) ++free;
    return free;
}

// Two wires count as identical when their ends coincide in either direction; radius and segments
// are ignored.
bool CadCopy::IdenticalExists(const Wire& w) const {
    const Vec3 a = End1(w), b = End2(w);
    for (int i = 0; i < slotCount; ++i) {
        if (!inUse[i]) continue;
        const Vec3 p = End1(wires[i]), q = End2(wires[i]);
        if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
}

// Ends are joined only on exact coordinate equality; there is no tolerance.
bool CadCopy::EndJoined(int i, const Vec3& p) const {
    for (int k = 0; k < slotCount; ++k)
        if (k != i && inUse[k] && (End1(wires[k]) == p || End2(wires[k]) == p)) return true;
    return false;
}

// Every in-use wire touching an end of wire i gets Seg -1, and wire i gets -1 if any did and 0
// otherwise. Wires that no longer touch keep their value.
void CadCopy::MarkJoined(int i) {
    if (i < 0 || i >= slotCount) return;
    const Vec3 a = End1(wires[i]), b = End2(wires[i]);
    bool any = false;
    for (int k = 0; k < slotCount; ++k) {
        if (k == i || !inUse[k]) continue;
        const Vec3 p = End1(wires[k]), q = End2(wires[k]);
        if (p == a || p == b || q == a || q == b) {
            wires[k].Seg = -1;
            any = true;
        }
    }
    wires[i].Seg = any ? -1 : 0;
}

void CadCopy::MoveEnds(const Vec3& from, const Vec3& to) {
    // The span covers all slotCount slots, whether in use or not.
    MoveCoincidentEnds(std::span<Wire>(wires.data(), slotCount), from, to);
}

// All kMaxWires slots are compared, not only those below slotCount.
bool CadCopy::operator==(const CadCopy& o) const {
    if (slotCount != o.slotCount || selected != o.selected || inUse != o.inUse) return false;
    for (int i = 0; i < kMaxWires; ++i)
        if (!SameWire(wires[i], o.wires[i])) return false;
    return true;
}

namespace {

// Both ends of a wire moved at once: every other end is matched against the
// places as they were, so an end that comes to rest where the other end was
// does not carry that end's neighbours along a second time.
void MoveBothEnds(CadCopy& c, const Vec3& from1, const Vec3& to1, const Vec3& from2, const Vec3& to2) {
    // In each pass a wire moves at most one end, checking End1 before End2.
    const CadCopy before = c;
    for (const auto& [from, to] : {std::pair{from1, to1}, std::pair{from2, to2}}) {
        for (int k = 0; k < c.slotCount; ++k) {
            if (End1(before.wires[k]) == from)
                SetEnd1(c.wires[k], to);
            else if (End2(before.wires[k]) == from)
                SetEnd2(c.wires[k], to);
        }
    }
}

}  // namespace

// ====================================================================== views

double WireCad::scale() const { return std::pow(0.05 * P, 4); }

// Maps the editor's own fields onto a ViewProjection, so plane pages and the 3D page share origin,
// scale and pixel conversion.
ViewProjection WireCad::projection() const {
    ViewProjection v;
    v.ant3D = ant3D;
    v.alphaDeg = turnDeg;
    v.betaDeg = tiltDeg;
    v.width = width;
    v.height = height;
    v.scalePos = P;
    v.ox = oh;
    v.oy = ov;
    return v;
}

// The plane pages map as follows: XY is h X, v Y, depth Z; XZ is h X, v Z, depth Y; YZ is h Y, v
// Z, depth X.
int WireCad::HAxis() const { return page == kPageYZ ? 1 : 0; }
int WireCad::VAxis() const { return page == kPageXY ? 1 : 2; }
int WireCad::DepthAxis() const { return page == kPageXY ? 2 : page == kPageXZ ? 1 : 0; }

// A plane page takes two coordinates directly and drops the depth; only the 3D page uses the turn
// and tilt.
ViewUV WireCad::ViewOf(const Vec3& p) const {
    if (page == kPage3D) return projection().project(p);
    return {p[HAxis()], p[VAxis()]};
}

ViewPixel WireCad::PixelOf(const Vec3& p) const { return projection().toScreen(ViewOf(p)); }

// This inverts toScreen, with v flipped because screen y grows downward. With P 40 (s 16) and
// origin (300,200), pixel (332,184) gives u 2 and v 1.
ViewUV WireCad::FromPixel(int x, int y) const {
    const double s = scale();
    const ViewPixel o = projection().origin();
    return {(x - o.x) / s, (o.y - y) / s};
}

// The depth coordinate is left as it is.
void WireCad::SetView(Vec3& p, double h, double v) const {
    p[HAxis()] = h;
    p[VAxis()] = v;
}

// The scroll bars work around the base bh/bv. One bar unit moves the view by 25 pixels at the
// current scale.
void WireCad::ResetScroll() {
    bh = oh;
    bv = ov;
    u = 25 / scale();
    ++scrollGeneration;
}

// ====================================================================== working-copy helpers

void WireCad::SaveUndo() {
    // Only one undo level is kept; each save overwrites the previous one.
    undo = copy;
    undoValid = true;
}

// Returns the coordinate shared by every visible wire when all of them lie flat at one value on
// this axis, otherwise 0. No visible wire also gives 0.
double WireCad::CommonDepth(int axis) const {
    bool first = true;
    double common = 0;
    for (int i = 0; i < copy.slotCount; ++i) {
        if (!Visible(i)) continue;
        const Wire& w = copy.wires[i];
        const double a = End1(w)[axis], b = End2(w)[axis];
        if (a != b) return 0;
        if (first) {
            common = a;
            first = false;
        } else if (a != common) {
            return 0;
        }
    }
    return common;
}

// Returns 1 for end 1, 2 for end 2, 3 for the body and 0 otherwise. End 1 is tested first, so on a
// very short wire it wins.
int WireCad::HitCode(ViewPixel p, const Wire& w) const {
    const ViewProjection view = projection();
    ScreenWire s;
    view.toScreen(ViewOf(End1(w)), s.x1, s.y1);
    view.toScreen(ViewOf(End2(w)), s.x2, s.y2);
    auto nearEnd = [&](double x, double y) {
        return std::fabs(p.x - x) <= kEndTolerance && std::fabs(p.y - y) <= kEndTolerance;
    };
    if (nearEnd(s.x1, s.y1)) return 1;
    if (nearEnd(s.x2, s.y2)) return 2;
    return WireHit(s, p.x, p.y, kWireTolerance) ? 3 : 0;
}

// Only visible wires take part; the index WireAt returns is mapped back to its slot.
int WireCad::WireUnder(ViewPixel p) const {
    const ViewProjection view = projection();
    std::vector<ScreenWire> wires;
    std::vector<int> slotOf;
    for (int i = 0; i < copy.slotCount; ++i) {
        if (!Visible(i)) continue;
        ScreenWire s;
        view.toScreen(ViewOf(End1(copy.wires[i])), s.x1, s.y1);
        view.toScreen(ViewOf(End2(copy.wires[i])), s.x2, s.y2);
        wires.push_back(s);
        slotOf.push_back(i);
    }
    const int k = WireAt(wires, p.x, p.y, kClickTolerance);
    return k < 0 ? -1 : slotOf[k];
}

int WireCad::SelectAt(ViewPixel p) {
    copy.selected = WireUnder(p);
    if (copy.selected >= 0) pending = copy.wires[copy.selected];
    return kCadPicture | kCadLabels;
}

// Uses the squared pixel distance in long long; the first end found wins a tie.
bool WireCad::NearestEnd(ViewPixel p, Vec3& end) const {
    bool found = false;
    long long best = 0;
    for (int i = 0; i < copy.slotCount; ++i) {
        if (!Visible(i)) continue;
        for (const Vec3& e : {End1(copy.wires[i]), End2(copy.wires[i])}) {
            const ViewPixel q = PixelOf(e);
            const long long dx = q.x - p.x, dy = q.y - p.y;
            const long long d = dx * dx + dy * dy;
            if (!found || d < best) {
                found = true;
                best = d;
                end = e;
            }
        }
    }
    return found;
}

// Snapping is off when the grid is off or the step is not positive (NaN included). Values are
// rounded relative to the grid origin gh/gv.
double WireCad::Snap(double c, bool horizontal) const {
    if (!gridOn || !(step > 0)) return c;
    const double g = horizontal ? gh : gv;
    return RoundToStep(c - g, 1 / step) + g;
}

void WireCad::SnapFull(Vec3& p) const {
    const ViewUV uv = ViewOf(p);
    SetView(p, Snap(uv.u, true), Snap(uv.v, false));
}

// A coordinate equal to the fixed end's is kept unsnapped, so a horizontal or vertical wire stays
// exactly so.
void WireCad::SnapPartial(Vec3& moved, const Vec3& fixed) const {
    const ViewUV m = ViewOf(moved), f = ViewOf(fixed);
    SetView(moved, m.u == f.u ? m.u : Snap(m.u, true), m.v == f.v ? m.v : Snap(m.v, false));
}

// ====================================================================== opening and closing

void WireCad::Open(const AntennaDescription& d, int wire, const WireCadScreens& screens, double lambda, bool flag3D,
                   int w, int h) {
    // All wires start visible. FitView runs first so that a stored closing screen, when there is
    // one, overrides it; the caller's wire then overrides the recalled selection.
    copy.Load(d);
    undoValid = false;
    visible = copy.inUse;
    wavelength = lambda;
    ant3D = flag3D;
    width = w;
    height = h;
    mode = kModeEdit;
    FitView();
    AutoStep(true);
    RecallScreen(screens.records[WireCadScreens::kClosing]);
    if (wire >= 0 && wire < copy.slotCount) copy.selected = wire;
    if (SelectedValid()) pending = copy.wires[copy.selected];
}

bool WireCad::Close(bool accepted, AntennaDescription& d, int& wire, WireCadScreens& screens) const {
    // The selection is reported even on cancel, as a slot number. On accept it is replaced by the
    // packed row.
    if (copy.selected >= 0) wire = copy.selected;
    // The closing screen is saved even on cancel, so the next Open restores the same view.
    screens.records[WireCadScreens::kClosing] = Screen();
    if (!accepted) return false;
    const int index = copy.WriteBack(d);
    if (index >= 0) wire = index;
    return true;
}

// ====================================================================== mouse

int WireCad::Press(CadButton b, int x, int y, int modifiers) {
    // The pointer is recorded for every button, so a right press leaves it where PreparePopup
    // looks.
    pointer = {x, y};
    if (b != CadButton::Left) return kCadNone;
    int r = kCadNone;
    buttonHeld = true;
    press = pointer;
    modifier = modifiers;
    dragCode = 0;
    drawing = false;
    end3D = 0;
    if (quick) {
        quick = false;
        r |= kCadPicture;
    }
    // Task 1 auto-scrolls while the button is held and the pointer leaves the box.
    StartTimer(1);
    if (planePage()) {
        // In edit mode a press only arms a drag; the code stays 1..3 until Move sees the pointer
        // pass the threshold.
        if (mode == kModeEdit) {
            if (SelectedValid()) {
                const int code = HitCode(press, copy.wires[copy.selected]);
                if (code >= 1) {
                    dragStart = pending = copy.wires[copy.selected];
                    dragCode = code;
                }
            }
            return r;
        }
        // A drawn wire takes its other fields from slot 0, with a default radius when that one has
        // none.
        pending = copy.wires[0];
        if (pending.R == 0) pending.R = kNewWireRadius;
        Vec3 p{0, 0, 0};
        p[DepthAxis()] = CommonDepth(DepthAxis());
        const ViewUV uv = FromPixel(x, y);
        SetView(p, uv.u, uv.v);
        SetEnd1(pending, p);
        SetEnd2(pending, p);
        drawing = true;
        return r | kCadLabels | kCadOverlay;
    }
    // The 3D page needs two wires, since its edits end on another wire's end. Only ends can be
    // dragged there, never the body.
    if (copy.slotCount < 2) return r;
    if (mode == kModeEdit && SelectedValid()) {
        const int code = HitCode(press, copy.wires[copy.selected]);
        if (code == 1 || code == 2) {
            dragStart = pending = copy.wires[copy.selected];
            dragCode = end3D = code;
        }
    } else if (mode == kModeLine) {
        const int i = WireUnder(press);
        const int code = i >= 0 ? HitCode(press, copy.wires[i]) : 0;
        if (code == 1 || code == 2) {
            pending = copy.wires[i];
            const Vec3 end = code == 1 ? End1(pending) : End2(pending);
            SetEnd1(pending, end);
            SetEnd2(pending, end);
            drawing = true;
            end3D = code;
        }
    }
    return r;
}

int WireCad::PlaneDrag(int x, int y) {
    const double s = scale();
    // Pixel motion is converted to model units, with v negated because screen y grows downward.
    double dh = (x - press.x) / s, dv = -(y - press.y) / s;
    Vec3 a = End1(dragStart), b = End2(dragStart);
    // Code 13 moves the whole wire. Any modifier keeps only the larger of the two motions.
    if (dragCode == 13) {
        if (modifier != kModNone) {
            if (std::fabs(dh) > std::fabs(dv))
                dv = 0;
            else
                dh = 0;
        }
        for (Vec3* p : {&a, &b}) {
            const ViewUV uv = ViewOf(*p);
            SetView(*p, uv.u + dh, uv.v + dv);
        }
    } else {
        Vec3& moved = dragCode == 11 ? a : b;
        const Vec3& other = dragCode == 11 ? b : a;
        ViewUV m = ViewOf(moved);
        const ViewUV o = ViewOf(other);
        m.u += dh;
        m.v += dv;
        // Shift locks the wire to horizontal or vertical, whichever is nearer. With the other end
        // at (0,0) and the moved end at (3,1), v becomes 0, giving (3,0).
        if (modifier == kModShift) {
            if (std::fabs(m.u - o.u) <= std::fabs(m.v - o.v))
                m.u = o.u;
            else
                m.v = o.v;
        } else if (modifier == kModCtrl) {
            const ViewUV s1 = ViewOf(End1(dragStart)), s2 = ViewOf(End2(dragStart));
            const double length = std::hypot(s2.u - s1.u, s2.v - s1.v);
            const double angle = RoundToStep(PhaseDeg(m.u - o.u, m.v - o.v), 1) * kDegree;
            m = {o.u + length * std::cos(angle), o.v + length * std::sin(angle)};
        }
        SetView(moved, m.u, m.v);
    }
    SetEnd1(pending, a);
    SetEnd2(pending, b);
    return kCadOverlay | kCadLabels;
}

int WireCad::Move(int x, int y, int modifiers) {
    // Moves without a button are ignored on the 3D page. On plane pages they still ask for the
    // labels to be redrawn.
    if (!planePage() && !buttonHeld) return kCadNone;
    pointer = {x, y};
    modifier = modifiers;
    int r = planePage() ? kCadLabels : kCadNone;
    if (!buttonHeld) return r;
    const bool far = std::abs(x - press.x) > kDragThreshold || std::abs(y - press.y) > kDragThreshold;
    if (planePage()) {
        // While drawing, end 2 follows the pointer's offset from the press. In line mode a
        // modifier keeps only the dominant axis.
        if (drawing) {
            const double s = scale();
            double dh = (x - press.x) / s, dv = -(y - press.y) / s;
            if (mode == kModeLine && modifier != kModNone) {
                if (std::fabs(dh) > std::fabs(dv))
                    dv = 0;
                else
                    dh = 0;
            }
            Vec3 b = End1(pending);
            const ViewUV a = ViewOf(b);
            SetView(b, a.u + dh, a.v + dv);
            SetEnd2(pending, b);
            return r | kCadOverlay;
        }
        // Codes 1..3 become 11..13 once the pointer moves more than 7 pixels in either axis; a
        // press that never goes that far stays a click.
        if (dragCode >= 1 && dragCode <= 3 && far) dragCode += 10;
        if (dragCode >= 11) r |= PlaneDrag(x, y);
        return r;
    }
    // On the 3D page only the overlay changes while dragging; geometry changes on release.
    if (dragCode >= 1 && dragCode <= 3 && far) dragCode += 10;
    if (dragCode >= 11 || drawing) r |= kCadOverlay;
    return r;
}

int WireCad::PlaneRelease() {
    Vec3 a = End1(pending), b = End2(pending);
    const Vec3 s1 = End1(dragStart), s2 = End2(dragStart);
    const int sel = copy.selected;
    // For a whole-wire move, end 1 is snapped and end 2 is shifted by the original vector, so the
    // length and direction stay exact. Coincident ends of other wires move from their old places.
    if (dragCode == 13) {
        SnapPartial(a, s1);
        b = Add(a, Sub(s2, s1));
        SaveUndo();
        MoveBothEnds(copy, s1, a, s2, b);
    } else {
        Vec3& moved = dragCode == 11 ? a : b;
        const Vec3& fixed = dragCode == 11 ? b : a;
        // A Ctrl drag is not snapped, so its rounded angle and kept length survive.
        if (modifier != kModCtrl) SnapPartial(moved, fixed);
        SaveUndo();
        copy.MoveEnds(dragCode == 11 ? s1 : s2, moved);
    }
    SetEnd1(pending, a);
    SetEnd2(pending, b);
    // The selected wire is written last, after the neighbours have moved, so it holds the final
    // pending ends.
    copy.wires[sel] = pending;
    return kCadPicture | kCadLabels;
}

int WireCad::DrawRelease() {
    Vec3 a = End1(pending), b = End2(pending);
    SnapFull(a);
    SnapFull(b);
    const ViewUV ua = ViewOf(a), ub = ViewOf(b);
    // A wire that snaps to zero length is dropped without an undo entry.
    if (ua.u == ub.u && ua.v == ub.v) return kCadPicture | kCadLabels;
    SetEnd1(pending, a);
    SetEnd2(pending, b);
    auto store = [this](const Wire& w) {
        const int k = copy.NewSlot();
        copy.wires[k] = w;
        visible[k] = true;
        copy.MarkJoined(k);
        return k;
    };
    if (mode == kModeLine) {
        // A line needs one free slot and must not duplicate an existing wire. It starts at Seg 0,
        // and MarkJoined sets -1 if it touches anything.
        if (copy.FreeSlots() < 1 || copy.IdenticalExists(pending)) return kCadPicture | kCadLabels;
        SaveUndo();
        pending.Seg = 0;
        copy.selected = store(pending);
        return kCadPicture | kCadLabels;
    }
    // A rectangle without width or height would be two wires of no length and
    // two lying on each other: it is not made.
    if (copy.FreeSlots() < 4 || ua.u == ub.u || ua.v == ub.v) return kCadPicture | kCadLabels;
    SaveUndo();
    const double left = std::min(ua.u, ub.u), right = std::max(ua.u, ub.u);
    const double top = std::max(ua.v, ub.v), bottom = std::min(ua.v, ub.v);
    auto corner = [&](double h, double v) {
        Vec3 p = a;  // the common depth
        SetView(p, h, v);
        return p;
    };
    // The sides are bottom, left, top and right, all at the depth of the first point. The last one
    // stored, the right side, ends up selected.
    const std::pair<Vec3, Vec3> sides[4] = {{corner(left, bottom), corner(right, bottom)},
                                            {corner(left, top), corner(left, bottom)},
                                            {corner(left, top), corner(right, top)},
                                            {corner(right, top), corner(right, bottom)}};
    Wire w = pending;
    w.Seg = -1;
    for (const auto& [p, q] : sides) {
        SetEnd1(w, p);
        SetEnd2(w, q);
        copy.selected = store(w);
    }
    pending = copy.wires[copy.selected];
    return kCadPicture | kCadLabels;
}

int WireCad::Release3D() {
    Vec3 end;
    // On the 3D page every release lands on the nearest visible wire end; when there is none,
    // nothing changes.
    if (!NearestEnd(pointer, end)) return kCadPicture;
    if (drawing) {
        Wire w = pending;
        SetEnd2(w, end);
        // The new wire runs from the pressed end to the nearest end. It is refused when the slots
        // are full, when it has zero length or when it duplicates a wire.
        if (copy.FreeSlots() < 1 || End1(w) == End2(w) || copy.IdenticalExists(w)) return kCadPicture;
        SaveUndo();
        w.Seg = -1;
        const int k = copy.NewSlot();
        copy.wires[k] = w;
        visible[k] = true;
        copy.MarkJoined(k);
        copy.selected = k;
        pending = w;
        return kCadPicture | kCadLabels;
    }
    Wire w = dragStart;
    const Vec3 old = end3D == 1 ? End1(w) : End2(w);
    if (end3D == 1)
        SetEnd1(w, end);
    else
        SetEnd2(w, end);
    // Moving an end onto the other end, or onto a copy of an existing wire, is refused without an
    // undo entry.
    if (End1(w) == End2(w) || copy.IdenticalExists(w)) return kCadPicture;
    SaveUndo();
    copy.MoveEnds(old, end);
    copy.wires[copy.selected] = w;
    copy.MarkJoined(copy.selected);
    pending = copy.wires[copy.selected];
    return kCadPicture | kCadLabels;
}

int WireCad::Release(CadButton b, int x, int y) {
    // Only a left release that follows a left press is handled.
    if (b != CadButton::Left || !buttonHeld) return kCadNone;
    pointer = {x, y};
    int r = kCadPicture | kCadLabels;
    if (planePage()) {
        // The order is drawing first, then a drag past the threshold, then a plain click, which
        // selects in edit mode.
        if (drawing)
            r |= DrawRelease();
        else if (dragCode >= 11 && SelectedValid())
            r |= PlaneRelease();
        else if (mode == kModeEdit)
            r |= SelectAt(pointer);
    } else if (copy.slotCount >= 2 && mode == kModeEdit && dragCode >= 11 && SelectedValid()) {
        r |= Release3D();
    } else if (copy.slotCount >= 2 && drawing) {
        r |= Release3D();
    } else if (mode == kModeEdit) {
        r |= SelectAt(pointer);
    }
    // The press state is cleared so that later moves without the button are treated as hovering.
    buttonHeld = false;
    dragCode = 0;
    drawing = false;
    end3D = 0;
    if (SelectedValid()) pending = copy.wires[copy.selected];
    return r;
}

CadCursor WireCad::CursorAt(int x, int y) const {
    const ViewPixel p{x, y};
    if (planePage()) {
        // In the plane drawing modes the cursor is always a cross; in edit mode it shows a cross
        // over the selected wire's ends and a drag cursor over its body.
        if (mode != kModeEdit) return CadCursor::Cross;
        if (!SelectedValid()) return CadCursor::Arrow;
        const int code = HitCode(p, copy.wires[copy.selected]);
        return code == 1 || code == 2 ? CadCursor::Cross : code == 3 ? CadCursor::Drag : CadCursor::Arrow;
    }
    int wire = -1;
    if (mode == kModeEdit)
        wire = SelectedValid() ? copy.selected : -1;
    else if (mode == kModeLine)
        wire = WireUnder(p);
    if (wire < 0) return CadCursor::Arrow;
    const int code = HitCode(p, copy.wires[wire]);
    return code == 1 || code == 2 ? CadCursor::Cross : CadCursor::Arrow;
}

// ====================================================================== controls

int WireCad::SetPage(int p) {
    page = std::clamp(p, 0, 3);
    // Changing the page cancels any press, drag or drawing in progress.
    buttonHeld = false;
    dragCode = 0;
    drawing = false;
    ResetScroll();
    return kCadAll;
}

int WireCad::SetMode(int m) {
    mode = std::clamp(m, 0, 2);
    return kCadLabels;
}

int WireCad::SetScale(int pos) {
    P = std::clamp(pos, kCadScaleMin, kCadScaleMax);
    ResetScroll();
    return AutoStep(true) | kCadPicture | kCadControls;
}

int WireCad::SetTurn(int deg) {
    turnDeg = deg;
    // Turn and tilt affect only the 3D page, so other pages need no repaint.
    return page == kPage3D ? kCadPicture : kCadNone;
}

int WireCad::SetTilt(int deg) {
    tiltDeg = deg;
    return page == kPage3D ? kCadPicture : kCadNone;
}

int WireCad::SetGridOn(bool on) {
    gridOn = on;
    return AutoStep(true) | kCadPicture;
}

int WireCad::AutoStep(bool automatic) {
    // m is the width in model units divided into 100 cells. Width 600 at s 16 gives 0.375, and the
    // step becomes the first table value (in hundredths) that reaches m, or the last value.
    const double m = width / (100 * scale());
    // Even a manual step is raised when it is finer than m.
    if ((automatic && autoGrid) || m > step) {
        double value = kCadStepTable.back() * 0.01;
        for (double t : kCadStepTable)
            if (t * 0.01 >= m) {
                value = t * 0.01;
                break;
            }
        step = RoundTo6(value);
        gridText = FormatTrimmed(step);
        return kCadPicture | kCadControls;
    }
    // When the grid text reads to a value other than the step, it is rewritten to show the step.
    const EvalResult e = Evaluate(gridText, wavelength);
    if (e.ok && e.value != step) {
        gridText = FormatTrimmed(step);
        return kCadControls;
    }
    return kCadNone;
}

int WireCad::GridTextChanged(const std::string& text) {
    gridText = text;
    const EvalResult e = Evaluate(text, wavelength);
    // Texts that do not read, are not positive or are unchanged are ignored. The step is stored
    // even with the grid off.
    if (!e.ok || !(e.value > 0) || e.value == step) return kCadNone;
    step = e.value;
    if (!gridOn) return kCadNone;
    const int r = AutoStep(false) | kCadPicture;
    // Task 0 later runs AutoStep(false), which rewrites the text if the step was raised.
    StartTimer(0);
    return r;
}

int WireCad::SetFilterText(const std::string& text) {
    const int i = CadFilterIndex(text);
    // A text matching no item selects the filter that shows all wires.
    filter = i < 0 ? kFilterAll : i;
    filterText = kCadFilterItems[filter];
    RecomputeVisible();
    return kCadPicture | kCadControls;
}

void WireCad::RecomputeVisible() {
    visible.fill(false);
    if (filter == kFilterAll) {
        visible = copy.inUse;
        return;
    }
    // The other filters show nothing without a valid selection.
    if (!SelectedValid()) return;
    const Wire& sel = copy.wires[copy.selected];
    if (filter == kFilterPlane) {
        int axis = -1;
        if (planePage()) {
            axis = DepthAxis();
        } else {
            // On the 3D page the plane is taken from the first axis along which the selected wire
            // is constant; a wire constant along no axis shows nothing.
            for (int a = 0; a < 3 && axis < 0; ++a)
                if (End1(sel)[a] == End2(sel)[a]) axis = a;
            if (axis < 0) return;
        }
        for (int i = 0; i < copy.slotCount; ++i)
            if (copy.inUse[i] && End1(copy.wires[i])[axis] == End1(sel)[axis] &&
                End2(copy.wires[i])[axis] == End2(sel)[axis])
                visible[i] = true;
        return;
    }
    // The connected group of the selected wire, depth first from each of its ends.
    std::vector<Vec3> points{End1(sel), End2(sel)};
    // Visited wires are marked visible, so each is reached once; joins use exact end equality.
    while (!points.empty()) {
        const Vec3 p = points.back();
        points.pop_back();
        for (int i = 0; i < copy.slotCount; ++i) {
            if (!copy.inUse[i] || visible[i]) continue;
            const Wire& w = copy.wires[i];
            if (End1(w) == p) {
                visible[i] = true;
                points.push_back(End2(w));
            } else if (End2(w) == p) {
                visible[i] = true;
                points.push_back(End1(w));
            }
        }
    }
}

// Fits the visible wires in view coordinates. oh takes minus the centre's u and ov takes the
// centre's v.
int WireCad::FitView() {
    double hmin = HUGE_VAL, hmax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    bool any = false;
    for (int i = 0; i < copy.slotCount; ++i) {
        if (!Visible(i)) continue;
        any = true;
        for (const Vec3& p : {End1(copy.wires[i]), End2(copy.wires[i])}) {
            const ViewUV uv = ViewOf(p);
            hmin = std::min(hmin, uv.u);
            hmax = std::max(hmax, uv.u);
            vmin = std::min(vmin, uv.v);
            vmax = std::max(vmax, uv.v);
        }
    }
    if (!any) {
        oh = ov = gh = gv = 0;
        P = 50;
    } else {
        oh = -(hmin + hmax) / 2;
        ov = (vmin + vmax) / 2;
        // A 10% margin is added to the larger extent. With height 400 and extent 10, e is 11, p =
        // trunc(20*(400/11)^0.25) = 49 and s ≈ 36, so 11 model units span about 396 pixels.
        const double e = 1.1 * std::max(hmax - hmin, vmax - vmin);
        if (e > 0) {
            const double p = std::trunc(20.0 * std::pow(std::max(0, height) / e, 0.25));
            P = static_cast<int>(std::clamp(p, double(kCadScaleMin), double(kCadScaleMax)));
        } else {
            // A single point has no extent and gets the largest scale.
            P = kCadScaleMax;
        }
    }
    ResetScroll();
    AutoStep(true);
    return kCadAll;
}

int WireCad::CentreOrigin() {
    oh = ov = 0;
    ResetScroll();
    return kCadPicture | kCadControls;
}

int WireCad::CentreHere() {
    const double s = scale();
    // The point under the pointer is moved to the paint box's centre, converting the pixel offset
    // into model units.
    oh += (width / 2.0 - pointer.x) / s;
    ov += (height / 2.0 - pointer.y) / s;
    ResetScroll();
    return kCadPicture | kCadControls;
}

int WireCad::ScrollBar(bool horizontal, int pos) {
    // Positions 1..99 scroll around the base, with 50 at the base itself. Five ticks after the
    // last move, quick drawing ends.
    if (pos > 0 && pos < 100) {
        (horizontal ? oh : ov) = (horizontal ? bh : bv) + (50 - pos) * u;
        countdown = 5;
        if (!timerOn) StartTimer(2);
        quick = true;
        return kCadPicture;
    }
    // A bar pushed to either end starts stepping task 3..6.
    StartTimer(horizontal ? (pos == 0 ? 5 : 6) : (pos == 0 ? 3 : 4));
    return kCadNone;
}

int WireCad::ScrollEnded() {
    countdown = 0;
    StopTimer();
    quick = false;
    return kCadPicture;
}

int WireCad::Tick() {
    if (!timerOn) return kCadNone;
    switch (timerTask) {
        case 0:
            StopTimer();
            return AutoStep(false);
        case 1: {
            if (!buttonHeld) {
                StopTimer();
                return kCadNone;
            }
            // dx and dy are how far the pointer lies outside the box, signed to bring the view
            // toward it.
            const int dx = pointer.x < 0 ? -pointer.x : pointer.x > width ? width - pointer.x : 0;
            const int dy = pointer.y < 0 ? -pointer.y : pointer.y > height ? height - pointer.y : 0;
            if (dx == 0 && dy == 0) return kCadNone;
            const double s = scale();
            const ViewPixel o = projection().origin();
            // The press point shifts with the view so that drag offsets measured from it stay
            // consistent.
            press.x += dx;
            press.y += dy;
            oh = (o.x + dx - width / 2.0) / s;
            ov = (o.y + dy - height / 2.0) / s;
            ResetScroll();
            return Move(pointer.x, pointer.y, modifier) | kCadAll;
        }
        case 2:
            if (--countdown > 0) return kCadNone;
            StopTimer();
            quick = false;
            return kCadPicture;
        // Tasks 3..6 step the scroll base on each tick and keep the offset 50 units beyond it.
        case 3: bv += 5 * u; ov = bv + 50 * u; break;
        case 4: bv -= 5 * u; ov = bv - 50 * u; break;
        case 5: bh += 5 * u; oh = bh + 50 * u; break;
        case 6: bh -= 10 * u; oh = bh - 50 * u; break;
        default: StopTimer(); return kCadNone;
    }
    quick = true;
    return kCadPicture;
}

int WireCad::Resize(int w, int h) {
    width = w;
    height = h;
    ResetScroll();
    return kCadPicture | kCadControls;
}

// ====================================================================== the context menu

CadMenuState WireCad::PreparePopup(const WireCadScreens& screens) {
    CadMenuState m;
    // The hit is remembered for the menu commands Connect, Disconnect and GridOriginAtEnd.
    rightHit = SelectedValid() ? HitCode(pointer, copy.wires[copy.selected]) : 0;
    m.wireItem = rightHit >= 1;
    if (rightHit == 1 || rightHit == 2) {
        const Wire& w = copy.wires[copy.selected];
        // A joined end offers Disconnect and a free end offers Connect.
        const bool joined = copy.EndJoined(copy.selected, rightHit == 1 ? End1(w) : End2(w));
        m.connect = !joined;
        m.disconnect = joined;
    }
    m.undo = undoValid;
    m.page3D = page == kPage3D;
    m.flag3D = ant3D;
    for (int k = 0; k < 3; ++k) m.recall[k] = screens.records[k].stored;
    return m;
}

int WireCad::Toggle3D() {
    ant3D = !ant3D;
    // Only the 3D page changes with the projection, so only it is refitted.
    if (page == kPage3D) FitView();
    return kCadAll;
}

ScreenRecord WireCad::Screen() const {
    ScreenRecord r;
    r.stored = true;
    r.page = page;
    r.P = P;
    r.selected = copy.selected;
    r.mode = mode;
    r.filter = filter;
    r.gridOn = gridOn;
    r.turnDeg = turnDeg;
    r.tiltDeg = tiltDeg;
    r.oh = oh;
    r.ov = ov;
    r.step = step;
    r.gh = gh;
    r.gv = gv;
    return r;
}

int WireCad::StoreScreen(int k, WireCadScreens& screens) const {
    if (k >= 0 && k < 3) screens.records[k] = Screen();
    return kCadNone;
}

int WireCad::RecallScreen(const ScreenRecord& r) {
    if (!r.stored) return kCadNone;
    oh = r.oh;
    ov = r.ov;
    step = r.step;
    gh = r.gh;
    gv = r.gv;
    gridText = FormatTrimmed(step);
    // A stored selection is taken only when its slot is still valid; page, mode, filter and scale
    // are clamped to their ranges.
    copy.selected = copy.valid(r.selected) ? r.selected : -1;
    P = std::clamp(r.P, kCadScaleMin, kCadScaleMax);
    turnDeg = r.turnDeg;
    tiltDeg = r.tiltDeg;
    page = std::clamp(r.page, 0, 3);
    mode = std::clamp(r.mode, 0, 2);
    gridOn = r.gridOn;
    filter = std::clamp(r.filter, 0, 2);
    filterText = kCadFilterItems[filter];
    RecomputeVisible();
    if (SelectedValid()) pending = copy.wires[copy.selected];
    ResetScroll();
    return kCadAll;
}

int WireCad::Delete() {
    if (!SelectedValid()) return kCadNone;
    SaveUndo();
    // The slot becomes a hole that WriteBack skips and Undo can restore.
    copy.inUse[copy.selected] = false;
    copy.selected = -1;
    return kCadPicture | kCadLabels;
}

int WireCad::Reverse() {
    if (!SelectedValid()) return kCadNone;
    SaveUndo();
    Wire& w = copy.wires[copy.selected];
    const Vec3 a = End1(w);
    SetEnd1(w, End2(w));
    SetEnd2(w, a);
    pending = w;
    return kCadPicture | kCadLabels;
}

int WireCad::CentreWire() {
    if (!SelectedValid() || !planePage()) return kCadNone;
    SaveUndo();
    Wire& w = copy.wires[copy.selected];
    const Vec3 a = End1(w), b = End2(w);
    const int h = HAxis(), v = VAxis();
    // Centres the wire about zero along its longer on-screen axis (vertical on a tie) and carries
    // coincident ends along. Running X 1→5 on XY gives -2→2.
    const int axis = std::fabs(b[h] - a[h]) > std::fabs(b[v] - a[v]) ? h : v;
    const double d = b[axis] - a[axis];
    Vec3 na = a, nb = b;
    na[axis] = -d / 2;
    nb[axis] = d / 2;
    MoveBothEnds(copy, a, na, b, nb);
    SetEnd1(w, na);
    SetEnd2(w, nb);
    pending = w;
    return kCadPicture | kCadLabels;
}

int WireCad::Connect() {
    if (!SelectedValid() || (rightHit != 1 && rightHit != 2)) return kCadNone;
    const int sel = copy.selected;
    const Wire& w = copy.wires[sel];
    // The clicked end moves onto the nearest other visible end in 3D distance. Ends at the fixed
    // end, and those that would copy an existing wire, are skipped. Other wires do not move.
    const Vec3 moving = rightHit == 2 ? End2(w) : End1(w);
    const Vec3 fixed = rightHit == 2 ? End1(w) : End2(w);
    int found = -1;
    Vec3 target{};
    double best = 0;
    for (int i = 0; i < copy.slotCount; ++i) {
        if (i == sel || !Visible(i)) continue;
        for (const Vec3& c : {End1(copy.wires[i]), End2(copy.wires[i])}) {
            if (c == fixed) continue;
            Wire t{};
            SetEnd1(t, c);
            SetEnd2(t, fixed);
            if (copy.IdenticalExists(t)) continue;
            const Vec3 d = Sub(c, moving);
            const double dist = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (found < 0 || dist < best) {
                found = i;
                best = dist;
                target = c;
            }
        }
    }
    if (found < 0) return kCadNone;
    SaveUndo();
    Wire& s = copy.wires[sel];
    if (rightHit == 2)
        SetEnd2(s, target);
    else
        SetEnd1(s, target);
    copy.MarkJoined(found);
    pending = s;
    return kCadPicture | kCadLabels;
}

int WireCad::Disconnect() {
    if (!SelectedValid() || (rightHit != 1 && rightHit != 2)) return kCadNone;
    SaveUndo();
    Wire& w = copy.wires[copy.selected];
    Vec3 self = rightHit == 1 ? End1(w) : End2(w);
    const Vec3 other = rightHit == 1 ? End2(w) : End1(w);
    for (int a = 0; a < 3; ++a)
        if (other[a] != self[a]) self[a] += other[a] > self[a] ? 0.001 : -0.001;
    if (rightHit == 1)
        SetEnd1(w, self);
    else
        SetEnd2(w, self);
    copy.MarkJoined(copy.selected);
    pending = w;
    return kCadPicture | kCadLabels;
}

int WireCad::Split(int n) {
    // Needs n-1 free slots and also slotCount below kMaxWires, even when holes alone would do.
    if (!SelectedValid() || n < 2 || copy.slotCount >= kMaxWires || copy.FreeSlots() < n - 1) return kCadNone;
    SaveUndo();
    const int sel = copy.selected;
    const Wire w = copy.wires[sel];
    const Vec3 a = End1(w), b = End2(w);
    const Vec3 delta = {(b[0] - a[0]) / n, (b[1] - a[1]) / n, (b[2] - a[2]) / n};
    Vec3 at = Add(a, delta);
    SetEnd2(copy.wires[sel], at);
    for (int k = 2; k <= n; ++k) {
        Wire part = w;
        SetEnd1(part, at);
        // The last part ends exactly at the old end 2, so rounding in the steps cannot leave a
        // gap.
        at = k < n ? Add(at, delta) : b;
        SetEnd2(part, at);
        const int slot = copy.NewSlot();
        copy.wires[slot] = part;
        visible[slot] = true;
        copy.MarkJoined(slot);
    }
    pending = copy.wires[sel];
    return kCadPicture | kCadLabels;
}

int WireCad::Undo() {
    if (!undoValid) return kCadNone;
    // Swapping means a second Undo brings the edit back.
    std::swap(copy, undo);
    if (SelectedValid()) pending = copy.wires[copy.selected];
    return kCadPicture | kCadLabels;
}

int WireCad::GridOriginZero() {
    gh = gv = 0;
    return kCadPicture;
}

int WireCad::GridOriginAtEnd() {
    if (!planePage() || !SelectedValid()) return kCadNone;
    const Wire& w = copy.wires[copy.selected];
    const ViewUV uv = ViewOf(rightHit == 2 ? End2(w) : End1(w));
    gh = uv.u;
    gv = uv.v;
    return kCadPicture;
}

int WireCad::EditSelected(const AntennaDescription& base,
                          const std::function<bool(AntennaDescription&, int)>& edit) {
    if (!SelectedValid() || !edit) return kCadNone;
    auto table = std::make_unique<AntennaDescription>(base);
    // The table carries every slot, holes included, so the edit sees slot numbers as row indices.
    // inUse flags are not changed by the edit.
    table->wireCount = copy.slotCount;
    for (int i = 0; i < kMaxWires; ++i) table->wires[i] = i < copy.slotCount ? copy.wires[i] : Wire{};
    if (!edit(*table, copy.selected)) return kCadNone;
    // Undo is saved only when the edit reports a change.
    undo = copy;
    undoValid = true;
    for (int i = 0; i < copy.slotCount; ++i) copy.wires[i] = table->wires[i];
    pending = copy.wires[copy.selected];
    return kCadPicture | kCadLabels;
}

}  // namespace kavro
