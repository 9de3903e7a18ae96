// kavro-cli sweep on the examples: every point is the calculation at its
// frequency, matching at the centre gives SWR 1.00 there, the files are the
// same for any thread count, bad ranges are refused, and the resonance search.

#include "model/antenna.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kavro {
namespace {

using testing_support::CliRun;
using testing_support::ExamplePath;
using testing_support::RunCli;
using testing_support::UniqueTemp;

// The text of "key":value for the first `key` at or after `from`.
std::string ValueOf(const std::string& json, const std::string& key, size_t from = 0) {
    // Captures everything after the colon up to the next comma, closing brace or bracket, so a
    // value is returned as its raw text; e.g. "f0_mhz":14.05} gives "14.05", and a quoted string
    // keeps its quotes.
    const std::regex re("\"" + key + "\":([^,}\\]]*)");
    std::smatch m;
    const std::string rest = json.substr(from);
    // An absent key gives an empty string, so comparisons against a missing field fail visibly
    // instead of matching.
    return std::regex_search(rest, m, re) ? m[1].str() : std::string();
}

// The objects of the "points" array.
std::vector<std::string> Points(const std::string& json) {
    std::vector<std::string> points;
    const size_t start = json.find("\"points\":[");
    if (start == std::string::npos) return points;
    // The list ends at the first ']' after "points":[, which holds only while the point objects
    // themselves contain no arrays.
    const size_t end = json.find(']', start);
    // One point is a brace pair with no brace inside it, so each flat object of the list becomes
    // one string.
    const std::regex object("\\{[^}]*\\}");
    const std::string list = json.substr(start, end - start);
    for (std::sregex_iterator i(list.begin(), list.end(), object), e; i != e; ++i) points.push_back(i->str());
    return points;
}

TEST(SweepCli, EveryPointIsTheCalculationAtItsFrequency) {
    for (const char* example : {"dipole.kva", "yagi3_14150.kva"}) {
        // The step is in kHz: 14.0 to 14.3 at 100 kHz gives 14.0, 14.1, 14.2 and 14.3, hence the
        // four points expected below.
        const CliRun sweep = RunCli("sweep " + ExamplePath(example) + " --from 14.0 --to 14.3 --step 100 --json");
        ASSERT_EQ(sweep.code, 0) << sweep.err;
        const std::vector<std::string> points = Points(sweep.out);
        ASSERT_EQ(points.size(), 4u) << sweep.out;
        for (const std::string& p : points) {
            const std::string f = ValueOf(p, "frequency_mhz");
            // The frequency is passed back to calc exactly as sweep printed it, so both runs use
            // the same rounded value.
            const CliRun calc = RunCli("calc " + ExamplePath(example) + " --freq " + f + " --json");
            ASSERT_EQ(calc.code, 0) << calc.err;
            // Values are compared as printed text, so the two commands must agree to the last
            // printed digit.
            for (const char* key : {"r_ohm", "jx_ohm", "ga_dbi", "fb_db"})
                EXPECT_EQ(ValueOf(p, key), ValueOf(calc.out, key)) << example << " " << f << " " << key;
        }
    }
}

TEST(SweepCli, OnePointHasNoBandwidth) {
    // A 200 kHz step over a 100 kHz span leaves the single point at 14.0, and one point cannot
    // bound a band.
    const CliRun r = RunCli("sweep " + ExamplePath("yagi3_14150.kva") + " --from 14 --to 14.1 --step 200");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("bandwidth SWR<2.0: none\n"), std::string::npos) << r.out;
}

TEST(SweepCli, MatchedAtTheCentreTheSwrThereIs1) {
    const std::string csv = UniqueTemp("matched.csv");
    const std::string s1p = UniqueTemp("matched.s1p");
    // 13.85 to 14.25 at 50 kHz gives nine rows with 14.05 in the middle, the frequency "centre"
    // matches at.
    const CliRun r = RunCli("sweep " + ExamplePath("dipole.kva") +
                            " --from 13.85 --to 14.25 --step 50 --match centre --csv " + csv + " --s1p " + s1p);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string table = ReadFileBytes(csv).value_or("");
    EXPECT_EQ(table.substr(0, table.find("\r\n")), "Freq(MHz),R(Om),jX(Om),SWR(14.05MHz),Ga(dBi),F/B(dB)");
    std::istringstream rows(table);
    std::string row;
    // Starting at -1 leaves the header out of the count, so 9 means one row per grid frequency.
    int count = -1;
    while (std::getline(rows, row)) {
        // getline splits on '\n' only, so a row ending in '\r' shows the file uses CRLF line ends.
        ASSERT_EQ(row.back(), '\r');
        ++count;
        // rfind with position 0 is a prefix test, picking the row that starts at the matching
        // frequency.
        if (row.rfind("14.050,", 0) == 0) {
            std::vector<std::string> fields;
            std::istringstream cells(row);
            for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
            ASSERT_EQ(fields.size(), 6u) << row;
            // The fourth field is the matched SWR column named in the header.
            EXPECT_EQ(fields[3], "1.00") << row;
        }
    }
    EXPECT_EQ(count, 9);
    // The Touchstone file: S11 through the network vanishes at the centre.
    const std::string touchstone = ReadFileBytes(s1p).value_or("");
    // Only the prefix is compared because the header line ends with a date that changes from run
    // to run.
    EXPECT_EQ(touchstone.rfind("! KAVRO antenna: Dipole 14.05 MHz, date: ", 0), 0u) << touchstone;
    EXPECT_NE(touchstone.find("\r\n# MHz S RI R 50.0\r\n"), std::string::npos);
    double f = 0, re = 1, im = 1;
    const size_t at = touchstone.find("\r\n14.050000 ");
    ASSERT_NE(at, std::string::npos);
    // The +2 steps over the CRLF that was searched for, so parsing starts at the frequency.
    ASSERT_EQ(std::sscanf(touchstone.c_str() + at + 2, "%lf %lf %lf", &f, &re, &im), 3);
    // A reflection coefficient of nearly zero magnitude means the network presents exactly the 50
    // ohm reference.
    EXPECT_LT(std::hypot(re, im), 1e-6);
    std::remove(csv.c_str());
    std::remove(s1p.c_str());
}

