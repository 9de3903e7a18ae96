// Drives kavro-cli as a user or a script would: exit codes, outputs, files.

#include "model/file_io.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace kavro {
namespace {

// stdout and stderr together: the tests look for a text wherever it was written.
struct CliRun {
    // The exit code as RunCli reports it; `out` is stdout followed by stderr.
    int code;
    std::string out;
};

// The streams are joined as stdout then stderr. Only find() is used on the result, so the tests do
// not depend on which stream a text went to.
CliRun Cli(const std::string& args) {
    testing_support::CliRun r = testing_support::RunCli(args);
    return {r.code, r.out + r.err};
}

// Turns a path relative to the source tree into one the CLI can open from any working directory.
std::string Src(const std::string& rel) { return testing_support::SourcePath(rel); }

// The same temporary output is overwritten by each file in turn, and each result must equal its
// input exactly.
TEST(Cli, ConvertKeepsReferenceAndExamplesByteForByte) {
    std::string out = testing_support::UniqueTemp("convert.kva");
    for (const char* file : {"tests/data/reference_dipole.kva", "examples/dipole.kva", "examples/yagi3_14150.kva",
                             "examples/vertical_quarter.kva", "examples/loaded_vertical.kva"}) {
        CliRun r = Cli("convert " + Src(file) + " " + out);
        ASSERT_EQ(r.code, 0) << file << ": " << r.out;
        // The exit-code ASSERT above guarantees that `out` was written before it is dereferenced.
        EXPECT_EQ(*ReadFileBytes(out), *ReadFileBytes(Src(file))) << file;
    }
    std::filesystem::remove(out);
}

TEST(Cli, InfoSummarisesAnExample) {
    CliRun r = Cli("info " + Src("examples/yagi3_14150.kva"));
    ASSERT_EQ(r.code, 0) << r.out;
    // Labels are padded so that values start in column 17; the ground line keeps its Russian type
    // name.
    for (const char* part : {"Yagi 3 el 14.15 MHz", "Frequency:       14.15 MHz", "Wires:           3",
                             "Sources:         1", "Реальная, height 15.0 m", "Reference Z:     50.00+j0.00"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

// Usage mistakes and unreadable inputs exit 2, and the help requests exit 0.
TEST(Cli, ErrorsAreOneClearLineAndNonZero) {
    const struct {
        const char* args;
        int code;
        const char* text;
    } cases[] = {
        {"", 2, "usage"},
        {"frobnicate", 2, "unknown command"},
        {"info", 2, "expects one antenna file"},
        {"info /nonexistent/a.kva", 2, "Этого файла нет!"},
        {"info --bogus x.kva", 2, "unknown option"},
        {"convert /nonexistent/a.kva /tmp/b.kva", 2, "Этого файла нет!"},
        {"convert only-one.kva", 2, "expects an input and an output file"},
        {"info --help", 0, "usage: kavro-cli info"},
        {"convert --help", 0, "usage: kavro-cli convert"},
        {"--help", 0, "commands:"},
    };
    for (const auto& c : cases) {
        CliRun r = Cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
    // A missing output directory exits 1, not 2, which separates a failed write from a bad input.
    CliRun r = Cli("convert " + Src("examples/dipole.kva") + " /nonexistent/dir/out.kva");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("не могу создать!"), std::string::npos) << r.out;
}

TEST(Cli, ReadsAnyBytesWithoutCrashing) {
    std::string path = testing_support::UniqueTemp("junk.kva");
    std::string junk;
    // 7919 is odd, so i*7919 mod 256 visits every byte value once per 256 steps. The 4096 bytes
    // hold each value 16 times, with no random seed.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) % 256));
    ASSERT_EQ(WriteFileAtomic(path, junk), SaveError::None);
    // Bytes that are not antenna text are refused as such.
    CliRun r = Cli("info " + path);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("Этот файл неправильного формата"), std::string::npos) << r.out;
    // A directory is not an antenna file.
    r = Cli("info " + testing::TempDir());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("Этот файл нельзя прочитать!"), std::string::npos) << r.out;
    std::filesystem::remove(path);
}

// The whole file is compared with its bytes from before the run, so even a rewrite with identical
// content would pass. Only a changed or truncated file fails.
TEST(Cli, ConvertNeverDestroysAFileItCannotRead) {
    // A pattern file given as its own output stays byte for byte.
    const std::string kvb = testing_support::UniqueTemp("v.kvb");
    ASSERT_EQ(Cli("calc " + Src("examples/dipole.kva") + " --fast --save-pattern " + kvb).code, 0);
    const std::string before = *ReadFileBytes(kvb);
    CliRun r = Cli("convert " + kvb + " " + kvb);
    EXPECT_EQ(r.code, 2);
    // The quoted path is followed directly by the message, with no space between them.
    EXPECT_NE(r.out.find("'" + kvb + "'Этот файл неправильного формата"), std::string::npos) << r.out;
    EXPECT_EQ(*ReadFileBytes(kvb), before);
    std::filesystem::remove(kvb);
}

TEST(Cli, ReaderWarningsGoToStderrAndTheRunGoesOn) {
    const std::string path = testing_support::UniqueTemp("o006.kva");
    std::string text = *ReadFileBytes(Src("examples/yagi3_14150.kva"));
    const size_t at = text.find("0.006");
    ASSERT_NE(at, std::string::npos);
    // Only the first character changes, so "0.006" becomes "O.006" and that wire's radius no
    // longer reads as a number.
    text.replace(at, 1, "O");  // a radius typed with the letter O
    ASSERT_EQ(WriteFileAtomic(path, text), SaveError::None);
    // RunCli is called directly here because the check needs the streams kept apart: the warning
    // must be on stderr and not on stdout.
    testing_support::CliRun r = testing_support::RunCli("info " + path);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("не участвует в расчете"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("не участвует"), std::string::npos);
    // The run still succeeds, and the summary counts the affected wire.
    EXPECT_NE(r.out.find("insulated:     1"), std::string::npos) << r.out;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kavro
