#pragma once
// The help texts "Kavro.Txt" and "Append.Txt": found beside the program, else in
// the installed share folder, never in the current folder.

#include <optional>
#include <string>

namespace kavro {

class Platform;

inline constexpr const char* kHelpFileName = "Kavro.Txt";
inline constexpr const char* kGroundHelpFileName = "Append.Txt";

// The path to read: beside the program when the file is there, else in
// `shareFolder` when it is there, else the path beside the program (so the
// "missing file" message names the expected place).
std::string HelpFilePath(const std::string& name, const std::string& programFolder, const std::string& shareFolder);

// The file as text: UTF-8 as it is, anything else read as Windows-1251; lines
// of at most 2047 characters (a longer line is split), line ends CR LF.
// Nothing, after the reading message (model/file_report.h), when the file
// cannot be read.
std::optional<std::string> ReadHelpText(const std::string& path, Platform& platform);

}  // namespace kavro
