#include "sweep/sweep_points.h"

#include "engine/engine.h"
#include "engine/memory_limit.h"
#include "engine/worker_pool.h"
#include "model/calc_log.h"
#include "model/platform.h"

#include <algorithm>
#include <mutex>

namespace kavro {

ExtraPoint PointResult::values() const {
    ExtraPoint p = grid.point;
    p.frequency = frequency;
    p.state = kPointComputed;
    return p;
}

// What one thread calculates with: nothing of it is shared.
struct PointRunner::Worker {
    Engine engine;
    std::unique_ptr<AntennaDescription> description;
    WorkingCopy workingCopy;
};

PointRunner::PointRunner(const AntennaDescription& description, const SweepSetup& setup)
    : description_(std::make_unique<AntennaDescription>(description)), setup_(setup) {}

PointRunner::~PointRunner() = default;

bool PointRunner::StopRequested() const { return setup_.stop != nullptr && setup_.stop->load(); }

void PointRunner::Compute(Worker& w, double mhz, PointResult& out) {
    out.started = true;
    AntennaDescription& d = *w.description;
    d.calcFrequency = mhz;
    w.workingCopy.UseDescription(d);
    // A fresh result per point, as a single calculation starts with.
    auto result = std::make_unique<CRes>();
    CalcLog log;
    RecordingPlatform platform;
    CalculationParts parts{d, setup_.ground, w.workingCopy, w.engine, *result, log};
    CalculationRequest request;
    request.log = false;
    request.fixFreeAngle = setup_.fixFreeAngle;
    request.belowGround = setup_.belowGround;
    const CalculationOutcome o = kavro::Calculate(parts, request, platform);
    out.status = o.status;
    out.reason = o.reason;
    out.belowGround = o.belowGround;
    out.messages = platform.Texts();
    if (!o.ok()) return;
    out.row = result->newest();
    out.grid = GridPointOf(*result);
}

int PointsAtOnce(int threads, uint64_t pulses, uint64_t available, uint64_t held) {
    if (threads <= 1 || available == kMemoryUnknown) return std::max(threads, 1);
    const uint64_t perPoint = 8 * pulses * pulses + (16ull << 20);
    const uint64_t fit = (available + held) / perPoint;
    return static_cast<int>(std::clamp<uint64_t>(fit, 1, static_cast<uint64_t>(threads)));
}

int PointRunner::ThreadsThatFit(int threads, const std::vector<double>& mhz) {
    if (threads <= 1) return threads;
    uint64_t held = 0;
    for (const auto& worker : workers_) held += worker->engine.matrixBytes();
    const uint64_t available = AvailableMemory();
    // Matrices at the pulse limit all fit: nothing to find out.
    if (PointsAtOnce(threads, static_cast<uint64_t>(setup_.pulseLimit), available, held) == threads) return threads;
    // The highest frequency has the most segments where they follow the
    // wavelength; its segmentation gives the matrix size of the batch.
    Worker& w = *workers_[0];
    AntennaDescription& d = *w.description;
    d.calcFrequency = *std::max_element(mhz.begin(), mhz.end());
    w.workingCopy.UseDescription(d);
    auto result = std::make_unique<CRes>();
    CalcLog log;
    RecordingPlatform platform;
    CalculationParts parts{d, setup_.ground, w.workingCopy, w.engine, *result, log};
    if (!SegmentWorkingCopy(parts, platform).ok()) return threads;  // each point will say why itself
    return PointsAtOnce(threads, static_cast<uint64_t>(w.engine.state().N), available, held);
}

std::vector<PointResult> PointRunner::Run(const std::vector<double>& mhz,
                                          const std::function<void(int, int)>& progress) {
    const int n = static_cast<int>(mhz.size());
    std::vector<PointResult> out(mhz.size());
    for (int i = 0; i < n; ++i) out[i].frequency = mhz[i];
    if (n == 0) return out;

    const int cores = setup_.threads > 0 ? setup_.threads : WorkerPool::hardwareThreads();
    auto addWorkers = [&](int count) {
        while (static_cast<int>(workers_.size()) < count) {
            auto w = std::make_unique<Worker>();
            w->engine.allocateEngine(setup_.pulseLimit);
            w->description = std::make_unique<AntennaDescription>(*description_);
            workers_.push_back(std::move(w));
        }
    };
    addWorkers(1);
    const int threads = ThreadsThatFit(std::min(cores, n), mhz);
    // The cores a batch does not fill go to the engines themselves (one point
    // alone keeps all of them); the numbers are the same either way.
    const int engineThreads = std::max(1, cores / threads);
    addWorkers(threads);
    // Engines beyond the batch give their matrices back (they were counted as
    // memory to reuse).
    if (static_cast<int>(workers_.size()) > threads) workers_.resize(threads);
    for (int i = 0; i < threads; ++i) workers_[i]->engine.setThreads(engineThreads);
    if (!pool_ || pool_->threads() != threads) pool_ = std::make_unique<WorkerPool>(threads);

    std::mutex progressMutex;
    int done = 0;
    pool_->forEach(n, [&](int task, int worker) {
        if (StopRequested()) return;
        Compute(*workers_[worker], mhz[task], out[task]);
        if (progress) {
            std::lock_guard<std::mutex> lock(progressMutex);
            progress(++done, n);
        }
    });
    return out;
}

std::vector<std::string> DistinctMessages(const std::vector<PointResult>& results) {
    std::vector<std::string> texts;
    for (const PointResult& r : results)
        for (const std::string& m : r.messages)
            if (std::find(texts.begin(), texts.end(), m) == texts.end()) texts.push_back(m);
    return texts;
}

}  // namespace kavro
