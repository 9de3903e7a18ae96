#include "editing/wire_rotate.h"

#include <cmath>

namespace kavro {

void CosSinDeg(double deg, double& c, double& s) {
    constexpr double kPi = 3.141592653589793;
    double a = std::fmod(deg, 360.0);
    if (a < 0) a += 360.0;
    if (a == 0) c = 1, s = 0;
    else if (a == 90) c = 0, s = 1;
    else if (a == 180) c = -1, s = 0;
    else if (a == 270) c = 0, s = -1;
    else c = std::cos(a * kPi / 180), s = std::sin(a * kPi / 180);
}

namespace {

// Turns the pair (a, b) about (ca, cb): the pair of coordinates an axis turns
// is (Y, Z) about X, (X, Z) about Y and (X, Y) about Z.
void Turn(double& a, double& b, double ca, double cb, double c, double s) {
    const double x = a - ca, y = b - cb;
    a = ca + (x * c - y * s);
    b = cb + (x * s + y * c);
}

}  // namespace

bool RotateWires(AntennaDescription& d, Axis axis, double degrees, const Vec3& centre) {
    if (degrees == 0) return false;
    const Axis first = axis == Axis::X ? Axis::Y : Axis::X;
    const Axis second = axis == Axis::Z ? Axis::Y : Axis::Z;
    const double ca = centre[static_cast<int>(first)], cb = centre[static_cast<int>(second)];
    double c, s;
    CosSinDeg(degrees, c, s);
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i)
        for (bool end2 : {false, true})
            Turn(Coordinate(d.wires[i], end2, first), Coordinate(d.wires[i], end2, second), ca, cb, c, s);
    return true;
}

}  // namespace kavro
