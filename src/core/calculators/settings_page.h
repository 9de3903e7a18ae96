#pragma once
// The program settings page ("Установки") of the calculators dialog: the back
// sector of F/B, the reference impedance (SWR = 1), how currents are shown, the
// free-space elevation, the pulse limit, the recent-files count and the font
// size. The page edits texts; they are checked and taken over only on
// "Выход с сохранением изменений".

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/antenna.h"
#include "model/platform.h"
#include "model/settings_file.h"

namespace kavro {

// The items of the page's combo boxes.
inline constexpr const char* kReferenceRItems[] = {"50", "75", "300", "600"};
inline constexpr const char* kPulseLimitItems[] = {"512", "1024", "1280", "2048", "4096", "8192"};
inline constexpr const char* kRecentMaxItems[] = {"1", "2", "4", "6", "8", "10"};
inline constexpr const char* kFontSizeItems[] = {"-1", "0", "+1", "+2", "+3"};

// Shown when the engine could not take as many pulses as asked for (%d: the count it took).
inline constexpr const char* kPulseShortageMessage =
    "Не достаточно памяти (емкости ОЗУ) \r\n\r\n  Могу рассчитать только %d сегм.";

struct SettingsPage {
    std::string backAzimuth;    // EEditFBR "Азимут:", degrees 0..359
    std::string backElevation;  // EEditFBRV "Элевация:", degrees 0..179
    std::string refR;           // EEditRO, ohm above 0
    std::string refX;           // EditJXO, ohm
    bool curDir = false;        // CBCurDir "учитывая фазу"
    int fixFreeAngle = 1;       // RGFixAngle: 0 automatic, 1 fixed at 0 degrees
    std::string pulseLimit;     // EditPls, 1..8192
    std::string recentMax;      // EditRecentMax, 0..10
    bool onlyKVA = true;        // RecentKVA "Только KVA файлы"
    std::string fontSize;       // EditFont, truncated to an integer
    double wavelength = 1.0;    // metres: the constant R in the fields' expressions
    double openingRefR = 50.0;  // the reference resistance the page was filled with
};

// The page filled from the current values.
SettingsPage FillSettingsPage(const ProgramSettings& settings, const GroundSettings& ground, double wavelength);

// The reference resistance the page holds: its field when that is a number
// above 0, else the value it was filled with. The matching pages take it.
double SettingsPageReferenceR(const SettingsPage& page);

// "Автом. Z для hairpin согл.": the resistance to start from, nullopt (nothing
// happens) unless the reference-resistance field holds a number above 0.
std::optional<double> HairpinStart(const SettingsPage& page);
// Takes the feed-cable resistance the user answered into EditJXO: the hairpin
// reactance, "0" for a cable equal to R0, or an empty field (the stored
// reactance stays) for a smaller cable or an answer that is not a number.
void ApplyHairpinAnswer(SettingsPage& page, double r0, std::string_view answer);

// What the dialog's Execute returns.
inline constexpr int kToolsNotSaved = 0;
inline constexpr int kToolsSaved = 1;
inline constexpr int kToolsPulseLimitChanged = 2;

struct SettingsStoreResult {
    int result = kToolsSaved;      // kToolsSaved or kToolsPulseLimitChanged
    bool fontSizeChanged = false;  // the main window lays its controls out again
};

// Stores the page ("Выход с сохранением изменений"), in this order: CurDir,
// FixFreeAngle, the back sector (each part 0 unless its field is an integer in
// range), refR (a number above 0), refX (a number), Max (an integer 0..10),
// OnlyKVA, FontSize (a number, truncated) and the pulse limit. A field that is
// not a number (a blank one included) or out of range leaves its value. A new
// pulse limit (an integer 1..8192 other than the current one) goes to
// `allocatePulses`, which returns the count it achieved; that count becomes
// PMAX, and a shortage is shown on `platform`.
SettingsStoreResult StoreSettingsPage(const SettingsPage& page, ProgramSettings& settings, GroundSettings& ground,
                                      const std::function<int(int)>& allocatePulses, Platform& platform);

}  // namespace kavro
