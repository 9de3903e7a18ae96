// Fuzz entry: the antenna text reader must take any bytes without crashing,
// hanging or reading out of bounds, and what it reads must write and read back.

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/cp1251.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The file check and its decoding, then the reader with its warnings (a
    // refused text is still read as Windows-1251, so the reader sees everything).
    std::vector<std::string> warnings;
    const std::optional<std::string> decoded = kavro::AntennaTextOf(bytes, &warnings);
    std::string text = decoded ? *decoded : kavro::Cp1251ToUtf8(bytes);
    auto d = std::make_unique<kavro::AntennaDescription>();
    kavro::GroundSettings g;
    double wavelength = 1.0;
    std::string comment = kavro::TextToDescription(text, *d, g, wavelength, &warnings);

    // Counts stay within their tables.
    if (d->wireCount < 0 || d->wireCount > kavro::kMaxWires || d->sourceCount < 0 ||
        d->sourceCount > kavro::kMaxSources || d->loadCount < 0 || d->loadCount > kavro::kMaxLoads ||
        d->combinedCount < 0 || d->combinedCount > kavro::kMaxCombined)
        std::abort();

    // Writing what was read must not crash, and reading it again gives the same counts.
    std::string again = kavro::DescriptionToText(*d, g, comment);
    auto e = std::make_unique<kavro::AntennaDescription>();
    kavro::GroundSettings h;
    double again_wavelength = 1.0;
    kavro::TextToDescription(again, *e, h, again_wavelength);
    if (e->wireCount != d->wireCount || e->sourceCount != d->sourceCount || e->loadCount != d->loadCount)
        std::abort();
    return 0;
}
