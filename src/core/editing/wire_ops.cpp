#include "editing/wire_ops.h"

namespace kavro {

void MoveCoincidentEnds(AntennaDescription& d, const Point3& from, const Point3& to) {
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
        if (End1(w) == from) {
            w.X1 = to.x;
            w.Y1 = to.y;
            w.Z1 = to.z;
        } else if (End2(w) == from) {
            w.X2 = to.x;
            w.Y2 = to.y;
            w.Z2 = to.z;
        }
    }
}

void FollowWireChange(AntennaDescription& d, const Wire& before, const Wire& after) {
    if (End1(before) != End1(after)) MoveCoincidentEnds(d, End1(before), End1(after));
    if (End2(before) != End2(after)) MoveCoincidentEnds(d, End2(before), End2(after));
}

}  // namespace kavro
