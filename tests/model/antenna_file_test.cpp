/*
 * Tests the antenna text format: TextToDescription parses CRLF text into an AntennaDescription and
 * GroundSettings and returns the trailing comment, DescriptionToText writes them back, and
 * LoadAntennaFile and SaveAntennaFile add file access, code page handling and messages sent to a
 * RecordingPlatform. Each fixture test gets a fresh scratch directory and a reset description, and
 * Read resets again before every parse, so each parse starts from defaults. The tests check
 * byte-for-byte round trips, how missing or out-of-range fields fall back, warnings that name
 * their line, refusal of files that are not antenna text, and the UTF-8 and Windows-1251
 * conversions.
 */
#include "model/antenna_file.h"
#include "model/context.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace kavro {
namespace {

// A scratch folder removed after each test.
class AntennaFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place and creates the directory, so the template has to
        // be a writable array rather than a string literal.
        char tmpl[] = "/tmp/kavro_file_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        d_ = std::make_unique<AntennaDescription>();
        // The description and the ground settings are reset together, giving every test the same
        // starting values that ReadKva-style readers expect.
        ResetDescription(*d_, g_);
    }
    // Removes the directory with everything the test wrote, so the file count checked in
    // SaveFailuresKeepModifiedAndTheOldFile sees only that test's files.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // Reads a UTF-8 text with LF line ends as a file would give it.
    std::string Read(const std::string& lfText) {
        // Each LF gets a CR inserted before it, so "a\nb" becomes "a\r\nb", the line ends
        // TextToDescription is given by a real file.
        std::string crlf;
        for (char c : lfText) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        // Resetting first means a field the text leaves out shows its default, not a value left by
        // an earlier Read in the same test.
        ResetDescription(*d_, g_);
        return TextToDescription(crlf, *d_, g_, wavelength_);
    }

    std::string dir_;
    // What "R" in a frequency line means: the wavelength of a fresh description.
    double wavelength_ = 299.8 / 14.05;
    std::unique_ptr<AntennaDescription> d_;
    GroundSettings g_;
    // Collects every message and question that would be shown, so tests can count and compare
    // them.
    RecordingPlatform platform_;
};

TEST_F(AntennaFileTest, ReferenceFileConvertsByteForByte) {
    std::string source = std::string(KAVRO_SOURCE_DIR) + "/tests/data/reference_dipole.kva";
    std::string comment;
    // The comment comes back through the out parameter; a successful load also clears modified,
    // checked below.
    ASSERT_TRUE(LoadAntennaFile(source, *d_, g_, comment, platform_));
    EXPECT_EQ(d_->name, "Dipole");
    EXPECT_EQ(d_->wires[0].Seg, -1);
    EXPECT_EQ(g_.groundKind, 2);
    EXPECT_DOUBLE_EQ(g_.height, 10.0);
    EXPECT_EQ(d_->modified, 0);
    ASSERT_TRUE(SaveAntennaFile(Path("out.kva"), *d_, g_, comment, platform_));
    // Saving the loaded description must reproduce the source bytes exactly, and nothing is shown
    // on either step.
    EXPECT_EQ(*ReadFileBytes(Path("out.kva")), *ReadFileBytes(source));
    EXPECT_TRUE(platform_.shown.empty());
}

TEST_F(AntennaFileTest, ExpressionsUseTheFilesOwnWavelength) {
    // The file's own frequency line sets the wavelength for its expressions: R/4 gives 299.8 / 7.0
    // / 4 ≈ 10.71 m, even though wavelength_ is for 14.05 MHz.
    Read("Vertical\n*\n7.0\n* Провода *\n1\n0,0,0,0,0,R/4,3*I/2,\t-1\n*** Источ. ***\n1,1\nw1b,0,1\n");
    double lambda = 299.8 / 7.0;
    EXPECT_DOUBLE_EQ(d_->wires[0].Z2, lambda / 4);
    EXPECT_DOUBLE_EQ(d_->wires[0].R, 0.0381);
    // HW is not in the text, so it takes the file's wavelength.
    EXPECT_DOUBLE_EQ(d_->HW, lambda);
    EXPECT_EQ(d_->sources[0].position, "w1b");
}

