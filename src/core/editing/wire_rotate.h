#pragma once
// "Вращать": turning the whole antenna about a coordinate axis.

#include "editing/wire_commands.h"
#include "model/vec3.h"

namespace kavro {

// Cosine and sine of an angle in degrees, exact at the multiples of 90 degrees
// (so a quarter turn keeps zeros zero).
void CosSinDeg(double degrees, double& c, double& s);

// Rotates both ends of every wire by `degrees` about the axis through `centre`
// (the origin in the window's command): about Z +X turns towards +Y, about X
// +Y towards +Z, about Y +X towards +Z. Quarter turns are exact, so four of
// them give the antenna back. False, and nothing changes, for an angle of 0.
bool RotateWires(AntennaDescription& d, Axis axis, double degrees, const Vec3& centre = {0, 0, 0});

}  // namespace kavro
