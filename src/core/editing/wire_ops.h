#pragma once
// Keeping joined wires joined: when one wire end moves, the ends of other wires
// that lay exactly on its old place move with it. Used by the wire table's
// "Не разрывать" switch, the move command and the wire editors.

#include "model/antenna.h"
#include "model/vec3.h"
#include "model/vec3_ops.h"

#include <span>

namespace kavro {

// Every wire (in table order) whose first end equals `from` exactly gets `to` as
// its first end; otherwise, when its second end equals `from`, the second end
// moves. At most one end of a wire moves per call.
void MoveCoincidentEnds(AntennaDescription& d, const Vec3& from, const Vec3& to);
// The same over any run of wires (an editor's working slots).
void MoveCoincidentEnds(std::span<Wire> wires, const Vec3& from, const Vec3& to);

// `before` is a wire as it was; the table already holds it in its new place.
// Each end that changed drags the ends that were joined to it.
void FollowWireChange(AntennaDescription& d, const Wire& before, const Wire& after);

}  // namespace kavro
