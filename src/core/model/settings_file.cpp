#include "model/settings_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "model/file_io.h"
#include "model/file_names.h"
#include "model/read_ranges.h"
#include "model/ini_file.h"
#include "model/numeric.h"

namespace kavro {

namespace {

constexpr const char* kDirectory = "Directory";
constexpr const char* kEnv = "Env";
constexpr const char* kJob = "Job";
constexpr const char* kRecent = "Recent File";

std::string Numbered(const char* key, int i) { return key + std::to_string(i); }

// A decimal integer with an optional sign, saturated at the int range; nothing
// for any other text (hex, fractions, trailing junk, empty).
std::optional<int> ParseDecimal(std::string_view s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    long long magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = std::min<long long>(magnitude * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    long long v = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

int ReadIntKey(const IniFile& ini, const char* section, const std::string& key, int current) {
    std::optional<std::string> text = ini.Get(section, key);
    if (!text) return current;
    return ParseDecimal(*text).value_or(current);
}

// A double is read as text whose default is the current value's text, then
// evaluated: text that does not evaluate is the empty value, empty text is 0
// (or `emptyText` for values whose empty form means "not set").
double ReadDoubleKey(const IniFile& ini, const char* section, const std::string& key, double current,
                     double emptyText = 0.0) {
    std::string text = ini.Get(section, key).value_or(FormatTrimmed(current));
    if (text.empty()) return emptyText;
    // Settings are read before any antenna exists: "R" is the start wavelength of 1 m.
    EvalResult r = Evaluate(text, 1.0);
    return r.ok ? r.value : kEmpty;
}

// A stored folder that no longer exists keeps the current one.
void ReadFolder(const IniFile& ini, const char* key, std::string& folder) {
    std::optional<std::string> text = ini.Get(kDirectory, key);
    if (text && IsDirectory(*text)) folder = *text;
}

bool IsAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace

int DefaultFontSize(int screenWidth) { return screenWidth <= 650 ? 1 : 0; }

ProgramSettings StartSettings(const std::string& programFolder, int screenWidth) {
    ProgramSettings s;
    s.antFolder = programFolder;
    s.resFolder = programFolder;
    s.fontSize = DefaultFontSize(screenWidth);
    return s;
}

std::string SettingsPathFor(const std::string& programFolder, bool programFolderWritable,
                            std::string_view xdgConfigHome, std::string_view home) {
    if (programFolderWritable && !programFolder.empty()) return JoinPath(programFolder, kSettingsFileName);
    // A relative XDG_CONFIG_HOME or HOME would resolve against the current folder: ignore it.
    std::string config;
    if (IsAbsolute(xdgConfigHome)) {
        config = std::string(xdgConfigHome);
    } else if (IsAbsolute(home)) {
        config = JoinPath(std::string(home), ".config");
    } else {
        return std::string();
    }
    return JoinPath(JoinPath(config, "kavro"), kSettingsFileName);
}

std::string SettingsPath(const std::string& programFolder) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string homeText = home ? home : "";
    if (!IsAbsolute(homeText)) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeText = pw->pw_dir;
    }
    return SettingsPathFor(programFolder, IsWritableDirectory(programFolder), xdg ? xdg : "", homeText);
}

bool ReadSettings(const std::string& path, ProgramSettings& s, GroundSettings& g, ReadError* error) {
    std::string bytes;
    const ReadError e = ReadFileLimited(path, kMaxTextFileBytes, bytes);
    if (error) *error = e;
    if (e != ReadError::None) return false;
    IniFile ini = IniFile::Parse(bytes);

    // Folders are kept whole: paths of any length are valid here.
    ReadFolder(ini, "ANT", s.antFolder);
    ReadFolder(ini, "RES", s.resFolder);

    // Enumerated values outside their choices keep the current value; counts and
    // limits are clamped, so nothing later indexes past a table.
    g.groundKind = InRangeOr(ReadIntKey(ini, kEnv, "Type", g.groundKind), 0, 2, g.groundKind);
    g.height = ReadDoubleKey(ini, kEnv, "AntHeight", g.height);
    g.mediaCount = std::clamp(ReadIntKey(ini, kEnv, "MediaMax", g.mediaCount), 0, kMaxMedia);
    g.zoneType = ReadIntKey(ini, kEnv, "MediaType", g.zoneType);
    g.radialCount = std::max(ReadIntKey(ini, kEnv, "RadialCount", g.radialCount), 0);
    g.radialRadius = ReadDoubleKey(ini, kEnv, "RadialRadius", g.radialRadius);
    for (int i = 0; i < kMaxMedia; ++i) {
        g.permittivity[i] = ReadDoubleKey(ini, kEnv, Numbered("Dieleciric", i + 1), g.permittivity[i]);
        g.conductivity[i] = ReadDoubleKey(ini, kEnv, Numbered("Conductivity", i + 1), g.conductivity[i]);
        // An unset zone boundary or height is written as empty text; reading it back
        // as "not set" keeps the zones the user had (0 would move every zone edge).
        g.boundary[i] = ReadDoubleKey(ini, kEnv, Numbered("Coord", i + 1), g.boundary[i], kEmpty);
        g.surfaceHeight[i] = ReadDoubleKey(ini, kEnv, Numbered("Height", i + 1), g.surfaceHeight[i], kEmpty);
    }
    s.pmax = std::clamp(ReadIntKey(ini, kEnv, "PMAX", s.pmax), 1, kMaxPulseLimit);
    s.fontSize = ReadIntKey(ini, kEnv, "FontSize", s.fontSize);

    s.ant3D = ReadIntKey(ini, kJob, "Ant3D", s.ant3D);
    s.intPos = ReadIntKey(ini, kJob, "IntPos", s.intPos);
    s.curDir = ReadIntKey(ini, kJob, "CurDir", s.curDir);
    s.fixFreeAngle = ReadIntKey(ini, kJob, "FixFreeAngle", s.fixFreeAngle);
    s.windowState = InRangeOr(ReadIntKey(ini, kJob, "WindowState", s.windowState), 0, 2, s.windowState);

    s.recentMax = std::clamp(ReadIntKey(ini, kRecent, "Max", s.recentMax), 0, kMaxRecentFiles);
    s.onlyKVA = ReadIntKey(ini, kRecent, "OnlyKVA", s.onlyKVA);
    std::vector<std::string> recent;
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        std::string current = i < static_cast<int>(s.recentFiles.size()) ? s.recentFiles[i] : std::string();
        recent.push_back(ini.Get(kRecent, Numbered("File", i + 1)).value_or(current));
    }
    // The list ends at its first empty entry.
    recent.erase(std::find(recent.begin(), recent.end(), std::string()), recent.end());
    s.recentFiles = std::move(recent);
    return true;
}

bool WriteSettings(const std::string& path, const ProgramSettings& s, const GroundSettings& g) {
    if (path.empty()) return false;
    IniFile ini;
    if (std::optional<std::string> bytes = ReadFileBytes(path)) {
        ini = IniFile::Parse(*bytes);
    } else if (FileExists(path)) {
        // Rewriting a file we cannot read would lose what it holds beyond our keys.
        return false;
    }

    auto setInt = [&](const char* section, const std::string& key, int v) { ini.Set(section, key, std::to_string(v)); };
    auto setDouble = [&](const char* section, const std::string& key, double v) { ini.Set(section, key, FormatTrimmed(v)); };

    // A value with a line break cannot be stored in a line; Set leaves the old one.
    ini.Set(kDirectory, "ANT", s.antFolder);
    ini.Set(kDirectory, "RES", s.resFolder);

    setInt(kEnv, "Type", g.groundKind);
    setDouble(kEnv, "AntHeight", g.height);
    setInt(kEnv, "MediaMax", g.mediaCount);
    setInt(kEnv, "MediaType", g.zoneType);
    setInt(kEnv, "RadialCount", g.radialCount);
    setDouble(kEnv, "RadialRadius", g.radialRadius);
    for (int i = 0; i < kMaxMedia; ++i) {
        setDouble(kEnv, Numbered("Dieleciric", i + 1), g.permittivity[i]);
        setDouble(kEnv, Numbered("Conductivity", i + 1), g.conductivity[i]);
        setDouble(kEnv, Numbered("Coord", i + 1), g.boundary[i]);
        setDouble(kEnv, Numbered("Height", i + 1), g.surfaceHeight[i]);
    }
    setInt(kEnv, "PMAX", s.pmax);
    setInt(kEnv, "FontSize", s.fontSize);

    setInt(kJob, "Ant3D", s.ant3D);
    setInt(kJob, "IntPos", s.intPos);
    setInt(kJob, "CurDir", s.curDir);
    setInt(kJob, "FixFreeAngle", s.fixFreeAngle);
    setInt(kJob, "WindowState", s.windowState);

    setInt(kRecent, "Max", s.recentMax);
    setInt(kRecent, "OnlyKVA", s.onlyKVA);
    // File1..FileN for the N entries; higher File keys stay as they are. Paths
    // with a line break cannot be stored and are left out of the numbering.
    int n = 0;
    for (const std::string& file : s.recentFiles) {
        if (file.empty() || n == kMaxRecentFiles) break;
        if (file.find_first_of("\r\n") != std::string::npos) continue;
        ini.Set(kRecent, Numbered("File", ++n), file);
    }

    std::string folder = FolderOf(path);
    if (!folder.empty() && !MakeDirectories(folder)) return false;
    return WriteFileAtomic(path, ini.Text()) == SaveError::None;
}

}  // namespace kavro
