// Points of a sweep on the engine: the same numbers for any thread count and
// as a calculation of its own at that frequency, in the order asked for; a
// stop leaves the rest out; a point that cannot be segmented says why.

#include "sweep/sweep_points.h"

#include "engine/calculation.h"
#include "engine/engine.h"
#include "engine/memory_limit.h"
#include "model/antenna_file.h"
#include "model/calc_log.h"
#include "model/platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kavro {
namespace {

struct Example {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    explicit Example(const char* name) {
        RecordingPlatform p;
        EXPECT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/" + name, *d, g, comment, p));
    }
    SweepSetup Setup(int threads) const {
        SweepSetup s;
        s.ground = g;
        s.threads = threads;
        return s;
    }
};

bool SameRow(const ResultRow& a, const ResultRow& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SweepPoints, SameForAnyThreadCountAndAsASingleCalculation) {
    Example yagi("yagi3_14150.kva");
    const std::vector<double> mhz = {14.25, 14.0, 14.15, 14.1, 14.05};
    PointRunner one(*yagi.d, yagi.Setup(1));
    PointRunner two(*yagi.d, yagi.Setup(2));
    const std::vector<PointResult> a = one.Run(mhz);
    const std::vector<PointResult> b = two.Run(mhz);
    ASSERT_EQ(a.size(), mhz.size());
    for (size_t i = 0; i < mhz.size(); ++i) {
        ASSERT_TRUE(a[i].ok()) << a[i].reason;
        ASSERT_TRUE(b[i].ok()) << b[i].reason;
        EXPECT_EQ(a[i].frequency, mhz[i]);
        EXPECT_EQ(a[i].row.frequency, static_cast<float>(mhz[i]));
        EXPECT_TRUE(SameRow(a[i].row, b[i].row)) << mhz[i];
        EXPECT_EQ(a[i].grid, b[i].grid) << mhz[i];
    }
    // Each point is the calculation of the description at its frequency.
    auto d = std::make_unique<AntennaDescription>(*yagi.d);
    d->calcFrequency = 14.1;
    WorkingCopy copy;
    copy.UseDescription(*d);
    Engine engine;
    auto result = std::make_unique<CRes>();
    CalcLog log;
    RecordingPlatform p;
    CalculationParts parts{*d, yagi.g, copy, engine, *result, log};
    ASSERT_TRUE(Calculate(parts, CalculationRequest{}, p).ok());
    EXPECT_TRUE(SameRow(result->newest(), a[3].row));
    EXPECT_EQ(GridPointOf(*result), a[3].grid);
}

TEST(SweepPoints, ProgressCountsEveryPoint) {
    Example dipole("dipole.kva");
    PointRunner runner(*dipole.d, dipole.Setup(2));
    std::vector<int> seen;
    runner.Run({14.0, 14.1, 14.2}, [&seen](int done, int total) {
        EXPECT_EQ(total, 3);
        seen.push_back(done);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(SweepPoints, AStopLeavesThePointsNotStarted) {
    Example dipole("dipole.kva");
    std::atomic<bool> stop{true};
    SweepSetup s = dipole.Setup(2);
    s.stop = &stop;
    PointRunner runner(*dipole.d, s);
    for (const PointResult& r : runner.Run({14.0, 14.1})) {
        EXPECT_FALSE(r.started);
        EXPECT_FALSE(r.ok());
    }
}

TEST(SweepPoints, APointBeyondThePulseLimitFails) {
    Example dipole("dipole.kva");
    SweepSetup s = dipole.Setup(1);
    s.pulseLimit = 10;
    PointRunner runner(*dipole.d, s);
    const PointResult r = runner.Run({14.05}).front();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.status, CalculationStatus::SegmentationFailed);
    EXPECT_FALSE(r.reason.empty() && r.messages.empty());
}

TEST(SweepPoints, NoMorePointsSideBySideThanTheirMatricesFitInMemory) {
    const uint64_t MB = 1ull << 20;
    const uint64_t matrix8000 = 8ull * 8000 * 8000 + 16 * MB;  // one point of 8000 pulses with its room
    struct Case {
        int threads;
        uint64_t pulses, available, held;
        int expected;
    } cases[] = {
        {8, 8000, 64 * 1024 * MB, 0, 8},           // plenty: every thread
        {8, 8000, 3 * matrix8000 + MB, 0, 3},      // three fit
        {8, 8000, 100 * MB, 0, 1},                 // not even one: one runs and its engine refuses it
        {8, 8000, matrix8000, 2 * matrix8000, 3},  // matrices the engines hold are reused
        {4, 200, 100 * MB, 0, 4},                  // small models are never held back
        {1, 8000, 0, 0, 1},
        {8, 8000, kMemoryUnknown, 0, 8},           // no figure known: nothing is held back
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointsAtOnce(c.threads, c.pulses, c.available, c.held), c.expected)
            << c.threads << " " << c.pulses << " " << c.available << " " << c.held;
}

}  // namespace
}  // namespace kavro
