// pattern: reads a pattern file (.kvb) back and prints its antenna and its result.

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/result_output.h"

#include "model/antenna.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kavro::cli {

int CmdPattern(int argc, char** argv) {
    const char* usage =
        "usage: kavro-cli pattern FILE.kvb [--json]\n"
        "Reads a pattern file and prints its antenna (as 'info' does) and the stored\n"
        "result: frequency, R, jX, SWR, Ga, F/B, elevation and the horizontal cut.\n"
        "  --json   the stored result with its patterns as one JSON object\n"
        "Exit code: 0 success, 2 bad arguments, a missing file or a file of the wrong format.\n";
    Args args(argc, argv, {}, {"--json"});
    if (args.HelpAsked()) return PrintHelp(usage);
    if (!args.BadOption().empty()) return UsageError("pattern", "unknown option '" + args.BadOption() + "'", usage);
    if (args.files.size() != 1) return UsageError("pattern", "expects one pattern file", usage);

    ConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto result = std::make_unique<CRes>();
    int version = 0;
    if (!LoadPatternFile(args.files[0], *d, g, comment, *result, platform, &version)) return 2;
    const bool hasResult = version == kPatternVersion && result->valid;
    if (args.Has("--json")) {
        Json j;
        j.Begin('{');
        j.Key("file");
        j.String(args.files[0]);
        j.Key("version");
        j.Int(version);
        j.Key("name");
        j.String(d->name);
        j.Key("wires");
        j.Int(d->wireCount);
        j.Key("valid");
        j.Bool(hasResult);
        if (hasResult) SummaryJson(j, *result);
        j.End('}');
        std::printf("%s\n", j.Text().c_str());
        return 0;
    }
    PrintInfo(args.files[0], *d, g, comment);
    std::printf("Pattern file:    version %d.%02d\n", version / 100, version % 100);
    if (!hasResult) {
        std::printf("Result:          none\n");
        return 0;
    }
    std::printf("Result:          %s\n", result->antennaName.c_str());
    PrintSummary(*result);
    return 0;
}

}  // namespace kavro::cli
