#pragma once
// Every command of the main window: its menu items (the K-numbers of the File,
// Edit, Service and Help menus, the table menu, the load-type menu and the
// antenna view's menu) and its page buttons. The window creates one control per
// command and decides nothing about it: whether a command is available is
// answered per command by DecideAvailability. A command is named by this enum
// everywhere, so a misspelt or unknown command does not compile.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace kavro {

enum class Command {
    // "&Файл"
    K2, K3, K4, K5, K34, K12, K11, K19, K20, KC2, K31, K32, K49, NecImport, NecExport, K6,
    // "&Правка" (KXY and K22 are submenus)
    K13, K14, K27, K28, KT2, KXY, KXY1, KXZ1, KYZ1, K33, KS4, K22, K23, K24, K25, K26, K37, K45, K38, K39, K36, K30,
    KCAD, K18,
    // "&Сервис "
    KC1, K17, K8, K15, K21,
    // "По&Мощь"
    K16, AppendTxt1, KKAVROWebW1, K10,
    // The table menu of the three description tables.
    K7, K9, K35, KR1, KM1, KT1, K46, K47, O1,
    // The load-type menu of the load table.
    KS1, KS2, KS3,
    // The antenna view's menu (K40 is the submenu of K42, K43, K44).
    K29, K41, K40, K42, K43, K44, KS5, KM2, KT3, KC3, K48,
    // Page buttons.
    DocBtn, StackBtn, OrgBtn, AllViewBtn, GndSetBtn, CalTrgBtn, ACalBtn, ACalResBtn, BwBtn, WireCadBtn, EleEditBtn,
    EleBtn, PrintBtn,
    Last = PrintBtn  // keep on the last command
};

// The object name of each command's control, in the order of the enum.
inline constexpr auto kCommandNames = std::to_array<std::pair<Command, std::string_view>>({
    {Command::K2, "K2"}, {Command::K3, "K3"}, {Command::K4, "K4"}, {Command::K5, "K5"}, {Command::K34, "K34"},
    {Command::K12, "K12"}, {Command::K11, "K11"}, {Command::K19, "K19"}, {Command::K20, "K20"},
    {Command::KC2, "KC2"}, {Command::K31, "K31"}, {Command::K32, "K32"}, {Command::K49, "K49"},
    {Command::NecImport, "NecImport"}, {Command::NecExport, "NecExport"}, {Command::K6, "K6"},
    {Command::K13, "K13"}, {Command::K14, "K14"}, {Command::K27, "K27"}, {Command::K28, "K28"},
    {Command::KT2, "KT2"}, {Command::KXY, "KXY"}, {Command::KXY1, "KXY1"}, {Command::KXZ1, "KXZ1"},
    {Command::KYZ1, "KYZ1"}, {Command::K33, "K33"}, {Command::KS4, "KS4"}, {Command::K22, "K22"},
    {Command::K23, "K23"}, {Command::K24, "K24"}, {Command::K25, "K25"}, {Command::K26, "K26"},
    {Command::K37, "K37"}, {Command::K45, "K45"}, {Command::K38, "K38"}, {Command::K39, "K39"},
    {Command::K36, "K36"}, {Command::K30, "K30"}, {Command::KCAD, "KCAD"}, {Command::K18, "K18"},
    {Command::KC1, "KC1"}, {Command::K17, "K17"}, {Command::K8, "K8"}, {Command::K15, "K15"}, {Command::K21, "K21"},
    {Command::K16, "K16"}, {Command::AppendTxt1, "AppendTxt1"}, {Command::KKAVROWebW1, "KKAVROWebW1"},
    {Command::K10, "K10"},
    {Command::K7, "K7"}, {Command::K9, "K9"}, {Command::K35, "K35"}, {Command::KR1, "KR1"}, {Command::KM1, "KM1"},
    {Command::KT1, "KT1"}, {Command::K46, "K46"}, {Command::K47, "K47"}, {Command::O1, "O1"},
    {Command::KS1, "KS1"}, {Command::KS2, "KS2"}, {Command::KS3, "KS3"},
    {Command::K29, "K29"}, {Command::K41, "K41"}, {Command::K40, "K40"}, {Command::K42, "K42"},
    {Command::K43, "K43"}, {Command::K44, "K44"}, {Command::KS5, "KS5"}, {Command::KM2, "KM2"},
    {Command::KT3, "KT3"}, {Command::KC3, "KC3"}, {Command::K48, "K48"},
    {Command::DocBtn, "DocBtn"}, {Command::StackBtn, "StackBtn"}, {Command::OrgBtn, "OrgBtn"},
    {Command::AllViewBtn, "AllViewBtn"}, {Command::GndSetBtn, "GndSetBtn"}, {Command::CalTrgBtn, "CalTrgBtn"},
    {Command::ACalBtn, "ACalBtn"}, {Command::ACalResBtn, "ACalResBtn"}, {Command::BwBtn, "BwBtn"},
    {Command::WireCadBtn, "WireCadBtn"}, {Command::EleEditBtn, "EleEditBtn"}, {Command::EleBtn, "EleBtn"},
    {Command::PrintBtn, "PrintBtn"},
});

inline constexpr int kCommandCount = static_cast<int>(kCommandNames.size());

constexpr int IndexOf(Command c) { return static_cast<int>(c); }
constexpr Command CommandAt(int index) { return static_cast<Command>(index); }

// True when a table keyed by command lists every command once, in the order of
// the enum: tables that must cover every command assert it at compile time.
template <class Row, std::size_t N>
constexpr bool CoversEveryCommand(const std::array<Row, N>& table) {
    if (N != static_cast<std::size_t>(IndexOf(Command::Last)) + 1) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (IndexOf(table[i].first) != static_cast<int>(i)) return false;
    return true;
}
static_assert(CoversEveryCommand(kCommandNames), "every command needs its name, in the order of the enum");

constexpr std::string_view CommandName(Command c) { return kCommandNames[IndexOf(c)].second; }
// The command of an object name; nothing for a name no command has.
std::optional<Command> CommandNamed(std::string_view name);

}  // namespace kavro
