/*
 * Connects the command-line options and the objects of one run to the engine. ApplyCalcOptions
 * copies overrides onto the loaded description and ground and configures the engine. PrepareRun
 * only segments the working copy and checks the below-ground rule, while RunCalculation runs
 * Calculate in full. Both build a CalculationParts from the run's members and map
 * CalculationStatus to CalcOutcome.
 */
#include "cli/calc_run.h"

#include "engine/calculation.h"
#include "model/file_io.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "results/sweep_table.h"

namespace kavro::cli {

// Only set fields override the file: optionals that hold a value, indices >= 0, and non-empty
// media. `o.media` comes from ParseMedia, which caps its size at kMaxMedia, and the loop indexes
// the ground arrays up to that size.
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
    // Presence is tested, not the value, so an explicit "--radials 0,1" still sets a count of 0.
    // The same holds for a height of 0.
    if (o.radialCount) run.ground.radialCount = *o.radialCount;
    if (o.radialRadius) run.ground.radialRadius = *o.radialRadius;
    run.fast = o.fast;
    run.fixFreeAngle = o.fixFreeAngle;
    run.belowGround = o.belowGround;
    // These engine settings have no "unset" value, so they are always applied, defaults included.
    run.engine.allocateEngine(o.pulseLimit);
    run.engine.setThreads(o.threads);
    run.engine.setReference(o.reference);
}

namespace {

CalculationParts PartsOf(CalcRun& run) {
    // Dereferences both unique_ptrs, so `description` and `result` must be non-null, as their
    // initialisers make them.
    return CalculationParts{*run.description, run.ground, run.workingCopy, run.engine, *run.result, run.log};
}

CalcOutcome OutcomeOf(const CalculationOutcome& o) {
    switch (o.status) {
        case CalculationStatus::Done: return CalcOutcome::Done;
        case CalculationStatus::SegmentationFailed: return CalcOutcome::SegmentationFailed;
        case CalculationStatus::BelowGroundStopped: return CalcOutcome::BelowGround;
        case CalculationStatus::SolutionFailed: return CalcOutcome::SolutionFailed;
    }
    // Any status outside the four cases above is reported as SolutionFailed.
    return CalcOutcome::SolutionFailed;
}

}  // namespace

// reasonShown can only be true when logging is on. If segmentation fails, the function returns
// before the below-ground check, so belowGroundReached keeps its previous value.
CalcOutcome PrepareRun(CalcRun& run, Platform& platform, bool logOn) {
    run.log.on = logOn;
    run.log.ClearLog();
    CalculationParts parts = PartsOf(run);
    const CalculationOutcome o = SegmentWorkingCopy(parts, platform);
    run.reason = o.reason;
    run.reasonShown = o.reasonShown && logOn;
    if (!o.ok()) return OutcomeOf(o);
    run.belowGroundReached = ReachesBelowGround(run.workingCopy, run.ground);
    // Under Compute the result is Done with belowGroundReached set, leaving the caller to report
    // it.
    if (run.belowGroundReached && run.belowGround == BelowGround::Stop) return CalcOutcome::BelowGround;
    return CalcOutcome::Done;
}

CalcOutcome RunCalculation(CalcRun& run, Platform& platform) {
    // Clears the log but leaves log.on as PrepareRun set it.
    run.log.ClearLog();
    CalculationRequest request;
    request.fast = run.fast;
    request.fixFreeAngle = run.fixFreeAngle;
    request.belowGround = run.belowGround;
    CalculationParts parts = PartsOf(run);
    const CalculationOutcome o = Calculate(parts, request, platform);
    run.belowGroundReached = o.belowGround;
    run.reason = o.reason;
    run.reasonShown = o.reasonShown;
    if (o.ok()) {
        // The stored name is cut by CutUtf8Chars with a limit of 128.
        run.result->antennaName = CutUtf8Chars(run.description->name, 128);
        // As after "Пуск": a pattern file saved from here opens with its sweep.
        InitSweep(*run.result);
    }
    return OutcomeOf(o);
}

bool CheckCanCreate(const std::string& path, Platform& platform) {
    if (path.empty() || CanCreateFile(path)) return true;
    platform.ShowError("'%s' не могу создать!", path.c_str());
    return false;
}

}  // namespace kavro::cli
