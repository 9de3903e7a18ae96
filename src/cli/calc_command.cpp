// calc: the full calculation of an antenna file: the calculation log, then a
// summary (or everything as JSON), and optionally the pattern file.

#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/result_output.h"

#include "model/antenna_file.h"
#include "model/platform.h"
#include "results/pattern_file.h"

#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {

const std::string kUsage = std::string(
    "usage: kavro-cli calc FILE.kva [OPTIONS]\n"
    "Segments the antenna, solves for the currents, computes the vertical and\n"
    "horizontal patterns and prints the calculation log and a summary: frequency,\n"
    "R, jX, SWR, Ga in dBi and dBd, F/B, elevation of the maximum and the\n"
    "horizontal cut with its Gv and Gh maxima.\n") +
    kCalcOptionsHelp +
    "  --fast            2-degree patterns (as the optimiser's trials)\n"
    "  --reference       the literal matrix fill and factorisation on one thread,\n"
    "                    the yardstick of the fast ones (slow for large models)\n"
    "  --no-fix-free-angle  in free space take the horizontal pattern at the\n"
    "                    elevation of the maximum instead of 0 degrees\n"
    "  --json            print the log, the summary and the patterns as one JSON object\n"
    "  --save-pattern OUT.kvb  save the antenna and its result as a pattern file\n"
    "Exit code: 0 success, 1 the segmentation, the calculation or the save failed,\n"
    "2 bad arguments or an unreadable file.\n";

void PrintLog(const CalcLog& log) {
    for (const std::string& line : log.lines) std::printf("%s\n", line.c_str());
}

void PrintJson(const CalcRun& run, const std::string& file, bool ok, const std::string& error) {
    Json j;
    j.Begin('{');
    j.Key("file");
    j.String(file);
    j.Key("ok");
    j.Bool(ok);
    if (!ok) {
        j.Key("error");
        j.String(error);
    } else {
        SummaryJson(j, *run.result);
    }
    LogJson(j, run.log.lines);
    j.End('}');
    std::printf("%s\n", j.Text().c_str());
}

}  // namespace

int CmdCalc(int argc, char** argv) {
    std::vector<std::string> valued = kCalcValuedOptions;
    valued.push_back("--save-pattern");
    Args args(argc, argv, valued, {"--fast", "--json", "--no-fix-free-angle", "--reference"});
    const char* usage = kUsage.c_str();
    if (args.HelpAsked()) return PrintHelp(usage);
    if (!args.BadOption().empty()) return UsageError("calc", "unknown option '" + args.BadOption() + "'", usage);
    if (args.files.size() != 1) return UsageError("calc", "expects one antenna file", usage);
    CalcOptions options;
    options.file = args.files[0];
    if (int code = ReadCalcOptions(args, options, "calc", usage)) return code;
    options.fast = args.Has("--fast");
    options.reference = args.Has("--reference");
    options.json = args.Has("--json");
    options.fixFreeAngle = !args.Has("--no-fix-free-angle");
    options.savePattern = args.Value("--save-pattern");
    if (args.Has("--save-pattern") && options.savePattern.empty())
        return UsageError("calc", "--save-pattern needs a file name", usage);

    ConsolePlatform platform;
    CalcRun run;
    if (!LoadAntennaFile(options.file, *run.description, run.ground, run.comment, platform)) return 2;
    ApplyCalcOptions(options, run);

    const CalcOutcome outcome = RunCalculation(run, platform);
    const bool ok = outcome == CalcOutcome::Done;
    if (run.belowGroundReached && ok)
        std::fprintf(stderr, "kavro-cli calc: part of the antenna lies below ground; calculated anyway\n");
    if (options.json) {
        PrintJson(run, options.file, ok, ok ? std::string() : run.reason);
    } else {
        PrintLog(run.log);
        if (ok) PrintSummary(*run.result);
    }
    std::fflush(stdout);
    switch (outcome) {
        case CalcOutcome::Done:
            break;
        case CalcOutcome::SegmentationFailed:
            // Information boxes are already on stderr; log reasons are repeated there.
            if (!run.reasonShown) std::fprintf(stderr, "kavro-cli calc: segmentation failed: %s\n", run.reason.c_str());
            return 1;
        case CalcOutcome::SolutionFailed:
            std::fprintf(stderr, "kavro-cli calc: calculation failed: %s\n", run.reason.c_str());
            return 1;
    }
    if (!options.savePattern.empty() &&
        !SavePatternFile(options.savePattern, *run.description, run.ground, run.comment, *run.result, platform))
        return 1;
    return 0;
}

}  // namespace kavro::cli
