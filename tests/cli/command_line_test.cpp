// The command line every kavro-cli command shares: options and operands, the
// help and the errors, as a user or a script meets them.

#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace kavro {
namespace {

using testing_support::CliRun;
using testing_support::RunCli;

// These commands have their help parsed and each listed option tried in
// EveryOptionInTheHelpIsAccepted.
const char* const kCommands[] = {"info", "convert", "calc", "export", "pattern", "optimise"};

// Each bad option exits 2 and writes nothing to stdout. Stderr starts with the command's own
// message, followed by that command's usage line.
TEST(CommandLine, BadOptionsGiveTheCommandsNameAndUsageOnStderr) {
    const std::string dipole = testing_support::ExamplePath("dipole.kva");
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"calc " + dipole + " --freq", "kavro-cli calc: missing value for --freq MHZ\n"},
        {"calc " + dipole + " --json=yes", "kavro-cli calc: --json takes no value\n"},
        {"calc " + dipole + " --frobnicate", "kavro-cli calc: unknown option '--frobnicate'\n"},
        {"export far " + dipole + " out.csv --zenith", "kavro-cli export: missing value for --zenith START,STEP,N\n"},
        {"pattern x.kvb --bogus=1", "kavro-cli pattern: unknown option '--bogus=1'\n"},
        {"convert -x a.kva b.kva", "kavro-cli convert: unknown option '-x'\n"},
        {"info " + dipole + " --json", "kavro-cli info: unknown option '--json'\n"},
        {"optimise " + dipole + " --vary", "kavro-cli optimise: missing value for --vary VAR\n"},
        {"optimise " + dipole + " --vary height --log=1", "kavro-cli optimise: --log takes no value\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = RunCli(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        // The command is the first word of the arguments.
        const std::string command = c.args.substr(0, c.args.find(' '));
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(r.err.rfind(std::string(c.message) + "usage: kavro-cli " + command + " ", 0), 0u)
            << c.args << "\n" << r.err;
    }
}

// Every option a command's help shows is one the command accepts: the help
// and the parser come from the same declaration. Without operands each
// command stops at its operand check, after the options were read.
TEST(CommandLine, EveryOptionInTheHelpIsAccepted) {
    // Matches a help line that starts with two spaces and a long option. Group 2 is set when a
    // value placeholder follows, as in "  --freq MHZ".
    const std::regex optionLine(R"(\n  (--[a-z-]+)( \S+)?)");
    for (const char* command : kCommands) {
        const CliRun help = RunCli(std::string(command) + " --help");
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_TRUE(help.err.empty()) << command;
        EXPECT_EQ(help.out.rfind(std::string("usage: kavro-cli ") + command + " ", 0), 0u) << help.out;
        // -h must produce exactly the --help text.
        EXPECT_EQ(RunCli(std::string(command) + " -h").out, help.out) << command;
        int options = 0;
        for (std::sregex_iterator m(help.out.begin(), help.out.end(), optionLine), end; m != end; ++m, ++options) {
            // An option that takes a value is given "1", so "--freq MHZ" is tried as "--freq 1".
            const std::string option = (*m)[1].str() + ((*m)[2].matched ? " 1" : "");
            const CliRun r = RunCli(std::string(command) + " " + option);
            // With no operand, the run must fail at the operand check with "expects". An option
            // refused by the parser would print "unknown option" or "missing value" instead.
            EXPECT_EQ(r.code, 2) << command << " " << option;
            EXPECT_NE(r.err.find(std::string("kavro-cli ") + command + ": expects "), std::string::npos)
                << command << " " << option << "\n" << r.err;
        }
        // Only info and convert are allowed a help text without options.
        if (std::string(command) != "info" && std::string(command) != "convert") {
            EXPECT_GT(options, 0) << command;
        }
    }
}

TEST(CommandLine, ValuesAfterEqualsAndOperandsAfterDoubleDash) {
    const std::string dipole = testing_support::ExamplePath("dipole.kva");
    // The option comes before the operand and its value is joined with "="; the output must show
    // 7.1 as the frequency.
    CliRun r = RunCli("calc --freq=7.1 " + dipole + " --fast --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"frequency_mhz\":7.1,"), std::string::npos) << r.out.substr(0, 300);

    // A file whose name starts with "-" is read after "--", and is an unknown option before it.
    const std::string folder = testing_support::UniqueTemp("dash");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(dipole, folder + "/-dipole.kva");
    const std::filesystem::path home = std::filesystem::current_path();
    // The run uses a relative name starting with "-". The directory is restored and the folder
    // removed before any expectation, so a failing check still cleans up.
    std::filesystem::current_path(folder);
    const CliRun after = RunCli("info -- -dipole.kva");
    const CliRun before = RunCli("info -dipole.kva");
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(after.code, 0) << after.err;
    EXPECT_NE(after.out.find("File:            -dipole.kva\n"), std::string::npos) << after.out;
    EXPECT_EQ(before.code, 2);
    EXPECT_EQ(before.err.rfind("kavro-cli info: unknown option '-dipole.kva'\n", 0), 0u) << before.err;
}

}  // namespace
}  // namespace kavro
