// Fuzz entry: the pattern file reader must take any bytes without crashing or
// reading out of bounds; what it accepts stays within the tables and writes
// and reads back to the same bytes.

#include "model/antenna.h"
#include "model/cp1251.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto d = std::make_unique<kavro::AntennaDescription>();
    kavro::GroundSettings g;
    std::string comment;
    auto result = std::make_unique<kavro::CRes>();
    const int version = kavro::ReadPatternBytes(bytes, *d, g, comment, *result);
    if (version == 0) return 0;
    if (version != kavro::kPatternVersion && version != kavro::kPatternVersionOld) std::abort();

    // Counts stay within their tables, values within their ranges.
    if (d->wireCount < 0 || d->wireCount > kavro::kMaxWires || d->sourceCount < 0 ||
        d->sourceCount > kavro::kMaxSources || d->loadCount < 0 || d->loadCount > kavro::kMaxLoads ||
        d->combinedCount < 0 || d->combinedCount > kavro::kMaxCombined)
        std::abort();
    if (g.groundKind < 0 || g.groundKind > 2 || g.material < 0 || g.material > 6 || g.backAzimuth > 359 ||
        g.backElevation > 179 || d->DM1 < 1 || d->DM2 < 1 || d->EC < 1 || !(d->SC > 1 && d->SC <= 3))
        std::abort();
    if (result->valid && (result->step() != result->angleStep || result->vMaxIndex < 0 || result->vMaxIndex > 180 ||
                          result->hMaxIndex < 0 || result->hMaxIndex > 359))
        std::abort();

    // What was read writes and reads back unchanged.
    const std::string again = kavro::PatternBytes(*d, g, comment, *result);
    auto e = std::make_unique<kavro::AntennaDescription>();
    kavro::GroundSettings h;
    std::string comment2;
    auto result2 = std::make_unique<kavro::CRes>();
    if (kavro::ReadPatternBytes(again, *e, h, comment2, *result2) != kavro::kPatternVersion) std::abort();
    if (kavro::PatternBytes(*e, h, comment2, *result2) != again) std::abort();
    if (e->wireCount != d->wireCount || e->sourceCount != d->sourceCount || e->loadCount != d->loadCount ||
        comment2 != kavro::Cp1251ToUtf8(kavro::Utf8ToCp1251(comment)))  // a byte without a character becomes "?"
        std::abort();
    return 0;
}