TEST(SweepCli, TheSameFilesForOneAndTwoThreads) {
    std::string outputs[2], files[2][2];
    for (int t = 0; t < 2; ++t) {
        const std::string csv = UniqueTemp("threads.csv"), s1p = UniqueTemp("threads.s1p");
        // 13.95 to 14.35 at 25 kHz is 16 steps, so 17 points, enough to spread over both threads.
        const CliRun r = RunCli("sweep " + ExamplePath("yagi3_14150.kva") +
                                " --from 13.95 --to 14.35 --step 25 --match 14.1 --threads " + std::to_string(t + 1) +
                                " --csv " + csv + " --s1p " + s1p + " --json");
        ASSERT_EQ(r.code, 0) << r.err;
        outputs[t] = r.out;
        files[t][0] = ReadFileBytes(csv).value_or("");
        files[t][1] = ReadFileBytes(s1p).value_or("");
        std::remove(csv.c_str());
        std::remove(s1p.c_str());
    }
    // Console text, CSV and Touchstone bytes must all be identical, so the thread count cannot
    // change order or values.
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(files[0][0], files[1][0]);
    EXPECT_EQ(files[0][1], files[1][1]);
    EXPECT_EQ(ValueOf(outputs[0], "point_count"), "17");
}

TEST(SweepCli, BadRangesAreRefusedWithOneLine) {
    // Equal ends, reversed ends, a zero and a negative step are refused, and so is 1 to 30 MHz at
    // 1 kHz, which asks for 29001 points.
    const char* ranges[] = {
        "--from 14.1 --to 14.1 --step 50",
        "--from 14.3 --to 14.1 --step 50",
        "--from 14.0 --to 14.1 --step 0",
        "--from 14.0 --to 14.1 --step -5",
        "--from 1 --to 30 --step 1",
    };
    for (const char* range : ranges) {
        const CliRun r = RunCli("sweep " + ExamplePath("dipole.kva") + " " + range);
        EXPECT_EQ(r.code, 2) << range;
        // Exactly one newline on stderr: the refusal is a single line, with nothing printed on
        // stdout.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << range << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("kavro-cli sweep: bad range: ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << range;
    }
}

TEST(SweepCli, APatternFileSavedByCalcCarriesItsSweep) {
    const std::string kvb = UniqueTemp("dipole.kvb");
    ASSERT_EQ(RunCli("calc " + ExamplePath("dipole.kva") + " --save-pattern " + kvb).code, 0);
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto result = std::make_unique<CRes>();
    RecordingPlatform p;
    // Loading the file written by calc shows the saved sweep survives the file: one point, centred
    // on the calculation frequency.
    ASSERT_TRUE(LoadPatternFile(kvb, *d, g, comment, *result, p));
    EXPECT_EQ(result->sweep.count, 1);
    EXPECT_EQ(result->sweep.centre, 14.05);
    std::remove(kvb.c_str());
}

TEST(SweepCli, ResonanceSearch) {
    const CliRun r = RunCli("sweep " + ExamplePath("dipole.kva") + " --resonance --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ValueOf(r.out, "converged"), "true");
    const double f0 = std::stod(ValueOf(r.out, "f0_mhz"));
    const double f = std::stod(ValueOf(r.out, "frequency_mhz"));
    // The found frequency must lie within 0.1% of the f0 the search reports, and its reactance
    // within 1 ohm of zero.
    EXPECT_NEAR(f, f0, f0 * 0.001);
    EXPECT_LT(std::fabs(std::stod(ValueOf(r.out, "jx_ohm"))), 1.0);
    // The reactance changes sign there.
    const CliRun around = RunCli("sweep " + ExamplePath("dipole.kva") + " --from " + std::to_string(f - 0.05) +
                                 " --to " + std::to_string(f + 0.05) + " --step 100 --json");
    const std::vector<std::string> p = Points(around.out);
    ASSERT_EQ(p.size(), 2u) << around.out;
    // Capacitive below and inductive above proves the search landed on a real sign change.
    EXPECT_LT(std::stod(ValueOf(p[0], "jx_ohm")), 0);
    EXPECT_GT(std::stod(ValueOf(p[1], "jx_ohm")), 0);
}

}  // namespace
}  // namespace kavro
