// The JSON every kavro-cli command prints: the writer's rules, and one
// vocabulary of keys across calc, optimise and pattern.

#include "../../src/cli/json_writer.h"  // header-only, so the tests need not link the program
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace kavro {
namespace {

using cli::Json;
using testing_support::CliRun;
using testing_support::RunCli;

TEST(JsonWriter, NumbersNestingAndNonFiniteValues) {
    Json j;
    j.BeginObject();
    j.Member("f", 14.15f);  // a float as a float, not 14.149999618530273
    j.Member("d", 0.1);
    j.Member("i", -3);
    j.Member("nan", std::nan(""));
    j.Member("inf", std::numeric_limits<double>::infinity());
    j.Member("ninf", -std::numeric_limits<float>::infinity());
    j.Key("list");
    j.BeginArray();
    j.Int(1);
    j.BeginObject();
    j.EndObject();
    j.BeginArray();
    j.EndArray();
    j.Number(std::nanf(""));
    j.EndArray();
    j.Member("ok", true);
    j.EndObject();
    EXPECT_EQ(j.Text(), R"({"f":14.15,"d":0.1,"i":-3,"nan":null,"inf":null,"ninf":null,"list":[1,{},[],null],"ok":true})");
}

TEST(JsonWriter, StringsAreEscapedAndAlwaysUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"a\"b\\c/", R"("a\"b\\c/")"},
        {"\t\n\r\x01\x1f", R"("\t\n\r\u0001\u001f")"},
        {"Диполь 14 МГц", "\"Диполь 14 МГц\""},
        {"\xF0\x9F\x93\xA1", "\"\xF0\x9F\x93\xA1\""},  // four bytes, kept
        {"a\xFF" "b", R"("a\ufffdb")"},                // not UTF-8 (a Windows-1251 name, say)
        {"\xC0\xAF", R"("\ufffd\ufffd")"},             // overlong "/"
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},   // a surrogate
        {"\xD0", R"("\ufffd")"},                       // cut at the end
    };
    for (const auto& c : cases) {
        Json j;
        j.BeginObject();
        j.Member(c.text, c.text);
        j.EndObject();
        EXPECT_EQ(j.Text(), "{" + c.json + ":" + c.json + "}") << c.json;
    }
}

// The members of the first object that follows `"key":{`.
std::string ObjectAfter(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":{");
    if (at == std::string::npos) return "";
    const size_t open = json.find('{', at);
    return json.substr(open + 1, json.find('}', open) - open - 1);
}

// Each "key":value with a string or number value, in order.
std::vector<std::pair<std::string, std::string>> Members(const std::string& members) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::regex member(R"re("([a-z_]+)":("[^"]*"|[^,]*))re");
    for (std::sregex_iterator m(members.begin(), members.end(), member), end; m != end; ++m)
        out.emplace_back((*m)[1], (*m)[2]);
    return out;
}

// The optimiser's best point reads as calc reads the antenna written at that point:
// the same keys with the same values.
TEST(JsonVocabulary, OptimiseBestSpeaksCalcsKeys) {
    const std::string best = testing_support::UniqueTemp("best.kva");
    const CliRun opt = RunCli("optimise " + testing_support::ExamplePath("yagi3_14150.kva") +
                              " --vary element:1:width --out " + best + " --json");
    ASSERT_EQ(opt.code, 0) << opt.out << opt.err;
    const CliRun calc = RunCli("calc --fast --json " + best);
    ASSERT_EQ(calc.code, 0) << calc.err;
    std::filesystem::remove(best);

    const auto members = Members(ObjectAfter(opt.out, "best"));
    std::vector<std::string> keys;
    for (const auto& [key, value] : members) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"frequency_mhz", "ground", "height_m", "r_ohm", "jx_ohm", "swr",
                                              "reference_r_ohm", "reference_x_ohm", "ga_dbi", "ga_dbd", "fb_db",
                                              "elevation_deg"}))
        << opt.out;
    const auto calcMembers = Members(calc.out);
    for (const auto& [key, value] : members) {
        std::string calcValue;
        for (const auto& [k, v] : calcMembers)
            if (k == key && calcValue.empty()) calcValue = v;
        ASSERT_FALSE(calcValue.empty()) << key;
        if (value[0] == '"')
            EXPECT_EQ(calcValue, value) << key;
        else
            EXPECT_NEAR(std::stod(calcValue), std::stod(value), 1e-4 * (1 + std::fabs(std::stod(value)))) << key;
    }
    for (const char* key : {"trial_count", "reused_point_count", "best_score", "start_value", "end_value",
                            "elapsed_s", "elapsed_text"})
        EXPECT_NE(opt.out.find("\"" + std::string(key) + "\":"), std::string::npos) << key;
}

// The objects of the array that follows `"key":[` (objects without nesting).
std::vector<std::string> ObjectsOf(const std::string& json, const std::string& key) {
    std::vector<std::string> out;
    const size_t at = json.find("\"" + key + "\":[");
    if (at == std::string::npos) return out;
    const size_t end = json.find(']', at);
    for (size_t open = json.find('{', at); open < end; open = json.find('{', open + 1))
        out.push_back(json.substr(open + 1, json.find('}', open) - open - 1));
    return out;
}

