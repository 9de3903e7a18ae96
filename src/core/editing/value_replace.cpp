/*
 * Replaces one exact value in the wire table by another and prepares that request from the replace
 * dialog. The dialog state takes the quantity from the column of the cell it was opened on: 7
 * gives radius, 8 gives segments, and any other column gives coordinates. It records both the
 * cell's stored value and the text shown for it. Request reads the two edited texts, converts them
 * to metres and builds a ReplaceRequest that ReplaceWireValues applies to every wire. Comparisons
 * are exact, so the stored value is used whenever the first text still evaluates to what was
 * shown.
 */
#include "editing/value_replace.h"

#include "editing/wire_commands.h"

#include <cmath>

namespace kavro {

namespace {

// A single-axis scope (1..3) matches the axis whose integer value plus one equals it; All matches
// every axis.
bool Examined(ReplaceScope scope, Axis axis) {
    return scope == ReplaceScope::All || static_cast<int>(scope) == static_cast<int>(axis) + 1;
}

}  // namespace

bool ReplaceWireValues(AntennaDescription& d, const ReplaceRequest& r) {
    bool changed = false;
    // The walk is bounded by kMaxWires even when wireCount claims more.
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
        switch (r.quantity) {
            case ReplaceQuantity::Segments:
                if (w.Seg == r.search) {
                    // The replacement is held as a double and truncated to int32 here. Request
                    // fills it only from parsed segment texts.
                    w.Seg = static_cast<int32_t>(r.replacement);
                    changed = true;
                }
                break;
            case ReplaceQuantity::Radius:
                if (w.R == r.search) {
                    w.R = r.replacement;
                    changed = true;
                }
                break;
            case ReplaceQuantity::Coordinates:
                for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
                    if (!Examined(r.scope, axis)) continue;
                    for (bool end2 : {false, true}) {
                        double& c = Coordinate(w, end2, axis);
                        // An exact match takes the replacement. Otherwise, with mirroring on, a
                        // value of the same magnitude takes the negated replacement: searching 1.5
                        // for 2 turns 1.5 into 2 and -1.5 into -2.
                        if (c == r.search) {
                            c = r.replacement;
                            changed = true;
                        } else if (r.mirrored && r.search != 0 && std::fabs(c) == std::fabs(r.search)) {
                            c = -r.replacement;
                            changed = true;
                        }
                    }
                }
                break;
        }
    }
    return changed;
}

ReplaceDialogState::ReplaceDialogState(const AntennaDescription& d, int row, int col, const LengthUnits& units)
    : units_(units) {
    // Rows count from 1, because row 0 is the header. The quantity below is chosen even for a row
    // outside the table, but then nothing is shown or stored.
    const bool wire = row >= 1 && row <= d.wireCount && row <= kMaxWires;
    if (col == 7) quantity_ = ReplaceQuantity::Radius;
    if (col == 8) quantity_ = ReplaceQuantity::Segments;
    if (!wire) return;
    Wire w = d.wires[row - 1];
    if (quantity_ == ReplaceQuantity::Segments) {
        shown_ = SegText(w.Seg);
        stored_ = w.Seg;
        return;
    }
    if (quantity_ == ReplaceQuantity::Radius) {
        stored_ = w.R;
        shown_ = FormatTrimmed(ToDisplayRadius(w.R, units));
    } else if (col >= 1 && col <= 6) {
        // Columns 1..3 are end 1 and columns 4..6 are end 2, with axis value (col-1)%3. Column 5,
        // for example, gives end 2 with axis value 1.
        stored_ = Coordinate(w, col > 3, static_cast<Axis>((col - 1) % 3));
        shown_ = FormatTrimmed(ToDisplayLength(*stored_, units));
    }
    // The shown text is evaluated once more so that Request can tell whether the user changed it.
    // The segment branch returns earlier, so there this value stays 0.
    shownValue_ = Evaluate(shown_, units.wavelength).value;
}

std::optional<ReplaceRequest> ReplaceDialogState::Request(const std::string& oldText, const std::string& newText,
                                                          ReplaceScope scope, bool mirrored) const {
    ReplaceRequest r;
    r.quantity = quantity_;
    if (quantity_ == ReplaceQuantity::Segments) {
        int32_t from = 0, to = 0;
        // Equal counts mean there is nothing to replace, so the command ends without a request.
        if (!ParseSegText(oldText, units_.wavelength, from) || !ParseSegText(newText, units_.wavelength, to) ||
            from == to)
            return std::nullopt;
        r.search = from;
        r.replacement = to;
        return r;
    }
    const EvalResult typedOld = Evaluate(oldText, units_.wavelength);
    const EvalResult typedNew = Evaluate(newText, units_.wavelength);
    if (!typedOld.ok || !typedNew.ok || typedOld.value == typedNew.value) return std::nullopt;
    const bool radius = quantity_ == ReplaceQuantity::Radius;
    auto metres = [&](double v) { return radius ? FromDisplayRadius(v, units_) : FromDisplayLength(v, units_); };
    // When the first text still evaluates to the shown value, the exact stored metres are
    // searched, because the formatted text may have rounded them. Otherwise the typed value is
    // converted from display units.
    r.search = stored_ && typedOld.value == shownValue_ ? *stored_ : metres(typedOld.value);
    r.replacement = metres(typedNew.value);
    // Scope and mirroring apply only to coordinates; a radius is replaced on every wire without
    // sign handling.
    r.scope = radius ? ReplaceScope::All : scope;
    r.mirrored = !radius && mirrored;
    return r;
}

}  // namespace kavro
