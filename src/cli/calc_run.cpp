#include "cli/calc_run.h"

#include "model/message_format.h"
#include "model/platform.h"

#include <chrono>

namespace kavro::cli {

void ApplyCalcOptions(const CalcOptions& o, CalcRun& run) {
    if (o.frequency) run.description->calcFrequency = *o.frequency;
    if (o.groundKind >= 0) run.ground.groundKind = o.groundKind;
    if (o.height) run.ground.height = *o.height;
    if (o.material >= 0) run.ground.material = o.material;
    if (!o.media.empty()) {
        GroundSettings& g = run.ground;
        g.mediaCount = static_cast<int32_t>(o.media.size());
        for (size_t i = 0; i < o.media.size(); ++i) {
            g.permittivity[i] = o.media[i].permittivity;
            g.conductivity[i] = o.media[i].conductivity;
            g.boundary[i] = o.media[i].boundary;
            g.surfaceHeight[i] = o.media[i].height;
        }
    }
    if (o.zoneType >= 0) run.ground.zoneType = o.zoneType;
    if (o.radialCount) run.ground.radialCount = *o.radialCount;
    if (o.radialRadius) run.ground.radialRadius = *o.radialRadius;
    run.fast = o.fast;
    run.fixFreeAngle = o.fixFreeAngle;
    run.engine.allocateEngine(o.pulseLimit);
    run.engine.setThreads(o.threads);
    run.engine.setReference(o.reference);
}

CalcOutcome PrepareRun(CalcRun& run, Platform& platform, bool logOn) {
    run.log.on = logOn;
    run.log.ClearLog();
    bool infoShown = false;
    const Segmenter segmenter = [&](AntennaDescription& copy) {
        bool ok = run.engine.segment(copy, run.ground, run.log, platform);
        // A failure that is not the last log line was reported in an information box.
        if (!ok) infoShown = run.log.lines.empty() || run.log.lines.back() != run.engine.failure();
        return ok;
    };
    if (!run.workingCopy.Prepare(*run.description, segmenter, &run.log)) {
        run.reason = run.engine.failure();
        if (run.reason.empty() && !run.log.lines.empty()) run.reason = run.log.lines.back();
        run.reasonShown = infoShown && logOn;
        return CalcOutcome::SegmentationFailed;
    }
    return CalcOutcome::Done;
}

CalcOutcome RunCalculation(CalcRun& run, Platform& platform) {
    const CalcOutcome prepared = PrepareRun(run, platform, true);
    if (prepared != CalcOutcome::Done) return prepared;
    CRes& result = *run.result;
    result.newRow(run.ground);
    ResultRow& row = result.newest();
    row.groundKind = run.ground.groundKind;
    row.height = static_cast<float>(run.ground.height);
    row.backSector = run.ground.PackedBack();

    const auto start = std::chrono::steady_clock::now();
    const bool ok = run.fast ? run.engine.runFast(run.log, result, run.fixFreeAngle)
                             : run.engine.runFull(run.log, result, run.fixFreeAngle);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.log.AppendLog("%.2f(s)", elapsed.count());
    if (!ok) {
        run.reason = run.engine.failure();
        return CalcOutcome::SolutionFailed;
    }
    result.antennaName = CutUtf8Chars(run.description->name, 128);
    result.valid = 1;
    return CalcOutcome::Done;
}

}  // namespace kavro::cli
