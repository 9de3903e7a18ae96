#pragma once
// Saving a file the way every save command reports it: atomically, with
// "'%s' не могу создать!" when the file cannot be made, "'%s' ошибка при
// создании!" when writing it fails, and one notice when characters without a
// Windows-1251 code had to be written as "?".

#include <string>

namespace kavro {

class Platform;

// `lossy` tells whether the bytes lost characters to the code page.
bool SaveFileReporting(const std::string& path, const std::string& bytes, bool lossy, Platform& platform);

}  // namespace kavro
