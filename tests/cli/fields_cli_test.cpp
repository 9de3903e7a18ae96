// kavro-cli calc with its summary, JSON and ground options; the table exports;
// reading a pattern file back.

#include "engine/table_export.h"
#include "model/file_io.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace kavro {
namespace {

using testing_support::CliRun;

CliRun Cli(const std::string& args) { return testing_support::RunCli(args); }
std::string Example(const char* name) { return testing_support::ExamplePath(name); }
std::string Temp(const char* name) { return testing_support::UniqueTemp(name); }

// The number after `"key":` in a JSON text.
double JsonNumber(const std::string& json, const std::string& key) {
    // The leading quote in the searched key keeps "elevation_deg" from matching inside
    // "horizontal_elevation_deg". stod reads only the number at the start of the rest, and a
    // missing key returns 0 after a failed EXPECT.
    const std::string k = "\"" + key + "\":";
    const size_t at = json.find(k);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return 0;
    return std::stod(json.substr(at + k.size()));
}

// The value text after "Label:" in the summary.
std::string SummaryValue(const std::string& out, const std::string& label) {
    // Searching for "\n" + label requires the label to start a line. label.size() + 2 skips the
    // newline and colon, and leading spaces are then skipped up to the end of the line.
    const size_t at = out.find("\n" + label + ":");
    EXPECT_NE(at, std::string::npos) << label << "\n" << out;
    if (at == std::string::npos) return "";
    size_t start = out.find_first_not_of(' ', at + label.size() + 2);
    return out.substr(start, out.find('\n', start) - start);
}

// The log ends with the far-field line, the error count and a "seconds(s)" line with two decimals.
// A blank line then opens the summary.
TEST(FieldsCli, CalcPrintsTheLogThenTheSummary) {
    CliRun r = Cli("calc " + Example("vertical_quarter.kva"));
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const size_t far = r.out.find("CURRENT DATA...\nFAR FIELD...\nNo Fatal Error(s)\n");
    ASSERT_NE(far, std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nNo Fatal Error\\(s\\)\n\\d+\\.\\d\\d\\(s\\)\n\nFrequency")))
        << r.out;
    EXPECT_EQ(SummaryValue(r.out, "Frequency (MHz)"), "14.0500");
    EXPECT_EQ(SummaryValue(r.out, "Ground"), "perfect, height 0.00 m");
    EXPECT_NEAR(std::stod(SummaryValue(r.out, "Ga (dBi)")), 5.15, 0.2);  // a monopole: the dipole plus 3 dB
    // dBd is dBi minus 2.15, allowing for two-decimal rounding.
    EXPECT_NEAR(std::stod(SummaryValue(r.out, "Ga (dBd)")), std::stod(SummaryValue(r.out, "Ga (dBi)")) - 2.15, 0.011);
    EXPECT_EQ(SummaryValue(r.out, "Elevation of max (deg)"), "0.0");
    for (const char* label : {"R (Ohm)", "jX (Ohm)", "SWR (50.00+j0.00)", "F/B (dB)", "Horizontal cut (deg)",
                              "Horizontal Gv max (dBi)", "Horizontal Gh max (dBi)"})
        EXPECT_FALSE(SummaryValue(r.out, label).empty()) << label;
}

// JSON output is one object that starts with "file" and ends with a newline. --fast uses a 2°
// step, drops "FAR FIELD..." from the log, and stays within 0.05 dB of the full run. Without the
// fixed free angle, the horizontal cut is taken at the elevation of the maximum.
TEST(FieldsCli, JsonFastAndFreeAngle) {
    CliRun full = Cli("calc " + Example("dipole.kva") + " --json");
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_EQ(full.out.rfind("{\"file\":", 0), 0u);
    EXPECT_EQ(full.out.back(), '\n');
    EXPECT_NE(full.out.find("\"ok\":true"), std::string::npos);
    EXPECT_NEAR(JsonNumber(full.out, "ga_dbi"), 2.12, 0.1);
    EXPECT_EQ(JsonNumber(full.out, "step_deg"), 1);
    EXPECT_EQ(JsonNumber(full.out, "horizontal_elevation_deg"), 0);
    EXPECT_NE(full.out.find("\"log\":[\"WAVE LENGTH = 21.338078[m]\",\"TOTAL PULSE = "), std::string::npos);
    EXPECT_EQ(full.out.find("nan"), std::string::npos);

    CliRun fast = Cli("calc " + Example("dipole.kva") + " --json --fast");
    ASSERT_EQ(fast.code, 0);
    EXPECT_EQ(JsonNumber(fast.out, "step_deg"), 2);
    EXPECT_EQ(fast.out.find("FAR FIELD..."), std::string::npos);
    EXPECT_NEAR(JsonNumber(fast.out, "ga_dbi"), JsonNumber(full.out, "ga_dbi"), 0.05);

    CliRun tilted = Cli("calc " + Example("dipole.kva") + " --json --no-fix-free-angle");
    ASSERT_EQ(tilted.code, 0);
    EXPECT_EQ(JsonNumber(tilted.out, "horizontal_elevation_deg"), JsonNumber(tilted.out, "elevation_deg"));
}

TEST(FieldsCli, RealGroundOptions) {
    // Returns the gain and its elevation for one set of ground options on the quarter-wave
    // vertical.
    auto ga = [](const std::string& options) {
        CliRun r = Cli("calc " + Example("vertical_quarter.kva") + " --json --fast " + options);
        EXPECT_EQ(r.code, 0) << options << "\n" << r.err;
        return std::make_pair(JsonNumber(r.out, "ga_dbi"), JsonNumber(r.out, "elevation_deg"));
    };
    const auto perfect = ga("");
    // Real ground without media is poorer than perfect ground by more than 2 dB, and poorer than
    // the 13,0.005 medium.
    const auto poor = ga("--ground real");
    const auto good = ga("--ground real --media 13,0.005");
    EXPECT_LT(poor.first, perfect.first - 2);
    EXPECT_LT(poor.first, good.first);
    EXPECT_GT(poor.second, 3);  // the maximum leaves the horizon
    // A second medium beyond 1 m takes over almost everything; radials act only with circular zones.
    EXPECT_NEAR(ga("--ground real --media \"5,0.001,1;13,0.005\"").first, good.first, 0.01);
    // EXPECT_EQ is exact: radials without circular zones change nothing at all, and zero radials
    // with zones equal none.
    EXPECT_EQ(ga("--ground real --media 13,0.005 --radials 100,0.001").first, good.first);
    EXPECT_NE(ga("--ground real --media 13,0.005 --zones r --radials 100,0.001").first, good.first);
    EXPECT_EQ(ga("--ground real --media 13,0.005 --zones r --radials 0,0.001").first, good.first);
}

// A medium of 0,0 stops the run with exit 1. The message appears in the stdout log and on stderr,
// and no summary follows. With --json the object carries ok false and the error.
TEST(FieldsCli, GroundGuardAndBadOptions) {
    CliRun r = Cli("calc " + Example("vertical_quarter.kva") + " --ground real --media 0,0");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("\nGROUND MEDIUM 1 HAS ZERO PERMITTIVITY AND CONDUCTIVITY....\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ga (dBi)"), std::string::npos);
    EXPECT_NE(r.err.find("GROUND MEDIUM 1 HAS ZERO PERMITTIVITY AND CONDUCTIVITY"), std::string::npos);

    CliRun j = Cli("calc " + Example("vertical_quarter.kva") + " --ground real --media 0,0 --json");
    EXPECT_EQ(j.code, 1);
    EXPECT_NE(j.out.find("\"ok\":false,\"error\":\"GROUND MEDIUM 1 HAS"), std::string::npos) << j.out;

    // Each malformed ground or pattern option exits 2 with the calc usage on stderr and nothing on
    // stdout. The last entry, sixteen media, is refused as too many.
    for (const char* options : {"--media", "--media x,1", "--media 1", "--media 1,2,3,4,5", "--zones q",
                                "--radials 10", "--radials 10,0", "--radials -1,0.1", "--save-pattern",
                                "--media -5,0.001", "--media 5,-0.001", "--media \"5,0.001;-1,0\"",
                                "--media \"1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1;1,1\""}) {
        CliRun bad = Cli("calc " + Example("dipole.kva") + " " + options);
        EXPECT_EQ(bad.code, 2) << options;
        EXPECT_TRUE(bad.out.empty()) << options;
        EXPECT_NE(bad.err.find("usage: kavro-cli calc"), std::string::npos) << options;
    }
}

TEST(FieldsCli, SavedPatternReadsBack) {
    const std::string kvb = Temp("kavro_cli_yagi.kvb");
    CliRun calc = Cli("calc " + Example("yagi3_14150.kva") + " --json --save-pattern " + kvb);
    ASSERT_EQ(calc.code, 0) << calc.err;
    CliRun back = Cli("pattern " + kvb + " --json");
    ASSERT_EQ(back.code, 0) << back.err;
    EXPECT_NE(back.out.find("\"version\":116"), std::string::npos);
    EXPECT_NE(back.out.find("\"valid\":true"), std::string::npos);
    // The numbers read back equal those of the calc run exactly.
    for (const char* key : {"ga_dbi", "fb_db", "r_ohm", "jx_ohm", "elevation_deg", "horizontal_gh_max_dbi"})
        EXPECT_EQ(JsonNumber(back.out, key), JsonNumber(calc.out, key)) << key;

    CliRun text = Cli("pattern " + kvb);
    ASSERT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("Name:            Yagi 3 el 14.15 MHz\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Pattern file:    version 1.16\n"), std::string::npos);
    EXPECT_NE(text.out.find("\nGa (dBi):"), std::string::npos);