TEST_F(AntennaFileTest, NumberFormsInTheFile) {
    d_->name = "Forms";
    d_->wireCount = 1;
    // The sixth coordinate 0.0005 checks the exponent form, and a packed Seg checks the two-number
    // form "600,60".
    d_->wires[0] = Wire{0, 0, 0, 1.5, 0, 0.0005, 0.001, PackSeg(600, 60)};
    d_->loadCount = 2;
    d_->loads[0].type = kLoadRX;
    d_->loads[0].position = "w1c";
    d_->loads[0].A[0] = 10;
    d_->loads[0].B[0] = kEmpty;
    d_->loads[1].type = kLoadS;
    d_->loads[1].position = "w1b";
    std::string text = DescriptionToText(*d_, g_, "");
    // Small values are written as 5.000e-04 while whole numbers keep one decimal, as 0.0 and 1.5.
    EXPECT_NE(text.find("0.0,\t0.0,\t0.0,\t1.5,\t0.0,\t5.000e-04,\t0.001,\t600,60\r\n"), std::string::npos) << text;
    // A B value of kEmpty is written as an empty field after the A value, and an S load with no
    // pairs writes nothing after its type.
    EXPECT_NE(text.find("w1c,\t1,\t10.0,\t\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("w1b,\t2,\t\r\n"), std::string::npos) << text;

    auto back = std::make_unique<AntennaDescription>();
    GroundSettings g;
    TextToDescription(text, *back, g, wavelength_);
    EXPECT_EQ(back->wires[0].Seg, PackSeg(600, 60));
    EXPECT_DOUBLE_EQ(back->wires[0].Z2, 0.0005);
    EXPECT_DOUBLE_EQ(back->loads[0].B[0], 0);  // an empty field reads as 0
    EXPECT_EQ(back->loads[1].pairCount, 0);
    // With pairCount 0 every A and B slot stays empty after reading, not zero.
    for (int i = 0; i < kMaxPairs; ++i) EXPECT_TRUE(IsEmpty(back->loads[1].A[i]) && IsEmpty(back->loads[1].B[i]));
}

TEST_F(AntennaFileTest, StackingRoundTrip) {
    d_->wireCount = 1;
    d_->wires[0] = Wire{0, -1, 5, 0, 1, 5, 0.001, 0};
    d_->HC = 2;
    d_->VC = 3;
    d_->HW = 7.5;
    d_->VW = 4.25;
    d_->VT = 1;
    std::string text = DescriptionToText(*d_, g_, "");
    // All five stacking values are written and read back unchanged.
    EXPECT_NE(text.find("1,\t2,\t3,\t7.5,\t4.25,\t1\r\n"), std::string::npos);
    auto back = std::make_unique<AntennaDescription>();
    GroundSettings g;
    TextToDescription(text, *back, g, wavelength_);
    EXPECT_EQ(back->HC, 2);
    EXPECT_EQ(back->VC, 3);
    EXPECT_DOUBLE_EQ(back->HW, 7.5);
    EXPECT_DOUBLE_EQ(back->VW, 4.25);
    EXPECT_EQ(back->VT, 1);
    d_->HC = d_->VC = 1;
    // With HC and VC both 1 the line under the wire header is the bare count with no stacking
    // fields.
    EXPECT_NE(DescriptionToText(*d_, g_, "").find("* Провода *\r\n1\r\n"), std::string::npos);
}

TEST_F(AntennaFileTest, OlderAndShortTextsKeepDefaults) {
    g_.groundKind = 1;
    g_.height = 3;
    // Ends right after the wires: no sources, no loads, default segmentation, ground as it was.
    d_->DM1 = 5;
    GroundSettings before = g_;
    // This text has no section headers, yet its wire reads; it stops after the wires.
    std::string text = "Short\r\n*\r\n14.05\r\n1\r\n0,0,0,0,0,5,0.001,0\r\n";
    TextToDescription(text, *d_, g_, wavelength_);
    EXPECT_EQ(d_->wireCount, 1);
    EXPECT_EQ(d_->sourceCount, 0);
    EXPECT_EQ(d_->loadCount, 0);
    // DM1 was set to 5 before reading and comes back 400, so reading restores the default
    // segmentation when the text has none.
    EXPECT_EQ(d_->DM1, 400);
    EXPECT_EQ(d_->DM2, 40);
    EXPECT_EQ(g_.groundKind, before.groundKind);
    EXPECT_DOUBLE_EQ(g_.height, before.height);

    // A ground line without material and reference fields: material 0, the rest kept.
    g_.refR = 75;
    g_.material = 3;
    // Fields in order: wire count 0, sources "0,1", loads "0,1", segmentation "0,0,0", ground
    // "1,5.5" giving kind 1 and height 5.5 with no material field.
    Read("Old\n*\n14.05\n0\n0,1\n0,1\n0,0,0\n1,5.5\n");
    EXPECT_EQ(d_->DM1, 400);  // a zero DM1 falls back
    // The zero EC and SC from "0,0,0" fall back to 1 and 2.0 like DM1.
    EXPECT_EQ(d_->EC, 1);
    EXPECT_DOUBLE_EQ(d_->SC, 2.0);
    EXPECT_EQ(g_.groundKind, 1);
    EXPECT_DOUBLE_EQ(g_.height, 5.5);
    EXPECT_EQ(g_.material, 0);
    EXPECT_DOUBLE_EQ(g_.refR, 50);  // reset before reading, not read

    // A reference that does not evaluate stops the back sector from being read.
    Read("X\n*\n14.05\n0\n0,1\n0,1\n400,40,2,1\n0,20,2,abc,10,20,30\n");
    EXPECT_EQ(g_.material, 2);
    EXPECT_EQ(g_.backAzimuth, 120);
    EXPECT_DOUBLE_EQ(g_.refX, 0);

    // Out-of-range values fall back or are kept within range.
    Read("X\n*\n14.05\n0\n0,1\n0,1\n400,40,5,0\n3,20,9,75,400,200,-5\n");
    EXPECT_DOUBLE_EQ(d_->SC, 2.0);
    EXPECT_EQ(d_->EC, 1);
    EXPECT_EQ(g_.groundKind, 0);
    EXPECT_EQ(g_.material, 0);
    EXPECT_DOUBLE_EQ(g_.refR, 75);
    EXPECT_EQ(g_.backAzimuth, 359);
    EXPECT_EQ(g_.backElevation, 179);
    EXPECT_DOUBLE_EQ(g_.refX, -5);
}

TEST_F(AntennaFileTest, CountsAndPairsFromTheReader) {
    // The wire count line says 600 but only one wire line follows.
    Read("Big\n*\n14.05\n600\n0,0,0,0,0,1,0.001,60,600\n");
    EXPECT_EQ(d_->wireCount, 1);  // only the lines present count
    // The reader packs any non-zero second number without the N > M test.
    EXPECT_EQ(d_->wires[0].Seg, PackSeg(60, 600));

    // Three loads follow "3,1": "w1c" with type 2 and pairs, one whose position is "7" with type
    // 9, and "w1b" with type 2 and an odd number of values.
    Read("S\n*\n14.05\n0\n0,1\n3,1\nw1c,2,1,2,3,4,,6,7\n7,9\nw1b,2,1,2,3\n");
    ASSERT_EQ(d_->loadCount, 3);
    EXPECT_EQ(d_->loads[0].pairCount, 2);  // stops at the first empty A field
    EXPECT_TRUE(IsEmpty(d_->loads[0].A[2]));
    EXPECT_EQ(d_->loads[2].pairCount, 2);
    // The third load gives 1,2,3, so its second pair is (3, missing) and the missing B is 0.
    EXPECT_DOUBLE_EQ(d_->loads[2].B[1], 0);  // a missing B reads as 0
    EXPECT_EQ(d_->loads[1].type, 9);  // unknown types are kept with no values
    EXPECT_TRUE(IsEmpty(d_->loads[1].A[0]));
}

TEST_F(AntennaFileTest, CombinedWiresAndComment) {
    std::string comment = Read(
        "C\n*\n14.05\n1\n0,0,0,0,0,10,-0.001,0\n0,1\n0,1\n400,40,2,1\n0,20,0,50,120,60,0\n"
        "$$$ Установки комб. пров. $$$ \n1\n-0.001,1,1.5,0.002,2.5\n"
        "### Коммент. ###\nfirst line\n* starred line\n");
    ASSERT_EQ(d_->combinedCount, 1);
    const CombinedWire& c = d_->combined[0];
    EXPECT_EQ(c.taper, 1);
    EXPECT_DOUBLE_EQ(c.length[0], 1.5);
    EXPECT_DOUBLE_EQ(c.length[1], kRestOfWire);  // the last length becomes "the rest"
    EXPECT_DOUBLE_EQ(c.radius[1], 0.002);         // an empty radius repeats the previous one
    // Everything after the comment header is the comment, including a line that starts with "*",
    // with CRLF line ends kept.
    EXPECT_EQ(comment, "first line\r\n* starred line\r\n");

    std::string text = DescriptionToText(*d_, g_, comment);
    // The rest-of-wire length is written as 99999.9, and the repeated radius is written out
    // explicitly.
    EXPECT_NE(text.find("$$$ Установки комб. пров. $$$ \r\n1\r\n-0.001,\t1,\t1.5,\t0.002,\t99999.9,\t0.002\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("### Коммент. ###\r\nfirst line\r\n* starred line\r\n"), std::string::npos);
    auto back = std::make_unique<AntennaDescription>();
    GroundSettings g;
    EXPECT_EQ(TextToDescription(text, *back, g, wavelength_), comment);
    // Reading the written text gives the same comment, and writing it again gives identical text.
    EXPECT_EQ(DescriptionToText(*back, g, comment), text);
}

TEST_F(AntennaFileTest, LongLinesAndStarredNames) {
    std::string longComment(5000, 'x');
    d_->name = "**Star";
    d_->wireCount = 1;
    d_->wires[0] = Wire{0, 0, 0, 0, 0, 5, 0.001, 0};
    std::string text = DescriptionToText(*d_, g_, longComment + "\r\n");
    auto back = std::make_unique<AntennaDescription>();
    GroundSettings g;
    // A 5000-character comment line survives the round trip whole.
    EXPECT_EQ(TextToDescription(text, *back, g, wavelength_), longComment + "\r\n");
    EXPECT_EQ(back->name, "Star");  // written without the stars so the file stays aligned
    EXPECT_EQ(back->wireCount, 1);

    // A position starting with "*" must not turn its line into a header.
    d_->sourceCount = 1;
    d_->sources[0].position = "*x";
    d_->loadCount = 1;
    d_->loads[0].position = "*y";
    // The source and load lines are read back as entries even though their first character is the
    // one section headers start with.
    TextToDescription(DescriptionToText(*d_, g_, ""), *back, g, wavelength_);
    EXPECT_EQ(back->sourceCount, 1);
    EXPECT_EQ(back->sources[0].position, "*x");
    EXPECT_EQ(back->loadCount, 1);
    EXPECT_EQ(back->loads[0].position, "*y");
}

TEST_F(AntennaFileTest, MissingFileLeavesDescriptionUntouched) {
    d_->name = "Keep";
    d_->modified = 1;
    std::string comment = "c";
    // The missing file is reported once as an error naming the path, and the name, comment and
    // modified flag keep their earlier values.
    EXPECT_FALSE(LoadAntennaFile(Path("none.kva"), *d_, g_, comment, platform_));
    ASSERT_EQ(platform_.shown.size(), 1u);
    EXPECT_EQ(platform_.shown[0].kind, "error");
    EXPECT_EQ(platform_.shown[0].text, "'" + Path("none.kva") + "' Этого файла нет!");
    EXPECT_EQ(d_->name, "Keep");
    EXPECT_EQ(comment, "c");
    EXPECT_EQ(d_->modified, 1);
}

TEST_F(AntennaFileTest, SaveFailuresKeepModifiedAndTheOldFile) {
    d_->modified = 1;
    std::string bad = Path("missing/dir/a.kva");
    // The parent directory does not exist, so the save fails with a message and modified stays
    // set.
    EXPECT_FALSE(SaveAntennaFile(bad, *d_, g_, "", platform_));
    EXPECT_EQ(platform_.shown.back().text, "'" + bad + "' не могу создать!");
    EXPECT_EQ(d_->modified, 1);

    // A successful save replaces the old file whole and leaves no temporary behind.
    ASSERT_TRUE(WriteFileAtomic(Path("a.kva"), "old") == SaveError::None);
    ASSERT_TRUE(SaveAntennaFile(Path("a.kva"), *d_, g_, "", platform_));
    EXPECT_EQ(d_->modified, 0);
    // The existing file is replaced, and modified is cleared only on this successful save.
    EXPECT_NE(*ReadFileBytes(Path("a.kva")), "old");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file() ? 1 : 0;
    // Exactly one regular file remains, the saved one, so no temporary file is left next to it.
    EXPECT_EQ(files, 1);
}

TEST_F(AntennaFileTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // € has a Windows-1251 byte and survives; the check mark does not and is saved as "?".
    d_->name = "Антенна €✓";
    ASSERT_TRUE(SaveAntennaFile(Path("q.kva"), *d_, g_, "", platform_));
    // One info message is shown for the lost character.
    ASSERT_EQ(platform_.shown.size(), 1u);  // told once
    EXPECT_EQ(platform_.shown[0].kind, "info");
    std::string comment;
    ASSERT_TRUE(LoadAntennaFile(Path("q.kva"), *d_, g_, comment, platform_));
    EXPECT_EQ(d_->name, "Антенна €?");
}

TEST_F(AntennaFileTest, ConfirmDiscard) {
    int saves = 0;
    // The save callback fails on its first call and succeeds on every later one.
    auto save = [&] { ++saves; return saves == 1 ? false : true; };
    // Without changes or without wires: no question.
    EXPECT_TRUE(ConfirmDiscard(*d_, platform_, save));
    d_->modified = 1;
    EXPECT_TRUE(ConfirmDiscard(*d_, platform_, save));
    EXPECT_TRUE(platform_.shown.empty());

    d_->wireCount = 1;
    // The replies are consumed in order, one per question asked below.
    platform_.replies = {Answer::Yes, Answer::Yes, Answer::No, Answer::Cancel};
    // Yes calls save, which fails here, so the discard is refused.
    EXPECT_FALSE(ConfirmDiscard(*d_, platform_, save));  // the save failed: stop
    EXPECT_TRUE(ConfirmDiscard(*d_, platform_, save));   // saved
    EXPECT_EQ(saves, 2);
    // No discards without calling save, which is why saves stays at 2, and clears modified.
    EXPECT_TRUE(ConfirmDiscard(*d_, platform_, save));  // No: modified cleared
    EXPECT_EQ(d_->modified, 0);
    d_->modified = 1;
    EXPECT_FALSE(ConfirmDiscard(*d_, platform_, save));  // Cancel
    // The four questions were shown with the program caption and the same text.
    ASSERT_EQ(platform_.shown.size(), 4u);
    EXPECT_EQ(platform_.shown[0].caption, "Kavro");
    EXPECT_EQ(platform_.shown[0].text, "Файл изменен. Сохранить изменения?");
}

TEST_F(AntennaFileTest, ReaderWarningsNameTheLine) {
    // 66 sources where 64 fit: the two extra lines are skipped, not taken for the loads.
    std::string sources = "66,1\n";
    for (int i = 0; i < 66; ++i) sources += "w1c,0,1\n";
    const std::string wire = "0,0,0,0,0,5,0.001,0\n";
    const std::string tail = "0,1\n0,1\n400,40,2,1\n0,20,0,50,120,60,0\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> warnings;
    } cases[] = {
        {"a clean text", "X\n*\n14.05\n* Провода *\n1\n" + wire + tail, {}},
        {"empty fields read as 0 without a word", "X\n*\n14.05\n1\n0,,0,0,0,5,0.001\n" + tail, {}},
        {"frequency", "X\n*\nabc\n1\n" + wire + tail, {"строка 3: \"abc\" - не число, прочитано как 0"}},
        {"frequency beyond the range of numbers", "X\n*\n1e400\n0\n" + tail,
         {"строка 3: \"1e400\" - не число, прочитано как 0"}},
        {"a director radius typed with the letter O",
         "Yagi\n*\n14.05\n2\n" + wire + "1,-5,10,1,5,10,O.006,0\n" + tail,
         {"строка 6: \"O.006\" - не число, прочитано как 0", "строка 6: провод 2 с радиусом 0 не участвует в расчете"}},
        {"load value", "X\n*\n14.05\n1\n" + wire + "0,1\n1,1\nw1c,1,50,j5\n400,40,2,1\n",
         {"строка 8: \"j5\" - не число, прочитано как 0", "строка 9: текст кончился, нет раздела \"G/H/M/R/AzEl/X\""}},
        {"wire rows cut short", "X\n*\n14.05\n3\n" + wire,
         {"строка 5: текст кончился, раздел \"Провода\" неполный (строк 1 из 3)"}},
        {"ends before the sources", "X\n*\n14.05\n1\n" + wire,
         {"строка 5: текст кончился, нет раздела \"Источ.\""}},
        {"rows beyond the limit", "X\n*\n14.05\n1\n" + wire + sources + "0,1\n400,40,2,1\n0,20,0,50,120,60,0\n",
         {"строка 6: в разделе \"Источ.\" строк 66, больше предела 64: лишние строки пропущены"}},
    };
    // Warnings are collected only because a vector is passed; d_ is reused, so the checks after
    // the loop see the last case.
    for (const auto& c : cases) {
        ResetDescription(*d_, g_);
        std::vector<std::string> warnings;
        double wavelength = wavelength_;
        TextToDescription(c.text, *d_, g_, wavelength, &warnings);
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
    // After the skipped rows the loads and the segmentation read as written.
    EXPECT_EQ(d_->sourceCount, 64);
    EXPECT_EQ(d_->loadCount, 0);
    EXPECT_EQ(d_->loadsEnabled, 1);
    EXPECT_EQ(d_->DM1, 400);
    EXPECT_EQ(g_.refR, 50);
}

TEST_F(AntennaFileTest, LoadShowsTheWarningsOnceAndStillLoads) {
    const std::string path = Path("yagi.kva");
    ASSERT_EQ(WriteFileAtomic(path, Utf8ToCp1251("Yagi\r\n*\r\n14.05\r\n* Провода *\r\n2\r\n"
                                                 "0,0,0,0,0,5,0.001,0\r\n1,0,0,1,0,5,O.006,0\r\n")),
              SaveError::None);
    std::string comment;
    ASSERT_TRUE(LoadAntennaFile(path, *d_, g_, comment, platform_));
    EXPECT_EQ(d_->wireCount, 2);
    ASSERT_EQ(platform_.shown.size(), 1u);
    EXPECT_EQ(platform_.shown[0].kind, "info");
    // All three warnings are joined into one info message under the file name, and the load still
    // succeeds.
    EXPECT_EQ(platform_.shown[0].text, "'" + path +
                                           "' прочитан с замечаниями:\n"
                                           "строка 7: \"O.006\" - не число, прочитано как 0\n"
                                           "строка 7: провод 2 с радиусом 0 не участвует в расчете\n"
                                           "строка 7: текст кончился, нет раздела \"Источ.\"");
    // Handed back instead when the caller shows them itself.
    RecordingPlatform quiet;
    std::vector<std::string> warnings;
    // When a vector is passed the warnings go into it and nothing is shown.
    ASSERT_TRUE(LoadAntennaFile(path, *d_, g_, comment, quiet, &warnings));
    EXPECT_TRUE(quiet.shown.empty());
    EXPECT_EQ(warnings.size(), 3u);

    // The examples and the reference file read without a word.
    for (const char* file : {"tests/data/reference_dipole.kva", "examples/dipole.kva", "examples/yagi3_14150.kva",
                             "examples/vertical_quarter.kva", "examples/loaded_vertical.kva"}) {
        // warnings is refilled by each load, so every listed file must read with none.
        ASSERT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/" + file, *d_, g_, comment, quiet, &warnings));
        EXPECT_TRUE(warnings.empty()) << file << ": " << warnings.front();
    }
}

TEST_F(AntennaFileTest, FilesThatAreNotAntennaTextAreRefused) {
    const std::string good = *ReadFileBytes(std::string(KAVRO_SOURCE_DIR) + "/tests/data/reference_dipole.kva");
    std::string withNul = good;
    // A NUL byte at offset 10 is enough to refuse an otherwise good file.
    withNul.insert(10, 1, '\0');
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("Dipole\r\n*\r\n14.05\r\n")) utf16 += std::string{c, '\0'};
    std::string junk;
    // (i * 7919) % 255 + 1 stays within 1..255, so the junk has no NUL and is refused only for
    // lacking a section line.
    for (int i = 1; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) % 255 + 1));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a NUL byte in a good file", withNul},
        {"UTF-16", utf16},
        {"bytes without a section line", junk},
        {"a name and a frequency only", "Dipole\r\n*\r\n14.05\r\n"},
        {"a pattern file", std::string("KAVRO Res1.16\x1A\0\x2E", 16) + good},
    };
    for (const auto& c : cases) {
        const std::string path = Path("bad.kva");
        ASSERT_EQ(WriteFileAtomic(path, c.bytes), SaveError::None);
        d_->name = "Keep";
        std::string comment = "c";
        RecordingPlatform p;
        EXPECT_FALSE(LoadAntennaFile(path, *d_, g_, comment, p)) << c.what;
        // Each refused file gives exactly this one message and leaves the name and comment
        // unchanged.
        EXPECT_EQ(p.Texts(), std::vector<std::string>{"'" + path + "'Этот файл неправильного формата"}) << c.what;
        EXPECT_EQ(d_->name, "Keep") << c.what;
        EXPECT_EQ(comment, "c") << c.what;
    }
    // A section line with blanks after it still counts.
    std::string padded = "Dipole\r\n*\r\n14.05\r\n" + Utf8ToCp1251("* Провода *") + " \t\r\n0\r\n";
    ASSERT_EQ(WriteFileAtomic(Path("padded.kva"), padded), SaveError::None);
    std::string comment;
    std::vector<std::string> warnings;
    EXPECT_TRUE(LoadAntennaFile(Path("padded.kva"), *d_, g_, comment, platform_, &warnings));
}

