#pragma once
// The points of a sweep: each one is the ordinary calculation of the antenna
// at its own frequency (the calculation step of engine/calculation.h, with the
// log off), independent of the others. A batch of points is spread over
// worker threads, each thread with its own engine, description and result,
// and the results come back in the order of the frequencies asked for: the
// same numbers for any number of threads. A batch of one point keeps the
// engine's own threads.

#include "engine/calculation.h"
#include "model/antenna.h"
#include "results/cres.h"
#include "results/sweep_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavro {

class Engine;
class WorkerPool;

struct SweepSetup {
    GroundSettings ground;
    int pulseLimit = kDefaultPulseLimit;
    int threads = 0;  // 0: every core
    bool fixFreeAngle = true;
    // A sweep asks nothing: an antenna reaching below ground is calculated
    // unless told to stop.
    BelowGround belowGround = BelowGround::Compute;
    // Once set, no further point starts; the points under way finish.
    const std::atomic<bool>* stop = nullptr;
};

struct PointResult {
    double frequency = 0;  // MHz, as asked for
    bool started = false;  // false: left out after a stop request
    CalculationStatus status = CalculationStatus::Done;
    std::string reason;                 // why it failed
    std::vector<std::string> messages;  // boxes the segmentation would have shown
    bool belowGround = false;
    ResultRow row;   // the newest row of the point's result
    GridPoint grid;  // its values and patterns as a main point
    bool ok() const { return started && status == CalculationStatus::Done; }
    // R, X, gain and F/B as a computed point.
    ExtraPoint values() const;
};

// What calculates the points of a sweep: the point runner in the program,
// scripted values in tests.
class PointSource {
public:
    virtual ~PointSource() = default;
    // Results in the order of `mhz`.
    virtual std::vector<PointResult> Calculate(const std::vector<double>& mhz) = 0;
    // A stop was requested: no further batch should start.
    virtual bool StopRequested() const = 0;
};

class PointRunner : public PointSource {
public:
    PointRunner(const AntennaDescription& description, const SweepSetup& setup);
    ~PointRunner();
    PointRunner(const PointRunner&) = delete;
    PointRunner& operator=(const PointRunner&) = delete;

    // Calculates every frequency; results in the order of `mhz`. `progress`
    // (points done, points asked for) is called once per finished point, one
    // call at a time, from the threads doing the work.
    std::vector<PointResult> Run(const std::vector<double>& mhz,
                                 const std::function<void(int done, int total)>& progress = {});
    // Run with the progress callback of SetProgress.
    std::vector<PointResult> Calculate(const std::vector<double>& mhz) override { return Run(mhz, progress_); }
    bool StopRequested() const override;
    void SetProgress(std::function<void(int done, int total)> progress) { progress_ = std::move(progress); }
    const SweepSetup& setup() const { return setup_; }

private:
    struct Worker;
    void Compute(Worker& w, double mhz, PointResult& out);
    // `threads` cut to the points whose matrices fit in memory together.
    int ThreadsThatFit(int threads, const std::vector<double>& mhz);

    std::unique_ptr<AntennaDescription> description_;
    SweepSetup setup_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::unique_ptr<WorkerPool> pool_;
    std::function<void(int, int)> progress_;
};

// How many points may run side by side: each holds a matrix of `pulses`
// pulses (8 bytes a cell) and some working room, and together they must fit in
// what the system can still give (`available`, plus `held`, the matrices the
// runner's engines hold already and would reuse). At least one point runs; its
// engine refuses it with its own line when even that does not fit.
int PointsAtOnce(int threads, uint64_t pulses, uint64_t available, uint64_t held);

// The distinct messages of a batch, in the order they first appeared.
std::vector<std::string> DistinctMessages(const std::vector<PointResult>& results);

}  // namespace kavro
