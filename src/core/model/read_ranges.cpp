/*
 * Applies the range rules to one description and its ground fields in place; each field is checked
 * on its own, and the stack counts go through FallBackStackCounts.
 */
#include "model/read_ranges.h"

#include "model/antenna.h"

#include <algorithm>
#include <climits>

namespace kavro {

void FallBackStackCounts(AntennaDescription& d) {
    // HC = 3 with VC = 0 gives 1 and 1; the two counts are reset together.
    if (d.HC <= 0 || d.VC <= 0) d.HC = d.VC = 1;
}

void FallBackOutOfRange(AntennaDescription& d, GroundSettings& g) {
    d.identicalSources = AsFlag(d.identicalSources);
    d.loadsEnabled = AsFlag(d.loadsEnabled);
    // Only the first loadCount loads, and no more than kMaxLoads, are clamped; a negative count
    // touches none.
    for (int i = 0; i < d.loadCount && i < kMaxLoads; ++i)
        d.loads[i].pairCount = std::clamp(d.loads[i].pairCount, 0, kMaxPairs);
    d.DM1 = InRangeOr(d.DM1, 1, INT32_MAX, 400);
    d.DM2 = InRangeOr(d.DM2, 1, INT32_MAX, 40);
    // Not written as a closed range: 1 itself is refused, and so is NaN.
    if (!(d.SC > 1 && d.SC <= 3)) d.SC = 2.0;
    d.EC = InRangeOr(d.EC, 1, INT32_MAX, 1);
    FallBackStackCounts(d);
    for (CombinedWire& c : d.combined) c.taper = InRangeOr(c.taper, 0, 3, 0);
    g.groundKind = InRangeOr(g.groundKind, 0, 2, 0);
    g.material = InRangeOr(g.material, 0, 6, 0);
    g.backAzimuth = std::min<uint16_t>(g.backAzimuth, 359);
    g.backElevation = std::min<uint16_t>(g.backElevation, 179);
}

}  // namespace kavro
