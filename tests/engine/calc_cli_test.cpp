// kavro-cli calc as scripts use it: the log on stdout, exit codes, refusals.

#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kavro {
namespace {

using testing_support::CliRun;

// Runs the CLI with "calc" before the arguments and returns its exit code, stdout and stderr.
CliRun Calc(const std::string& args) { return testing_support::RunCli("calc " + args); }

// The output without the elapsed-time line, which varies from run to run.
std::string WithoutTiming(const std::string& out) {
    std::string kept;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size() - 1;
        const std::string line = out.substr(start, end - start);
        // Each line is copied with its newline unless it ends in "(s)", the ending of the
        // elapsed-time line.
        if (line.size() < 3 || line.compare(line.size() - 3, 3, "(s)") != 0) kept += out.substr(start, end + 1 - start);
        start = end + 1;
    }
    return kept;
}

std::string Example(const char* name) { return testing_support::ExamplePath(name); }

TEST(CalcCli, PrintsTheCalculationLog) {
    CliRun r = Calc(Example("dipole.kva"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // rfind at position 0 checks that the output starts with this text.
    EXPECT_EQ(r.out.rfind("WAVE LENGTH = 21.338078[m]\nTOTAL PULSE = ", 0), 0u) << r.out;
    for (const char* line : {"FILL MATRIX...\n", "FACTOR MATRIX...\n",
                             "PULSE VOLTAGE[V]    CURRENT[mA]      IMPEDANCE(Om)  SWR\n", "\nw1c   1.00+j0.00    ",
                             "CURRENT DATA...\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // A good run writes nothing to stderr.
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(CalcCli, OptionsChangeTheRun) {
    CliRun r = Calc(Example("dipole.kva") + " --freq 7.05 --ground perfect --height 10 --material cu");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // The other frequency shows in the wavelength on the first line.
    EXPECT_EQ(r.out.rfind("WAVE LENGTH = 42.524823[m]\n", 0), 0u) << r.out;
    // The same run twice gives the same text.
    EXPECT_EQ(WithoutTiming(Calc(Example("dipole.kva") + " --freq 7.05 --ground perfect --height 10 --material cu").out),
              WithoutTiming(r.out));
}

TEST(CalcCli, FailedSegmentationExitsWithOne) {
    // A pulse limit of 20 is too small for this antenna: exit 1, the message on both streams, and
    // no matrix fill.
    CliRun r = Calc(Example("yagi3_14150.kva") + " --pmax 20");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("PULSE NUMBER EXCEEDS DIMENSION (MAX=20)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FILL MATRIX"), std::string::npos);
    EXPECT_NE(r.err.find("PULSE NUMBER EXCEEDS DIMENSION (MAX=20)"), std::string::npos) << r.err;
}

TEST(CalcCli, AFrequencyThatIsNotPositiveIsNeverCalculated) {
    const std::string dipole = *ReadFileBytes(Example("dipole.kva"));
    // The example's frequency field; each bad text below replaces its five characters "14.05".
    const size_t start = dipole.find("14.05\r\n* ");
    ASSERT_NE(start, std::string::npos);
    const std::string path = testing_support::UniqueTemp("freq.kva");
    // Zero, plain text, NaN, a value past the double range and an empty field each give exit 1
    // with only the message on stdout.
    for (const char* line : {"0", "abc", "nan", "1e400", ""}) {
        std::string text = dipole;
        text.replace(start, 5, line);
        ASSERT_EQ(WriteFileAtomic(path, text), SaveError::None);
        CliRun r = Calc(path);
        EXPECT_EQ(r.code, 1) << line;
        EXPECT_EQ(r.out, "FREQUENCY IS NOT POSITIVE....\n") << line;
        EXPECT_NE(r.err.find("FREQUENCY IS NOT POSITIVE...."), std::string::npos) << line << r.err;
    }
    std::remove(path.c_str());
    // Frequencies without a finite wavelength or wave number never reach the log as inf.
    for (const char* freq : {"1e-320", "1e308"}) {
        CliRun r = Calc(Example("dipole.kva") + " --freq " + freq);
        EXPECT_EQ(r.code, 1) << freq;
        EXPECT_EQ(r.out, "FREQUENCY IS OUT OF RANGE....\n") << freq;
    }
}

// Runs kavro-cli and sends it Ctrl-C once it has taken over the signal, that
// is once its run is under way.
CliRun Interrupted(const std::vector<std::string>& args) {
    const std::string outFile = testing_support::UniqueTemp("out.txt");
    const std::string errFile = testing_support::UniqueTemp("err.txt");
    const pid_t pid = fork();
    if (pid == 0) {
        // The child sends stdout and stderr to temp files and execs the CLI; exit 127 marks a
        // failed exec.
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> argv{const_cast<char*>(KAVRO_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KAVRO_CLI_PATH, argv.data());
        _exit(127);
    }
    // Polling waits until the CLI has installed its SIGINT handler; sent earlier, SIGINT would end
    // it by the default action, WIFEXITED would be false and the code would read -1.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    // At most 600000 polls 100 µs apart, about a minute; after that SIGINT is sent anyway.
    for (int tries = 0; tries < 600000; ++tries) {
        // SigCgt: the signals the process catches; SIGINT is bit 1.
        const std::string text = ReadFileBytes(status).value_or("");
        const size_t at = text.find("SigCgt:\t");
        // The mask is the 16 hex digits after the tab.
        if (at != std::string::npos && (std::stoull(text.substr(at + 8, 16), nullptr, 16) & 2) != 0) break;
        usleep(100);
    }
    kill(pid, SIGINT);
    int st = 0;
    waitpid(pid, &st, 0);
    // -1 stands for a child that did not exit normally, such as one ended by the signal.
    CliRun r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, ReadFileBytes(outFile).value_or(""),
             ReadFileBytes(errFile).value_or("")};
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return r;
}

TEST(CalcCli, CtrlCStopsTheRunAndPrintsNothing) {
    // A dipole of 2500 segments: a run of a second or more.
    std::string text = *ReadFileBytes(Example("dipole.kva"));
    const size_t at = text.find("0.001,\t-1");
    ASSERT_NE(at, std::string::npos);
    // Replaces the ten characters "0.001,\t-1"; each run below passes --pmax 8192, the highest
    // value accepted, as 8193 is refused further down.
    text.replace(at, 10, "0.001,\t2500");
    const std::string slow = testing_support::UniqueTemp("slow.kva");
    ASSERT_EQ(WriteFileAtomic(slow, text), SaveError::None);
    const std::string csv = testing_support::UniqueTemp("stopped.csv");
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"calc", slow, "--pmax", "8192", "--json"}, "kavro-cli calc: stopped\n"},
        {{"export", "currents", slow, csv, "--pmax", "8192"}, "CALCULATION STOPPED....\nkavro-cli export: stopped"},
        {{"export", "far", slow, csv, "--pmax", "8192"}, "CALCULATION STOPPED....\nkavro-cli export: stopped"},
    };
    // Each stopped run exits 130, prints nothing on stdout, starts stderr with its stop message
    // and leaves no CSV behind.
    for (const auto& c : cases) {
        const CliRun r = Interrupted(c.args);
        EXPECT_EQ(r.code, 130) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.args[1] << "\n" << r.err;
        EXPECT_FALSE(FileExists(csv)) << c.args[1];
    }
    // A sweep keeps the points it finished and says it was stopped.
    const CliRun sweep = Interrupted({"sweep", slow, "--pmax", "8192", "--from", "14", "--to", "14.3", "--step", "100"});
    EXPECT_EQ(sweep.code, 130) << sweep.err;
    EXPECT_NE(sweep.err.find("kavro-cli sweep: stopped"), std::string::npos) << sweep.err;
    // The sweep's stdout still starts with its table header.
    EXPECT_EQ(sweep.out.rfind("Freq(MHz)", 0), 0u) << sweep.out;
    std::remove(slow.c_str());
}

TEST(CalcCli, BadArgumentsExitWithTwo) {
    const char* cases[] = {
        "",
        "--pmax 5",
        "no_such_file.kva",
        "DIPOLE --freq abc",
        "DIPOLE --freq -3",
        "DIPOLE --ground moon",
        "DIPOLE --height x",
        "DIPOLE --material gold",
        "DIPOLE --pmax 0",
        "DIPOLE --pmax 8193",
        "DIPOLE --bogus",
    };
    // DIPOLE in a case stands for the example path. Each case must exit 2 with a message on stderr
    // and nothing on stdout.
    for (std::string args : cases) {
        size_t at = args.find("DIPOLE");
        if (at != std::string::npos) args.replace(at, 6, Example("dipole.kva"));
        CliRun r = Calc(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_FALSE(r.err.empty()) << args;
        EXPECT_TRUE(r.out.empty()) << args << "\n" << r.out;
    }
}

TEST(CalcCli, ThreadCountDoesNotChangeTheOutput) {
    // The log, the summary and the saved pattern file (patterns and currents).
    auto run = [](const std::string& threads, std::string& out, std::string& pattern) {
        // Runs the yagi with the given thread count, keeping the log without timing and the saved
        // pattern file's bytes.
        const std::string file = ::testing::TempDir() + "threads_" + threads + ".kvb";
        const CliRun r = Calc(Example("yagi3_14150.kva") + " --threads " + threads + " --save-pattern " + file);
        // An ASSERT in the lambda fails the test but returns only from the lambda, leaving that
        // run's strings empty.
        ASSERT_EQ(r.code, 0) << r.err;
        out = WithoutTiming(r.out);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) pattern.append(buf, got);
        std::fclose(f);
        std::remove(file.c_str());
    };
    std::string out1, pattern1;
    run("1", out1, pattern1);
    ASSERT_FALSE(pattern1.empty());
    for (const char* threads : {"2", "3"}) {
        std::string out, pattern;
        run(threads, out, pattern);
        EXPECT_EQ(out1, out) << threads;
        EXPECT_TRUE(pattern1 == pattern) << threads;
    }
}

TEST(CalcCli, ReferenceRunAgreesWithTheFastOne) {
    const CliRun fast = Calc(Example("dipole.kva"));
    // The reference run on one thread must print the same log as the default run.
    const CliRun reference = Calc(Example("dipole.kva") + " --reference --threads 1");
    ASSERT_EQ(fast.code, 0) << fast.err;
    ASSERT_EQ(reference.code, 0) << reference.err;
    EXPECT_EQ(WithoutTiming(fast.out), WithoutTiming(reference.out));
}

TEST(CalcCli, RefusesBadThreadCounts) {
    // Zero, a negative value, text, 257 and an empty value each exit 2 with a message naming the
    // option.
    for (const char* value : {"0", "-1", "x", "257", ""}) {
        const CliRun r = Calc(Example("dipole.kva") + " --threads " + value);
        EXPECT_EQ(r.code, 2) << value;
        EXPECT_NE(r.err.find("--threads"), std::string::npos) << value << r.err;
    }
}

TEST(CalcCli, TimingsGoToStderrAndLeaveTheOutputAlone) {
    const CliRun plain = Calc(Example("yagi3_14150.kva"));
    for (const char* extra : {"", " --json"}) {
        const CliRun timed = Calc(Example("yagi3_14150.kva") + " --timings" + extra);
        ASSERT_EQ(timed.code, 0) << timed.err;
        // stdout is compared with the plain run only without --json.
        if (*extra == 0) {
            EXPECT_EQ(WithoutTiming(plain.out), WithoutTiming(timed.out));
        }
        // stderr starts with the phase table and names each phase.
        EXPECT_EQ(timed.err.rfind("Phase times (s), ", 0), 0u) << timed.err;
        for (const char* phase : {"\n  segmentation ", "\n  fill ", "\n  factorisation ", "\n  solve ",
                                  "\n  currents ", "\n  far field ", "\n  total "})
            EXPECT_NE(timed.err.find(phase), std::string::npos) << phase << timed.err;
    }
}

TEST(CalcCli, HelpExitsWithZero) {
    CliRun r = Calc("--help");
    // --help is not an error: exit 0 with the usage on stdout.
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("usage: kavro-cli calc"), std::string::npos);
}

}  // namespace
}  // namespace kavro
