// export: the CSV tables of the currents, the near field and the far-field
// gains, as the desktop program's table commands write them.

#include "cli/calc_options.h"
#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"

#include "engine/table_export.h"
#include "model/antenna_file.h"
#include "model/message_format.h"
#include "model/platform.h"

#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {

// Declared ahead so that kExportCommand can name it.
int RunExport(const CommandLine& args);

}  // namespace

const Command kExportCommand = {
    .name = "export",
    .operands = "currents|near|far FILE.kva OUT.csv [OPTIONS]",
    .summary = "write the currents, near-field or angle/gain table",
    .description =
        "Segments and solves the antenna and writes one CSV table (Windows-1251, CR LF):\n"
        "  currents   the current of every pulse: wire, pulse, position, real, imaginary,\n"
        "             magnitude and phase\n"
        "  near       the electric (or magnetic) field on a grid, scaled to a power\n"
        "  far        the gains over a grid of zenith and azimuth angles\n",
    .options = {CalcOptionGroup(),
                {"near:",
                 {
                     {"--magnetic", "", "the magnetic field (A/m) instead of the electric field (V/m)"},
                     {"--power", "W", "transmitter power (default 50)"},
                     {"--x", "START,STEP,N", "grid along x in metres (default 0,3,5)"},
                     {"--y", "START,STEP,N", "grid along y in metres (default 0,3,5)"},
                     {"--z", "START,STEP,N", "grid along z in metres (default 0,3,5)"},
                 }},
                {"far:",
                 {
                     {"--zenith", "START,STEP,N", "zenith angles in degrees (default 0,10,10)"},
                     {"--azimuth", "START,STEP,N", "azimuths in degrees (default 0,10,36)"},
                 }}},
    .notes = "A step of 0 (or a count of 0) gives a single value; a grid has at most 10000000 points.\n"
             "Ctrl-C stops the computation and writes nothing.\n"
             "Exit code: 0 success, 1 the calculation or the save failed, 2 bad arguments\n"
             "or an unreadable file, 130 stopped by Ctrl-C.\n",
    .run = RunExport,
};

namespace {

// START,STEP,COUNT with a whole count of 0 or more.
bool ParseAxis(const std::string& text, double& start, double& step, int& count) {
    // Parses START,STEP,COUNT, where the count is a whole number from 0 to 1e9. "0,3,5" gives
    // start 0, step 3 and five values, while a count of 2.5 or -1 is refused.
    std::vector<double> v;
    if (!ParseList(text, v, 3)) return false;
    // The round trip through long long refuses fractions, and the 1e9 cap keeps the count within
    // int for the cast below.
    if (v[2] < 0 || v[2] > 1e9 || v[2] != static_cast<double>(static_cast<long long>(v[2]))) return false;
    start = v[0];
    step = v[1];
    count = static_cast<int>(v[2]);
    return true;
}

// Checks every argument before the antenna is loaded, then segments and solves it and writes one
// table.
int RunExport(const CommandLine& args) {
    const std::vector<std::string>& operands = args.operands();
    if (operands.size() != 3) return args.UsageError("expects a table kind, an antenna file and a CSV file");
    const std::string kind = operands[0];
    if (kind != "currents" && kind != "near" && kind != "far")
        return args.UsageError("the table kind is currents, near or far");
    CalcOptions options;
    options.file = operands[1];
    const std::string out = operands[2];
    // ReadCalcOptions returns 0 when the shared calculation options were read, and otherwise the
    // exit code to return.
    if (int code = ReadCalcOptions(args, options)) return code;

    NearTableSettings near;
    near.fileName = out;
    // near.kind is 1 for the magnetic field and 0 for the electric one.
    near.kind = args.Has("--magnetic") ? 1 : 0;
    // !(power >= 0) refuses negatives and NaN; 0 W is accepted.
    if (args.Has("--power") && (!ParseDouble(args.Value("--power"), near.power) || !(near.power >= 0)))
        return args.UsageError("--power needs a power of 0 W or more");
    // The near and far grids are read whatever the kind, so a bad --x is refused even for a
    // currents table.
    const char* axes[3] = {"--x", "--y", "--z"};
    for (int c = 0; c < 3; ++c)
        if (args.Has(axes[c]) && !ParseAxis(args.Value(axes[c]), near.start[c], near.step[c], near.count[c]))
            return args.UsageError(std::string(axes[c]) + " needs START,STEP,COUNT");
    FarTableSettings far;
    far.fileName = out;
    if (args.Has("--zenith") &&
        !ParseAxis(args.Value("--zenith"), far.zenithStart, far.zenithStep, far.zenithCount))
        return args.UsageError("--zenith needs START,STEP,COUNT");
    if (args.Has("--azimuth") &&
        !ParseAxis(args.Value("--azimuth"), far.azimuthStart, far.azimuthStep, far.azimuthCount))
        return args.UsageError("--azimuth needs START,STEP,COUNT");
    // The grid size is checked before the file is loaded or segmented, so an oversized grid costs
    // no computation. A currents table has no grid and counts 0 points.
    const double points = kind == "near" ? GridPoints(near) : kind == "far" ? GridPoints(far) : 0;
    if (points > kMaxGridPoints)
        return args.Error(FormatMessage("the grid has %.0f points; at most 10000000", points), 2);

    ConsolePlatform platform;
    CalcRun run;
    // A file that cannot be read exits 2, the same code as bad arguments.
    if (!LoadAntennaFile(options.file, *run.description, run.ground, run.comment, platform)) return 2;
    ApplyCalcOptions(options, run);
    // Exports write nothing to the calculation log.
    switch (PrepareRun(run, platform, false)) {
        case CalcOutcome::Done:
            break;
        case CalcOutcome::BelowGround:
            return args.Error("part of the antenna lies below ground (--below-ground stop)", 1);
        // Any other outcome is a segmentation failure; its reason is printed unless PrepareRun has
        // already shown it.
        default:
            if (!run.reasonShown) args.Error("segmentation failed: " + run.reason, 1);
            return 1;
    }
    if (run.belowGroundReached) SayBelowGroundComputed(args);
    // Ctrl-C stops the computation; the table is written only when it is complete.
    StopOnInterrupt interrupt;
    // The engine reads the Ctrl-C flag throughout the export below.
    run.engine.setStopFlag(interrupt.flag());
    bool ok = false;
    if (kind == "currents")
        ok = ExportCurrentsTable(run.engine, out, platform);
    else if (kind == "near")
        ok = ExportNearFieldTable(run.engine, near, platform);
    else
        ok = ExportFarFieldTable(run.engine, far, platform);
    // Cleared before interrupt is destroyed, so the engine does not keep the flag after SIGINT
    // returns to its default.
    run.engine.setStopFlag(nullptr);
    // A stop is tested before ok, so an interrupted export exits 130 whatever ok holds.
    if (interrupt.stopped()) return args.Error("stopped; nothing written", kInterruptedExit);
    return ok ? 0 : 1;
}

}  // namespace

}  // namespace kavro::cli
