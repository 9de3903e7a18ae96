#pragma once
// What the program does with points: a wire's two ends as points, read and
// written; lengths and directions between points.

#include "model/antenna.h"
#include "model/vec3.h"

#include <cmath>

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

// Distance from a to b.
inline double Length(const Vec3& a, const Vec3& b) {
    double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Unit vector from a to b; zero for a zero-length wire (caught later as such).
inline Vec3 Direction(const Vec3& a, const Vec3& b) {
    double D = Length(a, b);
    if (D == 0) return {0, 0, 0};
    return {(b[0] - a[0]) / D, (b[1] - a[1]) / D, (b[2] - a[2]) / D};
}

// The point `len` along the unit vector u from `start`.
inline Vec3 Along(const Vec3& start, const Vec3& u, double len) {
    return {start[0] + u[0] * len, start[1] + u[1] * len, start[2] + u[2] * len};
}

}  // namespace kavro
