#pragma once
// Whole-file reading and atomic writing: a save goes to a temporary file in the
// same folder and is renamed over the target, so a failed save never damages
// the previous file.

#include <optional>
#include <string>

namespace kavro {

// The bytes of a file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);

enum class SaveError { None, Create, Write };
// Writes `bytes` to `path` atomically. Create: the temporary file could not be
// made; Write: writing, flushing or the final rename failed (the target is unchanged).
SaveError WriteFileAtomic(const std::string& path, const std::string& bytes);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsWritableDirectory(const std::string& path);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& folder);

}  // namespace kavro
