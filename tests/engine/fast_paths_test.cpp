// The fast matrix fill, the blocked factorisation and the parallel far field
// against the literal reference, and the same results for any thread count.

#include "engine_fixture.h"
#include "test_models.h"

#include "engine/dense_lu.h"
#include "engine/factor_kernels.h"
#include "model/antenna_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavro::test {
namespace {

// A vertical on perfect ground with its foot pulse, a load and a second wire
// joined at its top: ground contacts, junctions and images in one model.
Model GroundedWithLoad() {
    // The description is reset first, so every field not set below keeps its default value.
    Model m;
    m.name = "grounded";
    ResetDescription(*m.d, m.g);
    // Frequency and calculation frequency are both set; 299.8 MHz is the fixture's 1 m wavelength.
    m.d->frequency = m.d->calcFrequency = 299.8;
    auto wire = [&](double x1, double y1, double z1, double x2, double y2, double z2, int seg) {
        Wire& w = m.d->wires[m.d->wireCount++];
        w = Wire{};
        w.X1 = x1, w.Y1 = y1, w.Z1 = z1, w.X2 = x2, w.Y2 = y2, w.Z2 = z2, w.R = 0.002, w.Seg = seg;
    };
    // The first wire stands on z = 0 over perfect ground at height 0, which makes the ground
    // contact; the second starts at its top (0, 0, 0.25), which makes the junction; the third runs
    // 0.05 m above the ground.
    wire(0, 0, 0, 0, 0, 0.25, 9);
    wire(0, 0, 0.25, 0.2, 0.1, 0.3, 7);
    wire(0.3, -0.1, 0.05, 0.3, 0.2, 0.05, 12);
    Source& s = m.d->sources[m.d->sourceCount++];
    s.position = "1";
    s.voltage = 1;
    Load& l = m.d->loads[m.d->loadCount++];
    l = Load{};
    l.type = kLoadRX;
    // A load of 10 + j30 ohm at the centre of wire 2.
    l.position = "w2c";
    l.A[0] = 10;
    l.B[0] = 30;
    m.g.groundKind = 1;
    m.g.height = 0;
    return m;
}

// One complete, independent calculation of a model, so that a reference run and a fast run of the
// same model can be compared side by side.
struct Calc {
    std::unique_ptr<AntennaDescription> d;
    GroundSettings g;
    CalcLog log;
    Engine engine;
    CRes result;

