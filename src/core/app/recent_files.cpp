/*
 * Keeps the recent-files list as a plain vector with the newest path at index 0. RecentUpdate
 * chooses between moving a path to the top and removing it. RecentKeepOnly filters the list by
 * extension, and RecentCaptions builds the numbered menu items.
 */
#include "app/recent_files.h"

#include "model/file_names.h"
#include "model/message_format.h"

#include <algorithm>

namespace kavro {

namespace {
constexpr size_t kMaxEntries = 10;
}  // namespace

void RecentMoveToTop(RecentList& list, const std::string& path) {
    // An empty path is never added.
    if (path.empty() || (!list.empty() && list.front() == path)) return;
    auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
    list.insert(list.begin(), path);
    // After the insert, at most one entry is over the limit: the oldest one, which is cut.
    if (list.size() > kMaxEntries) list.resize(kMaxEntries);
}

void RecentRemove(RecentList& list, const std::string& path) {
    auto it = std::find(list.begin(), list.end(), path);
    if (it != list.end()) list.erase(it);
}

void RecentKeepOnly(RecentList& list, const std::string& extension) {
    // Empty entries are kept by this filter.
    std::erase_if(list, [&](const std::string& p) { return !p.empty() && !HasExtension(p, extension); });
}

void RecentUpdate(RecentList& list, const std::string& path, bool success) {
    // Because of this early return, a failure on the top entry leaves that entry in the list.
    if (!list.empty() && list.front() == path) return;
    if (success)
        RecentMoveToTop(list, path);
    else
        RecentRemove(list, path);
}

std::vector<std::string> RecentCaptions(const RecentList& list, int shown) {
    std::vector<std::string> captions;
    // A negative shown count yields no captions.
    const int n = std::min<int>(static_cast<int>(list.size()), std::max(shown, 0));
    // The modulo turns 10 into 0, so the digit after & stays a single digit.
    for (int i = 0; i < n; ++i) captions.push_back(FormatMessage("&%d %s", (i + 1) % 10, list[i].c_str()));
    return captions;
}

}  // namespace kavro
