#pragma once
// Reading and saving files the way every file command reports it. Saving is
// atomic, with
// "'%s' не могу создать!" when the file cannot be made, "'%s' ошибка при
// создании!" when writing it fails, and one notice when characters without a
// Windows-1251 code had to be written as "?".

#include "model/file_io.h"

#include <optional>
#include <string>

namespace kavro {

class Platform;
struct AntennaDescription;
struct GroundSettings;

// Tells why a file could not be read: "'%s' Этого файла нет!" when nothing is
// there, "'%s' Этот файл нельзя прочитать!" for a folder, a device, a pipe or
// a file without permission, "'%s' Этот файл слишком большой!" beyond the
// format's size. Nothing for ReadError::None.
void ShowReadError(const std::string& path, ReadError error, Platform& platform);

// The bytes of an ordinary file of at most `maxBytes`, or nothing after ShowReadError.
std::optional<std::string> ReadFileReporting(const std::string& path, Platform& platform,
                                             size_t maxBytes = kMaxTextFileBytes);

// Takes a description read into scratch records as the current one: it is not
// modified.
void AdoptDescription(const AntennaDescription& scratch, const GroundSettings& ground, std::string&& text,
                      AntennaDescription& d, GroundSettings& g, std::string& comment);

// `lossy` tells whether the bytes lost characters to the code page.
bool SaveFileReporting(const std::string& path, const std::string& bytes, bool lossy, Platform& platform);

}  // namespace kavro
