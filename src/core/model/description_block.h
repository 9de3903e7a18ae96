#pragma once
// The binary description block: the antenna description with its ground and
// reference settings and its comment, as the pattern file and the optimisation
// table file carry it. Little-endian, texts in Windows-1251.

#include "model/file_io.h"

#include <cstddef>
#include <string>

namespace kavro {

// The longest block without its comment: every table full.
inline constexpr size_t kMaxDescriptionBlockBytes = 60441;
// The longest comment a block is read with: as long as an antenna file may be.
inline constexpr size_t kMaxBlockCommentBytes = kMaxTextFileBytes;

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
