// calc: segments and solves an antenna file and prints the calculation log.

#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/options.h"

#include "model/antenna_file.h"
#include "model/platform.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace kavro::cli {

namespace {

const char* const kUsage =
    "usage: kavro-cli calc FILE.kva [--freq MHZ] [--ground free|perfect|real] [--height M]\n"
    "                      [--material NAME] [--pmax N]\n"
    "Segments the antenna, solves for the currents and prints the calculation log.\n"
    "  --freq MHZ        calculation frequency (default: the file's)\n"
    "  --ground KIND     free, perfect or real ground (default: the file's)\n"
    "  --height M        antenna height over ground in metres\n"
    "  --material NAME   wire material: ideal, cu, cu-tube, al, al-tube, fe, fe-tube (or 0..6)\n"
    "  --pmax N          pulse limit, 1..8192 (default 1280)\n"
    "Exit code: 0 success, 1 the segmentation or the solution failed, 2 bad arguments\n"
    "or an unreadable file.\n";

bool ParseDouble(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

int GroundKindOf(const std::string& name) {
    if (name == "free") return 0;
    if (name == "perfect") return 1;
    if (name == "real") return 2;
    return -1;
}

int MaterialOf(const std::string& name) {
    static const char* const names[7] = {"ideal", "cu", "cu-tube", "al", "al-tube", "fe", "fe-tube"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return i;
    int index;
    if (ParseInt(name, index) && index >= 0 && index <= 6) return index;
    return -1;
}

// Reads the arguments into `o`; returns 0, or the exit code after printing why.
int ParseCalcOptions(int argc, char** argv, CalcOptions& o) {
    Args args(argc, argv, {"--freq", "--ground", "--height", "--material", "--pmax"});
    if (args.HelpAsked()) return PrintHelp(kUsage), -1;
    if (!args.BadOption().empty()) return UsageError("calc", "unknown option '" + args.BadOption() + "'", kUsage);
    if (args.files.size() != 1) return UsageError("calc", "expects one antenna file", kUsage);
    o.file = args.files[0];
    if (args.Has("--freq")) {
        double f;
        if (!ParseDouble(args.Value("--freq"), f) || !(f > 0))
            return UsageError("calc", "--freq needs a frequency above 0 in MHz", kUsage);
        o.frequency = f;
    }
    if (args.Has("--ground")) {
        o.groundKind = GroundKindOf(args.Value("--ground"));
        if (o.groundKind < 0) return UsageError("calc", "--ground is free, perfect or real", kUsage);
    }
    if (args.Has("--height")) {
        double h;
        if (!ParseDouble(args.Value("--height"), h)) return UsageError("calc", "--height needs a number in metres", kUsage);
        o.height = h;
    }
    if (args.Has("--material")) {
        o.material = MaterialOf(args.Value("--material"));
        if (o.material < 0)
            return UsageError("calc", "--material is ideal, cu, cu-tube, al, al-tube, fe or fe-tube", kUsage);
    }
    if (args.Has("--pmax")) {
        int n;
        if (!ParseInt(args.Value("--pmax"), n) || n < 1 || n > 8192)
            return UsageError("calc", "--pmax needs a whole number from 1 to 8192", kUsage);
        o.pulseLimit = n;
    }
    return 0;
}

void PrintLog(const CalcLog& log) {
    for (const std::string& line : log.lines) std::printf("%s\n", line.c_str());
}

}  // namespace

int CmdCalc(int argc, char** argv) {
    CalcOptions options;
    int code = ParseCalcOptions(argc, argv, options);
    if (code == -1) return 0;  // help printed
    if (code != 0) return code;

    ConsolePlatform platform;
    CalcRun run;
    std::string comment;
    if (!LoadAntennaFile(options.file, *run.description, run.ground, comment, platform)) return 2;
    ApplyCalcOptions(options, run);

    const CalcOutcome outcome = RunCalculation(run, platform);
    PrintLog(run.log);
    std::fflush(stdout);
    switch (outcome) {
        case CalcOutcome::Done:
            return 0;
        case CalcOutcome::SegmentationFailed:
            // Information boxes are already on stderr; log reasons are repeated there.
            if (!run.reasonShown) std::fprintf(stderr, "kavro-cli calc: segmentation failed: %s\n", run.reason.c_str());
            return 1;
        case CalcOutcome::SolutionFailed:
            std::fprintf(stderr, "kavro-cli calc: calculation failed: %s\n", run.reason.c_str());
            return 1;
    }
    return 1;
}

}  // namespace kavro::cli
