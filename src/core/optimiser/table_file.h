#pragma once
// The optimisation table file (.kvo): a 16-byte header, the binary description
// block shared with the pattern file, and the optimiser block (variable table,
// goals, bands, search state and step history).

#include <string>
#include <string_view>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;
class CACal;
class Platform;

inline constexpr size_t kTableHeaderBytes = 16;
// The largest table file: header, a full description block with the longest
// comment, and a full table with its step history. A larger file is refused
// before it is read.
extern const size_t kMaxTableFileBytes;

// "KAVRO Opt1.13", 0x1A, 0x00, 0xCE.
std::string OptimisationTableHeader();

// The bytes of a table file. `lossy` tells whether a text had characters
// without a Windows-1251 code.
std::string OptimisationTableBytes(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                                   const CACal& cal, bool* lossy = nullptr);

enum class TableRead { Ok, WrongHeader, Malformed };
// Reads a table file into `d` (freshly reset), the per-antenna fields of `g`,
// `comment` and `cal` (fresh). Nothing past the end of `bytes` is read; a file
// cut short or holding counts or values outside their tables is Malformed.
TableRead ReadOptimisationTableBytes(std::string_view bytes, AntennaDescription& d, GroundSettings& g,
                                     std::string& comment, CACal& cal);

// Saves atomically; "'%s' не могу создать!" or "'%s' ошибка при создании!" on failure.
bool SaveOptimisationTable(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
                           const std::string& comment, const CACal& cal, Platform& platform);

// Loads all or nothing: the file is read and checked into scratch objects, and
// only a good file replaces the description, the per-antenna ground settings,
// the comment and the optimiser, which is then attached to the description.
// Messages: "'%s' Этого файла нет!", "'%s'Этот файл неправильного формата".
bool LoadOptimisationTable(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                           CACal& cal, Platform& platform);

// The antenna file beside a table file (extension replaced by ".kva").
std::string TableAntennaFileName(const std::string& tablePath);
// The name proposed when saving a table: the antenna file's name without its
// folder and with ".kvo" for its extension; empty without a file name.
std::string ProposedTableFileName(const std::string& antennaPath);

}  // namespace kavro
