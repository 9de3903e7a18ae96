#pragma once
// How much memory the system can still give this process, read before the
// engine takes the matrix, so that a model too large for the machine fails at
// once with a clear line instead of being ended by the kernel's out-of-memory
// killer halfway through the fill.

#include <cstdint>
#include <string>

namespace kavro {

// No figure is known (no /proc): nothing is refused.
inline constexpr uint64_t kMemoryUnknown = UINT64_MAX;

// The smaller of MemAvailable in /proc/meminfo and the room left under the
// memory limit of this process's cgroup and of every cgroup above it (v1 or
// v2; limit minus usage, the reclaimable file cache counted as free). `root`
// prefixes every path read (tests give a directory tree of their own).
uint64_t AvailableMemory(const std::string& root = "");

}  // namespace kavro
