/*
 * Tests how the program's INI settings file is read and written. Each test works in its own fresh
 * folder under /tmp, with Kavro.ini inside it. The tests cover first-start defaults, a full
 * write-then-read round trip, how numbers and folder entries are parsed and checked, how a rewrite
 * keeps lines the writer does not own, and how the settings path is chosen. SettingsFileTest's
 * ReadText helper resets both settings structs to their start values before every read, so each
 * table row is checked from the same base.
 */
#include "model/settings_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "model/file_io.h"
#include "model/file_names.h"
#include "model/ini_file.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array;
        // on success it holds the name of the folder it created.
        char pattern[] = "/tmp/kavro_settings_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ini_ = JoinPath(dir_, "Kavro.ini");
    }
    void TearDown() override {
        std::error_code ec;
        // Owner rights are added back before removal because
        // ReadOnlyProgramFolderMovesSettingsAway leaves the folder at 0555, and its entries could
        // not be deleted otherwise; the error code keeps teardown from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    void Put(const std::string& path, const std::string& text) {
        // Binary mode writes the text byte for byte, so rows with CR LF line ends reach the reader
        // unchanged.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // A failed read yields "<missing>", so a missing file shows up as a plain text mismatch in the
    // expectations.
    std::string Text(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }
    std::string MakeDir(const std::string& name) {
        std::string path = JoinPath(dir_, name);
        fs::create_directories(path);
        return path;
    }
    // Reads `text` as the settings file over the start values.
    void ReadText(const std::string& text, ProgramSettings& s, GroundSettings& g) {
        Put(ini_, text);
        s = StartSettings(dir_, 1024);
        g = GroundSettings();
        // ASSERT inside a void helper returns only from the helper, so a failed read still lets
        // the calling test's later expectations run.
        ASSERT_TRUE(ReadSettings(ini_, s, g));
    }

    std::string dir_;
    std::string ini_;
};

TEST_F(SettingsFileTest, FirstStartKeepsDefaultsAndWritesCompleteFile) {
    // The folders on this path do not exist yet: the read fails and leaves the start values, and
    // the successful write shows that it creates the missing folders.
    std::string path = JoinPath(dir_, "not/yet/Kavro.ini");
    ProgramSettings s = StartSettings(dir_, 1024);
    GroundSettings g;
    EXPECT_FALSE(ReadSettings(path, s, g));
    EXPECT_EQ(s.antFolder, dir_);
    EXPECT_EQ(s.pmax, 1280);
    EXPECT_EQ(g.height, 20.0);

    ASSERT_TRUE(WriteSettings(path, s, g));
    std::string text = Text(path);
    // The writer ends its lines with LF alone.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    IniFile ini = IniFile::Parse(text);

    std::vector<std::pair<std::string, std::string>> keys = {
        {"Directory", "ANT"}, {"Directory", "RES"}, {"Env", "Type"}, {"Env", "AntHeight"},
        {"Env", "MediaMax"}, {"Env", "MediaType"}, {"Env", "RadialCount"}, {"Env", "RadialRadius"},
        {"Env", "PMAX"}, {"Env", "FontSize"}, {"Job", "Ant3D"}, {"Job", "IntPos"}, {"Job", "CurDir"},
        {"Job", "FixFreeAngle"}, {"Job", "WindowState"}, {"Recent File", "Max"}, {"Recent File", "OnlyKVA"}};
    // The per-medium keys are numbered from 1 to kMaxMedia, four keys for each medium.
    for (int i = 1; i <= kMaxMedia; ++i)
        for (const char* k : {"Dieleciric", "Conductivity", "Coord", "Height"})
            keys.emplace_back("Env", k + std::to_string(i));
    for (const auto& [section, key] : keys) EXPECT_TRUE(ini.Get(section, key)) << section << " " << key;
    // With no recent files, no FileN key is written at all.
    EXPECT_FALSE(ini.Get("Recent File", "File1"));

    struct Row { const char* section; const char* key; std::string value; };
    // Coord1 is written as empty text because the default zone edge is the empty value; AntHeight
    // keeps one decimal, as in "20.0".
    for (const Row& r : std::vector<Row>{{"Directory", "ANT", dir_}, {"Env", "AntHeight", "20.0"},
                                         {"Env", "PMAX", "1280"}, {"Env", "Conductivity15", "0.001"},
                                         {"Env", "Coord1", ""}, {"Env", "FontSize", "0"},
                                         {"Recent File", "Max", "4"}, {"Job", "FixFreeAngle", "1"}})
        EXPECT_EQ(ini.Get(r.section, r.key), r.value) << r.key;
}

