#pragma once
// A Touchstone (version 1) file of the antenna as a one-port for network
// analysers and circuit simulators: "# MHz S RI R <R0>", then per point the
// frequency and the real and imaginary parts of S11 on the real reference R0
// (through the matching network when one is given).

#include "results/sweep_table.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// S11 of R + jX on the real reference r0.
struct Reflection {
    double re = 0, im = 0;
};
Reflection S11(double R, double X, double r0);

// The file's text (CR LF lines): a comment naming the antenna, the date and
// the reference (and the matching frequency when a network is used), the
// option line, one line per point.
std::string TouchstoneText(const std::vector<ExtraPoint>& points, const std::optional<ExtraPoint>& matchPoint,
                           double r0, const std::string& antennaName, const std::string& date);

// Today's date as YYYY-MM-DD.
std::string TodayText();

}  // namespace kavro
