// kavro-cli optimise as a user or a script drives it.

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/table_file.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro {
namespace {

// What the optimise tests read back from one run of the command.
struct CliRun {
    int code;
    std::string out;  // stdout and stderr together
};

// Runs the built binary through the shell with stderr merged into stdout, reading 4096-byte chunks
// until end of file. The exit code is used only if the process exited normally; a process killed
// by a signal gives -1. Arguments pass unquoted, so each path must be a single shell word.
CliRun Cli(const std::string& args) {
    const std::string command = std::string(KAVRO_CLI_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A path under the source tree given at build time.
std::string Src(const std::string& rel) { return std::string(KAVRO_SOURCE_DIR) + "/" + rel; }
// A fixed name in the gtest temporary folder; each test removes the files it made.
std::string Tmp(const std::string& name) { return testing::TempDir() + "/kavro_opt_" + name; }

// A number after `label` in the calc summary.
double SummaryValue(const std::string& out, const std::string& label) {
    // Takes the first occurrence of the label; stod skips the spaces after it and reads the
    // leading number. A missing label is recorded as a failure and gives 0, so the caller's
    // comparison still runs.
    const size_t at = out.find(label);
    EXPECT_NE(at, std::string::npos) << label << "\n" << out;
    return at == std::string::npos ? 0 : std::stod(out.substr(at + label.size()));
}

// A JSON member without its volatile timing fields.
std::string WithoutTiming(const std::string& json) {
    // Removes only the timing pair, leaving the commas around it:
    // `,"elapsed_s":1.2,"elapsed_text":"1.20(s)",` becomes `,,`. This is not valid JSON, but it is
    // enough for comparing two runs as text.
    return std::regex_replace(json, std::regex(R"("elapsed_s":[^,}]*,"elapsed_text":"[^"]*")"), "");
}

// Four rows: the width and interval of elements 1 and 3, weighted equally for gain and F/B.
const char* const kYagiVary =
    "--vary element:1:width --vary element:3:width --vary element:1:interval --vary element:3:interval "
    "--weights gain=50,fb=50";

TEST(OptimiseCli, YagiImprovesAndTheTableReadsBack) {
    const std::string best = Tmp("best.kva"), table = Tmp("best.kvo");
    const CliRun r = Cli("optimise " + Src("examples/yagi3_14150.kva") + " " + kYagiVary + " --out " + best +
                         " --table " + table + " --json");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"status\":\"finished\""), std::string::npos) << r.out;
    // The goal line shows the weights as percentages with one decimal place.
    EXPECT_NE(r.out.find("\"goal\":\"Optim.  Gain:50.0% F/B:50.0%\""), std::string::npos) << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"("trial_count":(\d+))"))) << r.out;
    const int trials = std::stoi(m[1]);
    EXPECT_GT(trials, 10);

    // The written antenna is at least as good as the example in gain and F/B.
    const CliRun before = Cli("calc --fast " + Src("examples/yagi3_14150.kva"));
    const CliRun after = Cli("calc --fast " + best);
    ASSERT_EQ(after.code, 0) << after.out;
    EXPECT_GE(SummaryValue(after.out, "Ga (dBi):"), SummaryValue(before.out, "Ga (dBi):"));
    EXPECT_GE(SummaryValue(after.out, "F/B (dB):"), SummaryValue(before.out, "F/B (dB):"));

    // The table reads back to the same table, goals and history, and holds the best antenna.
    const std::optional<std::string> bytes = ReadFileBytes(table);
    ASSERT_TRUE(bytes);
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto cal = std::make_unique<CACal>();
    // Reading the table and writing it again must give the same bytes, so reading loses nothing
    // that writing keeps.
    ASSERT_EQ(ReadOptimisationTableBytes(*bytes, *d, g, comment, *cal), TableRead::Ok);
    EXPECT_EQ(OptimisationTableBytes(*d, g, comment, *cal), *bytes);
    ASSERT_EQ(cal->rowCount, 4);
    // Elements 1 and 3 from the command line are expected as zero-based indexes 0 and 2, in the
    // order of the --vary options.
    const std::array<std::pair<int, int>, 4> rows = {{{0, kParamWidth}, {2, kParamWidth}, {0, kParamInterval},
                                                      {2, kParamInterval}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cal->rows[i].kind, kVarElement);
        EXPECT_EQ(cal->rows[i].index, rows[i].first);
        EXPECT_EQ(cal->rows[i].param, rows[i].second);
    }
    EXPECT_EQ(cal->wGain, 50);
    EXPECT_EQ(cal->wFB, 50);
    // Because --weights named only gain and fb, the jX weight is 0.
    EXPECT_EQ(cal->wJX, 0);
    // The history is expected to hold every trial up to 128 entries: 40 trials give 40, and 300
    // give 128.
    EXPECT_EQ(cal->histCount, std::min(trials, 128));
    auto saved = std::make_unique<AntennaDescription>();
    GroundSettings sg;
    std::string sc;
    RecordingPlatform platform;
    ASSERT_TRUE(LoadAntennaFile(best, *saved, sg, sc, platform));
    ASSERT_EQ(saved->wireCount, d->wireCount);
    // Only the first end's X and Y of each wire are compared between the written antenna and the
    // table's antenna.
    for (int w = 0; w < d->wireCount; ++w) {
        EXPECT_DOUBLE_EQ(saved->wires[w].X1, d->wires[w].X1);
        EXPECT_DOUBLE_EQ(saved->wires[w].Y1, d->wires[w].Y1);
    }

    // The saved table runs again by itself.
    const CliRun again = Cli("optimise " + table + " --json");
    EXPECT_EQ(again.code, 0) << again.out;
    std::filesystem::remove(best);
    std::filesystem::remove(table);
}

TEST(OptimiseCli, SameCommandSameResult) {
    const std::string out = Tmp("same.kva");
    // height:1:5:25 adds a height row with step 1 and range 5 to 25, as in [:STEP[:MIN:MAX]].
    const std::string args = "optimise " + Src("examples/yagi3_14150.kva") + " " + kYagiVary +
                             " --vary height:1:5:25 --out " + out + " --json --log";
    const CliRun a = Cli(args);
    const CliRun b = Cli(args);
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_EQ(WithoutTiming(a.out), WithoutTiming(b.out));
    // With --json, --log puts the log lines into a "log" array, and the first line is the goal.
    EXPECT_NE(a.out.find("\"log\":[\"Optim."), std::string::npos) << a.out;
    std::filesystem::remove(out);
}

TEST(OptimiseCli, LogAndSummaryLines) {
    const std::string out = Tmp("log.kva");
    const CliRun r = Cli("optimise " + Src("examples/yagi3_14150.kva") + " --vary element:1:width --out " + out +
                         " --log");
    ASSERT_EQ(r.code, 0) << r.out;
    // With no --weights, gain, F/B and jX each get a third of the weight.
    for (const char* part : {"Optim.  Gain:33.333333% F/B:33.333333% jX:33.333333%\n",
                             "   Val  Para       R      jX    SWR   Ga    F/B   El\n", "\n 1  1   10.8000 ",
                             "trials computed: ", "points reused from the history: ", "best score: ",
                             "best: F 14.1500 MHz  R ", "   1 element 1 width          10.8 -> "})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    // The output must end with the elapsed time on its own line, for example "12.34(s)".
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(\n\d+\.\d\d\(s\)\n$)"))) << r.out;
    std::filesystem::remove(out);
}

TEST(OptimiseCli, RefusesBadRequestsBeforeRunning) {
    const std::string yagi = Src("examples/yagi3_14150.kva");
    const std::string out = Tmp("refused.kva");
    const std::string cut = Tmp("cut.kvo");
    // The valid table with its last 10 bytes cut off, to draw the format error.
    std::string bytes = *ReadFileBytes(Src("tests/fuzz/corpus_kvo/yagi_rows.kvo"));
    bytes.resize(bytes.size() - 10);
    ASSERT_EQ(WriteFileAtomic(cut, bytes), SaveError::None);
    const struct {
        std::string args;
        const char* text;
    } cases[] = {
        {yagi + " --vary antenna:1:width --out " + out, "unknown kind 'antenna'"},
        {yagi + " --vary element:1:size --out " + out, "unknown parameter 'size' of element"},
        {yagi + " --vary element:4:width --out " + out, "there is no element 4 (the antenna has 3)"},
        {yagi + " --vary wire:0:Y1 --out " + out, "there is no wire 0"},
        {yagi + " --vary load:1:first --out " + out, "there is no load 1 (the antenna has 0)"},
        {yagi + " --vary element:1:width:link=1 --out " + out, "cannot be linked to itself"},
        {yagi + " --vary element:1:width --vary element:3:width:link=3*2 --out " + out, "link to row 3"},
        {yagi + " --vary element:1:width:0.1:5 --out " + out, "expected [:STEP[:MIN:MAX]]"},
        {yagi + " --vary element:1:width:-1 --out " + out, "the step must be a number above 0"},
        {yagi + " --vary element:1:width", "needs --out"},
        {yagi + " --out " + out, "needs at least one --vary"},
        {yagi + " --vary element:1:width --weights gain=120 --out " + out, "--weights"},
        {yagi + " --vary element:1:width --swr-limit 0.5 --out " + out, "--swr-limit"},
        {yagi + " --vary element:1:width --match z:50 --out " + out, "--match z:R,X"},
        {yagi + " --vary height --out " + out + " --frobnicate", "unknown option '--frobnicate'"},
        {Src("tests/fuzz/corpus_kvo/yagi_rows.kvo") + " --vary height", "only --out, --table, --log and --json"},
        {cut, "Этот файл неправильного формата"},
        {yagi + " --vary element:1:width:1e-300 --scan --out " + out, "the scan of row 1 needs more than a million"},
        {yagi + " --vary height:0.0001:0:199 --scan --out " + out, "the scan of row 1 needs more than a million"},
        {Src("tests/fuzz/corpus_kvo/empty_table.kvo"), "has no variables"},
        {yagi + " --vary height --weights cur=100 --current w9c --out " + out, "names no pulse of the antenna"},
    };
    // Each case must exit 2 with its message and no trial computed.
    for (const auto& c : cases) {
        const CliRun r = Cli("optimise " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("trials computed"), std::string::npos) << c.args;
    }
    // No refused case may create the output file.
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove(cut);
    // A file the run could not write is found before the run, not after it.
    const CliRun lost = Cli("optimise " + yagi + " --vary height --out " + Tmp("no/such/folder/best.kva"));
    EXPECT_EQ(lost.code, 1) << lost.out;
    EXPECT_NE(lost.out.find("не могу создать!"), std::string::npos) << lost.out;
    EXPECT_EQ(lost.out.find("trials computed"), std::string::npos) << lost.out;
}

TEST(OptimiseCli, HeightInFreeSpaceIsRefusedByTheStartChecks) {
    // The dipole example lies in free space.
    const std::string out = Tmp("free.kva");
    // Varying height in free space is refused by the check that runs before the start (exit 2),
    // not by argument parsing.
    const CliRun r = Cli("optimise " + Src("examples/dipole.kva") + " --vary height --out " + out);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Стр.(1): Нельзя варьировать высоту в свободном пространстве."), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(OptimiseCli, CtrlCStopsAndWritesTheBestPointSoFar) {
    const std::string out = Tmp("stopped.kva");
    std::filesystem::remove(out);
    // The child's stdout goes into a pipe so its lines can be read as they come; stderr is not
    // redirected.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string yagi = Src("examples/yagi3_14150.kva");
        // A scan of many thousand trials: it cannot end before the stop.
        execl(KAVRO_CLI_PATH, KAVRO_CLI_PATH, "optimise", yagi.c_str(), "--vary", "height:0.001:1:199", "--scan",
              "--log", "--out", out.c_str(), static_cast<char*>(nullptr));
        // Runs only if execl fails; _exit leaves the forked test process without running its exit
        // handlers.
        _exit(127);
    }
    // The parent must close its write end, or fgets would never see end of file after the child
    // exits.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    std::string text;
    char line[512];
    bool sent = false;
    // Reading continues after the signal to collect the stop message and let the child finish.
    while (std::fgets(line, sizeof line, in)) {
        text += line;
        // The first data line shows the run is under way.
        if (!sent && std::string(line).rfind(" 1  1 ", 0) == 0) {
            // SIGINT is sent once, at the first data line of the log.
            kill(pid, SIGINT);
            sent = true;
        }
    }
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(sent) << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    // 130 is 128 plus SIGINT's number, 2.
    EXPECT_EQ(WEXITSTATUS(status), 130) << text;
    EXPECT_NE(text.find("stopped: the best point so far is restored"), std::string::npos) << text;
    // Scanning keeps the start as its best point.
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    RecordingPlatform platform;
    ASSERT_TRUE(LoadAntennaFile(out, *d, g, comment, platform)) << text;
    // The height must still be 15.0 exactly, not a scanned value such as 1.001.
    EXPECT_EQ(g.height, 15.0);
    std::filesystem::remove(out);
}

}  // namespace
}  // namespace kavro