    // The description is copied, so segmenting one Calc leaves the model and any other Calc of
    // that model untouched.
    Calc(const Model& m, int threads, bool reference) : d(std::make_unique<AntennaDescription>(*m.d)), g(m.g) {
        // The engine is sized for the largest pulse count before it segments or runs.
        engine.allocateEngine(kMaxPulseLimit);
        engine.setThreads(threads);
        engine.setReference(reference);
    }
    bool Segment() { return engine.segment(*d, g, log).ok(); }
    // The same order as the fixture's Run: segment, open a row, then the full run or the fast run.
    bool Run(bool fast = false) {
        if (!Segment()) return false;
        result.newRow(g);
        return fast ? engine.runFast(log, result) : engine.runFull(log, result);
    }
    std::complex<double> Zin() const {
        const EngineState& s = engine.state();
        const SourceEntry& src = s.sources[0];
        return std::complex<double>(src.Vr, src.Vi) /
               std::complex<double>(s.curRe[src.pulse], s.curIm[src.pulse]);
    }
    const MatrixTable& Re() const { return engine.state().matRe; }
    const MatrixTable& Im() const { return engine.state().matIm; }
};

// Three example files, the grounded model and three generated benchmark shapes of 250, which are
// also the sizes FastFill loops over.
std::vector<Model> FillModels() {
    return {Example("dipole.kva"),
            Example("yagi3_14150.kva"),
            Example("vertical_quarter.kva"),
            GroundedWithLoad(),
            Generated(bench::ModelKind::Line, 250),
            Generated(bench::ModelKind::Row, 250),
            Generated(bench::ModelKind::Zigzag, 250)};
}

TEST(FastFill, ReproducesTheLiteralFillBitForBit) {
    // With the library's sine and cosine the fast fill evaluates the same
    // integrals: every element, copy and skip must come out identical.
    for (const Model& m : FillModels()) {
        for (int threads : {1, 3}) {
            // The literal fill always runs on one thread; the fast fill runs on 1 and on 3
            // threads, and both must give the same bits.
            Calc literal(m, 1, true), fast(m, threads, false);
            // The temporary probe writes the flag into the engine itself, so the flag is still set
            // on fast.engine after the probe is gone.
            EngineProbe(fast.engine).setLibraryTrig(true);
            ASSERT_TRUE(literal.Segment() && fast.Segment()) << m.name;
            // Only fill runs here, with no factorisation or field, so the compared tables are the
            // raw matrix elements.
            ASSERT_TRUE(literal.engine.fill(literal.log)) << m.name << literal.engine.failure();
            ASSERT_TRUE(fast.engine.fill(fast.log)) << m.name << fast.engine.failure();
            EXPECT_TRUE(SameBits(literal.Re(), fast.Re()) && SameBits(literal.Im(), fast.Im()))
                << m.name << " threads " << threads;
        }
    }
}

// Each element may differ from the literal one by at most 1e-6 of the largest magnitude in its
// row; for a row whose largest element has magnitude 2.0, that is 2e-6.
TEST(FastFill, FastSineAndCosineStayWithinFloatRounding) {
    for (const Model& m : FillModels()) {
        Calc literal(m, 1, true), fast(m, 2, false);
        ASSERT_TRUE(literal.Segment() && fast.Segment()) << m.name;
        ASSERT_TRUE(literal.engine.fill(literal.log) && fast.engine.fill(fast.log)) << m.name;
        const int n = literal.engine.pulseTotal();
        for (int i = 0; i < n; ++i) {
            double rowMax = 0;
            for (int j = 0; j < n; ++j)
                rowMax = std::max(rowMax, std::hypot(double(literal.Re()[i * n + j]), double(literal.Im()[i * n + j])));
            for (int j = 0; j < n; ++j) {
                const size_t c = static_cast<size_t>(i) * n + j;
                const double d = std::hypot(double(literal.Re()[c]) - fast.Re()[c], double(literal.Im()[c]) - fast.Im()[c]);
                // The message gives the element with 1-based row and column numbers.
                ASSERT_LE(d, 1e-6 * rowMax) << m.name << " element " << i + 1 << "," << j + 1;
            }
        }
    }
}

// Input impedance within 1e-4 and the patterns within 0.01 dB of the literal
// fill and factorisation, on the examples and the benchmark models up to 500
// pulses.
TEST(FastPaths, AgreeWithTheReference) {
    std::vector<Model> models = {Example("dipole.kva"), Example("yagi3_14150.kva"), GroundedWithLoad()};
    for (bench::ModelKind kind : {bench::ModelKind::Line, bench::ModelKind::Row, bench::ModelKind::Zigzag})
        for (int n : {250, 500}) models.push_back(Generated(kind, n));
    for (const Model& m : models) {
        // Thread count 0 gives the engine the hardware thread count, as EngineThreads checks.
        Calc reference(m, 1, true), fast(m, 0, false);
        ASSERT_TRUE(reference.Run()) << m.name << reference.engine.failure();
        ASSERT_TRUE(fast.Run()) << m.name << fast.engine.failure();
        const std::complex<double> zr = reference.Zin(), zf = fast.Zin();
        // The bound scales with the impedance; for |zr| = 73 ohm the fast result may be off by
        // 0.0073 ohm.
        EXPECT_LE(std::abs(zf - zr), 1e-4 * std::abs(zr)) << m.name << " " << zr << " " << zf;
        const CRes& a = reference.result;
        const CRes& b = fast.result;
        // Within 0.01 dB down to 40 dB below the maximum; deeper nulls (down to
        // the -300 dBi of a field that cancels to rounding noise at the horizon
        // over real ground) only have to stay that deep.
        const double floor = reference.result.newest().gain - 40;
        auto same = [&](float x, float y, const char* cut, int p, size_t i) {
            // Only a pair in which both values lie below the floor is skipped; one value above it
            // is enough to compare the pair within 0.01 dB.
            if (x < floor && y < floor) return;
            EXPECT_NEAR(x, y, 0.01) << m.name << " " << cut << " " << p << " " << i;
        };
        // All three arrays of each cut are compared; index 2 holds the total gain that the
        // far-field tests check.
        for (int p = 0; p < 3; ++p) {
            for (size_t i = 0; i < a.vert[p].size(); ++i) same(a.vert[p][i], b.vert[p][i], "vertical", p, i);
            for (size_t i = 0; i < a.horiz[p].size(); ++i) same(a.horiz[p][i], b.horiz[p][i], "horizontal", p, i);
        }
        EXPECT_NEAR(reference.result.newest().gain, fast.result.newest().gain, 0.01) << m.name;
        EXPECT_NEAR(reference.result.newest().frontBack, fast.result.newest().frontBack, 0.01) << m.name;
    }
}

// With the fast paths, one thread and two or three threads must give the same bits in the matrix,
// the currents, both pattern cuts and the first result row.
TEST(FastPaths, SameResultsForAnyThreadCount) {
    for (const Model& m : {Generated(bench::ModelKind::Row, 250), Generated(bench::ModelKind::Zigzag, 500),
                           Generated(bench::ModelKind::Line, 250), GroundedWithLoad()}) {
        Calc one(m, 1, false);
        ASSERT_TRUE(one.Run()) << m.name;
        for (int threads : {2, 3}) {
            Calc many(m, threads, false);
            ASSERT_TRUE(many.Run()) << m.name;
            EXPECT_TRUE(SameBits(one.Re(), many.Re()) && SameBits(one.Im(), many.Im())) << m.name << " " << threads;
            EXPECT_TRUE(SameBits(one.engine.state().curRe, many.engine.state().curRe) &&
                        SameBits(one.engine.state().curIm, many.engine.state().curIm))
                << m.name << " " << threads;
            const CRes& a = one.result;
            const CRes& b = many.result;
            EXPECT_EQ(0, std::memcmp(&a.vert, &b.vert, sizeof a.vert)) << m.name << " " << threads;
            EXPECT_EQ(0, std::memcmp(&a.horiz, &b.horiz, sizeof a.horiz)) << m.name << " " << threads;
            // The whole first row is compared byte for byte, not field by field.
            EXPECT_EQ(0, std::memcmp(&a.rows[0], &b.rows[0], sizeof(ResultRow))) << m.name << " " << threads;
        }
    }
}

// --- the blocked factorisation on its own ---

struct Matrix {
    int n;
    std::vector<float> re, im;
    // The seed makes the matrix reproducible; both parts are uniform in [-0.5, 0.5], stored row by
    // row, and diagonal is added to the real part of the diagonal only.
    explicit Matrix(int size, unsigned seed = 7, double diagonal = 0) : n(size) {
        std::mt19937 gen(seed);
        re.resize(static_cast<size_t>(n) * n);
        im.resize(re.size());
        for (size_t i = 0; i < re.size(); ++i) {
            re[i] = static_cast<float>(static_cast<double>(gen()) / gen.max() - 0.5);
            im[i] = static_cast<float>(static_cast<double>(gen()) / gen.max() - 0.5);
        }
        for (int i = 0; i < n; ++i) re[static_cast<size_t>(i) * n + i] += static_cast<float>(diagonal);
    }
};

struct Factored {
    // 0 when factoring succeeded, else the 1-based step at which a zero pivot stopped it, as
    // PivotRuleAndZeroPivots expects.
    int step = 0;
    std::vector<float> re, im;
    // Pivots and the solution are 1-based, with n + 1 entries and entry 0 unused.
    std::vector<int> pivots;
    std::vector<double> xr, xi;  // solution for a fixed right-hand side
};

// threads 0: the literal FactorMatrix; else the blocked one with `kernels`,
// or the widest set the processor runs.
Factored Factor(const Matrix& a, int threads, const DenseKernels* kernels = nullptr) {
    Factored f;
    f.re = a.re;
    f.im = a.im;
    f.pivots.assign(static_cast<size_t>(a.n) + 1, 0);
    // Threads 0 selects the literal FactorMatrix, the reference that the blocked results are
    // measured against.
    if (threads == 0) {
        f.step = FactorMatrix(f.re.data(), f.im.data(), a.n, f.pivots.data());
    } else {
        WorkerPool pool(threads);
        f.step = kernels ? FactorMatrixBlocked(f.re.data(), f.im.data(), a.n, f.pivots.data(), pool, *kernels)
                         : FactorMatrixBlocked(f.re.data(), f.im.data(), a.n, f.pivots.data(), pool);
    }
    // The right-hand side is sin(i) + j cos(3i) for i = 1..n, the same for every factorisation of
    // a matrix, so the solutions can be compared.
    f.xr.assign(static_cast<size_t>(a.n) + 1, 0);
    f.xi.assign(static_cast<size_t>(a.n) + 1, 0);
    for (int i = 1; i <= a.n; ++i) {
        f.xr[i] = std::sin(i);
        f.xi[i] = std::cos(3.0 * i);
    }
    // Solving happens only after a successful factorisation; otherwise xr and xi still hold the
    // right-hand side.
    if (f.step == 0) SolveFactored(f.re.data(), f.im.data(), a.n, f.pivots.data(), f.xr.data(), f.xi.data());
    return f;
}

TEST(BlockedFactor, SolvesLikeTheLiteralFactorisation) {
    // Sizes around the leaf, panel and tile widths; a dominant diagonal keeps
    // the pivots and the solution well determined.
    for (int n : {1, 2, 3, 16, 17, 33, 127, 128, 129, 300, 517}) {
        // For n = 300 the diagonal gains 0.6 * sqrt(300), about 10.4, on top of entries within
        // ±0.5.
        const Matrix a(n, 11 + n, 0.6 * std::sqrt(n));
        const Factored literal = Factor(a, 0), blocked = Factor(a, 2);
        ASSERT_EQ(literal.step, 0) << n;
        ASSERT_EQ(blocked.step, 0) << n;
        EXPECT_EQ(literal.pivots, blocked.pivots) << n;
        double diff = 0, size = 0;
        for (int i = 1; i <= n; ++i) {
            diff = std::max(diff, std::hypot(literal.xr[i] - blocked.xr[i], literal.xi[i] - blocked.xi[i]));
            size = std::max(size, std::hypot(literal.xr[i], literal.xi[i]));
        }
        // The solutions may differ by at most 1e-5 of the largest solution magnitude.
        EXPECT_LE(diff, 1e-5 * size) << n;
    }
}

TEST(BlockedFactor, SameFactorsForAnyThreadCount) {
    for (int n : {130, 700}) {
        // No diagonal is added here: only the blocked factors on one thread and on more threads
        // are compared, not the literal ones.
        const Matrix a(n, 3);
        const Factored one = Factor(a, 1);
        for (int threads : {2, 3}) {
            const Factored many = Factor(a, threads);
            EXPECT_EQ(one.pivots, many.pivots) << n;
            EXPECT_TRUE(SameBits(one.re, many.re) && SameBits(one.im, many.im)) << n << " " << threads;
        }
    }
}

TEST(BlockedFactor, EveryKernelSetOfTheProcessorSolvesAndIgnoresTheThreadCount) {
    // The factorisation uses the widest set; the others must hold too, for
    // the processors that only run them.
    const std::vector<const DenseKernels*> sets = AvailableDenseKernels();
    ASSERT_FALSE(sets.empty());
    // The first set is the one used without an explicit kernel set, and the last is the plain set.
    EXPECT_EQ(&BestDenseKernels(), sets.front());
    EXPECT_STREQ(sets.back()->name, "plain");
    for (const DenseKernels* k : sets) {
        for (int n : {17, 129, 300}) {
            const Matrix a(n, 5 + n, 0.6 * std::sqrt(n));
            // Each set must give the literal pivots, and its one-thread and three-thread factors
            // must match bit for bit.
            const Factored literal = Factor(a, 0), one = Factor(a, 1, k), many = Factor(a, 3, k);
            ASSERT_EQ(one.step, 0) << k->name << " " << n;
            EXPECT_EQ(literal.pivots, one.pivots) << k->name << " " << n;
            EXPECT_TRUE(one.pivots == many.pivots && SameBits(one.re, many.re) && SameBits(one.im, many.im))
                << k->name << " " << n;
            double diff = 0, size = 0;
            for (int i = 1; i <= n; ++i) {
                diff = std::max(diff, std::hypot(literal.xr[i] - one.xr[i], literal.xi[i] - one.xi[i]));
                size = std::max(size, std::hypot(literal.xr[i], literal.xi[i]));
            }
            EXPECT_LE(diff, 1e-5 * size) << k->name << " " << n;
        }
    }
}

TEST(BlockedFactor, PivotRuleAndZeroPivots) {
    const struct {
        const char* what;
        int n;
        int zeroColumn;  // 1-based column made zero, 0 for none
        bool equalColumn;  // first column of equal magnitudes: the last row wins
        int step;          // expected zero-pivot step
    } cases[] = {
        {"ties go to the later row", 40, 0, true, 0},
        {"zero first column", 40, 1, false, 1},
        {"zero column inside a panel", 200, 150, false, 150},
        {"zero last column", 20, 20, false, 20},
    };
    for (const auto& c : cases) {
        // A diagonal of 2.0 keeps every column not zeroed well away from a zero pivot.
        Matrix a(c.n, 5, 2.0);
        if (c.equalColumn)
            for (int i = 0; i < c.n; ++i) {
                // With ±0.6 and ±0.8 every entry of the first column has magnitude sqrt(0.36 +
                // 0.64) = 1.0, a tie down the whole column, so the pivot must be row n.
                a.re[static_cast<size_t>(i) * c.n] = (i % 2) ? 0.6f : -0.6f;
                a.im[static_cast<size_t>(i) * c.n] = (i % 3) ? 0.8f : -0.8f;
            }
        if (c.zeroColumn)
            for (int i = 0; i < c.n; ++i) {
                // The 1-based column maps to index zeroColumn - 1 in each row; column 150 clears
                // index 149 and is expected to stop at step 150.
                a.re[static_cast<size_t>(i) * c.n + c.zeroColumn - 1] = 0;
                a.im[static_cast<size_t>(i) * c.n + c.zeroColumn - 1] = 0;
            }
        const Factored literal = Factor(a, 0), blocked = Factor(a, 3);
        EXPECT_EQ(literal.step, c.step) << c.what;
        EXPECT_EQ(blocked.step, c.step) << c.what;
        if (c.equalColumn) {
            EXPECT_EQ(literal.pivots[1], c.n) << c.what;
            EXPECT_EQ(blocked.pivots[1], c.n) << c.what;
        }
    }
}

TEST(EngineThreads, SettingAndDefault) {
    Engine engine;
    // By default an engine uses the hardware thread count and the fast paths, not the reference.
    EXPECT_EQ(engine.threads(), WorkerPool::hardwareThreads());
    engine.setThreads(3);
    EXPECT_EQ(engine.threads(), 3);
    engine.setThreads(0);
    EXPECT_EQ(engine.threads(), WorkerPool::hardwareThreads());
    EXPECT_FALSE(engine.reference());
}

TEST(WorkerPool, RunsEveryTaskOnceAndPassesExceptionsOn) {
    for (int threads : {1, 2, 4}) {
        WorkerPool pool(threads);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> hits(97, 0);
            // Each of the 97 tasks records its hit; the worker index must lie in [0, threads).
            pool.forEach(97, [&](int task, int worker) {
                // A failing ASSERT here only returns from the lambda, so the count check below
                // still runs.
                ASSERT_GE(worker, 0);
                ASSERT_LT(worker, threads);
                ++hits[static_cast<size_t>(task)];
            });
            // Exactly 97 entries equal to 1 means no task was skipped and none ran twice.
            EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 97) << threads;
        }
        // The exception thrown by task 6 must come out of forEach in the caller.
        EXPECT_THROW(pool.forEach(10,
                                  [](int task, int) {
                                      if (task == 6) throw std::runtime_error("task");
                                  }),
                     std::runtime_error);
        // After the exception the same pool must still run a further task.
        int after = 0;
        pool.forEach(1, [&](int, int) { ++after; });
        EXPECT_EQ(after, 1);
    }
}

}  // namespace
}  // namespace kavro::test
