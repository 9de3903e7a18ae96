// Engine benchmarks: matrix fill, factorisation, solve, the full pattern run
// and the whole calculation, for the dipole and Yagi examples and the
// generated models (bench_models.h) at about 250, 500, 1000, 2000, 4000 and
// 8000 pulses (the largest pulse limit), each with the fast paths on every
// core, the fast paths on one thread and the literal reference; beyond 2000
// pulses only the fill, the factorisation and the whole calculation on every
// core, once. OpenBLAS's cgetrf on the same matrices is the yardstick of the
// factorisation. After the Google Benchmark output a summary table and the
// target ratios are printed.
//
// Environment: KAVRO_BENCH_REPS (repetitions, default 3; the median is used),
// KAVRO_BENCH_SIZES (e.g. "250 500", default "250 500 1000 2000 4000 8000"),
// KAVRO_BENCH_REFERENCE=0 skips the slow reference runs.

#include "bench_models.h"

#include "engine/engine.h"
#include "model/antenna_file.h"
#include "model/context.h"
#include "model/platform.h"
#include "results/cres.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" void cgetrf_(const int* m, const int* n, std::complex<float>* a, const int* lda, int* ipiv, int* info);
extern "C" void openblas_set_num_threads(int threads);

namespace kavro::bench {
namespace {

struct Model {
    std::string name;
    std::shared_ptr<AntennaDescription> d;
    GroundSettings g;
};

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::vector<int> Sizes() {
    std::vector<int> sizes;
    if (const char* v = std::getenv("KAVRO_BENCH_SIZES")) {
        std::istringstream in(v);
        for (int n; in >> n;) sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {250, 500, 1000, 2000, 4000, 8000};
    return sizes;
}

// Above this many pulses a model is only measured on every core, once.
constexpr int kLargeModel = 2000;

enum class Mode { Fast, FastOne, Reference };
const char* ModeName(Mode m) { return m == Mode::Fast ? "fast" : m == Mode::FastOne ? "fast1" : "reference"; }

// An engine with the model segmented, in the given mode.
struct Setup {
    Engine engine;
    CalcLog log;
    std::unique_ptr<AntennaDescription> copy;
    std::unique_ptr<CRes> result = std::make_unique<CRes>();
    const Model& model;

    Setup(const Model& m, Mode mode) : model(m) {
        log.on = false;
        engine.allocateEngine(kMaxPulseLimit);
        engine.setThreads(mode == Mode::FastOne || mode == Mode::Reference ? 1 : 0);
        engine.setReference(mode == Mode::Reference);
        segment();
    }
    void segment() {
        copy = std::make_unique<AntennaDescription>(*model.d);
        if (!engine.segment(*copy, model.g, log).ok()) {
            std::fprintf(stderr, "segmentation of %s failed\n", model.name.c_str());
            std::exit(1);
        }
    }
    void check(bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "%s of %s failed: %s\n", what, model.name.c_str(), engine.failure().c_str());
            std::exit(1);
        }
    }
    void solve() {
        check(engine.fill(log), "fill");
        check(engine.factor(log), "factorisation");
        check(engine.substitute(log), "solve");
        result->newRow(model.g);
        check(engine.solve(log, result.get()), "source report");
    }
};

void Count(benchmark::State& state, const Engine& engine) {
    state.counters["N"] = engine.pulseTotal();
    state.counters["threads"] = engine.reference() ? 1 : engine.threads();
}

void BenchFill(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    for (auto _ : state) s.check(s.engine.fill(s.log), "fill");
    Count(state, s.engine);
}

void BenchFactor(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    for (auto _ : state) {
        state.PauseTiming();
        s.check(s.engine.fill(s.log), "fill");
        state.ResumeTiming();
        s.check(s.engine.factor(s.log), "factorisation");
    }
    Count(state, s.engine);
}

void BenchSolve(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    s.solve();
    for (auto _ : state) s.check(s.engine.substitute(s.log), "solve");
    Count(state, s.engine);
}

void BenchPattern(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    s.solve();
    for (auto _ : state) s.check(s.engine.fullPatternRun(s.log, *s.result, true), "pattern run");
    Count(state, s.engine);
}

// As kavro-cli calc: segmentation, solution, currents, full patterns, summary.
void BenchWhole(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    for (auto _ : state) {
        s.segment();
        s.result->newRow(m.g);
        s.check(s.engine.runFull(s.log, *s.result, true), "calculation");
    }
    Count(state, s.engine);
}

// An optimiser trial: segmentation and the fast run with 2-degree patterns.
void BenchTrial(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    for (auto _ : state) {
        s.segment();
        s.check(s.engine.runFast(s.log, *s.result, true), "fast run");
    }
    state.SetItemsProcessed(state.iterations());
    Count(state, s.engine);
}

// OpenBLAS cgetrf on the model's filled matrix (taken as column-major, i.e.
// its transpose: the same work), with the thread count of the fast mode.
void BenchCgetrf(benchmark::State& state, const Model& m, Mode mode) {
    Setup s(m, mode);
    s.check(s.engine.fill(s.log), "fill");
    const int n = s.engine.pulseTotal();
    const EngineState& st = s.engine.state();
    std::vector<std::complex<float>> matrix(static_cast<size_t>(n) * n), work;
    for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = {st.matRe[i], st.matIm[i]};
    std::vector<int> ipiv(static_cast<size_t>(n));
    const int threads = mode == Mode::Fast ? s.engine.threads() : 1;
    openblas_set_num_threads(threads);
    for (auto _ : state) {
        state.PauseTiming();
        work = matrix;
        state.ResumeTiming();
        int info = 0;
        cgetrf_(&n, &n, work.data(), &n, ipiv.data(), &info);
        benchmark::DoNotOptimize(info);
    }
    // OpenBLAS's threads keep spinning for a while after a call; let them go
    // to sleep before the next benchmark runs beside them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.counters["N"] = n;
    state.counters["threads"] = threads;
}

std::vector<Model>& Models() {
    static std::vector<Model> models;
    return models;
}

void AddExample(const std::string& name, const std::string& file) {
    Model m;
    m.name = name;
    m.d = std::make_shared<AntennaDescription>();
    std::string comment;
    RecordingPlatform platform;
    if (!LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/" + file, *m.d, m.g, comment, platform)) {
        std::fprintf(stderr, "cannot read examples/%s\n", file.c_str());
        std::exit(1);
    }
    Models().push_back(std::move(m));
}

// --- the summary table ---

struct Result {
    double seconds = 0;  // median real time per iteration
    double items = 0;    // items per second
    double pulses = 0, threads = 0;
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median") continue;
            if (!aggregate && r.repetitions > 1) continue;  // the median stands for them
            Result res;
            res.seconds = r.GetAdjustedRealTime() / 1e3;  // reported in ms
            auto it = r.counters.find("items_per_second");
            if (it != r.counters.end()) res.items = it->second;
            if ((it = r.counters.find("N")) != r.counters.end()) res.pulses = it->second;
            if ((it = r.counters.find("threads")) != r.counters.end()) res.threads = it->second;
            results[r.run_name.function_name] = res;
        }
    }
    std::map<std::string, Result> results;
};

