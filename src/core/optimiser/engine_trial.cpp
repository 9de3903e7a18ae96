#include "optimiser/engine_trial.h"

#include "engine/engine.h"
#include "model/platform.h"

namespace kavro {

EngineTrialHost::EngineTrialHost(Engine& engine, AntennaDescription& d, GroundSettings& g, CRes& result,
                                 Platform& platform)
    : engine_(engine), d_(d), g_(g), result_(result), platform_(platform) {}

bool EngineTrialHost::Trial(bool fast) {
    failure.clear();
    log_.on = false;
    log_.ClearLog();
    const Segmenter segment = [&](AntennaDescription& copy) {
        const SegmentOutcome outcome = engine_.segment(copy, g_, log_);
        ShowSegmentBoxes(outcome, platform_);
        return outcome.ok();
    };
    d_.geometryDirty = 0;
    if (!workingCopy_.Prepare(d_, segment, &log_)) {
        failure = engine_.failure().empty() ? "the description was refused" : engine_.failure();
        return false;
    }
    const AntennaDescription* copy = workingCopy_.get();
    // Any answer but No stops the run, so that the user can raise the height first.
    if (g_.groundKind != 0 && copy && copy->lowestZ + g_.height < 0 &&
        platform_.AskYesNo("Часть антенны лежит ниже уровня земли! Увеличить высоту?")) {
        failure = "part of the antenna lies below ground";
        return false;
    }
    result_.newest().height = static_cast<float>(g_.height);
    const bool ok = fast ? engine_.runFast(log_, result_, fixFreeAngle) : engine_.runFull(log_, result_, fixFreeAngle);
    if (!ok) {
        // A run that ended with an error leaves no result to score.
        failure = engine_.failure();
        return false;
    }
    result_.valid = 1;
    return true;
}

int EngineTrialHost::PulseOf(const std::string& position) const {
    const AntennaDescription* copy = workingCopy_.get();
    if (!copy) return 0;
    const int pulse = ResolvePosition(*copy, position);
    return pulse >= 1 && pulse <= engine_.pulseTotal() ? pulse : 0;
}

}  // namespace kavro
