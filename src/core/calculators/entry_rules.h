#pragma once
// Rules every calculator field shares: what counts as a typed number, when an
// entry changes anything, and the angular frequency of a frequency in MHz.

#include <cmath>
#include <numbers>

#include "model/antenna.h"

namespace kavro::calc_detail {

// A finite number other than the empty value.
inline bool IsNumber(double v) { return std::isfinite(v) && !IsEmpty(v); }
// A number other than 0: what "has a value" means for an opening value.
inline bool HasValue(double v) { return IsNumber(v) && v != 0; }
// An entry is taken only when it is a number that differs from the current value.
inline bool Changes(double v, double current) { return IsNumber(v) && v != current; }
// Stores an entry that changes the field; false (nothing stored) otherwise.
inline bool TakeEntry(double& field, double v) {
    if (!Changes(v, field)) return false;
    field = v;
    return true;
}
// Empty for anything that is not a finite number, so no NaN or infinity is ever shown.
inline double OrEmpty(double v) { return std::isfinite(v) ? v : kEmpty; }
// 2·π·F with F in Hz; 0 while the frequency is missing or not above 0.
inline double OmegaOfMHz(double mhz) { return IsNumber(mhz) && mhz > 0 ? 2 * std::numbers::pi * (mhz * 1e6) : 0.0; }

}  // namespace kavro::calc_detail