const Result* Find(const TableReporter& t, const std::string& key) {
    auto it = t.results.find(key);
    return it == t.results.end() ? nullptr : &it->second;
}

std::string Ms(const Result* r) {
    if (!r) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", r->seconds * 1e3);
    return buf;
}

void PrintTable(const TableReporter& t) {
    std::printf("\nKAVRO engine benchmark: median wall time per run in ms (%d hardware threads)\n",
                WorkerPool::hardwareThreads());
    std::printf("%-14s %6s  %-10s %12s %12s %10s %12s %12s\n", "model", "N", "mode", "fill", "factor", "solve",
                "pattern", "whole");
    for (const Model& m : Models()) {
        for (Mode mode : {Mode::Fast, Mode::FastOne, Mode::Reference}) {
            auto key = [&](const char* phase) { return m.name + "/" + phase + "/" + ModeName(mode); };
            const Result* whole = Find(t, key("whole"));
            const Result* fill = Find(t, key("fill"));
            if (!whole && !fill) continue;
            const Result* any = whole ? whole : fill;
            char mode_text[32];
            std::snprintf(mode_text, sizeof mode_text, "%s x%d", mode == Mode::Reference ? "ref" : "fast",
                          static_cast<int>(any->threads));
            std::printf("%-14s %6d  %-10s %12s %12s %10s %12s %12s\n", m.name.c_str(), static_cast<int>(any->pulses),
                        mode_text, Ms(fill).c_str(), Ms(Find(t, key("factor"))).c_str(),
                        Ms(Find(t, key("solve"))).c_str(), Ms(Find(t, key("pattern"))).c_str(), Ms(whole).c_str());
        }
    }

    std::printf("\nFactorisation against OpenBLAS cgetrf on the same matrix, same thread count\n");
    for (const Model& m : Models()) {
        for (Mode mode : {Mode::Fast, Mode::FastOne}) {
            const Result* ours = Find(t, m.name + "/factor/" + ModeName(mode));
            const Result* blas = Find(t, m.name + "/cgetrf/" + ModeName(mode));
            if (!ours || !blas) continue;
            std::printf("  %-14s N=%-5d threads=%d  ours %9.3f ms  cgetrf %9.3f ms  ratio %.2f\n", m.name.c_str(),
                        static_cast<int>(ours->pulses), static_cast<int>(ours->threads), ours->seconds * 1e3,
                        blas->seconds * 1e3, ours->seconds / blas->seconds);
        }
    }

    std::printf("\nTargets\n");
    auto ratio = [&](const std::string& a, const std::string& b) -> double {
        const Result* x = Find(t, a);
        const Result* y = Find(t, b);
        return x && y && y->seconds > 0 ? x->seconds / y->seconds : 0;
    };
    // The largest size with every mode, and the one below it.
    std::vector<int> sizes;
    for (int n : Sizes())
        if (n <= kLargeModel) sizes.push_back(n);
    if (sizes.empty()) sizes = Sizes();
    const int big = sizes.back(), mid = sizes.size() >= 3 ? sizes[sizes.size() - 2] : sizes.back();
    const std::string zbig = "zigzag-" + std::to_string(big), zmid = "zigzag-" + std::to_string(mid);
    std::printf("  factorisation %s: ours / cgetrf = %.2f (target <= 1.1)\n", zbig.c_str(),
                ratio(zbig + "/factor/fast", zbig + "/cgetrf/fast"));
    std::printf("  fill %s: fill / factorisation = %.2f (target <= 1)\n", zbig.c_str(),
                ratio(zbig + "/fill/fast", zbig + "/factor/fast"));
    std::printf("  whole calculation %s: reference / fast = %.1f (target >= 10)\n", zbig.c_str(),
                ratio(zbig + "/whole/reference", zbig + "/whole/fast"));
    std::printf("  fill %s: 1 thread / all threads = %.2f (target >= 1.7 on 2 threads)\n", zmid.c_str(),
                ratio(zmid + "/fill/fast1", zmid + "/fill/fast"));
    std::printf("  pattern run %s: 1 thread / all threads = %.2f (target >= 1.7 on 2 threads)\n", zmid.c_str(),
                ratio(zmid + "/pattern/fast1", zmid + "/pattern/fast"));
    for (const char* small : {"dipole", "yagi"})
        std::printf("  whole calculation %s: reference / fast = %.2f (target >= 1)\n", small,
                    ratio(std::string(small) + "/whole/reference", std::string(small) + "/whole/fast"));
    for (Mode mode : {Mode::Fast, Mode::FastOne, Mode::Reference})
        if (const Result* r = Find(t, std::string("yagi/trial/") + ModeName(mode)))
            std::printf("  Yagi fast-run trials per second (%s): %.0f\n", ModeName(mode), r->items);
}

}  // namespace
}  // namespace kavro::bench

