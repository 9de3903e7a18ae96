// calc: the full calculation of an antenna file: the calculation log, then a
// summary (or everything as JSON), and optionally the pattern file.

#include "cli/calc_options.h"
#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/result_output.h"

#include "model/antenna_file.h"
#include "model/platform.h"
#include "results/pattern_file.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kavro::cli {

namespace {

// Declared ahead so that kCalcCommand below can point its run member at it before the definition.
int RunCalc(const CommandLine& args);

}  // namespace

// The command table entry: name, help text and options, with RunCalc as the handler that receives
// the parsed command line.
const Command kCalcCommand = {
    .name = "calc",
    .operands = "FILE.kva [OPTIONS]",
    .summary = "full calculation: the log and a summary (or --json)",
    .description =
        "Segments the antenna, solves for the currents, computes the vertical and\n"
        "horizontal patterns and prints the calculation log and a summary: frequency,\n"
        "R, jX, SWR, Ga in dBi and dBd, F/B, elevation of the maximum and the\n"
        "horizontal cut with its Gv and Gh maxima.\n",
    .options = {CalcOptionGroup(),
                {"",
                 {
                     {"--fast", "", "2-degree patterns (as the optimiser's trials)"},
                     {"--reference", "",
                      "the literal matrix fill and factorisation on one thread,\n"
                      "the yardstick of the fast ones (slow for large models)"},
                     {"--no-fix-free-angle", "",
                      "in free space take the horizontal pattern at the\n"
                      "elevation of the maximum instead of 0 degrees"},
                     {"--json", "",
                      "print the log, the summary, the sources and the patterns as one\n"
                      "JSON object"},
                     {"--currents", "", "with --json, the current of every pulse as well"},
                     {"--timings", "",
                      "print the time of each phase (segmentation, fill,\n"
                      "factorisation, solve, currents, far field) on stderr"},
                     {"--save-pattern", "OUT.kvb", "save the antenna and its result as a pattern file"},
                 }}},
    .notes = "Ctrl-C stops the calculation and prints nothing.\n"
             "Exit code: 0 success, 1 the segmentation, the calculation or the save failed,\n"
             "2 bad arguments or an unreadable file, 130 stopped by Ctrl-C.\n",
    .run = RunCalc,
};

