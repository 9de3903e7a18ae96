#pragma once
#include "model/antenna.h"

namespace kavro {

// Brings the combined-wire table into its stored form: an entry with code 0 ends
// the table; in each entry the last length in use becomes "the rest of the wire"
// (99999.9) and empty radii take the previous section's radius.
void NormaliseCombined(AntennaDescription& d);

}  // namespace kavro
