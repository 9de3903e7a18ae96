#pragma once
// The optimiser's trials on an engine: each is one calculation (working copy,
// segmentation, the below-ground rule, the fast or full run) into the newest
// row of the result. The command line and the main window run their
// optimisations through it (the window on copies of its antenna, on a worker
// thread), so both compute the same trials in the same order.

#include "optimiser/cacal.h"

#include "engine/calculation.h"
#include "model/antenna.h"
#include "model/calc_log.h"

#include <atomic>
#include <functional>
#include <string>

namespace kavro {

class Engine;
class Platform;

class EngineTrialHost : public OptimiserHost {
public:
    EngineTrialHost(Engine& engine, AntennaDescription& d, GroundSettings& g, CRes& result, Platform& platform);

    bool Trial(bool fast) override;
    const CRes& Result() const override { return result_; }
    int PulseOf(const std::string& position) const override;
    bool StopRequested() override { return stop_ != nullptr && stop_->load(); }
    void Log(const std::string& line) override {
        if (onLog) onLog(line);
    }
    void ClearLog() override {
        if (onClearLog) onClearLog();
    }

    // The flag a stop request sets (Ctrl-C, the stop button); null: never.
    void SetStopFlag(const std::atomic<bool>* flag) { stop_ = flag; }

    std::function<void(const std::string&)> onLog;
    std::function<void()> onClearLog;
    bool fixFreeAngle = true;
    // Over a ground, an antenna reaching below it: ask (the window's rule) or decide.
    BelowGround belowGround = BelowGround::Ask;
    // With Ask: once the user answered No (calculate anyway), the later trials
    // of the run calculate without asking the same question again.
    bool askBelowGroundOnce = false;
    // Some trial's antenna reached below the ground.
    bool belowGroundReached = false;
    // Why the last trial failed.
    std::string failure;

private:
    Engine& engine_;
    AntennaDescription& d_;
    GroundSettings& g_;
    CRes& result_;
    Platform& platform_;
    WorkingCopy workingCopy_;
    CalcLog log_;  // the engine's lines stay off during trials
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace kavro