TEST_F(SettingsFileTest, DefaultFontSizeFollowsScreenWidth) {
    // The threshold sits between 650 and 651: widths up to 650 give font size 1, wider screens
    // give 0, and StartSettings takes the same choice.
    for (auto [width, expected] : std::vector<std::pair<int, int>>{{640, 1}, {650, 1}, {651, 0}, {1920, 0}}) {
        EXPECT_EQ(DefaultFontSize(width), expected) << width;
        EXPECT_EQ(StartSettings(dir_, width).fontSize, expected) << width;
    }
}

TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
    ProgramSettings s;
    // Longer than the 128 characters older versions kept, non-ASCII, and padded with blanks.
    s.antFolder = MakeDir("Антенны " + std::string(150, 'a'));
    // The folders must really exist, because on reading a missing folder falls back to the program
    // folder; blanks at both ends of the name must survive.
    s.resFolder = MakeDir(" padded ");
    s.pmax = 4096;
    s.fontSize = -1;
    s.ant3D = 0;
    s.intPos = 0;
    s.curDir = 1;
    s.fixFreeAngle = 0;
    s.windowState = 2;
    s.recentMax = 10;
    s.onlyKVA = 0;
    // All kMaxRecentFiles entries are filled, and entries 3 and 4 check that blanks at the ends
    // and quote marks survive.
    for (int i = 0; i < kMaxRecentFiles; ++i) s.recentFiles.push_back("/home/u/Диполь " + std::to_string(i) + ".kva");
    s.recentFiles[3] = " lead and trail ";
    s.recentFiles[4] = "\"quoted\"";
    GroundSettings g;
    g.groundKind = 2;
    g.height = 12.5;
    g.mediaCount = 3;
    g.zoneType = 1;
    g.radialCount = 32;
    g.radialRadius = 0.002;
    for (int i = 0; i < kMaxMedia; ++i) {
        g.permittivity[i] = 2 + i;
        g.conductivity[i] = 0.005 * (i + 1);
        g.boundary[i] = 10.0 * (i + 1);
        g.surfaceHeight[i] = -0.25 * (i + 1);
    }
    ASSERT_TRUE(WriteSettings(ini_, s, g));

    // The read starts from StartSettings rather than from `s`, so every matching value must have
    // come from the file.
    ProgramSettings r = StartSettings(dir_, 1024);
    GroundSettings rg;
    ASSERT_TRUE(ReadSettings(ini_, r, rg));
    EXPECT_EQ(r.antFolder, s.antFolder);
    EXPECT_EQ(r.resFolder, s.resFolder);
    EXPECT_EQ(r.recentFiles, s.recentFiles);
    std::vector<std::pair<int, int>> ints = {
        {r.pmax, s.pmax}, {r.fontSize, s.fontSize}, {r.ant3D, s.ant3D}, {r.intPos, s.intPos},
        {r.curDir, s.curDir}, {r.fixFreeAngle, s.fixFreeAngle}, {r.windowState, s.windowState},
        {r.recentMax, s.recentMax}, {r.onlyKVA, s.onlyKVA}, {rg.groundKind, g.groundKind},
        {rg.mediaCount, g.mediaCount}, {rg.zoneType, g.zoneType}, {rg.radialCount, g.radialCount}};
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(ints[i].first, ints[i].second) << "int #" << i;
    EXPECT_DOUBLE_EQ(rg.height, g.height);
    EXPECT_DOUBLE_EQ(rg.radialRadius, g.radialRadius);
    for (int i = 0; i < kMaxMedia; ++i) {
        EXPECT_DOUBLE_EQ(rg.permittivity[i], g.permittivity[i]) << i;
        EXPECT_DOUBLE_EQ(rg.conductivity[i], g.conductivity[i]) << i;
        EXPECT_DOUBLE_EQ(rg.boundary[i], g.boundary[i]) << i;
        EXPECT_DOUBLE_EQ(rg.surfaceHeight[i], g.surfaceHeight[i]) << i;
    }
}

