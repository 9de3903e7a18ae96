#pragma once
// "Подвинуть": moving the whole antenna, or one wire, along an axis. The move
// dialog's proposal (bring the selected point onto its coordinate plane) is
// made here as well.

#include "editing/wire_commands.h"

#include <string>

namespace kavro {

// Adds `distance` (metres) to the `axis` coordinate of both ends of every wire
// when `wireIndex` is negative, otherwise of wire `wireIndex` (0-based) only;
// then, with `follow`, the ends of other wires that were joined to the moved
// wire move with it. False, and nothing changes, for a distance of 0 or a wire
// index beyond the table.
bool MoveWires(AntennaDescription& d, Axis axis, double distance, int wireIndex, bool follow);

// What TMoveDlgBox proposes for the wire table's current cell: for a
// coordinate column its axis and minus that coordinate in display units, so
// that accepting it brings the point onto the coordinate plane; otherwise the
// X axis and 0.
struct MoveProposal {
    Axis axis = Axis::X;
    std::string distance;  // EditLen
};
MoveProposal ProposeMove(const AntennaDescription& d, int row, int col, const LengthUnits& units);

}  // namespace kavro
