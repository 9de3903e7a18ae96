#pragma once
// One calculation of a description: build and segment the working copy, settle
// an antenna that reaches below ground, set up the result row, run the full or
// fast calculation and time it. The "Пуск" command, the optimiser's trials,
// the command line and the sweeps all go through here; what differs between
// them is said by the request.
//
// The step comes in two halves because the window asks its questions on its
// own thread and runs the engine on a worker: `PrepareCalculation` (working
// copy, below-ground answer, result row) and `RunPreparedCalculation` (the
// engine run on the engine, log and result it is given, touching nothing
// else). `Calculate` does both on the calling thread.

#include <string>

namespace kavro {

struct AntennaDescription;
struct GroundSettings;
struct CalcLog;
class WorkingCopy;
class Engine;
class CRes;
class Platform;

// What to do when, over a ground, part of the antenna lies below it.
enum class BelowGround {
    Ask,      // ask "Часть антенны лежит ниже уровня земли! Увеличить высоту?"; any answer but No stops
    Compute,  // compute anyway (the outcome says it happened)
    Stop,     // end the calculation
};

// Which result row the calculation writes.
enum class ResultRowMode {
    New,     // a new row, stamped with the ground kind, height and back sector
    Newest,  // the newest row again, with the current height (optimiser trials)
};

struct CalculationRequest {
    bool log = true;          // engine lines go to the log (the "Пуск" command); off for trials and sweeps
    bool fast = false;        // 2-degree patterns without far-field log lines
    bool fixFreeAngle = true; // the free-space elevation rule of the settings
    ResultRowMode row = ResultRowMode::New;
    BelowGround belowGround = BelowGround::Ask;
};

enum class CalculationStatus {
    Done,
    SegmentationFailed,  // the working copy could not be built or segmented
    BelowGroundStopped,  // the antenna reaches below ground and the request (or the user) stopped
    SolutionFailed,      // the engine ended the run with a log line
};

struct CalculationOutcome {
    CalculationStatus status = CalculationStatus::Done;
    std::string reason;           // why it failed (the engine's line), empty when done
    bool reasonShown = false;     // the reason already went to the user in a message box
    bool belowGround = false;     // part of the antenna lies below ground
    double seconds = 0;           // of the engine run
    bool ok() const { return status == CalculationStatus::Done; }
};

// Everything one calculation reads and writes.
struct CalculationParts {
    AntennaDescription& description;
    const GroundSettings& ground;
    WorkingCopy& workingCopy;
    Engine& engine;
    CRes& result;
    CalcLog& log;
};

// Builds the working copy and segments it into the engine, writing to the log
// as it is switched. A success clears the result's valid flag: the result no
// longer belongs to the geometry being calculated. The first step of every
// calculation; the window also runs it alone after an edit.
CalculationOutcome SegmentWorkingCopy(CalculationParts& parts, Platform& platform);

// Over a ground, whether the segmented working copy reaches below it.
bool ReachesBelowGround(const WorkingCopy& copy, const GroundSettings& g);

// Starts a new result row stamped with the ground kind, height and back sector.
void StartResultRow(CRes& result, const GroundSettings& g);

// The first half: clears `geometryDirty`, switches the log as requested,
// builds and segments the working copy, settles the below-ground question and
// sets up the result row. Status Done means the run may follow.
CalculationOutcome PrepareCalculation(CalculationParts& parts, const CalculationRequest& request,
                                      Platform& platform);

// The second half: the full or fast run into `result`; on success the result
// is valid. Touches only its arguments, so it may run on a worker thread.
CalculationOutcome RunPreparedCalculation(Engine& engine, CalcLog& log, CRes& result,
                                          const CalculationRequest& request);

// Appends the run time line ("0.42(s)") to the log.
void AppendRunTime(CalcLog& log, double seconds);

// Both halves on the calling thread; with the log on, the run time line follows.
CalculationOutcome Calculate(CalculationParts& parts, const CalculationRequest& request, Platform& platform);

}  // namespace kavro
