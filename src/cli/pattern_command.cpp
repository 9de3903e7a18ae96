// pattern: reads a pattern file (.kvb) back and prints its antenna and its result.

#include "cli/commands.h"
#include "cli/result_output.h"

#include "model/antenna.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kavro::cli {

namespace {

// Loads the file into fresh objects, then prints either one JSON object or the info block followed
// by the stored result. Exit 2 comes from a wrong operand count or a failed load.
int RunPattern(const CommandLine& args) {
    if (args.operands().size() != 1) return args.UsageError("expects one pattern file");
    const std::string& file = args.operands()[0];
    ConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto result = std::make_unique<CRes>();
    int version = 0;
    // On failure this function prints nothing more and the exit code is 2.
    if (!LoadPatternFile(file, *d, g, comment, *result, platform, &version)) return 2;
    // A stored result counts only when the file has the current version and marks it valid; an
    // older file still prints its antenna and then "none".
    const bool hasResult = version == kPatternVersion && result->valid;
    if (args.Has("--json")) {
        Json j;
        j.BeginObject();
        j.Member("file", file);
        j.Member("version", version);
        j.Member("antenna_name", d->name);
        j.Member("wire_count", d->wireCount);
        j.Member("valid", hasResult);
        if (hasResult) SummaryJson(j, *result);
        j.EndObject();
        std::printf("%s\n", j.Text().c_str());
        return 0;
    }
    PrintInfo(file, *d, g, comment);
    // The version is kept as one integer with two minor digits: 105 prints "1.05".
    std::printf("Pattern file:    version %d.%02d\n", version / 100, version % 100);
    if (!hasResult) {
        std::printf("Result:          none\n");
        return 0;
    }
    std::printf("Result:          %s\n", result->antennaName.c_str());
    PrintSummary(*result);
    return 0;
}

}  // namespace

// Binds the name and help text to RunPattern.
const Command kPatternCommand = {
    .name = "pattern",
    .operands = "FILE.kvb",
    .summary = "antenna and result of a pattern file",
    .usage = {"FILE.kvb [--json]"},
    .description = "Reads a pattern file and prints its antenna (as 'info' does) and the stored\n"
                   "result: frequency, R, jX, SWR, Ga, F/B, elevation and the horizontal cut.\n",
    .options = {{"", {{"--json", "", "the stored result with its patterns as one JSON object"}}}},
    .notes = "Exit code: 0 success, 2 bad arguments, a missing file or a file of the wrong format.\n",
    .run = RunPattern,
};

}  // namespace kavro::cli
