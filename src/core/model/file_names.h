#pragma once
// Paths as text: the folder and name parts, extensions, the kind of a file by
// its extension and the names the program proposes for the files it writes
// beside an antenna file. Nothing here touches the disk.

#include <string>
#include <string_view>

namespace kavro {

// Folder part of a path ("" when none) and the name part.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);

// The extension of the name part: the text after its last ".", as written; ""
// when the name has no ".".
std::string ExtensionOf(const std::string& path);
// True when the extension equals `extension` (without the dot), in any case.
bool HasExtension(const std::string& path, std::string_view extension);
// `path` with its extension replaced by `extension` (which starts with the dot),
// or with `extension` appended when the name has none.
std::string WithExtension(const std::string& path, const std::string& extension);

enum class FileKind { Antenna, Pattern, OptimisationTable, NecDeck, Other };
// .kva, .kvb, .kvo and .nec in any case; everything else is Other.
FileKind FileKindOf(const std::string& path);

// The name proposed for a file written beside an antenna file: the antenna
// file's name without its folder, with `extension` (starting with the dot) for
// its own; empty when there is no antenna file name.
std::string ProposedFileName(const std::string& antennaPath, const std::string& extension);

}  // namespace kavro