namespace {

void PrintLog(const CalcLog& log) {
    for (const std::string& line : log.lines) std::printf("%s\n", line.c_str());
}

// The phase table of --timings, on stderr (stdout stays the log or the JSON).
void PrintTimings(const Engine& engine, const PhaseTimes& t) {
    // The six phases in print order; the total below is their sum, not a separately measured wall
    // time.
    const std::pair<const char*, double> phases[] = {
        {"segmentation", t.segmentation}, {"fill", t.fill},         {"factorisation", t.factorisation},
        {"solve", t.solve},               {"currents", t.currents}, {"far field", t.farField},
    };
    // The thread count shows 1 in reference mode, whatever setThreads last held.
    std::fprintf(stderr, "Phase times (s), %d pulses, %d threads:\n", engine.pulseTotal(),
                 engine.reference() ? 1 : engine.threads());
    double total = 0;
    for (const auto& [name, seconds] : phases) {
        std::fprintf(stderr, "  %-14s %9.3f\n", name, seconds);
        total += seconds;
    }
    std::fprintf(stderr, "  %-14s %9.3f\n", "total", total);
}

// Every source of the solution: where it is, what it drives and what it sees.
void SourcesJson(Json& j, const Engine& engine) {
    j.Key("sources");
    j.BeginArray();
    for (const SourceResult& s : engine.sourceResults()) {
        j.BeginObject();
        j.Member("position", s.position);
        j.Member("pulse", s.pulse);
        j.Member("voltage_re_v", s.voltageRe);
        j.Member("voltage_im_v", s.voltageIm);
        j.Member("current_re_a", s.currentRe);
        j.Member("current_im_a", s.currentIm);
        j.Member("r_ohm", s.R);
        j.Member("jx_ohm", s.X);
        j.Member("swr", s.swr);
        j.EndObject();
    }
    j.EndArray();
}

// The current of every pulse, as the currents table gives it.
void CurrentsJson(Json& j, Engine& engine) {
    // A throwaway log, so the extra current pass adds no lines to run.log, which PrintJson writes
    // after this.
    CalcLog quiet;  // the solution is there already; nothing more goes to the log
    std::vector<CurrentRecord> records;
    engine.currentsOnly(quiet, records);
    j.Key("currents");
    j.BeginArray();
    for (size_t slot = 0; slot < records.size(); ++slot) {
        const CurrentRecord& r = records[slot];
        // Unused slots are skipped but still counted, so the pulse number is always the slot index
        // plus one: records[4] prints as pulse 5 even if an earlier slot was empty.
        if (!r.used) continue;
        j.BeginObject();
        j.Member("wire", r.wire);
        j.Member("pulse", static_cast<int>(slot + 1));
        j.Member("x_m", r.x);
        j.Member("y_m", r.y);
        j.Member("z_m", r.z);
        j.Member("re_a", r.re);
        j.Member("im_a", r.im);
        j.EndObject();
    }
    j.EndArray();
}

// On failure the object holds only file, ok, error and the log; on success the summary, sources
// and optional currents come before the log.
void PrintJson(CalcRun& run, const std::string& file, bool ok, const std::string& error, bool currents) {
    Json j;
    j.BeginObject();
    j.Member("file", file);
    j.Member("ok", ok);
    if (!ok) {
        j.Member("error", error);
    } else {
        j.Member("antenna_name", run.result->antennaName);
        j.Member("wavelength_m", run.engine.state().lambda);
        j.Member("pulses", run.engine.pulseTotal());
        SummaryJson(j, *run.result);
        SourcesJson(j, run.engine);
        if (currents) CurrentsJson(j, run.engine);
    }
    LogJson(j, run.log.lines);
    j.EndObject();
    std::printf("%s\n", j.Text().c_str());
}

int RunCalc(const CommandLine& args) {
    if (args.operands().size() != 1) return args.UsageError("expects one antenna file");
    CalcOptions options;
    options.file = args.operands()[0];
    // A non-zero code from the shared calc options ends the command with that code before any file
    // is read.
    if (int code = ReadCalcOptions(args, options)) return code;
    options.fast = args.Has("--fast");
    options.reference = args.Has("--reference");
    options.json = args.Has("--json");
    const bool currents = args.Has("--currents");
    // --currents only changes the JSON output, so alone it is rejected as a usage error.
    if (currents && !options.json) return args.UsageError("--currents goes with --json");
    options.fixFreeAngle = !args.Has("--no-fix-free-angle");
    options.savePattern = args.Value("--save-pattern");
    // The flag given with an empty value is an error; without the flag savePattern stays empty and
    // nothing is saved.
    if (args.Has("--save-pattern") && options.savePattern.empty())
        return args.UsageError("--save-pattern needs a file name");

    ConsolePlatform platform;
    CalcRun run;
    // An unreadable antenna file exits with 2, the code the notes give for unreadable files.
    if (!LoadAntennaFile(options.file, *run.description, run.ground, run.comment, platform)) return 2;
    ApplyCalcOptions(options, run);
    // The pattern target is checked before the calculation, so a file that cannot be created ends
    // with 1 without computing anything.
    if (!CheckCanCreate(options.savePattern, platform)) return 1;

    CalcOutcome outcome;
    {
        StopOnInterrupt interrupt;
        // The engine polls the interrupt's flag during the run; it is cleared again before the
        // block ends, so the engine keeps no pointer to a flag that no longer exists.
        run.engine.setStopFlag(interrupt.flag());
        outcome = RunCalculation(run, platform);
        run.engine.setStopFlag(nullptr);
        // A stopped run prints nothing of what it had done.
        if (interrupt.stopped()) return args.Error("stopped", kInterruptedExit);
    }
    // The run's own phases (the JSON currents below take another current pass).
    const PhaseTimes times = run.engine.phaseTimes();
    // Only Done counts as success; every other outcome still prints the log or the JSON with ok
    // false before the exit code is chosen.
    const bool ok = outcome == CalcOutcome::Done;
    // Reported only for a completed run that reached parts below ground.
    if (run.belowGroundReached && ok) SayBelowGroundComputed(args);
    if (options.json) {
        PrintJson(run, options.file, ok, ok ? std::string() : run.reason, currents);
    } else {
        PrintLog(run.log);
        if (ok) PrintSummary(*run.result);
    }
    // stdout is flushed first so the log or JSON comes out ahead of the stderr timing table when
    // both share a terminal.
    std::fflush(stdout);
    if (args.Has("--timings")) PrintTimings(run.engine, times);
    switch (outcome) {
        case CalcOutcome::Done:
            break;
        case CalcOutcome::SegmentationFailed:
            // Information boxes are already on stderr; log reasons are repeated there.
            if (!run.reasonShown) args.Error("segmentation failed: " + run.reason, 1);
            // When the reason was not already shown, it is printed here; either way the exit code
            // is 1.
            return 1;
        case CalcOutcome::BelowGround:
            return args.Error("part of the antenna lies below ground (--below-ground stop)", 1);
        case CalcOutcome::SolutionFailed:
            return args.Error("calculation failed: " + run.reason, 1);
    }
    // The pattern file is written only after a Done run; a failed save returns 1 even though the
    // output has already been printed.
    if (!options.savePattern.empty() &&
        !SavePatternFile(options.savePattern, *run.description, run.ground, run.comment, *run.result, platform))
        return 1;
    return 0;
}

}  // namespace

}  // namespace kavro::cli
