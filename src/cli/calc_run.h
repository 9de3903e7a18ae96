#pragma once
// The calculation behind `kavro-cli calc` and the table exports: options, the
// objects of one run and the run itself.

#include "engine/engine.h"
#include "model/antenna.h"
#include "engine/calculation.h"
#include "model/context.h"
#include "results/cres.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro {
class Platform;
}

namespace kavro::cli {

// One medium of --media; unset boundary and height stay kEmpty.
struct MediumOption {
    double permittivity = 5.0;
    double conductivity = 0.001;  // S/m
    double boundary = kEmpty;     // m
    double height = kEmpty;       // m
};

struct CalcOptions {
    std::string file;
    std::optional<double> frequency;  // MHz
    int groundKind = -1;              // -1: as in the file
    std::optional<double> height;     // m
    int material = -1;                // -1: as in the file
    int pulseLimit = kDefaultPulseLimit;
    std::vector<MediumOption> media;  // empty: the program's start values
    int zoneType = -1;                // -1: start value (stepped)
    std::optional<int> radialCount;
    std::optional<double> radialRadius;
    int threads = 0;                  // 0: every core
    bool reference = false;           // the literal fill and factorisation
    bool fast = false;
    bool json = false;
    bool fixFreeAngle = true;
    BelowGround belowGround = BelowGround::Compute;
    std::string savePattern;  // empty: no pattern file
};

struct CalcRun {
    std::unique_ptr<AntennaDescription> description = std::make_unique<AntennaDescription>();
    GroundSettings ground;
    std::string comment;
    WorkingCopy workingCopy;
    Engine engine;
    std::unique_ptr<CRes> result = std::make_unique<CRes>();
    ProgramContext context;
    CalcLog& log = context.log;
    bool fixFreeAngle = true;
    bool fast = false;
    // A command line cannot ask: an antenna reaching below ground is computed
    // unless told otherwise, and the command says so.
    BelowGround belowGround = BelowGround::Compute;
    bool belowGroundReached = false;
    std::string reason;        // why the run failed
    bool reasonShown = false;  // the reason already went out in an information box
};

enum class CalcOutcome { Done, SegmentationFailed, BelowGround, SolutionFailed };

// Applies the command-line overrides to the loaded antenna.
void ApplyCalcOptions(const CalcOptions& o, CalcRun& run);

// Prepares the working copy and segments it (log on when `logOn`), then applies
// the below-ground rule.
CalcOutcome PrepareRun(CalcRun& run, Platform& platform, bool logOn);

// The calculation of the Start command: prepares and segments, settles the
// below-ground rule, adds a result row, runs the full (or fast) calculation
// and appends the elapsed time to the log.
CalcOutcome RunCalculation(CalcRun& run, Platform& platform);

// Before a long run: a file the run will write must be creatable ("'%s' не
// могу создать!" otherwise), so that the work is not lost at the end. An
// empty path is not asked for and passes.
bool CheckCanCreate(const std::string& path, Platform& platform);

}  // namespace kavro::cli
