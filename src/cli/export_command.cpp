// export: the CSV tables of the currents, the near field and the far-field
// gains, as the desktop program's table commands write them.

#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/options.h"

#include "engine/table_export.h"
#include "model/antenna_file.h"
#include "model/platform.h"

#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {

const std::string kUsage = std::string(
    "usage: kavro-cli export currents|near|far FILE.kva OUT.csv [OPTIONS]\n"
    "Segments and solves the antenna and writes one CSV table (Windows-1251, CR LF):\n"
    "  currents   the current of every pulse: wire, pulse, position, real, imaginary,\n"
    "             magnitude and phase\n"
    "  near       the electric (or magnetic) field on a grid, scaled to a power\n"
    "  far        the gains over a grid of zenith and azimuth angles\n") +
    kCalcOptionsHelp +
    "near:\n"
    "  --magnetic          the magnetic field (A/m) instead of the electric field (V/m)\n"
    "  --power W           transmitter power (default 50)\n"
    "  --x START,STEP,N    grid along x in metres (default 0,3,5); likewise --y, --z\n"
    "far:\n"
    "  --zenith START,STEP,N   zenith angles in degrees (default 0,10,10)\n"
    "  --azimuth START,STEP,N  azimuths in degrees (default 0,10,36)\n"
    "A step of 0 (or a count of 0) gives a single value.\n"
    "Exit code: 0 success, 1 the calculation or the save failed, 2 bad arguments\n"
    "or an unreadable file.\n";

// START,STEP,COUNT with a whole count of 0 or more.
bool ParseAxis(const std::string& text, double& start, double& step, int& count) {
    std::vector<double> v;
    if (!ParseList(text, v, 3)) return false;
    if (v[2] < 0 || v[2] > 1e9 || v[2] != static_cast<double>(static_cast<long long>(v[2]))) return false;
    start = v[0];
    step = v[1];
    count = static_cast<int>(v[2]);
    return true;
}

}  // namespace

int CmdExport(int argc, char** argv) {
    std::vector<std::string> valued = kCalcValuedOptions;
    for (const char* o : {"--power", "--x", "--y", "--z", "--zenith", "--azimuth"}) valued.push_back(o);
    Args args(argc, argv, valued, {"--magnetic"});
    const char* usage = kUsage.c_str();
    if (args.HelpAsked()) return PrintHelp(usage);
    if (!args.BadOption().empty()) return UsageError("export", "unknown option '" + args.BadOption() + "'", usage);
    if (args.files.size() != 3) return UsageError("export", "expects a table kind, an antenna file and a CSV file", usage);
    const std::string kind = args.files[0];
    if (kind != "currents" && kind != "near" && kind != "far")
        return UsageError("export", "the table kind is currents, near or far", usage);
    CalcOptions options;
    options.file = args.files[1];
    const std::string out = args.files[2];
    if (int code = ReadCalcOptions(args, options, "export", usage)) return code;

    NearTableSettings near;
    near.fileName = out;
    near.kind = args.Has("--magnetic") ? 1 : 0;
    if (args.Has("--power") && (!ParseDouble(args.Value("--power"), near.power) || !(near.power >= 0)))
        return UsageError("export", "--power needs a power of 0 W or more", usage);
    const char* axes[3] = {"--x", "--y", "--z"};
    for (int c = 0; c < 3; ++c)
        if (args.Has(axes[c]) && !ParseAxis(args.Value(axes[c]), near.start[c], near.step[c], near.count[c]))
            return UsageError("export", std::string(axes[c]) + " needs START,STEP,COUNT", usage);
    FarTableSettings far;
    far.fileName = out;
    if (args.Has("--zenith") &&
        !ParseAxis(args.Value("--zenith"), far.zenithStart, far.zenithStep, far.zenithCount))
        return UsageError("export", "--zenith needs START,STEP,COUNT", usage);
    if (args.Has("--azimuth") &&
        !ParseAxis(args.Value("--azimuth"), far.azimuthStart, far.azimuthStep, far.azimuthCount))
        return UsageError("export", "--azimuth needs START,STEP,COUNT", usage);

    ConsolePlatform platform;
    CalcRun run;
    if (!LoadAntennaFile(options.file, *run.description, run.ground, run.comment, platform)) return 2;
    ApplyCalcOptions(options, run);
    // Exports write nothing to the calculation log.
    if (PrepareRun(run, platform, false) != CalcOutcome::Done) {
        if (!run.reasonShown) std::fprintf(stderr, "kavro-cli export: segmentation failed: %s\n", run.reason.c_str());
        return 1;
    }
    bool ok = false;
    if (kind == "currents")
        ok = ExportCurrentsTable(run.engine, out, platform);
    else if (kind == "near")
        ok = ExportNearFieldTable(run.engine, near, platform);
    else
        ok = ExportFarFieldTable(run.engine, far, platform);
    return ok ? 0 : 1;
}

}  // namespace kavro::cli
