// Recent files, the media grid, the command line and the help texts.

#include "app/command_line.h"
#include "app/help_texts.h"
#include "app/media_table.h"
#include "app/recent_files.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kavro {
namespace {

TEST(RecentFiles, OpeningAndFailing) {
    RecentList list{"A", "B", "C"};
    // A successful open moves "B" to the front and keeps the others in order.
    RecentUpdate(list, "B", true);
    EXPECT_EQ(list, (RecentList{"B", "A", "C"}));
    // A failed open removes its name from the list.
    RecentUpdate(list, "C", false);
    EXPECT_EQ(list, (RecentList{"B", "A"}));
    RecentUpdate(list, "B", false);  // already entry 0: nothing happens
    EXPECT_EQ(list, (RecentList{"B", "A"}));
    // Twelve new names leave ten entries, newest first, so F11 leads and the oldest fall off the
    // end.
    for (int i = 0; i < 12; ++i) RecentUpdate(list, std::string("F").append(std::to_string(i)), true);
    EXPECT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), "F11");
}

TEST(RecentFiles, CaptionsAndFilter) {
    RecentList list{"/a/1.kva", "/a/2.KVA", "/a/3.kvb", "/a/4", "/a/5.kva"};
    // Captions are numbered from &1 and only as many as asked are returned; zero asks for none.
    EXPECT_EQ(RecentCaptions(list, 2), (std::vector<std::string>{"&1 /a/1.kva", "&2 /a/2.KVA"}));
    RecentList ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(std::string("f").append(std::to_string(i)));
    // The tenth caption is numbered &0, not &10.
    EXPECT_EQ(RecentCaptions(ten, 10).back(), "&0 f10");
    EXPECT_TRUE(RecentCaptions(list, 0).empty());
    // The extension matches in any letter case, so 2.KVA stays, while another extension or none is
    // dropped.
    RecentKeepOnly(list, "kva");
    EXPECT_EQ(list, (RecentList{"/a/1.kva", "/a/2.KVA", "/a/5.kva"}));
}

TEST(MediaGrid, RowsAndCells) {
    GroundSettings g;
    // The table edits the GroundSettings it is given; a fresh ground gives three rows: header, the
    // one medium and the "След" row.
    MediaTable t(g, 1.0);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Header(3), "X cord m");
    // Column 3's header follows zoneType: 0 gives an X coordinate, 1 an R.
    g.zoneType = 1;
    EXPECT_EQ(t.Header(3), "R cor m");
    EXPECT_EQ(t.Cell(1, 0), "  1");
    EXPECT_EQ(t.Cell(1, 2), "1.0");  // 0.001 S/m shown in mS/m
    EXPECT_EQ(t.Cell(1, 3), "");
    EXPECT_EQ(t.Cell(2, 0), "След");

    // Typed in mS/m, so "5" stores 0.005 S/m; junk is refused and permittivity keeps 5.0.
    EXPECT_TRUE(t.SetCell(1, 2, "5"));
    EXPECT_DOUBLE_EQ(g.conductivity[0], 0.005);
    EXPECT_FALSE(t.SetCell(1, 1, "junk"));
    EXPECT_EQ(g.permittivity[0], 5.0);

    // Typing into "След" makes medium 2 and presets the next row to "not set".
    g.boundary[2] = 7;
    EXPECT_TRUE(t.SetCell(2, 3, "10"));
    EXPECT_EQ(g.mediaCount, 2);
    EXPECT_EQ(g.boundary[1], 10);
    EXPECT_TRUE(IsEmpty(g.boundary[2]));
    // An empty edge counts only in the last row.
    EXPECT_FALSE(t.SetCell(1, 3, ""));
    EXPECT_TRUE(t.SetCell(2, 3, ""));
    EXPECT_TRUE(IsEmpty(g.boundary[1]));
    EXPECT_FALSE(t.SetCell(2, 1, ""));

    // Inserting before row 1 shifts the first medium down, its conductivity now at index 1, and
    // the new first medium starts with permittivity 0; deleting row 1 shifts it back.
    EXPECT_TRUE(t.InsertRow(1));
    EXPECT_EQ(g.mediaCount, 3);
    EXPECT_EQ(g.permittivity[0], 0);
    EXPECT_DOUBLE_EQ(g.conductivity[1], 0.005);
    EXPECT_TRUE(t.DeleteRow(1));
    EXPECT_EQ(g.mediaCount, 2);
    EXPECT_DOUBLE_EQ(g.conductivity[0], 0.005);
    EXPECT_TRUE(IsEmpty(g.boundary[2]));
    // With two media row 3 is the "След" row, which cannot be deleted.
    EXPECT_FALSE(t.DeleteRow(3));
}

