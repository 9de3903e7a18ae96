#pragma once
// The generated benchmark antennas, built the same way every time (no clock,
// no random device): the benchmarks, the file generator and the agreement
// tests all take their models from here.
//
//   line    one long straight wire in free space, fed at its centre
//   row     a row of parallel half-wave dipoles over real ground, the middle one fed
//   zigzag  a chain of short four-segment wires turning in varied directions in
//           free space: almost no pair of pulses shares a straight wire, so the
//           fill computes nearly every element
//
// All three work at 299.8 MHz (a wavelength of 1 m). `pulses` is the wanted
// pulse count; the models come within a few pulses of it.

#include "model/antenna.h"
#include "model/vec3.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace kavro::bench {

enum class ModelKind { Line, Row, Zigzag };

inline const char* ModelName(ModelKind kind) {
    switch (kind) {
        case ModelKind::Line: return "line";
        case ModelKind::Row: return "row";
        case ModelKind::Zigzag: return "zigzag";
    }
    return "?";
}

namespace detail {

// Coordinates on a 0.1 mm grid, so that the text form of the file reads back
// to exactly the same numbers.
inline double Grid(double v) { return std::round(v * 10000.0) / 10000.0; }

// A small fixed generator (64-bit LCG, upper bits), the same on every platform.
class Sequence {
public:
    explicit Sequence(uint64_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }
    double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    uint64_t state_;
};

inline void AddWire(AntennaDescription& d, const Vec3& a, const Vec3& b, double radius, int segments) {
    Wire& w = d.wires[d.wireCount++];
    w = Wire{};
    SetEnd1(w, a);
    SetEnd2(w, b);
    w.R = radius;
    w.Seg = segments;
}

inline void AddSource(AntennaDescription& d, const std::string& position) {
    Source& s = d.sources[d.sourceCount++];
    s = Source{};
    s.position = position;
    s.voltage = 1;
    s.phase = 0;
}

}  // namespace detail

// Fills `d` and `g` (reset first) with the model; returns its name, e.g. "zigzag-500".
inline std::string MakeModel(ModelKind kind, int pulses, AntennaDescription& d, GroundSettings& g) {
    ResetDescription(d, g);
    d.frequency = 299.8;
    d.calcFrequency = 299.8;
    g.groundKind = 0;
    g.height = 0;
    const double radius = 0.001;
    pulses = std::max(pulses, 10);
    switch (kind) {
        case ModelKind::Line: {
            // A wire with two free ends has one pulse fewer than segments.
            const int segments = pulses + 1;
            const double half = detail::Grid(segments * 0.05 / 2);
            detail::AddWire(d, {0, -half, 0}, {0, half, 0}, radius, segments);
            detail::AddSource(d, "w1c");
            break;
        }
        case ModelKind::Row: {
            // Eleven segments, ten pulses per dipole, half a wavelength apart, one
            // wavelength over an average real ground.
            const int count = std::clamp(pulses / 10, 1, kMaxWires);
            for (int i = 0; i < count; ++i) {
                const double x = detail::Grid(0.5 * i);
                detail::AddWire(d, {x, -0.24, 0}, {x, 0.24, 0}, radius, 11);
            }
            std::string position = "w";
            position += std::to_string(count / 2 + 1);
            position += 'c';
            detail::AddSource(d, position);
            g.groundKind = 2;
            g.height = 1.0;
            break;
        }
        case ModelKind::Zigzag: {
            // Four segments per wire: three inner pulses and the junction with the next wire.
            const int count = std::clamp((pulses + 3) / 4, 1, kMaxWires);
            detail::Sequence seq(0x4B4156524F5A5AULL);
            Vec3 p{0, 0, 0};
            Vec3 prev{1, 0, 0};
            for (int i = 0; i < count; ++i) {
                // A direction that turns 45..110 degrees from the last one and
                // keeps drifting along +x, so that distant wires stay apart.
                Vec3 u{};
                for (;;) {
                    for (double& c : u) c = seq.Between(-1, 1);
                    u[0] += 0.5;
                    const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
                    if (len < 0.2) continue;
                    for (double& c : u) c /= len;
                    const double turn = u[0] * prev[0] + u[1] * prev[1] + u[2] * prev[2];
                    if (turn > -0.34 && turn < 0.7) break;
                }
                const double length = seq.Between(0.16, 0.26);
                Vec3 q{};
                for (int c = 0; c < 3; ++c) q[c] = detail::Grid(p[c] + length * u[c]);
                detail::AddWire(d, p, q, radius, 4);
                p = q;
                prev = u;
            }
            // The junction pulse in the middle of the chain.
            const int wire = count / 2;
            detail::AddSource(d, std::to_string(4 * wire));
            break;
        }
    }
    d.name = ModelName(kind) + std::string("-") + std::to_string(pulses);
    return d.name;
}

}  // namespace kavro::bench
