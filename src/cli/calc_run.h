#pragma once
// The calculation behind `kavro-cli calc`: options, the objects of one run
// and the run itself. The far field, the summary and JSON output join here.

#include "engine/engine.h"
#include "model/antenna.h"
#include "model/context.h"
#include "results/cres.h"

#include <memory>
#include <optional>
#include <string>

namespace kavro {
class Platform;
}

namespace kavro::cli {

struct CalcOptions {
    std::string file;
    std::optional<double> frequency;  // MHz
    int groundKind = -1;              // -1: as in the file
    std::optional<double> height;     // m
    int material = -1;                // -1: as in the file
    int pulseLimit = kDefaultPulseLimit;
};

struct CalcRun {
    std::unique_ptr<AntennaDescription> description = std::make_unique<AntennaDescription>();
    GroundSettings ground;
    WorkingCopy workingCopy;
    Engine engine;
    CRes result;
    CalcLog log;
    std::string reason;        // why the run failed
    bool reasonShown = false;  // the reason already went out in an information box
};

enum class CalcOutcome { Done, SegmentationFailed, SolutionFailed };

// Applies the command-line overrides to the loaded antenna.
void ApplyCalcOptions(const CalcOptions& o, CalcRun& run);

// Prepares the working copy, segments it, solves and computes the currents
// into run.result, with the log switched on.
CalcOutcome RunCalculation(CalcRun& run, Platform& platform);

}  // namespace kavro::cli
