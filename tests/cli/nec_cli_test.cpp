// kavro-cli import-nec and export-nec: every example through a deck and back,
// decks of our own with warnings, refusals and failures with their exit codes.

#include "interop/nec_fixture.h"
#include "model/antenna_file.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "support/cli_runner.h"

#include <filesystem>
#include <sstream>

namespace kavro::test {
namespace {

using testing_support::RunCli;
using testing_support::UniqueTemp;

std::string Example(const std::string& name) { return testing_support::ExamplePath(name); }

// Writes the bytes to a fresh temporary path and returns that path; a failed write is recorded as
// a test failure, but the path is still returned, so the caller goes on.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
    const std::string path = UniqueTemp(name);
    EXPECT_EQ(WriteFileAtomic(path, bytes), SaveError::None);
    return path;
}

// Splits on '\n' with getline, so a final newline adds no empty last line; a '\r' before the
// newline would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Fills the antenna's description, ground, comment and platform from the file, then segments it;
// because of the short-circuit, Segment runs only after a successful load.
bool Load(const std::string& path, Antenna& a) {
    return LoadAntennaFile(path, *a.d, a.g, a.comment, a.platform) && a.Segment();
}

// Each .kva in the examples folder is exported to a deck, imported back into a new .kva, and
// compared with the original by ExpectSameThroughDeck.
TEST(NecCli, EveryExampleComesBackThroughADeck) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::SourcePath("examples"))) {
        if (entry.path().extension() != ".kva") continue;
        ++files;
        const std::string example = entry.path().string();
        SCOPED_TRACE(example);
        const std::string deck = UniqueTemp("example.nec"), kva = UniqueTemp("example.kva");
        const auto exported = RunCli("export-nec " + example + " " + deck);
        // An ASSERT here ends the whole test, so the examples after a failing one are not tried.
        ASSERT_EQ(exported.code, 0) << exported.err;
        // Every line on stderr is a warning about the deck just written.
        for (const std::string& line : Lines(exported.err))
            EXPECT_EQ(line.rfind("kavro-cli export-nec: " + deck + ": ", 0), 0u) << line;
        const auto imported = RunCli("import-nec " + deck + " " + kva);
        ASSERT_EQ(imported.code, 0) << imported.err;

        Antenna orig, back;
        ASSERT_TRUE(Load(example, orig));
        ASSERT_TRUE(Load(kva, back)) << back.LogText();
        // Stops the loop if the shared comparison raised a fatal failure inside it.
        ASSERT_NO_FATAL_FAILURE(ExpectSameThroughDeck(orig, back));
        std::filesystem::remove(deck);
        std::filesystem::remove(kva);
    }
    // Keeps the loop from passing with nothing checked when the folder holds few or no examples.
    EXPECT_GE(files, 4);
}

TEST(NecCli, ImportSaysEachWarningOnStderrAndSucceeds) {
    const std::string deck = WriteTemp("warned.nec",
                                       "CM Loaded wire\r\n"
                                       "CE\r\n"
                                       "GW 1 10 0 0 0 10 0 0 0.001\r\n"
                                       "GE 0\r\n"
                                       "LD 0 1 3 5 10 1e-6 0\r\n"
                                       "EX 0 1 5 0 1 0\r\n"
                                       "TL 1 1 1 2 50 1\r\n"
                                       "FR 0 3 0 0 7.1 0.1\r\n"
                                       "EN\r\n");
    const std::string kva = UniqueTemp("warned.kva");
    const auto r = RunCli("import-nec " + deck + " " + kva);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const std::vector<std::string> lines = Lines(r.err);
    // At least four warnings; more are allowed, so a card may give more than one.
    EXPECT_GE(lines.size(), 4u);  // loads, source, TL, FR sweep
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("kavro-cli import-nec: " + deck + ": Строка ", 0), 0u) << line;
    for (const char* card : {": Строка 5: ", ": Строка 6: ", ": Строка 7: ", ": Строка 8: "})
        EXPECT_NE(r.err.find(card), std::string::npos) << card << "\n" << r.err;

    Antenna a;
    ASSERT_TRUE(Load(kva, a));
    // The CM text becomes the antenna's name.
    EXPECT_EQ(a.d->name, "Loaded wire");
    EXPECT_EQ(a.d->wireCount, 1);
    // The LD card spans segments 3 to 5 of tag 1, and three loads are expected from it.
    EXPECT_EQ(a.d->loadCount, 3);
    EXPECT_EQ(a.d->sourceCount, 1);
    // The FR sweep of three steps from 7.1 MHz is expected to keep only its start frequency.
    EXPECT_EQ(a.d->frequency, 7.1);
}