TEST_F(AntennaFileTest, Utf8FilesReadAsUtf8AndSaveAsWindows1251) {
    // The reference file as a UTF-8 editor would save it, with and without a byte-order mark.
    const std::string cp1251 = *ReadFileBytes(std::string(KAVRO_SOURCE_DIR) + "/examples/dipole.kva");
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    // The same text is tried with and without the UTF-8 byte-order mark.
    for (const std::string& bytes : {utf8, std::string(kUtf8Bom) + utf8}) {
        ASSERT_EQ(WriteFileAtomic(Path("u.kva"), bytes), SaveError::None);
        std::string comment;
        std::vector<std::string> warnings;
        ASSERT_TRUE(LoadAntennaFile(Path("u.kva"), *d_, g_, comment, platform_, &warnings));
        EXPECT_EQ(d_->name, "Dipole 14.05 MHz");  // no byte-order mark in the name
        // A UTF-8 file gives exactly one warning, saying it was read as UTF-8 and will be saved as
        // Windows-1251.
        EXPECT_EQ(warnings, std::vector<std::string>{
                                "файл в кодировке UTF-8: прочитан как UTF-8, будет сохранен в Windows-1251"});
        ASSERT_TRUE(SaveAntennaFile(Path("back.kva"), *d_, g_, comment, platform_));
        // The save converts back, giving the original Windows-1251 bytes.
        EXPECT_EQ(*ReadFileBytes(Path("back.kva")), cp1251);
    }
    // ASCII is the same in both and says nothing; Windows-1251 is never valid UTF-8 here.
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_FALSE(IsValidUtf8(cp1251));
    // An overlong form, an encoded surrogate, a code point above U+10FFFF, a cut-off sequence and
    // two Windows-1251 letters all fail the check.
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xCF\xF0"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    // Two-, three- and four-byte sequences are all accepted.
    EXPECT_TRUE(IsValidUtf8("Провода €✓\xF0\x9F\x93\xA1"));
}

TEST(Cp1251, RoundTripOfEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98) all.push_back(static_cast<char>(b));
    // lossy starts true so that the false result shows the conversion clears it.
    bool lossy = true;
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
    EXPECT_EQ(Cp1251ToUtf8("\xCF\xF0\xEE\xE2\xEE\xE4\xE0"), "Провода");
    EXPECT_EQ(Utf8ToCp1251("a\xE2\x9C\x93\xFF", &lossy), "a??");  // a check mark and a stray byte
    EXPECT_TRUE(lossy);
}

}  // namespace
}  // namespace kavro
