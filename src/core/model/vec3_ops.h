#pragma once
// What the program does with points outside the engine: a wire's two ends as
// points, read and written.

#include "model/antenna.h"
#include "model/vec3.h"

namespace kavro {

inline Vec3 End1(const Wire& w) { return {w.X1, w.Y1, w.Z1}; }
inline Vec3 End2(const Wire& w) { return {w.X2, w.Y2, w.Z2}; }

inline void SetEnd1(Wire& w, const Vec3& p) {
    w.X1 = p[0];
    w.Y1 = p[1];
    w.Z1 = p[2];
}
inline void SetEnd2(Wire& w, const Vec3& p) {
    w.X2 = p[0];
    w.Y2 = p[1];
    w.Z2 = p[2];
}

}  // namespace kavro
