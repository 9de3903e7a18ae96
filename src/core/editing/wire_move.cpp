#include "editing/wire_move.h"

#include "editing/wire_ops.h"

namespace kavro {

bool MoveWires(AntennaDescription& d, Axis axis, double distance, int wireIndex, bool follow) {
    if (distance == 0 || wireIndex >= d.wireCount || wireIndex >= kMaxWires) return false;
    if (wireIndex < 0) {
        for (int i = 0; i < d.wireCount && i < kMaxWires; ++i)
            for (bool end2 : {false, true}) Coordinate(d.wires[i], end2, axis) += distance;
        return true;
    }
    const Wire before = d.wires[wireIndex];
    Wire moved = before;
    for (bool end2 : {false, true}) Coordinate(moved, end2, axis) += distance;
    d.wires[wireIndex] = moved;
    if (follow) {
        FollowWireChange(d, before, moved);
        // A wire moved along itself by its own length has an end where its
        // other end was: it follows nobody, itself included.
        d.wires[wireIndex] = moved;
    }
    return true;
}

MoveProposal ProposeMove(const AntennaDescription& d, int row, int col, const LengthUnits& units) {
    MoveProposal p;
    if (row < 1 || row > d.wireCount || row > kMaxWires || col < 1 || col > 6) {
        p.distance = FormatTrimmed(0);
        return p;
    }
    p.axis = static_cast<Axis>((col - 1) % 3);
    Wire w = d.wires[row - 1];
    p.distance = FormatTrimmed(0.0 - ToDisplayLength(Coordinate(w, col > 3, p.axis), units));  // never "-0.0"
    return p;
}

}  // namespace kavro
