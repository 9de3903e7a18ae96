/*
 * Edits one wire for the single-wire dialog through two linked forms: the six end coordinates with
 * radius and segments, and a polar form of length, azimuth and zenith. Typing a coordinate
 * recomputes the polar form from the working wire, while typing a polar value re-places both ends
 * from the initial wire around the held point (start, end or middle). The initial wire stays fixed
 * until Reset restores it, and Accept writes the working wire into the description. On that write,
 * only numbers that differ bit for bit from the initial ones are rounded, and joined neighbours
 * can be moved along first.
 */
#include "editing/wire_editor.h"

#include "editing/wire_ops.h"
#include "editing/wire_rotate.h"
#include "model/message_format.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kavro {

namespace {

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// A bitwise comparison: 0 and -0 differ and a NaN matches an identical NaN, so only numbers
// actually changed count as changed.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool SameWire(const Wire& a, const Wire& b) {
    return SameBits(a.X1, b.X1) && SameBits(a.Y1, b.Y1) && SameBits(a.Z1, b.Z1) && SameBits(a.X2, b.X2) &&
           SameBits(a.Y2, b.Y2) && SameBits(a.Z2, b.Z2) && SameBits(a.R, b.R) && a.Seg == b.Seg;
}

// The six coordinates and the radius of a wire, in the order of the fields.
std::array<double*, 7> Numbers(Wire& w) { return {&w.X1, &w.Y1, &w.Z1, &w.X2, &w.Y2, &w.Z2, &w.R}; }

}  // namespace

// Azimuth comes from the horizontal projection (dx, dy) and zenith from dz against the horizontal
// distance rho, so a vertical wire has rho = 0.
WirePolarForm WirePolar(const Wire& w) {
    const double dx = w.X2 - w.X1, dy = w.Y2 - w.Y1, dz = w.Z2 - w.Z1;
    const double rho = std::sqrt(dx * dx + dy * dy);
    WirePolarForm p;
    p.length = std::sqrt(rho * rho + dz * dz);
    p.azimuth = PhaseDeg(dx, dy);
    p.zenith = PhaseDeg(dz, rho);
    return p;
}

Wire PlaceFromPolar(const Wire& initial, const WirePolarForm& polar, HeldPoint held) {
    double cz, sz, ca, sa;
    CosSinDeg(polar.zenith, cz, sz);
    CosSinDeg(polar.azimuth, ca, sa);
    // Zenith is measured from +Z: zenith 90, azimuth 0, length 2 gives d = (2, 0, 0).
    const Vec3 d = {polar.length * sz * ca, polar.length * sz * sa, polar.length * cz};
    const Vec3 a = End1(initial), b = End2(initial);
    Vec3 e1, e2;
    for (int k = 0; k < 3; ++k) {
        // The anchor always comes from the initial wire, not the working one. Example: initial
        // (0,0,0)-(0,0,4), Middle, length 2, zenith 90, azimuth 0 gives the midpoint (0,0,2) and
        // the ends (-1,0,2) and (1,0,2).
        switch (held) {
            case HeldPoint::Start: e1[k] = a[k], e2[k] = a[k] + d[k]; break;
            case HeldPoint::End: e2[k] = b[k], e1[k] = b[k] - d[k]; break;
            case HeldPoint::Middle: {
                const double m = (a[k] + b[k]) / 2;
                e1[k] = m - d[k] / 2, e2[k] = m + d[k] / 2;
                break;
            }
        }
    }
    Wire w = initial;
    SetEnd1(w, e1);
    SetEnd2(w, e2);
    return w;
}

// Priority order: if the ends straddle zero on any axis the wire is held at its middle; otherwise
// an end at zero on an axis where the other end is not is held. Example: (0,0,0)-(0,0,5) has no
// straddle, and Z gives a = 0, b = 5, so Start.
HeldPoint InitialHeldPoint(const Wire& w) {
    const Vec3 a = End1(w), b = End2(w);
    const int order[3] = {1, 2, 0};  // Y, then Z, then X
    for (int k : order)
        if (Sign(a[k]) * Sign(b[k]) == -1) return HeldPoint::Middle;
    for (int k : order)
        if (a[k] == 0 && b[k] != 0) return HeldPoint::Start;
    for (int k : order)
        if (b[k] == 0 && a[k] != 0) return HeldPoint::End;
    return HeldPoint::Start;
}

