#pragma once
// The recent-files list: at most ten paths, newest first, no empty entries.
// The File menu shows the first `shown` of them.

#include <string>
#include <vector>

namespace kavro {

using RecentList = std::vector<std::string>;

// `path` becomes entry 0; an equal entry further down (exact comparison) leaves
// its place; the list keeps ten entries. Nothing changes when it already is entry 0.
void RecentMoveToTop(RecentList& list, const std::string& path);
// The first equal entry leaves the list.
void RecentRemove(RecentList& list, const std::string& path);
// Removes every entry whose extension (after the last ".") differs from
// `extension`, ignoring case.
void RecentKeepOnly(RecentList& list, const std::string& extension);
// After opening or saving: a success moves the path to the top, a failure
// removes it; nothing happens when it already is entry 0.
void RecentUpdate(RecentList& list, const std::string& path, bool success);
// Menu captions "&%d %s" of the first min(count, shown) entries; the tenth carries 0.
std::vector<std::string> RecentCaptions(const RecentList& list, int shown);

}  // namespace kavro