    // A file of the wrong format: the system's message, exit 2.
    const std::string bad = Temp("kavro_cli_bad.kvb");
    // A short text that is not in the pattern format, written atomically.
    ASSERT_EQ(WriteFileAtomic(bad, "KAVRO Res1.99xxx"), SaveError::None);
    CliRun refused = Cli("pattern " + bad);
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("'" + bad + "'Этот файл неправильного формата"), std::string::npos) << refused.err;
    std::remove(kvb.c_str());
    std::remove(bad.c_str());
}

// The currents table has one row per pulse, and the count comes from the log of a plain calc. The
// default near table has 5×5×5 points with three rows each, 375 in all. In the magnetic case, y
// has step 0 and z count 0, each leaving one point, so 2 points give 2×3 = 6 rows. The last far
// case has one zenith (step 0) and 8 azimuths.
TEST(FieldsCli, ExportsWriteTheTables) {
    const std::string csv = Temp("kavro_cli_table.csv");
    // One currents row per pulse.
    const std::string log = Cli("calc " + Example("dipole.kva")).out;
    const size_t total = log.find("TOTAL PULSE = ");
    ASSERT_NE(total, std::string::npos);
    const size_t pulses = std::stoul(log.substr(total + 14));
    const struct {
        std::string args;
        const char* header;
        size_t rows;
    } cases[] = {
        {"currents " + Example("dipole.kva"), "WIRE,PULSE,X(m),Y(m),Z(m),REAL(A),IMAGINARY(A),MAGNITUDE(A),PHASE(DEG)",
         pulses},
        {"near " + Example("dipole.kva"), "X(m),Y(m),Z(m),VECTOR,REAL(V/m),IMAGINARY(V/m),MAGNITUDE(V/m),PHASE(DEG)",
         5 * 5 * 5 * 3},
        {"near " + Example("dipole.kva"),
         "X(m),Y(m),Z(m),VECTOR,REAL(AT/m),IMAGINARY(AT/m),MAGNITUDE(AT/m),PHASE(DEG)", 2 * 3},
        {"far " + Example("dipole.kva"), "ZENITH(DEG),AZIMUTH(DEG),VERT(dBi),HORI(dBi),TOTAL(dBi)", 360},
        {"far " + Example("dipole.kva"), "ZENITH(DEG),AZIMUTH(DEG),VERT(dBi),HORI(dBi),TOTAL(dBi)", 8},
    };
    const char* extra[] = {"", "", "--magnetic --x 0,1,2 --y 0,0,5 --z 12,1,0", "",
                           "--zenith 30,0,9 --azimuth 0,45,8 --ground perfect"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        std::remove(csv.c_str());
        CliRun r = Cli("export " + c.args + " " + csv + " " + extra[i]);
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;  // nothing is logged
        const std::string text = ReadFileBytes(csv).value_or("");
        EXPECT_EQ(text.rfind(std::string(c.header) + "\r\n", 0), 0u) << c.args;
        size_t lines = 0;
        // Lines are counted by CRLF, so the header and every row must end with one.
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
        EXPECT_EQ(lines, c.rows + 1) << c.args << " " << extra[i];
        // The first "\n" must be the one inside the first "\r\n"; a bare LF before it fails.
        EXPECT_EQ(text.find('\n', 0) + 1, text.find("\r\n") + 2);
    }
    std::remove(csv.c_str());

    CliRun refused = Cli("export far " + Example("dipole.kva") + " " + Temp("no_such_folder/t.csv"));
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("Не могу создать!"), std::string::npos) << refused.err;
    for (const char* args : {"", "sideways DIPOLE out.csv", "far DIPOLE", "near DIPOLE out.csv --x 1,2",
                             "far DIPOLE out.csv --zenith 0,1,-3", "near DIPOLE out.csv --power -1"}) {
        std::string a = args;
        // DIPOLE is a placeholder replaced by the example's path when present.
        if (size_t at = a.find("DIPOLE"); at != std::string::npos) a.replace(at, 6, Example("dipole.kva"));
        CliRun bad = Cli("export " + a);
        EXPECT_EQ(bad.code, 2) << args;
    }
    // A grid of more than ten million points is refused in one line before anything is computed.
    for (const char* args : {"far DIPOLE out.csv --zenith 0,1,100000 --azimuth 0,1,100000",
                             "near DIPOLE out.csv --x 0,1,1000 --y 0,1,1000 --z 0,1,11"}) {
        std::string a = args;
        a.replace(a.find("DIPOLE"), 6, Example("dipole.kva"));
        CliRun big = Cli("export " + a);
        EXPECT_EQ(big.code, 2) << args;
        EXPECT_EQ(big.err.find("kavro-cli export: the grid has "), 0u) << big.err;
        EXPECT_EQ(std::count(big.err.begin(), big.err.end(), '\n'), 1) << big.err;
    }
    // Ten million exactly passes the check (a step of 0 makes one point of its axis).
    EXPECT_EQ(GridPoints(FarTableSettings{"", 0, 0, 100000, 0, 1, 100}), 100.0);
    NearTableSettings near;
    near.count = {1000, 1000, 10};
    // 1000 × 1000 × 10 is exactly kMaxGridPoints, so the limit itself is allowed.
    EXPECT_EQ(GridPoints(near), kMaxGridPoints);
}