// Each deck is refused on the line given: an unknown card, zero segments, a non-numeric field, and
// an EX on tag 7, which no wire has.
TEST(NecCli, RefusedDecksNameTheirLineAndWriteNothing) {
    const struct {
        const char* deck;
        int line;
    } cases[] = {
        {"CM x\nGW 1 5 0 0 0 1 0 0 0.001\nZZ 1 2 3\nEN\n", 3},
        {"GW 1 0 0 0 0 1 0 0 0.001\nEN\n", 1},
        {"GW 1 5 0 0 0 one 0 0 0.001\nEN\n", 1},
        {"GW 1 5 0 0 0 1 0 0 0.001\nGE 0\nEX 0 7 1 0 1 0\nEN\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        const std::string deck = WriteTemp("refused.nec", c.deck);
        const std::string kva = UniqueTemp("refused.kva");
        const auto r = RunCli("import-nec " + deck + " " + kva);
        // Exit code 2, exactly one stderr line naming the refused line, and no output file.
        EXPECT_EQ(r.code, 2);
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("kavro-cli import-nec: " + deck + ": Строка " + std::to_string(c.line) + ": ", 0),
                  0u)
            << lines[0];
        EXPECT_FALSE(FileExists(kva));
    }
}

TEST(NecCli, ExportTakesTheCalculationOptions) {
    const std::string deck = UniqueTemp("options.nec");
    const auto r = RunCli("export-nec " + Example("yagi3_14150.kva") + " " + deck + " --freq 14.2 --ground perfect");
    ASSERT_EQ(r.code, 0) << r.err;
    // The deck is read back as CP1251 and converted to UTF-8 before the text is searched.
    const std::string text = Cp1251ToUtf8(*ReadFileBytes(deck));
    // --freq gives a single-point FR card at 14.2 MHz instead of the example's own frequency.
    EXPECT_NE(text.find("\r\nFR 0 1 0 0 14.2 0\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nGN 1\r\n"), std::string::npos) << text;
    // "\nGN 0" matches with either LF or CRLF endings, so no free-space ground card may appear
    // anywhere.
    EXPECT_EQ(text.find("\nGN 0"), std::string::npos) << text;
}

// Exit code 2 marks a bad command line or a missing input, and 1 marks a write or calculation that
// failed; --help exits 0.
TEST(NecCli, FailuresAndBadArguments) {
    const std::string yagi = Example("yagi3_14150.kva");
    const std::string out = UniqueTemp("out.nec");
    const std::string good = WriteTemp("good.nec", "GW 1 9 0 0 -5 0 0 5 0.001\nEX 0 1 5 0 1 0\nFR 0 1 0 0 14 0\nEN\n");
    const struct {
        std::string args;
        int code;
        const char* text;
    } cases[] = {
        {"import-nec only.nec", 2, "expects a deck and an antenna file"},
        {"import-nec /nonexistent/a.nec " + UniqueTemp("a.kva"), 2, "Этого файла нет!"},
        {"import-nec " + good + " /nonexistent/dir/out.kva", 1, "не могу создать!"},
        {"export-nec " + yagi, 2, "expects an antenna file and a deck"},
        {"export-nec /nonexistent/a.kva " + out, 2, "Этого файла нет!"},
        {"export-nec " + yagi + " " + out + " --freq x", 2, "--freq needs"},
        {"export-nec " + yagi + " /nonexistent/dir/out.nec", 1, "не могу создать!"},
        {"export-nec " + yagi + " " + out + " --pmax 10", 1, ""},
        {"export-nec " + yagi + " " + out + " --height -20 --below-ground stop", 1, "below ground"},
        {"import-nec --help", 0, "usage: kavro-cli import-nec IN.nec OUT.kva"},
        {"export-nec --help", 0, "usage: kavro-cli export-nec IN.kva OUT.nec"},
    };
    // The --pmax case expects an empty text, which always matches, so only its exit code is
    // checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << r.out << r.err;
        // Every failing case must leave the shared output path uncreated, including cases that
        // name a different output.
        if (c.code != 0) {
            EXPECT_FALSE(FileExists(out));
        }
    }
    // Computed below ground: written, and said.
    const auto r = RunCli("export-nec " + yagi + " " + out + " --height -20");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("below ground; written anyway"), std::string::npos) << r.err;
    EXPECT_TRUE(FileExists(out));
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace kavro::test
