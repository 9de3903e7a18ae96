// The engine's life and the order of its steps: construction and the pulse
// limit, the matrix storage, the threads, the break points of the last
// segmentation, and the solution as fill, loads, factorisation, substitution
// and source report. The steps themselves live in their own files.

#include "engine/engine.h"

#include "engine/dense_lu.h"
#include "engine/memory_limit.h"
#include "engine/phase_clock.h"

#include "model/context.h"
#include "model/message_format.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kavro {

namespace {

// Memory left to the rest of the run (patterns, results, the program itself)
// beyond the matrix and the fill's tables.
constexpr uint64_t kMemoryReserve = 32ull << 20;

}  // namespace

Engine::Engine() { allocateEngine(kDefaultPulseLimit); }

int Engine::allocateEngine(int maxPulses) {
    s_.maxPulses = std::clamp(maxPulses, 1, kMaxPulseLimit);
    // Tables follow the problem: drop whatever earlier runs held.
    ReleaseTable(s_.matRe);
    ReleaseTable(s_.matIm);
    ReleaseTable(s_.pivot);
    ReleaseTable(s_.curRe);
    ReleaseTable(s_.curIm);
    s_.solved = false;
    s_.segmented = false;  // the next run segments anew against the new limit
    return s_.maxPulses;
}

bool Engine::fail(CalcLog& log, const std::string& text) {
    failure_ = text;
    log.AppendLog("%s", text.c_str());
    return false;
}

Vec3 Engine::enginePoint(int p) const {
    if (p < 1 || p > s_.pointCount) return {0, 0, 0};
    return {s_.X[p], s_.Y[p], s_.Z[p]};
}

Vec3 Engine::breakPoint(int p) const {
    Vec3 v = enginePoint(p);
    if (p >= 1 && p <= s_.pointCount) v[2] -= s_.height;
    return v;
}

// ---------------------------------------------------------------------------
// Matrix storage

bool Engine::allocateMatrix(CalcLog& log, bool clear, size_t extraBytes, const std::function<void()>& alsoAllocate) {
    const int N = s_.N;
    const size_t cells = static_cast<size_t>(N) * static_cast<size_t>(N);
    auto refuse = [&] {
        ReleaseTable(s_.matRe);
        ReleaseTable(s_.matIm);
        return fail(log, FormatMessage("NOT ENOUGH MEMORY FOR THE MATRIX (%d PULSES)...", N));
    };
    // A larger matrix replaces the old one, which is given back first; a much
    // smaller problem than an earlier one gives the memory back too.
    const bool reuse = s_.matRe.capacity() >= cells && s_.matRe.capacity() <= 2 * cells + (1u << 16);
    if (!reuse) {
        ReleaseTable(s_.matRe);
        ReleaseTable(s_.matIm);
    }
    // A new matrix against what the system can still give: beyond it the
    // kernel would end the program halfway through the fill. A reused one
    // adds only small tables, and the optimiser's many trials do not read the
    // system's figures each time.
    if (!reuse) {
        const uint64_t request =
            2 * cells * sizeof(float) + extraBytes + (static_cast<size_t>(N) + 1) * sizeof(int);
        const uint64_t available = availableMemory_ ? availableMemory_() : AvailableMemory();
        if (available != kMemoryUnknown && (available < kMemoryReserve || request > available - kMemoryReserve))
            return refuse();
    }
    try {
        // New storage is left as it comes: the fast fill writes every element,
        // and only the literal fill, which adds into elements, asks for zeros.
        s_.matRe.resize(cells);
        s_.matIm.resize(cells);
        if (clear) {
            std::fill(s_.matRe.begin(), s_.matRe.end(), 0.0f);
            std::fill(s_.matIm.begin(), s_.matIm.end(), 0.0f);
        }
        s_.pivot.assign(static_cast<size_t>(N) + 1, 0);
        if (alsoAllocate) alsoAllocate();
    } catch (const std::bad_alloc&) {
        return refuse();
    }
    return true;
}

void Engine::noteNonFinite(int I, int J) {
    const size_t cell = static_cast<size_t>(I - 1) * static_cast<size_t>(s_.N) + static_cast<size_t>(J - 1);
    firstNonFinite_ = std::min(firstNonFinite_, cell);
}

size_t Engine::matrixBytes() const {
    return (s_.matRe.capacity() + s_.matIm.capacity()) * sizeof(float);
}

// ---------------------------------------------------------------------------
// The solution

bool Engine::solve(CalcLog& log, CRes* result) {
    failure_.clear();
    if (!s_.segmented) return fail(log, "NO SEGMENTED ANTENNA TO SOLVE....");
    if (!s_.solved && !(fillAndFactor(log) && substitute(log))) {
        s_.solved = false;
        return false;
    }
    if (!sourceReport(log, result)) {
        s_.solved = false;
        return false;
    }
    return true;
}

bool Engine::fill(CalcLog& log) {
    PhaseClock clock(times_.fill);
    s_.solved = false;
    firstNonFinite_ = SIZE_MAX;
    if (!(reference_ ? fillMatrix(log) : fillMatrixFast(log))) return false;
    addLoads(log);
    if (firstNonFinite_ != SIZE_MAX) {
        const size_t n = static_cast<size_t>(s_.N);
        const int row = static_cast<int>(firstNonFinite_ / n) + 1, col = static_cast<int>(firstNonFinite_ % n) + 1;
        return fail(log, FormatMessage("MATRIX ELEMENT IS NOT FINITE (ROW %d, COLUMN %d)...", row, col));
    }
    return true;
}

bool Engine::factor(CalcLog& log) {
    PhaseClock clock(times_.factorisation);
    s_.solved = false;
    const int step = reference_ ? FactorMatrix(s_.matRe.data(), s_.matIm.data(), s_.N, s_.pivot.data(), stop_)
                                : FactorMatrixBlocked(s_.matRe.data(), s_.matIm.data(), s_.N, s_.pivot.data(), pool(),
                                                      stop_);
    if (step == kFactorStopped) return fail(log, kStoppedLine);
    if (step != 0) return fail(log, FormatMessage("ZERO PIVOT IN MATRIX (ROW %d)...", step));
    return true;
}

bool Engine::fillAndFactor(CalcLog& log) {
    log.AppendLog("FILL MATRIX...");
    if (!fill(log)) return false;
    log.AppendLog("FACTOR MATRIX...");
    return factor(log);
}

// ---------------------------------------------------------------------------
// Threads

void Engine::setThreads(int threads) {
    threadSetting_ = std::max(0, threads);
    if (pool_ && pool_->threads() != this->threads()) pool_.reset();
}

int Engine::threads() const { return threadSetting_ > 0 ? threadSetting_ : WorkerPool::hardwareThreads(); }

void Engine::forEachTask(bool parallel, int count, const std::function<void(int, int)>& body) {
    if (parallel && threads() > 1) {
        pool().forEach(count, body);
    } else {
        for (int task = 0; task < count; ++task) body(task, 0);
    }
}

WorkerPool& Engine::pool() {
    if (!pool_ || pool_->threads() != threads()) pool_ = std::make_unique<WorkerPool>(threads());
    return *pool_;
}

}  // namespace kavro
