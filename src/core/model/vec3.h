#pragma once
// The program's one 3-vector: a point or a direction, x, y, z in metres.

#include <array>

namespace kavro {

using Vec3 = std::array<double, 3>;

}  // namespace kavro