TEST(FieldsCli, RunningOutOfMemoryEndsWithOneLine) {
    // An address space too small for the table's text: the allocation fails
    // somewhere in the run and the program says so instead of aborting.
    const std::string csv = Temp("kavro_cli_oom.csv");
    const std::string err = Temp("kavro_cli_oom.txt");
    // ulimit -v limits the shell's child to 60000 KiB of address space. The grid is 10 million
    // points, which passes the size check, so the failure comes from allocation during the run.
    const std::string command = "ulimit -v 60000; " + std::string(KAVRO_CLI_PATH) + " export near " +
                                Example("dipole.kva") + " " + csv +
                                " --x 0,1,1000 --y 0,1,1000 --z 0,1,10 --threads 1 2>" + err;
    const int status = std::system(command.c_str());
    // WIFEXITED rules out a crash by signal before the exit code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFileBytes(err).value_or(""), "kavro-cli: out of memory\n");
    // A failed run leaves no partial table behind.
    EXPECT_FALSE(FileExists(csv));
    std::remove(err.c_str());
}

TEST(FieldsCli, WriteErrorsOnStandardOutputFail) {
    for (const char* args : {"calc DIPOLE --json", "info DIPOLE", "--help"}) {
        std::string a = args;
        if (size_t at = a.find("DIPOLE"); at != std::string::npos) a.replace(at, 6, Example("dipole.kva"));
        // Every write to /dev/full fails with "No space left on device". The program must notice
        // this, exit 1 and name the error on stderr.
        CliRun r = Cli(a + " >/dev/full");
        EXPECT_EQ(r.code, 1) << args;
        EXPECT_NE(r.err.find("kavro-cli: cannot write the output: No space left on device"), std::string::npos)
            << args << "\n" << r.err;
    }
}

TEST(FieldsCli, HelpListsTheNewCommands) {
    CliRun r = Cli("--help");
    for (const char* c : {"  calc FILE.kva", "  export currents|near|far", "  pattern FILE.kvb", "  info FILE.kva",
                          "  convert IN.kva OUT.kva"})
        EXPECT_NE(r.out.find(c), std::string::npos) << c;
    // Each listed command's own help exits 0 and shows its usage line.
    for (const char* c : {"calc", "export", "pattern"}) {
        CliRun h = Cli(std::string(c) + " --help");
        EXPECT_EQ(h.code, 0) << c;
        EXPECT_NE(h.out.find(std::string("usage: kavro-cli ") + c), std::string::npos) << c;
    }
}

}  // namespace
}  // namespace kavro
