// kavro-cli rf: each calculator's numbers as the dialog's pages give them, its
// JSON keys, and one clear line with exit code 2 for every bad input.

#include "calculators/lc_calculators.h"
#include "calculators/matching_calculators.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>
#include <string>

namespace kavro {
namespace {

using testing_support::CliRun;
using testing_support::RunCli;

// The number of the first "key": member of `json` at or after the member
// `within` (an object's key); nullopt for null or a missing key.
std::optional<double> Member(const std::string& json, const std::string& key, const std::string& within = "") {
    // With an empty `within` the search starts at the front; otherwise it starts at the first
    // `"within":` key. For lmatch, whose series and shunt objects both hold an x_ohm, "series"
    // finds the first x_ohm after that key and "shunt" the second. A `within` that never occurs
    // gives nullopt rather than a match from the start.
    const size_t from = within.empty() ? 0 : json.find("\"" + within + "\":");
    if (from == std::string::npos) return std::nullopt;
    std::smatch m;
    const std::string rest = json.substr(from);
    // The capture is either the literal null or a run of digits, signs, dots and exponent letters.
    // A null value and a key that never occurs both give nullopt.
    if (!std::regex_search(rest, m, std::regex("\"" + key + "\":(null|[-+0-9.eE]+)")) || m[1] == "null")
        return std::nullopt;
    // stod reads the capture, so forms such as 2.2655, -50 and -9.999999e+37 all parse.
    return std::stod(m[1]);
}

// Every run goes through the rf subcommand, so each case's text starts with a calculator's name.
CliRun Rf(const std::string& args) { return RunCli("rf " + args); }

// Each case runs one calculator with --json and checks one member within its tolerance; a
// tolerance of 0 asks for the exact number. For tank at 14.05 MHz and X = 200 ohm: L = 200 /
// (2π·14.05e6) ≈ 2.2655 µH, C = 1 / (2π·14.05e6·200) ≈ 56.64 pF, and 2.998e8 / 14.05e6 ≈ 21.338 m.
TEST(RfCli, EveryCalculatorGivesThePagesNumbers) {
    // A quarter-wave line of RG58 at 14.05 MHz in cm, K as the line table keeps it.
    const double rg58Wavelength = double(0.67f) * 2.998e8 / 14.05e6 * 100;
    // `within` names the object whose member is meant; an empty one takes the first such key
    // anywhere.
    const struct {
        const char* args;
        const char* key;
        const char* within;
        double want, tolerance;
    } cases[] = {
        {"tank --freq 14.05 --x 200", "l_uh", "", 2.2655, 1e-4},
        {"tank --freq 14.05 --x 200", "c_pf", "", 56.64, 1e-2},
        {"tank --freq 14.05 --x 200", "wavelength_m", "", 21.338, 1e-3},
        {"tank --freq 14.05 --x -200", "x_ohm", "", 200, 0},  // the magnitude counts
        {"tank --freq 14.05 --l 2.265551", "x_ohm", "", 200, 1e-3},
        {"tank --freq 14.05 --c 56.63877", "l_uh", "", 2.2655, 1e-4},
        {"tank --l 2.265551 --c 56.63877", "freq_mhz", "", 14.05, 1e-5},
        {"coil --turns 10 --d 10 --wire 1 --gap 1", "l_uh", "", 10000.0 / 654, 1e-12},
        {"coil --turns 10 --d 10 --wire 1 --gap 1", "length_cm", "", 2, 1e-12},
        {"coil --l 15.29 --d 10 --wire 1 --gap 1", "turns", "", 10, 1e-3},
        {"coil --l 15.29 --turns 10", "diameter_cm", "", 10, 1e-3},  // wire and gap 1 mm by default
        {"stub --freq 14.05 --end short --x 50", "length_cm", "", rg58Wavelength / 8, 1e-9},
        {"stub --freq 14.05 --end open --x -50", "length_cm", "", rg58Wavelength / 8, 1e-9},
        {"stub --freq 14.05 --length 0", "x_ohm", "", -9.999999e37, 1e30},
        {"stub --freq 14.05 --x 0", "fo_mhz", "", 14.05, 1e-9},  // open, X 0: a quarter wave
        {"stub --freq 14.05 --x 0 --k 1 --zo 600", "length_cm", "", 2.998e8 / 14.05e6 * 100 / 4, 1e-9},
        {"stub --freq 14.05 --line КАТВ --c 100", "k", "", 0.85, 1e-7},
        {"lmatch --freq 14.05 --r 25", "x_ohm", "series", 25, 1e-9},
        {"lmatch --freq 14.05 --r 25", "x_ohm", "shunt", -50, 1e-9},
        {"lmatch --freq 14.05 --r 25 --capacitor series", "x_ohm", "series", -25, 1e-9},
        {"lmatch --freq 14.05 --r 25 --capacitor series", "x_ohm", "shunt", 50, 1e-9},
        {"lmatch --freq 14.05 --r 100", "x_ohm", "shunt", -100, 1e-9},
        {"lmatch --freq 14.05 --r 100", "x_ohm", "series", 50, 1e-9},
        {"lmatch --freq 14.05 --r 100", "swr", "", 2, 1e-9},
        {"line --r 30 --x 20 --length 0.5", "input_r_ohm", "", 30, 1e-9},  // a half wave repeats the load
        {"line --r 30 --x 20 --length 0.5", "input_x_ohm", "", 20, 1e-9},
        {"line --ri 25 --length 0.25", "load_r_ohm", "", 100, 1e-9},         // a quarter wave inverts
        {"line --r 100 --zo1 75 --l1 0.25 --zo2 50 --l2 0", "input_r_ohm", "", 56.25, 1e-9},
        {"stubmatch --r 25 --freq 14.05", "solution_count", "", 2, 0},
    };
    // The lmatch numbers follow the L-network relations with 50 ohm. For R = 25, Q = √(50/25 − 1)
    // = 1, so the series arm is Q·25 = 25 and the shunt arm −50/Q = −50. For R = 100 the shunt arm
    // is −100, the series arm 50 and the SWR 100/50 = 2. Two sections with zo1 75 over a quarter
    // wave give 75²/100 = 56.25.
    for (const auto& c : cases) {
        const CliRun r = Rf(std::string(c.args) + " --json");
        // A nonzero exit ends the whole test at this case and shows its stderr.
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        const std::optional<double> v = Member(r.out, c.key, c.within);
        // Checked before the value is read, since an absent or null member leaves the optional
        // empty.
        ASSERT_TRUE(v.has_value()) << c.args << " " << c.key << "\n" << r.out;
        EXPECT_NEAR(*v, c.want, c.tolerance) << c.args << " " << c.key;
    }
}

// The collected keys keep the output's order and include those of nested objects, so lmatch's list
// holds type and x_ohm twice, once under series and once under shunt.
TEST(RfCli, KeysCarryTheirUnitsAndMissingValuesAreNull) {
    const struct {
        const char* args;
        const char* keys;  // every key, in order
    } cases[] = {
        {"tank --freq 14.05 --x 200", "freq_mhz x_ohm l_uh c_pf wavelength_m"},
        {"coil --turns 10 --d 10", "l_uh turns diameter_cm wire_mm gap_mm length_cm"},
        {"stub --freq 14.05 --x 50", "line k zo_ohm end freq_mhz x_ohm length_cm l_uh fo_mhz"},
        {"stub --freq 14.05 --x -50", "line k zo_ohm end freq_mhz x_ohm length_cm c_pf fo_mhz"},
        {"lmatch --freq 14.05 --r 25",
         "freq_mhz r_ohm jx_ohm reference_r_ohm capacitor topology series type l_uh x_ohm shunt type c_pf x_ohm swr"},
        {"line --r 25", "zo_ohm length_wl loss_db load_r_ohm load_x_ohm input_r_ohm input_x_ohm input_swr load_swr"},
        {"line --r 25 --tune",
         "load_r_ohm load_x_ohm reference_r_ohm zo1_ohm l1_wl zo2_ohm l2_wl input_r_ohm input_x_ohm swr"},
    };
    for (const auto& c : cases) {
        const CliRun r = Rf(std::string(c.args) + " --json");
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        std::string keys;
        // Only quoted lowercase, digit and underscore tokens followed by a colon count as keys. A
        // string value such as the stub's end is followed by a comma or brace, so it stays out.
        const std::regex key("\"([a-z_0-9]+)\":");
        for (std::sregex_iterator m(r.out.begin(), r.out.end(), key), end; m != end; ++m) {
            if (!keys.empty()) keys += ' ';
            keys += (*m)[1].str();
        }
        EXPECT_EQ(keys, c.keys) << c.args;
    }
    // An open stub of length 0 has no quarter-wave frequency; X = 0 has no capacitor.
    EXPECT_NE(Rf("stub --freq 14.05 --length 0 --json").out.find("\"fo_mhz\":null"), std::string::npos);
    EXPECT_NE(Rf("tank --freq 14.05 --x 0 --json").out.find("\"c_pf\":null"), std::string::npos);
}

// EXPECT_EQ on l1_wl, l2_wl and series_length_wl means the JSON must print enough digits to read
// back the library's double exactly. The stub element values get 1e-9.
TEST(RfCli, SearchesAreTheCalculatorsOwn) {
    // "Настроить" of the two sections.
    LinePage p;
    // The page gets the same load, 25 + j10 ohm, as the run's --r 25 --x 10.
    p.rl2 = 25;
    p.xl2 = 10;
    TuneLineSections(p);
    const CliRun tuned = Rf("line --r 25 --x 10 --tune --json");
    ASSERT_EQ(tuned.code, 0) << tuned.err;
    EXPECT_EQ(*Member(tuned.out, "l1_wl"), p.l1);
    EXPECT_EQ(*Member(tuned.out, "l2_wl"), p.l2);

    // The stub-match scan: both solutions with their stubs.
    StubMatchPage s;
    s.r = 25;
    s.x = 0;
    s.frequency = 14.05;
    ScanStubMatch(s);
    // Both variants have to exist before they are dereferenced below.
    ASSERT_TRUE(s.variant1 && s.variant2);
    const CliRun scan = Rf("stubmatch --r 25 --freq 14.05 --json");
    ASSERT_EQ(scan.code, 0) << scan.err;
    EXPECT_EQ(*Member(scan.out, "series_length_wl"), s.variant1->point.x);
    // Member takes the first stub_c_pf and the first stub_l_uh in the output, and the test expects
    // them to belong to variant 1 and variant 2.
    EXPECT_NEAR(*Member(scan.out, "stub_c_pf"), StubMatchStubElement(*s.variant1)->value, 1e-9);
    EXPECT_NEAR(*Member(scan.out, "stub_l_uh"), StubMatchStubElement(*s.variant2)->value, 1e-9);
}

// Each text is searched for anywhere in the plain output, so the padding after a label and the
// trailing newlines are part of what is checked.
TEST(RfCli, TextShowsThePagesLabels) {
    const struct {
        const char* args;
        const char* text;
    } cases[] = {
        {"tank --freq 14.05 --x 200", "L         = 2.265551 uH\n"},
        {"tank --freq 14.05 --x 200", "wl  = 21.338m\n1/2 = 10.669m\n1/4 = 5.335m\n5/8 = 13.336m\n"},
        {"coil --l 15.29 --d 10 --wire 1 --gap 1", "turns     = 9.999799\n"},
        {"stub --freq 14.05 --x 0", "Fo=14.050MHz (1/4wl)\n"},
        {"stub --freq 14.05 --length 0", "X         = -9.999999e+37 ohm\n"},
        {"lmatch --freq 14.05 --r 25", "series    = L 0.283uH (25.000Om)\nshunt     = C 226.555pF (-50.000Om)\n"},
        {"lmatch --freq 14 --r 50 --x 10", "shunt     = none\n"},  // the series capacitor alone matches
        {"lmatch --freq 14 --r 50", "no network needed\nseries    = none\nshunt     = none\n"},
        {"line --r 25 --x 10 --loss 1", "input SWR(50)="},
        {"stubmatch --r 25 --freq 14.05", "variant 1:\nL1 :0.0066wl (13.4 cm)\n"},
    };
    // EXPECT rather than ASSERT lets every case report.
    for (const auto& c : cases) {
        const CliRun r = Rf(c.args);
        EXPECT_EQ(r.code, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Each case must exit 2, leave stdout empty and name the problem on stderr.
TEST(RfCli, BadInputIsOneClearLineAndExitTwo) {
    const struct {
        const char* args;
        const char* text;
    } cases[] = {
        {"tank --freq 14.05", "give --freq with one of --x, --l and --c"},
        {"tank --freq 14.05 --x 200 --l 2", "give --freq with one of --x, --l and --c"},
        {"tank --freq abc --x 200", "--freq: 'abc' is not a number"},
        {"tank --freq 1,5 --x 200", "--freq: '1,5' is not a number"},
        {"tank --freq nan --x 200", "--freq: 'nan' is not a number"},
        {"tank --freq 0 --x 200", "--freq: 0 is out of range (above 0, below 100000)"},
        {"tank --freq 14.05 --x 200 --turns 3", "--turns is not an input of 'rf tank'"},
        {"coil --l 15", "give two of --l, --turns and --d"},
        {"coil --turns 10 --d 10 --gap -1", "--gap: -1 is out of range (0 or more)"},
        {"stub --x 50", "needs --freq"},
        {"stub --freq 14.05", "give one of --x, --length, --l and --c"},
        {"stub --freq 14.05 --x 1 --length 2", "give one of --x, --length, --l and --c"},
        {"stub --freq 14.05 --x 1 --end closed", "--end: 'closed' is neither open nor short"},
        {"stub --freq 14.05 --x 1 --line RG999", "--line: unknown line type 'RG999'"},
        {"stub --freq 14.05 --x 1 --zo 0", "--zo: 0 is out of range (above 0)"},
        {"lmatch --r 25", "needs --freq and --r"},
        {"lmatch --freq 14 --r 25 --capacitor both", "--capacitor: 'both' is neither parallel nor series"},
        {"line", "give the load (--r, --x) or the input (--ri, --xi)"},
        {"line --r 25 --zo1 75 --loss 1", "two sections take"},
        {"stubmatch --r 25", "needs --r and --freq"},
        {"stubmatch --r 25 --freq 14 --k 0", "--k: 0 is out of range (above 0)"},
    };
    for (const auto& c : cases) {
        const CliRun r = Rf(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        // The first newline must be the last character, so the message is exactly one terminated
        // line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": not one line\n" << r.err;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args << "\n" << r.err;
    }
    // No calculator, an unknown one and a flag without its value all exit 2 with the usage text.
    for (const char* args : {"", "bogus", "tank --freq"}) {
        const CliRun r = Rf(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find("usage: kavro-cli rf"), std::string::npos) << args;
    }
}

// Help must give each calculator a line of its own and show each flag with its unit word. --length
// appears as both CM and WL.
TEST(RfCli, HelpListsEveryCalculatorsInputsWithUnits) {
    const CliRun r = Rf("--help");
    ASSERT_EQ(r.code, 0);
    for (const char* part : {"\ntank: ", "\ncoil: ", "\nstub: ", "\nlmatch: ", "\nline: ", "\nstubmatch: ",
                             "--freq MHZ", "--x OHM", "--l UH", "--c PF", "--turns N", "--d CM", "--wire MM",
                             "--gap MM", "--length CM", "--length WL", "--loss DB", "--end open|short",
                             "--line NAME", "--ref OHM", "RG213/U"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    // The top-level help, not only rf's, lists the rf subcommand.
    EXPECT_NE(RunCli("--help").out.find("  rf CALCULATOR"), std::string::npos);
}

}  // namespace
}  // namespace kavro
