/*
 * Splits paths on '/' as plain text and derives extensions, file kinds and proposed names from the
 * name part. ExtensionStart is shared by the extension helpers, so a dot inside a folder name is
 * never taken for an extension.
 */
#include "model/file_names.h"

#include <algorithm>
#include <cctype>

namespace kavro {

namespace {

// Where the extension of the name part starts (its "."), or npos.
size_t ExtensionStart(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: in "/a.b/c" the dot at 2 lies before the
    // slash at 4, so there is no extension. A leading dot counts, so ".rc" has the extension "rc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A path directly under the root keeps "/" as its folder: "/x" gives "/", while "x" gives "".
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string ExtensionOf(const std::string& path) {
    const size_t dot = ExtensionStart(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

bool HasExtension(const std::string& path, std::string_view extension) {
    const std::string ext = ExtensionOf(path);
    // The four-iterator std::equal also compares lengths, so "kva" does not match "kv".
    return std::equal(ext.begin(), ext.end(), extension.begin(), extension.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const size_t dot = ExtensionStart(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

FileKind FileKindOf(const std::string& path) {
    if (HasExtension(path, "kva")) return FileKind::Antenna;
    if (HasExtension(path, "kvb")) return FileKind::Pattern;
    if (HasExtension(path, "kvo")) return FileKind::OptimisationTable;
    if (HasExtension(path, "nec")) return FileKind::NecDeck;
    return FileKind::Other;
}

std::string ProposedFileName(const std::string& antennaPath, const std::string& extension) {
    const std::string name = FileNameOf(antennaPath);
    // For "/d/ant.kva" and ".kvb" this gives "ant.kvb"; a path ending in "/" has an empty name and
    // gives "".
    return name.empty() ? std::string() : WithExtension(name, extension);
}

}  // namespace kavro
