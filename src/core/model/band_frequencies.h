#pragma once
// The amateur band frequencies (MHz) every frequency box offers: the main
// window's frequency fields, the sweep's centre frequency and the calculators.
// The texts are shown as they stand; a box reads its text like any typed number.

#include <cstddef>

namespace kavro {

inline constexpr const char* kBandFrequencies[] = {
    "1.825",  "1.910",  "3.510",   "3.550",   "3.800",   "7.010",   "7.050",    "10.110",
    "10.130", "14.050", "14.150",  "14.200",  "18.080",  "18.120",  "21.050",   "21.200",
    "24.900", "24.940", "28.050",  "28.500",  "29.000",  "50.100",  "50.200",   "50.500",
    "51.000", "144.100", "145.000", "430.100", "435.000", "1294.100", "1295.000"};
inline constexpr std::size_t kBandFrequencyCount = sizeof(kBandFrequencies) / sizeof(kBandFrequencies[0]);

}  // namespace kavro
