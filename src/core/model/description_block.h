#pragma once
// The binary description block: the antenna description with its ground and
// reference settings and its comment, as the pattern file and the optimisation
// table file carry it. Little-endian, texts in Windows-1251.

#include <string>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;
class ByteReader;

// Appends the block. Texts go out in Windows-1251; `lossy` tells whether a
// character had no code there and became "?".
void WriteDescriptionBlock(std::string& out, const AntennaDescription& d, const GroundSettings& g,
                           const std::string& comment, bool* lossy = nullptr);
// Reads a block into `d` (a freshly reset description) and the per-antenna
// fields of `g`. False when the block is cut short, a count passes its table,
// the comment passes the end or a number is not finite; values out of range
// fall back as in the antenna file.
bool ReadDescriptionBlock(ByteReader& in, AntennaDescription& d, GroundSettings& g, std::string& comment);

}  // namespace kavro
