#include "cli/calc_run.h"

#include "model/platform.h"

namespace kavro::cli {

void ApplyCalcOptions(const CalcOptions& o, CalcRun& run) {
    if (o.frequency) run.description->calcFrequency = *o.frequency;
    if (o.groundKind >= 0) run.ground.groundKind = o.groundKind;
    if (o.height) run.ground.height = *o.height;
    if (o.material >= 0) run.ground.material = o.material;
    run.engine.allocateEngine(o.pulseLimit);
}

CalcOutcome RunCalculation(CalcRun& run, Platform& platform) {
    run.log.on = true;
    run.log.ClearLog();
    bool infoShown = false;
    const Segmenter segmenter = [&](AntennaDescription& copy) {
        bool ok = run.engine.segment(copy, run.ground, run.log, platform);
        // A failure without a log line was reported in an information box.
        if (!ok) infoShown = run.log.lines.empty() || run.log.lines.back() != run.engine.failure();
        return ok;
    };
    if (!run.workingCopy.Prepare(*run.description, segmenter, &run.log)) {
        run.reason = run.engine.failure();
        if (run.reason.empty() && !run.log.lines.empty()) run.reason = run.log.lines.back();
        run.reasonShown = infoShown;
        return CalcOutcome::SegmentationFailed;
    }
    run.result.newRow(run.ground);
    ResultRow& row = run.result.newest();
    row.groundKind = run.ground.groundKind;
    row.height = static_cast<float>(run.ground.height);
    if (!run.engine.computeCurrents(run.log, run.result)) {
        run.reason = run.engine.failure();
        return CalcOutcome::SolutionFailed;
    }
    run.result.valid = 1;
    return CalcOutcome::Done;
}

}  // namespace kavro::cli