// Doubles are read as evaluated expressions, so "2*3.5" gives 7. Text that does not evaluate,
// "inf" included, gives the empty value. Empty or blank text gives 0 for the height, but a zone
// edge stays empty.
TEST_F(SettingsFileTest, DoublesAreEvaluatedTextWithEmptyAndFailedCases) {
    struct Row { const char* text; double height; double coord1; };
    const Row rows[] = {
        {"[Env]\nAntHeight=abc\n", kEmpty, kEmpty},  // does not evaluate: the empty value
        {"[Env]\nAntHeight=\nCoord1=\n", 0.0, kEmpty},  // empty text: 0, but a zone edge stays unset
        {"[Env]\nAntHeight=  \n", 0.0, kEmpty},
        {"[Env]\nAntHeight=2*3.5\nCoord1=15\n", 7.0, 15.0},
        {"[Env]\n", 20.0, kEmpty},                 // missing: the current value's text ("" for empty)
        {"[Env]\nAntHeight=inf\nCoord1=x\n", kEmpty, kEmpty},
    };
    for (const Row& r : rows) {
        ProgramSettings s;
        GroundSettings g;
        ReadText(r.text, s, g);
        EXPECT_EQ(g.height, r.height) << r.text;
        EXPECT_EQ(g.boundary[0], r.coord1) << r.text;
    }
}

// Integers are taken only as plain decimal text; any other text keeps the start value of 1280.
// Out-of-range numbers first saturate and are then brought into each key's range: PMAX gives 8192
// for a huge value and 1 for 0, MediaMax gives 15 or 0, and Type 7, RadialCount -5 and WindowState
// 9 all read as 0. Recent Max gives 10 for 25, while Ant3D has no limit and gives INT_MIN.
TEST_F(SettingsFileTest, IntegersKeepDefaultUnlessDecimalAndStayInRange) {
    using Get = int (*)(const ProgramSettings&, const GroundSettings&);
    Get pmax = [](const ProgramSettings& s, const GroundSettings&) { return int(s.pmax); };
    Get media = [](const ProgramSettings&, const GroundSettings& g) { return int(g.mediaCount); };
    Get kind = [](const ProgramSettings&, const GroundSettings& g) { return int(g.groundKind); };
    Get radials = [](const ProgramSettings&, const GroundSettings& g) { return int(g.radialCount); };
    Get window = [](const ProgramSettings& s, const GroundSettings&) { return int(s.windowState); };
    Get recentMax = [](const ProgramSettings& s, const GroundSettings&) { return int(s.recentMax); };
    Get ant3d = [](const ProgramSettings& s, const GroundSettings&) { return int(s.ant3D); };
    struct Row { std::string text; Get get; int expected; };
    const Row rows[] = {
        {"[Env]\nPMAX=2048\n", pmax, 2048},
        {"[env]\npmax = 2048\n", pmax, 2048},                 // case and blanks do not matter
        {"[ENV]\r\nPmax=2048\r\n", pmax, 2048},               // CR LF
        {"junk\n[Env]\n;note\nno key here\n=x\nPMAX=2048", pmax, 2048},
        {"[Env]\nX=" + std::string(200000, 'a') + "\nPMAX=2048\n", pmax, 2048},
        {"[Job]\nPMAX=2048\n", pmax, 1280},                   // wrong section
        {"[Env]\nPMAX=abc\n", pmax, 1280},
        {"[Env]\nPMAX=12.5\n", pmax, 1280},
        {"[Env]\nPMAX=0x10\n", pmax, 1280},
        {"[Env]\nPMAX=\n", pmax, 1280},
        {"[Env]\nPMAX=99999999999999999999\n", pmax, 8192},   // saturates, then the limit
        {"[Env]\nPMAX=0\n", pmax, 1},
        {"[Job]\nAnt3D=-99999999999999999999\n", ant3d, INT_MIN},
        {"[Env]\nMediaMax=40\n", media, 15},
        {"[Env]\nMediaMax=-3\n", media, 0},
        {"[Env]\nType=2\n", kind, 2},
        {"[Env]\nType=7\n", kind, 0},
        {"[Env]\nRadialCount=-5\n", radials, 0},
        {"[Job]\nWindowState=9\n", window, 0},
        {"[Recent File]\nMax=25\n", recentMax, 10},
    };
    // Each row starts from fresh structs, and ReadText resets them to the start values again.
    for (const Row& r : rows) {
        ProgramSettings s;
        GroundSettings g;
        ReadText(r.text, s, g);
        EXPECT_EQ(r.get(s, g), r.expected) << r.text.substr(0, 60);
    }
}

// An existing folder is kept. A stored path that is gone, empty or names a plain file falls back
// to the program folder, for ANT and RES alike.
TEST_F(SettingsFileTest, MissingFolderFallsBackToProgramFolder) {
    std::string antennas = MakeDir("antennas");
    Put(JoinPath(dir_, "plain.txt"), "x");
    struct Row { std::string stored; std::string expected; };
    const Row rows[] = {
        {antennas, antennas},
        {JoinPath(dir_, "gone"), dir_},
        {"", dir_},
        {JoinPath(dir_, "plain.txt"), dir_},
    };
    for (const Row& r : rows) {
        ProgramSettings s;
        GroundSettings g;
        ReadText("[Directory]\nANT=" + r.stored + "\nRES=" + r.stored + "\n", s, g);
        EXPECT_EQ(s.antFolder, r.expected) << r.stored;
        EXPECT_EQ(s.resFolder, r.expected) << r.stored;
    }
}