WireEditor::WireEditor(const Wire& wire, int index, const LengthUnits& units)
    : initial_(wire), working_(wire), index_(index), units_(units), polar_(WirePolar(wire)),
      held_(InitialHeldPoint(wire)) {}

std::string WireEditor::Caption() const { return FormatMessage("Описание  провода  - Wire No.%d", index_ + 1); }

std::string WireEditor::LengthUnit() const { return units_.wavelengths ? "wl" : " м"; }
std::string WireEditor::RadiusUnit() const { return units_.wavelengths ? "wl" : "мм"; }

std::string WireEditor::Text(Field f) const {
    // Works on a copy because Numbers needs a non-const wire.
    Wire w = working_;
    switch (f) {
        case R: return FormatTrimmed(ToDisplayRadius(w.R, units_));
        case Seg: return SegText(w.Seg);
        case Len: return FormatTrimmed(ToDisplayLength(polar_.length, units_));
        case HDeg: return FormatTrimmed(polar_.azimuth);
        case VDeg: return FormatTrimmed(polar_.zenith);
        case kFieldCount: return {};
        default: return FormatTrimmed(ToDisplayLength(*Numbers(w)[f], units_));
    }
}

bool WireEditor::Type(Field f, const std::string& text) {
    if (f == Seg) {
        int32_t seg = 0;
        // A segment text that fails to parse, or that parses to the current value, reports no
        // change.
        if (!ParseSegText(text, units_.wavelength, seg) || seg == working_.Seg) return false;
        working_.Seg = seg;
        return true;
    }
    const EvalResult r = Evaluate(text, units_.wavelength);
    if (!r.ok) return false;
    double* target = nullptr;
    double value = r.value;
    switch (f) {
        case R:
            target = &working_.R;
            value = FromDisplayRadius(r.value, units_);
            break;
        case Len:
            target = &polar_.length;
            value = FromDisplayLength(r.value, units_);
            break;
        case HDeg: target = &polar_.azimuth; break;
        case VDeg: target = &polar_.zenith; break;
        case Seg:
        case kFieldCount: return false;
        default:
            target = Numbers(working_)[f];
            value = FromDisplayLength(r.value, units_);
            break;
    }
    // An unchanged value returns false without recomputing either form, so retyping the same
    // number moves nothing.
    if (*target == value) return false;
    *target = value;
    // Polar edits move the ends, and coordinate edits refresh the polar form; a radius edit
    // touches neither form.
    if (f == Len || f == HDeg || f == VDeg)
        Place();
    else if (f != R)
        polar_ = WirePolar(working_);
    return true;
}

// Only the ends are taken from the placement, so the radius and segments typed into the working
// wire stay.
void WireEditor::Place() {
    const Wire placed = PlaceFromPolar(initial_, polar_, held_);
    SetEnd1(working_, End1(placed));
    SetEnd2(working_, End2(placed));
}

// Re-places at once from the initial wire with the current polar form, even when nothing new was
// typed.
void WireEditor::SetHeld(HeldPoint h) {
    held_ = h;
    Place();
}

void WireEditor::Reset() {
    working_ = initial_;
    polar_ = WirePolar(working_);
}

bool WireEditor::CanReset() const { return !SameWire(working_, initial_); }

// Returns false and leaves `d` untouched when the index is outside the table or nothing differs
// from the initial wire after rounding.
bool WireEditor::Accept(AntennaDescription& d, bool follow) const {
    if (index_ < 0 || index_ >= d.wireCount || index_ >= kMaxWires) return false;
    Wire w = working_;
    Wire start = initial_;
    // What was typed is kept as six decimals show it; numbers left alone keep
    // every digit, so untouched ends stay joined to their neighbours.
    const auto now = Numbers(w), before = Numbers(start);
    for (size_t k = 0; k < now.size(); ++k)
        if (!SameBits(*now[k], *before[k])) *now[k] = RoundTo6(*now[k]);
    // Compares with the initial wire as kept, so an end typed back to a value that rounds to the
    // original no longer counts as moved.
    const bool moved = End1(w) != End1(initial_) || End2(w) != End2(initial_);
    if (!moved && w.R == initial_.R && w.Seg == initial_.Seg) return false;
    // Neighbours are followed with the old and new wire before the slot is overwritten.
    if (follow) FollowWireChange(d, initial_, w);
    d.wires[index_] = w;
    return true;
}

}  // namespace kavro