TEST(MediaGrid, FifteenMediaAtMost) {
    GroundSettings g;
    MediaTable t(g, 1.0);
    // Typing into each "След" row adds a medium; at kMaxMedia the next row disappears, so rows are
    // header plus media and neither a further row nor an insert is taken.
    for (int row = 2; row <= kMaxMedia; ++row) ASSERT_TRUE(t.SetCell(row, 1, "4"));
    EXPECT_EQ(g.mediaCount, kMaxMedia);
    EXPECT_EQ(t.RowCount(), kMaxMedia + 1);
    EXPECT_FALSE(t.SetCell(kMaxMedia + 1, 1, "4"));
    EXPECT_FALSE(t.InsertRow(1));
    EXPECT_EQ(g.mediaCount, kMaxMedia);
}

TEST(CommandLine, OptionsAndFiles) {
    const std::vector<std::string> names = {"calc", "tools"};
    CommandLine c = ParseCommandLine({"/abs/a.kva", "b.kvb"}, names);
    EXPECT_EQ(c.files, (std::vector<std::string>{"/abs/a.kva", "b.kvb"}));
    EXPECT_TRUE(c.error.empty());
    // "--" ends the options, so "-odd.kva" is taken as a file.
    c = ParseCommandLine({"--", "-odd.kva"}, names);
    EXPECT_EQ(c.files, (std::vector<std::string>{"-odd.kva"}));
    c = ParseCommandLine({"--screenshot", "calc", "out.png", "--calc", "a.kva"}, names);
    EXPECT_TRUE(c.screenshot);
    EXPECT_TRUE(c.calc);
    EXPECT_EQ(c.screenshotName, "calc");
    EXPECT_EQ(c.screenshotOut, "out.png");
    EXPECT_EQ(c.files, (std::vector<std::string>{"a.kva"}));
    // A known page name followed by a colon part is accepted; an unknown name is refused.
    EXPECT_TRUE(ParseCommandLine({"--screenshot", "tools:coil", "o.png"}, names).error.empty());
    EXPECT_EQ(ParseCommandLine({"--print-pdf", "o.pdf", "a.kva"}, names).printPdf, "o.pdf");
    // Options the program does not know are refused, not ignored.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--screenshot", "calc"}, {"--screenshot", "x", "o.png"}, {"-x", "a.kva"}, {"--bogus"}, {"--print-pdf"},
             {"--screenshot", "calc", "o.png", "--print-pdf", "o.pdf"}})
        EXPECT_FALSE(ParseCommandLine(bad, names).error.empty()) << bad[0];
    EXPECT_EQ(ScreenshotPageIndex("patterns"), 3);
}

TEST(HelpTexts, FoundBesideTheProgramElseShared) {
    char tmpl[] = "/tmp/kavro_help_XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string prog = dir + "/bin", share = dir + "/share";
    MakeDirectories(prog);
    MakeDirectories(share);
    // When the file exists in neither folder the path beside the program is returned; a shared
    // copy is used only until one appears beside the program.
    EXPECT_EQ(HelpFilePath("Kavro.Txt", prog, share), prog + "/Kavro.Txt");
    WriteFileAtomic(share + "/Kavro.Txt", "shared");
    EXPECT_EQ(HelpFilePath("Kavro.Txt", prog, share), share + "/Kavro.Txt");
    WriteFileAtomic(prog + "/Kavro.Txt", "beside");
    EXPECT_EQ(HelpFilePath("Kavro.Txt", prog, share), prog + "/Kavro.Txt");

    // UTF-8 stays, Windows-1251 is converted, line ends become CR LF, long lines split.
    RecordingPlatform platform;
    WriteFileAtomic(prog + "/a.txt", "Земля\nline2\r\n");
    EXPECT_EQ(*ReadHelpText(prog + "/a.txt", platform), "Земля\r\nline2\r\n");
    WriteFileAtomic(prog + "/b.txt", Utf8ToCp1251("Земля"));
    EXPECT_EQ(*ReadHelpText(prog + "/b.txt", platform), "Земля\r\n");
    // 2050 characters split after 2047, leaving "xxx" as a second line, each ended with CR LF.
    WriteFileAtomic(prog + "/c.txt", std::string(2050, 'x'));
    EXPECT_EQ(*ReadHelpText(prog + "/c.txt", platform), std::string(2047, 'x') + "\r\nxxx\r\n");
    // A UTF-8 byte order mark is dropped.
    WriteFileAtomic(prog + "/bom.txt", "\xEF\xBB\xBFЗемля");
    EXPECT_EQ(*ReadHelpText(prog + "/bom.txt", platform), "Земля\r\n");
    EXPECT_TRUE(platform.shown.empty());
    // A missing file returns nothing and shows exactly one message naming the path.
    EXPECT_FALSE(ReadHelpText(prog + "/missing.txt", platform));
    EXPECT_EQ(platform.Texts(), std::vector<std::string>{"'" + prog + "/missing.txt' Этого файла нет!"});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kavro