// The list stops at the empty File2, so File3 is dropped even though it has a value.
TEST_F(SettingsFileTest, RecentListEndsAtFirstGap) {
    ProgramSettings s;
    GroundSettings g;
    ReadText("[Recent File]\nFile1=a.kva\nFile2=\nFile3=c.kva\n", s, g);
    EXPECT_EQ(s.recentFiles, std::vector<std::string>{"a.kva"});
}

// The rewrite keeps unknown sections, keys, notes and blank lines in their order, with CR LF
// turned into LF, and updates the known keys in place: PMAX=5 becomes 1280. The entry holding line
// breaks is dropped, so x and y become File1 and File2, and the old File3 and File4 stay, which
// makes the list read back as x, y, c, d.
TEST_F(SettingsFileTest, RewriteKeepsUnknownLinesAndHigherFileKeys) {
    Put(ini_, "; kept note\r\n[Mine]\r\nB=2\r\nA=1\r\n\r\n[Env]\r\nPMAX=5\r\nExtra=keep\r\n[Recent File]\r\n"
              "File1=a\r\nFile2=b\r\nFile3=c\r\nFile4=d\r\n");
    ProgramSettings s = StartSettings(dir_, 1024);
    GroundSettings g;
    s.recentFiles = {"x", "bad\n[Env]\nPMAX=1", "y"};  // a line break cannot be stored in a line
    ASSERT_TRUE(WriteSettings(ini_, s, g));
    std::string text = Text(ini_);
    // rfind with position 0 matches only at the start, so this checks that the text begins with
    // the expected prefix.
    EXPECT_EQ(text.rfind("; kept note\n[Mine]\nB=2\nA=1\n\n[Env]\nPMAX=1280\nExtra=keep\n", 0), 0u) << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    ProgramSettings r = StartSettings(dir_, 1024);
    ASSERT_TRUE(ReadSettings(ini_, r, g));
    EXPECT_EQ(r.recentFiles, (std::vector<std::string>{"x", "y", "c", "d"}));
    EXPECT_EQ(r.pmax, 1280);
}

TEST_F(SettingsFileTest, FailedWriteReportsFalse) {
    Put(JoinPath(dir_, "plain"), "x");
    ProgramSettings s = StartSettings(dir_, 1024);
    GroundSettings g;
    // The write fails when a plain file stands where a parent folder should be.
    EXPECT_FALSE(WriteSettings(JoinPath(dir_, "plain/Kavro.ini"), s, g));
    EXPECT_FALSE(WriteSettings("", s, g));
    EXPECT_FALSE(WriteSettings(dir_, s, g));  // a folder in the way
}

// SettingsPathFor uses the program folder when it is writable. Otherwise it uses XDG's kavro
// folder, but only when XDG is an absolute path, and otherwise home/.config/kavro. An empty
// program folder is never used, and with neither XDG nor home the result is empty text.
TEST(SettingsPathTest, ProgramFolderWhenWritableElseConfigFolder) {
    struct Row { std::string program; bool writable; std::string xdg, home, expected; };
    const Row rows[] = {
        {"/opt/kavro", true, "/cfg", "/home/u", "/opt/kavro/Kavro.ini"},
        {"/opt/kavro", false, "/cfg", "/home/u", "/cfg/kavro/Kavro.ini"},
        {"/opt/kavro", false, "", "/home/u", "/home/u/.config/kavro/Kavro.ini"},
        {"/opt/kavro", false, "relative", "/home/u", "/home/u/.config/kavro/Kavro.ini"},
        {"", true, "", "/home/u", "/home/u/.config/kavro/Kavro.ini"},  // never the current folder
        {"/opt/kavro", false, "", "", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SettingsPathFor(r.program, r.writable, r.xdg, r.home), r.expected) << r.program << "|" << r.xdg;
}

TEST_F(SettingsFileTest, ReadOnlyProgramFolderMovesSettingsAway) {
    EXPECT_EQ(SettingsPath(dir_), ini_);
    // Root ignores the permission bits, so the 0555 folder would still be writable and the check
    // would mean nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
    // Write rights are removed; TearDown adds the owner's rights back.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    std::string path = SettingsPath(dir_);
    EXPECT_NE(path, ini_);
    EXPECT_TRUE(path.ends_with("/kavro/Kavro.ini")) << path;
}

}  // namespace
}  // namespace kavro
