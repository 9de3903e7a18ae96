#pragma once
// The combined-wire table of a description: its stored form and the lookup of
// an entry by the code a wire carries as its radius. The antenna file reader
// and the combined-wire editor both normalise through here.

#include "model/antenna.h"

namespace kavro {

// Brings the combined-wire table into its stored form: an entry with code 0 ends
// the table; in each entry the last length in use becomes "the rest of the wire"
// (99999.9) and empty radii take the previous section's radius (0.0008 m for the
// first). Duplicated codes stay.
void NormaliseCombined(AntennaDescription& d);

// The first entry among the first `combinedCount` whose code equals `r`
// exactly, or nullptr.
const CombinedWire* FindCombined(const AntennaDescription& d, double r);

}  // namespace kavro
