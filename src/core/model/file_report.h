#pragma once
// Reading and saving files the way every file command reports it. Saving is
// atomic, with
// "'%s' не могу создать!" when the file cannot be made, "'%s' ошибка при
// создании!" when writing it fails, and one notice when characters without a
// Windows-1251 code had to be written as "?".

#include <optional>
#include <string>

namespace kavro {

class Platform;
struct AntennaDescription;
struct GroundSettings;

// The bytes of a file, or nothing after "'%s' Этого файла нет!".
std::optional<std::string> ReadFileReporting(const std::string& path, Platform& platform);

// Takes a description read into scratch records as the current one: it is not
// modified.
void AdoptDescription(const AntennaDescription& scratch, const GroundSettings& ground, std::string&& text,
                      AntennaDescription& d, GroundSettings& g, std::string& comment);

// `lossy` tells whether the bytes lost characters to the code page.
bool SaveFileReporting(const std::string& path, const std::string& bytes, bool lossy, Platform& platform);

}  // namespace kavro
