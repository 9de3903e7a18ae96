/*
 * Runs each optimiser trial as one engine calculation. PrepareCalculation builds the working copy
 * from the description and ground settings, then RunPreparedCalculation fills the newest row of
 * the shared result, with the engine log cleared first. The below-ground choice carries from one
 * trial to the next, and PulseOf reads positions from the working copy that the last preparation
 * left.
 */
#include "optimiser/engine_trial.h"

#include "engine/engine.h"
#include "model/platform.h"

namespace kavro {

EngineTrialHost::EngineTrialHost(Engine& engine, AntennaDescription& d, GroundSettings& g, CRes& result,
                                 Platform& platform)
    : engine_(engine), d_(d), g_(g), result_(result), platform_(platform) {}

bool EngineTrialHost::Trial(bool fast) {
    failure.clear();
    log_.ClearLog();
    CalculationRequest request;
    request.log = false;  // the engine's lines stay off during trials
    request.fast = fast;
    request.fixFreeAngle = fixFreeAngle;
    request.row = ResultRowMode::Newest;
    request.belowGround = belowGround;
    CalculationParts parts{d_, g_, workingCopy_, engine_, result_, log_};
    CalculationOutcome outcome = PrepareCalculation(parts, request, platform_);
    belowGroundReached = belowGroundReached || outcome.belowGround;
    // With askBelowGroundOnce, the first prepared trial that reaches below ground turns Ask into
    // Compute, so later trials are not asked again; belowGroundReached stays set once any trial
    // reaches below ground.
    if (outcome.ok() && outcome.belowGround && belowGround == BelowGround::Ask && askBelowGroundOnce)
        belowGround = BelowGround::Compute;
    if (outcome.ok()) outcome = RunPreparedCalculation(engine_, log_, result_, request);
    if (outcome.ok()) return true;
    // A run that ended with an error leaves no result to score.
    failure = outcome.reason.empty() ? "the description was refused" : outcome.reason;
    return false;
}

int EngineTrialHost::PulseOf(const std::string& position) const {
    const AntennaDescription* copy = workingCopy_.get();
    // Before any trial has been prepared there is no working copy, so no position resolves and the
    // result is 0.
    if (!copy) return 0;
    const int pulse = ResolvePosition(*copy, position);
    return pulse >= 1 && pulse <= engine_.pulseTotal() ? pulse : 0;
}

}  // namespace kavro