int main(int argc, char** argv) {
    using namespace kavro::bench;
    benchmark::Initialize(&argc, argv);
    // OpenBLAS starts its threads with the program, and they spin a while
    // before they sleep: not beside the first benchmarks.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int reps = std::max(1, EnvInt("KAVRO_BENCH_REPS", 3));
    const bool withReference = EnvInt("KAVRO_BENCH_REFERENCE", 1) != 0;

    AddExample("dipole", "dipole.kva");
    AddExample("yagi", "yagi3_14150.kva");
    for (ModelKind kind : {ModelKind::Line, ModelKind::Row, ModelKind::Zigzag})
        for (int n : Sizes()) {
            Model m;
            m.d = std::make_shared<kavro::AntennaDescription>();
            m.name = MakeModel(kind, n, *m.d, m.g);
            Models().push_back(std::move(m));
        }

    using Fn = void (*)(benchmark::State&, const Model&, Mode);
    const std::pair<const char*, Fn> phases[] = {{"fill", BenchFill},       {"factor", BenchFactor},
                                                 {"solve", BenchSolve},     {"pattern", BenchPattern},
                                                 {"whole", BenchWhole},     {"cgetrf", BenchCgetrf},
                                                 {"trial", BenchTrial}};
    for (const Model& m : Models()) {
        const bool small = m.name == "dipole" || m.name == "yagi";
        const int size = small ? 0 : std::atoi(m.name.substr(m.name.find('-') + 1).c_str());
        for (Mode mode : {Mode::Fast, Mode::FastOne, Mode::Reference}) {
            if (mode == Mode::Reference && !withReference) continue;
            if (mode != Mode::Fast && size > kLargeModel) continue;
            for (const auto& [phase, fn] : phases) {
                const std::string p = phase;
                if (p == "cgetrf" && mode == Mode::Reference) continue;
                if (p == "trial" && !small) continue;
                if (size > kLargeModel && p != "fill" && p != "factor" && p != "cgetrf" && p != "whole") continue;
                // One thread against all: the fill and the patterns of every model, the
                // factorisation of the zigzag chain, the whole calculation of the
                // chain and of the straight wire.
                const bool zigzag = m.name.rfind("zigzag", 0) == 0, line = m.name.rfind("line", 0) == 0;
                if (mode == Mode::FastOne && !small && p != "fill" && p != "pattern" &&
                    !(zigzag && (p == "factor" || p == "cgetrf")) && !((zigzag || line) && p == "whole"))
                    continue;
                const std::string name = m.name + "/" + p + "/" + ModeName(mode);
                auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn = fn, &m, mode](benchmark::State& st) {
                    fn(st, m, mode);
                });
                b->Unit(benchmark::kMillisecond)->UseRealTime();
                const bool slow = (mode == Mode::Reference && size >= 1000) || size > kLargeModel;
                b->Repetitions(slow ? 1 : reps)->ReportAggregatesOnly(true);
                if (slow) {
                    b->Iterations(1);
                } else if (p == "factor" || p == "cgetrf") {
                    // Each iteration refills or copies the matrix untimed: a fixed count
                    // keeps the small models from running thousands of refills.
                    b->Iterations(small ? 50 : size <= 500 ? 5 : 2);
                }
            }
        }
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    benchmark::Shutdown();
    return 0;
}
