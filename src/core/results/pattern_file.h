#pragma once
// The pattern file (.kvb): a 16-byte header, the binary description block
// (model/description_block.h) and the result block of CRes.

#include <string>
#include <string_view>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;
class CRes;
class Platform;

inline constexpr int kPatternVersion = 116;     // header "KAVRO Res1.16": description and result
inline constexpr int kPatternVersionOld = 115;  // description only
inline constexpr size_t kPatternHeaderBytes = 16;
// The largest pattern file: header, a full description block with the longest
// comment, and a result. A larger file is refused before it is read.
extern const size_t kMaxPatternFileBytes;

// The header bytes of the current version.
std::string PatternHeader();

// Reads the bytes of a pattern file into `d`, `g`, `comment` and (version 116)
// `result`; `d` must be freshly reset and `result` fresh. Returns the version,
// or 0 for a file of the wrong format.
int ReadPatternBytes(std::string_view bytes, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result);
// The bytes of a version 116 file.
std::string PatternBytes(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                         const CRes& result, bool* lossy = nullptr);

// Saves atomically; "'%s' не могу создать!" or "'%s' ошибка при создании!" on failure.
bool SavePatternFile(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, const CRes& result, Platform& platform);

// Loads all or nothing: the file is read and checked into scratch objects, and
// only a good file replaces the description, the per-antenna ground settings,
// the comment and (version 116) the result. Messages: "'%s' Этого файла нет!",
// "'%s'Этот файл неправильного формата", and for version 115 the old-format
// information box. A sweep table that fails its check is replaced by a fresh
// one (InitSweep) with the information box "'%s' Таблица частотных графиков в файле
// повреждена и создана заново по результату.". `version` (when
// given) receives 116 or 115.
bool LoadPatternFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result, Platform& platform, int* version = nullptr);

// The antenna file beside a pattern file: its extension replaced by ".kva".
std::string PatternAntennaFileName(const std::string& patternPath);
// The name proposed when saving a pattern: the antenna file's name without its
// folder and with ".kvb" for its extension, or four blanks without a file name.
std::string ProposedPatternFileName(const std::string& antennaPath);

}  // namespace kavro
