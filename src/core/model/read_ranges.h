#pragma once
// What a reader does with a value outside its range: the value falls back to a
// fixed one (or is held at its limit), so a hand-edited or damaged file never
// brings in a value the program's own fields would refuse. The antenna text,
// the binary description block, the optimisation table and the settings file
// all read through these rules.

#include <cstdint>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;

// `value` when lo <= value <= hi, otherwise `fallback`.
template <class T>
constexpr T InRangeOr(T value, T lo, T hi, T fallback) {
    return value >= lo && value <= hi ? value : fallback;
}

// A stored switch: any non-zero value reads as 1.
constexpr int32_t AsFlag(int32_t value) { return value != 0 ? 1 : 0; }

// The stack counts: when either is not positive, both become 1 (no stack).
void FallBackStackCounts(AntennaDescription& d);

// Brings every value of a description and of its per-antenna ground fields
// into range: DM1 <= 0 becomes 400, DM2 <= 0 becomes 40, SC outside (1, 3]
// becomes 2.0, EC <= 0 becomes 1, the stack counts as above, the two switches
// 0 or 1, a taper outside 0..3 becomes 0, a load's pair count is held within
// 0..12, a ground kind outside 0..2 and a material outside 0..6 become 0, and
// the back sector is held within 359 (azimuth) and 179 (elevation).
void FallBackOutOfRange(AntennaDescription& d, GroundSettings& g);

}  // namespace kavro
