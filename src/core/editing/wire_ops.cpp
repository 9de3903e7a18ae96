#include "editing/wire_ops.h"

namespace kavro {

void MoveCoincidentEnds(AntennaDescription& d, const Vec3& from, const Vec3& to) {
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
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