std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& members, const std::string& key) {
    for (const auto& [k, v] : members)
        if (k == key) return v;
    return "";
}

// Two sources fed 90 degrees apart: both are listed with what the log shows for them.
TEST(JsonVocabulary, CalcListsEverySourceWithItsImpedance) {
    const CliRun r = RunCli("calc --json --currents " + testing_support::SourcePath("tests/data/two_sources.kva"));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> sources = ObjectsOf(r.out, "sources");
    ASSERT_EQ(sources.size(), 2u) << r.out.substr(0, 400);
    const char* positions[2] = {"w1c", "w2c"};
    for (int i = 0; i < 2; ++i) {
        const auto m = Members(sources[i]);
        std::vector<std::string> keys;
        for (const auto& [key, value] : m) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"position", "pulse", "voltage_re_v", "voltage_im_v", "current_re_a",
                                                  "current_im_a", "r_ohm", "jx_ohm", "swr"}));
        EXPECT_EQ(ValueOf(m, "position"), "\"" + std::string(positions[i]) + "\"");
        // The log's source line: position, voltage, current in mA, impedance, SWR.
        char line[128];
        std::snprintf(line, sizeof line, "%-5s %-13s ", positions[i], i == 0 ? "1.00+j0.00" : "0.00+j1.00");
        const size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        const double R = std::stod(ValueOf(m, "r_ohm")), X = std::stod(ValueOf(m, "jx_ohm"));
        char impedance[64];
        std::snprintf(impedance, sizeof impedance, "%.2f%cj%.2f", R, X >= 0 ? '+' : '-', std::fabs(X));
        EXPECT_EQ(r.out.substr(at, r.out.find('"', at) - at).find(impedance), 37u) << impedance;  // after "%-5s %-13s %-16s "
    }
    // The two see different impedances: the phased pair couples them.
    EXPECT_NE(ValueOf(Members(sources[0]), "r_ohm"), ValueOf(Members(sources[1]), "r_ohm"));

    EXPECT_NE(r.out.find("\"wavelength_m\":21.3380782918149"), std::string::npos);
    const size_t total = r.out.find("TOTAL PULSE = ");
    ASSERT_NE(total, std::string::npos);
    const std::string pulses = std::to_string(std::stoi(r.out.substr(total + 14)));
    EXPECT_NE(r.out.find("\"pulses\":" + pulses + ","), std::string::npos);
    const std::vector<std::string> currents = ObjectsOf(r.out, "currents");
    ASSERT_EQ(std::to_string(currents.size()), pulses);
    // Each pulse in order; at a source pulse the current is the source's.
    const auto first = Members(currents[0]);
    EXPECT_EQ(ValueOf(first, "wire"), "1");
    EXPECT_EQ(ValueOf(first, "pulse"), "1");
    for (const char* key : {"x_m", "y_m", "z_m", "re_a", "im_a"}) EXPECT_FALSE(ValueOf(first, key).empty()) << key;
    const auto source = Members(sources[1]);
    const auto atSource = Members(currents[std::stoi(ValueOf(source, "pulse")) - 1]);
    EXPECT_EQ(ValueOf(atSource, "wire"), "2");
    EXPECT_NEAR(std::stod(ValueOf(atSource, "re_a")), std::stod(ValueOf(source, "current_re_a")), 1e-7);
    EXPECT_NEAR(std::stod(ValueOf(atSource, "im_a")), std::stod(ValueOf(source, "current_im_a")), 1e-7);

    // Without --currents there is no current table; --currents alone is refused.
    const CliRun plain = RunCli("calc --json " + testing_support::SourcePath("tests/data/two_sources.kva"));
    EXPECT_EQ(plain.out.find("\"currents\""), std::string::npos);
    EXPECT_EQ(RunCli("calc --currents " + testing_support::SourcePath("tests/data/two_sources.kva")).code, 2);
}

TEST(JsonVocabulary, PatternSpeaksCalcsKeys) {
    const CliRun r = RunCli("pattern --json " + testing_support::SourcePath("tests/fuzz/corpus_kvb/yagi_real.kvb"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(",\"version\":116,\"antenna_name\":\""), std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.out.find(",\"wire_count\":3,\"valid\":true,\"frequency_mhz\":"), std::string::npos)
        << r.out.substr(0, 300);
    // One antenna name, not two.
    EXPECT_EQ(r.out.find("\"antenna_name\""), r.out.rfind("\"antenna_name\""));
}

// Outside text (here a file name) never breaks the JSON.
TEST(JsonVocabulary, AnyFileNameIsEscaped) {
    const std::string folder = testing_support::UniqueTemp("names");
    std::filesystem::create_directories(folder);
    const std::string name = "we\"ird\t\\Диполь\xFF.kva";
    std::filesystem::copy_file(testing_support::ExamplePath("dipole.kva"), folder + "/" + name);
    const CliRun r = RunCli("calc --fast --json '" + folder + "/" + name + "'");
    std::filesystem::remove_all(folder);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"file\":\"" + folder + "/we\\\"ird\\t\\\\Диполь\\ufffd.kva\",\"ok\":true,", 0), 0u)
        << r.out.substr(0, 200);
}

}  // namespace
}  // namespace kavro
