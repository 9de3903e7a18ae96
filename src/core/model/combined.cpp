/*
 * Clamps the table's count to 0..kMaxCombined and cuts it at the first code-0 entry. It tidies
 * each kept entry, then resets every slot past the count.
 */
#include "model/combined.h"

namespace kavro {

void NormaliseCombined(AntennaDescription& d) {
    if (d.combinedCount > kMaxCombined) d.combinedCount = kMaxCombined;
    if (d.combinedCount < 0) d.combinedCount = 0;
    for (int e = 0; e < d.combinedCount; ++e) {
        CombinedWire& c = d.combined[e];
        if (c.code == 0) {
            d.combinedCount = e;
            break;
        }
        // With lengths 1.5, 2, 0 the scan stops at index 2, so last is 1 and length[1] becomes the
        // rest. An empty first length makes length[0] the rest.
        int last = 9;
        for (int i = 0; i < 10; ++i)
            if (c.length[i] == 0) {
                last = i == 0 ? 0 : i - 1;
                break;
            }
        c.length[last] = kRestOfWire;
        for (int i = 0; i <= last; ++i)
            if (c.radius[i] == 0) c.radius[i] = i == 0 ? 0.0008 : c.radius[i - 1];
    }
    for (int e = d.combinedCount; e < kMaxCombined; ++e) d.combined[e] = CombinedWire();
}

const CombinedWire* FindCombined(const AntennaDescription& d, double r) {
    for (int i = 0; i < d.combinedCount && i < kMaxCombined; ++i)
        if (d.combined[i].code == r) return &d.combined[i];
    return nullptr;
}

}  // namespace kavro
