#pragma once
// Keeping joined wires joined: when one wire end moves, the ends of other wires
// that lay exactly on its old place move with it. Used by the wire table's
// "Не разрывать" switch, the move command and the wire editors.

#include "model/antenna.h"

namespace kavro {

struct Point3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3&) const = default;
};

inline Point3 End1(const Wire& w) { return {w.X1, w.Y1, w.Z1}; }
inline Point3 End2(const Wire& w) { return {w.X2, w.Y2, w.Z2}; }

// Every wire (in table order) whose first end equals `from` exactly gets `to` as
// its first end; otherwise, when its second end equals `from`, the second end
// moves. At most one end of a wire moves per call.
void MoveCoincidentEnds(AntennaDescription& d, const Point3& from, const Point3& to);

// `before` is a wire as it was; the table already holds it in its new place.
// Each end that changed drags the ends that were joined to it.
void FollowWireChange(AntennaDescription& d, const Wire& before, const Wire& after);

}  // namespace kavro
