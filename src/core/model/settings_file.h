#pragma once
// The settings file Kavro.ini: working folders, start values of the ground and
// its media table, the pulse limit, view options and the recent-files list,
// read once at start and written once when the program closes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/antenna.h"
#include "model/file_io.h"

namespace kavro {

inline constexpr int kMaxRecentFiles = 10;
inline constexpr const char* kSettingsFileName = "Kavro.ini";

// Program values the settings file keeps besides the ground settings. The
// member defaults are the start values; the folders start as the program folder.
struct ProgramSettings {
    std::string antFolder;  // [Directory] ANT: folder of the antenna open and save dialogs
    std::string resFolder;  // [Directory] RES: folder of pattern files
    int32_t pmax = kDefaultPulseLimit;  // [Env] PMAX: 1..8192 pulses
    int32_t fontSize = 0;     // [Env] FontSize: font size step of the windows
    int32_t ant3D = 1;        // [Job] Ant3D: 3D antenna view
    int32_t intPos = 1;       // [Job] IntPos: interval display of the element editor
    int32_t curDir = 0;       // [Job] CurDir: currents shown with their phase
    int32_t fixFreeAngle = 1; // [Job] FixFreeAngle: free-space horizontal pattern at elevation 0
    int32_t windowState = 0;  // [Job] WindowState: 0 normal, 1 minimised, 2 maximised
    int32_t recentMax = 4;    // [Recent File] Max: recent files shown in the menu, 0..10
    int32_t onlyKVA = 1;      // [Recent File] OnlyKVA: only antenna files enter the recent list
    std::vector<std::string> recentFiles;  // [Recent File] File1..File10, newest first, no empty entry
};

// 1 on a screen at most 650 pixels wide (texts one pixel larger), else 0.
int DefaultFontSize(int screenWidth);

// The start values: both folders are the program folder.
ProgramSettings StartSettings(const std::string& programFolder, int screenWidth);

// Where Kavro.ini lives: in the program folder when that folder is writable,
// else $XDG_CONFIG_HOME/kavro/ (~/.config/kavro/ when the variable is unset,
// empty or not an absolute path). Never the current folder.
std::string SettingsPath(const std::string& programFolder);
// The same choice with the facts given: `xdgConfigHome` and `home` are the
// environment values ("" when unset). Empty when no absolute folder is known.
std::string SettingsPathFor(const std::string& programFolder, bool programFolderWritable,
                            std::string_view xdgConfigHome, std::string_view home);

// Reads the file over the current values, which are the defaults of missing or
// unreadable keys. False when there is no readable file (nothing changes then);
// `error` (when given) says why: Missing on a first start, else a file that is
// not an ordinary file, cannot be read or is larger than a settings file can be.
bool ReadSettings(const std::string& path, ProgramSettings& settings, GroundSettings& ground,
                  ReadError* error = nullptr);

// Writes every key from the current values into the file's existing text, so
// other sections and keys (and File keys beyond the current list) stay. Creates
// the folder when needed; the write is atomic. False when it failed.
bool WriteSettings(const std::string& path, const ProgramSettings& settings, const GroundSettings& ground);

}  // namespace kavro
