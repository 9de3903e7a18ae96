/*
 * Runs one calculation in two halves. PrepareCalculation segments the working copy, answers the
 * below-ground question and sets up the result row. RunPreparedCalculation then runs and times the
 * engine, and its success alone marks the result valid. Calculate chains the two halves and stops
 * at the first failed outcome. Both halves share the parts bundle: description, ground, working
 * copy, engine, result and log.
 */
#include "engine/calculation.h"

#include "engine/engine.h"
#include "model/antenna.h"
#include "model/calc_log.h"
#include "model/platform.h"
#include "results/cres.h"

#include <chrono>

namespace kavro {

bool ReachesBelowGround(const WorkingCopy& copy, const GroundSettings& g) {
    const AntennaDescription* d = copy.get();
    // Ground kind 0 skips the check, and a missing copy never counts as below. For example, a
    // lowestZ of -0.5 at height 0.3 gives -0.2, which is below ground.
    return g.groundKind != 0 && d != nullptr && d->lowestZ + g.height < 0;
}

CalculationOutcome SegmentWorkingCopy(CalculationParts& parts, Platform& platform) {
    CalculationOutcome outcome;
    CalcLog& log = parts.log;
    bool infoShown = false, segmentRan = false;
    // The segmenter records whether it ran and whether an info box was shown, so the failure
    // branch below can pick its reason.
    const Segmenter segment = [&](AntennaDescription& copy) {
        segmentRan = true;
        const SegmentOutcome segmented = parts.engine.segment(copy, parts.ground, log);
        ShowSegmentBoxes(segmented, platform);
        infoShown = segmented.kind == SegmentOutcome::Kind::InfoBox;
        return segmented.ok();
    };
    // The stack's line is the reason whether or not the log is on (the
    // engine's last failure would belong to an earlier run).
    CalcLog stackLog;
    stackLog.on = true;
    if (!parts.workingCopy.Prepare(parts.description, segment, &stackLog)) {
        outcome.status = CalculationStatus::SegmentationFailed;
        // When segmentation ran, the engine's failure is the reason, or else the log's last line.
        if (segmentRan) {
            outcome.reason = parts.engine.failure();
            if (outcome.reason.empty() && !log.lines.empty()) outcome.reason = log.lines.back();
        } else if (!stackLog.lines.empty()) {
            // When Prepare failed before segmenting, its own line is copied into the user's log.
            outcome.reason = stackLog.lines.back();
            log.AppendLog("%s", outcome.reason.c_str());
        }
        outcome.reasonShown = infoShown;
        return outcome;
    }
    // Only a successful segmentation invalidates the result; a failed one leaves it as it was.
    parts.result.valid = 0;
    return outcome;
}

void StartResultRow(CRes& result, const GroundSettings& g) {
    result.newRow(g);
    ResultRow& row = result.newest();
    row.groundKind = g.groundKind;
    row.height = static_cast<float>(g.height);
    row.backSector = g.PackedBack();
}

CalculationOutcome PrepareCalculation(CalculationParts& parts, const CalculationRequest& request,
                                      Platform& platform) {
    parts.log.on = request.log;
    parts.description.geometryDirty = 0;
    CalculationOutcome outcome = SegmentWorkingCopy(parts, platform);
    if (!outcome.ok()) return outcome;

    if (ReachesBelowGround(parts.workingCopy, parts.ground)) {
        outcome.belowGround = true;
        // Under Ask, a Yes answer stops the calculation; the height is not changed here.
        const bool stop =
            request.belowGround == BelowGround::Stop ||
            (request.belowGround == BelowGround::Ask &&
             platform.AskYesNo("Часть антенны лежит ниже уровня земли! Увеличить высоту?"));
        if (stop) {
            outcome.status = CalculationStatus::BelowGroundStopped;
            outcome.reason = "part of the antenna lies below ground";
            return outcome;
        }
    }

    // The Newest mode keeps the row's stamps and refreshes only its height.
    if (request.row == ResultRowMode::New)
        StartResultRow(parts.result, parts.ground);
    else
        parts.result.newest().height = static_cast<float>(parts.ground.height);
    return outcome;
}

CalculationOutcome RunPreparedCalculation(Engine& engine, CalcLog& log, CRes& result,
                                          const CalculationRequest& request) {
    CalculationOutcome outcome;
    // The timing covers only the engine run, not the segmentation.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = request.fast ? engine.runFast(log, result, request.fixFreeAngle)
                                 : engine.runFull(log, result, request.fixFreeAngle);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A run that ended with a log line of its own holds no result to score, export or save.
    result.valid = ok ? 1 : 0;
    if (!ok) {
        outcome.status = CalculationStatus::SolutionFailed;
        outcome.reason = engine.failure();
    }
    return outcome;
}

void AppendRunTime(CalcLog& log, double seconds) { log.AppendLog("%.2lf(s)", seconds); }

CalculationOutcome Calculate(CalculationParts& parts, const CalculationRequest& request, Platform& platform) {
    CalculationOutcome prepared = PrepareCalculation(parts, request, platform);
    if (!prepared.ok()) return prepared;
    // The below-ground flag from the first half carries over. The run time line is appended even
    // after a failed run.
    CalculationOutcome run = RunPreparedCalculation(parts.engine, parts.log, parts.result, request);
    run.belowGround = prepared.belowGround;
    AppendRunTime(parts.log, run.seconds);
    return run;
}

}  // namespace kavro
