/*
 * Keeps joined wires joined: each end that a wire edit moved drags the ends of other wires that
 * lay exactly on its old place, and the description overload only narrows the table to its used
 * wires.
 */
#include "editing/wire_ops.h"

#include <algorithm>

namespace kavro {

void MoveCoincidentEnds(AntennaDescription& d, const Vec3& from, const Vec3& to) {
    // Clamping the count to [0, kMaxWires] keeps the span inside the table's storage.
    MoveCoincidentEnds(std::span<Wire>(d.wires.data(), std::clamp(d.wireCount, 0, kMaxWires)), from, to);
}

void MoveCoincidentEnds(std::span<Wire> wires, const Vec3& from, const Vec3& to) {
    for (Wire& w : wires) {
        // The else moves only the first end of a wire whose two ends both lie on `from`, so it is
        // not collapsed to zero length.
        if (End1(w) == from)
            SetEnd1(w, to);
        else if (End2(w) == from)
            SetEnd2(w, to);
    }
}

void FollowWireChange(AntennaDescription& d, const Wire& before, const Wire& after) {
    if (End1(before) != End1(after)) MoveCoincidentEnds(d, End1(before), End1(after));
    if (End2(before) != End2(after)) MoveCoincidentEnds(d, End2(before), End2(after));
}

}  // namespace kavro
