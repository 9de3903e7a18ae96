#include "engine/memory_limit.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace kavro {

namespace {

// The whole of a small text file; false when it cannot be read.
bool ReadSmallFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

bool ParseCount(std::string_view v, uint64_t& value) {
    v = Trim(v);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size();
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value of "key value [unit]" in a /proc/meminfo or memory.stat text.
bool Field(std::string_view text, std::string_view key, uint64_t& value) {
    for (std::string_view line : Lines(text)) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key) continue;
        std::string_view rest = line.substr(key.size());
        if (rest.front() == ':') rest.remove_prefix(1);
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) continue;
        rest = Trim(rest);
        const size_t unit = rest.find(' ');
        const bool kilobytes = unit != std::string_view::npos && Trim(rest.substr(unit)) == "kB";
        if (!ParseCount(rest.substr(0, unit), value)) return false;
        if (kilobytes) value *= 1024;
        return true;
    }
    return false;
}

// Limits at or above this are "no limit" (cgroup v1 writes a page-rounded 2^63).
constexpr uint64_t kNoLimit = uint64_t{1} << 62;

// Room under the limit of one cgroup folder; kMemoryUnknown when it has none.
uint64_t CgroupRoom(const std::string& dir, bool v2) {
    std::string limitText, usageText, stat;
    const char* limitFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
    uint64_t limit, usage;
    if (!ReadSmallFile(dir + limitFile, limitText) || !ParseCount(limitText, limit) || limit >= kNoLimit)
        return kMemoryUnknown;  // "max", unreadable or unlimited
    if (!ReadSmallFile(dir + usageFile, usageText) || !ParseCount(usageText, usage)) usage = 0;
    // The inactive file cache is given back before anything is killed.
    uint64_t inactive = 0;
    if (ReadSmallFile(dir + "/memory.stat", stat) && !Field(stat, v2 ? "inactive_file" : "total_inactive_file", inactive))
        Field(stat, "inactive_file", inactive);
    usage -= std::min(usage, inactive);
    return limit > usage ? limit - usage : 0;
}

// The smallest room of the cgroup at `path` below `mount` and of every cgroup
// above it. Inside a cgroup namespace the path may not exist below the mount:
// then the mount itself is the process's cgroup.
uint64_t CgroupChainRoom(const std::string& mount, std::string path, bool v2) {
    uint64_t room = kMemoryUnknown;
    std::ifstream probe(mount + path + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    if (!probe) path.clear();
    for (;;) {
        room = std::min(room, CgroupRoom(mount + path, v2));
        if (path.empty() || path == "/") break;
        const size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos ? 0 : slash);
    }
    return room;
}

}  // namespace

uint64_t AvailableMemory(const std::string& root) {
    uint64_t available = kMemoryUnknown;
    std::string text;
    uint64_t value;
    if (ReadSmallFile(root + "/proc/meminfo", text) && Field(text, "MemAvailable", value)) available = value;
    if (!ReadSmallFile(root + "/proc/self/cgroup", text)) return available;
    // "hierarchy:controllers:path": v2 is "0::path", v1 names "memory" among its controllers.
    for (std::string_view line : Lines(text)) {
        const size_t a = line.find(':');
        const size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (b == std::string_view::npos) continue;
        const std::string_view hierarchy = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1);
        const std::string path(Trim(line.substr(b + 1)));
        if (hierarchy == "0" && controllers.empty()) {
            available = std::min(available, CgroupChainRoom(root + "/sys/fs/cgroup", path, true));
            continue;
        }
        std::string_view rest = controllers;
        bool memory = false;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            memory = memory || rest.substr(0, comma) == "memory";
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        if (memory) available = std::min(available, CgroupChainRoom(root + "/sys/fs/cgroup/memory", path, false));
    }
    return available;
}

}  // namespace kavro
