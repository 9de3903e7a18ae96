#pragma once
// Whole-file reading and atomic writing: a save goes to a temporary file in the
// same folder and is renamed over the target, so a failed save never damages
// the previous file.

#include <cstddef>
#include <optional>
#include <string>

namespace kavro {

// The largest text file (antenna, settings, help) the program reads: what it
// writes stays far below this (the longest antenna text without its comment
// is a few hundred kilobytes), and anything larger is not one of its files.
inline constexpr size_t kMaxTextFileBytes = 4u << 20;

enum class ReadError {
    None,
    Missing,     // nothing at the path
    Unreadable,  // a folder, a device, a pipe, no permission or a read error
    TooLarge,    // larger than the format can hold
};

// Reads a whole ordinary file of at most `maxBytes` bytes into `bytes`. Pipes
// and devices are refused without waiting on them.
ReadError ReadFileLimited(const std::string& path, size_t maxBytes, std::string& bytes);

// The bytes of an ordinary file of at most `maxBytes`, or nothing when it
// cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t maxBytes = kMaxTextFileBytes);

enum class SaveError { None, Create, Write };
// Writes `bytes` to `path` atomically: a temporary file in the target's folder,
// flushed and renamed over the target, then the folder flushed. A symbolic
// link is written through to its target (the link stays); a target with more
// than one hard link is rewritten in place once the bytes are safely on disk,
// so every name sees them. Create: the temporary file could not be made, or
// the target exists and is not an ordinary file (nothing is touched); Write:
// writing, flushing or the final rename failed (the target is unchanged).
SaveError WriteFileAtomic(const std::string& path, const std::string& bytes);

// A file can be made at `path`: not a folder, in a folder that can be written.
// Exports check it before they compute anything.
bool CanCreateFile(const std::string& path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
bool IsWritableDirectory(const std::string& path);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& folder);

}  // namespace kavro
