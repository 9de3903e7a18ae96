// The fast fill beyond its agreement with the literal fill: every kernel set
// of the processor gives the same matrix, a matrix filled over an old one
// equals a fresh one, non-finite elements end the fill, the matrix is refused
// when the system lacks the memory, and the phases are timed.

#include "engine_fixture.h"
#include "test_models.h"

#include "engine/fill_kernels.h"
#include "engine/memory_limit.h"
#include "model/antenna_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace kavro::test {
namespace {

// An engine with the model segmented.
struct Filled {
    // A heap copy of the model's description, so a test can overwrite it in place and segment
    // again without altering the shared Model it came from.
    std::unique_ptr<AntennaDescription> d;
    GroundSettings g;
    CalcLog log;
    Engine engine;
    // Members are built in declaration order, so engine exists before the probe is given it;
    // moving probe above engine would hand it an unconstructed engine.
    EngineProbe probe{engine};

    // A failed segmentation is only recorded here, with the model's name; the object is still
    // built, so the Fill check that follows is what ends a test on such a model.
    Filled(const Model& m, int threads) : d(std::make_unique<AntennaDescription>(*m.d)), g(m.g) {
        engine.allocateEngine(kMaxPulseLimit);
        engine.setThreads(threads);
        EXPECT_TRUE(engine.segment(*d, g, log).ok()) << m.name;
    }
    // Returns only the engine's verdict; the reason for a false result is read afterwards from
    // engine.failure().
    bool Fill() { return engine.fill(log); }
    const MatrixTable& Re() const { return engine.state().matRe; }
    const MatrixTable& Im() const { return engine.state().matIm; }
};

std::vector<Model> Models() {
    // Free space, real ground (images), a grounded vertical (contacts and
    // shift copies down a straight wire), junctions turning everywhere.
    return {Example("yagi3_14150.kva"), Example("vertical_quarter.kva"), Generated(bench::ModelKind::Line, 250),
            Generated(bench::ModelKind::Row, 250), Generated(bench::ModelKind::Zigzag, 250)};
}

// The reference matrix comes from the best kernel set on 2 threads, and each available set runs on
// 3 threads, so a bitwise match also shows that the thread count does not change any element.
TEST(FillKernelSets, EverySetOfTheProcessorGivesTheSameMatrix) {
    const std::vector<const FillKernels*> sets = AvailableFillKernels();
    ASSERT_FALSE(sets.empty());
    // The set chosen as best must be one of those the processor offers.
    EXPECT_NE(std::find(sets.begin(), sets.end(), &BestFillKernels()), sets.end());
    // The base set is always listed last.
    EXPECT_STREQ(sets.back()->name, "base");
    for (const Model& m : Models()) {
        Filled best(m, 2);
        ASSERT_TRUE(best.Fill()) << m.name << best.engine.failure();
        for (const FillKernels* k : sets) {
            Filled other(m, 3);
            // The kernel set is swapped after the constructor's segmentation and before the fill,
            // so only the fill uses it.
            other.probe.setFillKernels(k);
            ASSERT_TRUE(other.Fill()) << m.name << " " << k->name;
            EXPECT_TRUE(SameBits(best.Re(), other.Re()) && SameBits(best.Im(), other.Im())) << m.name << " " << k->name;
        }
    }
}

TEST(FastFill, OverAnOldMatrixEqualsAFreshOne) {
    // The matrix is not cleared before the fill: what a factorisation, or a
    // larger or smaller model, left there must not show through.
    const Model big = Generated(bench::ModelKind::Zigzag, 300), small = Generated(bench::ModelKind::Row, 250),
                grounded = Example("vertical_quarter.kva");
    // Each target model is filled once fresh and once over the factored matrix of a 300-count
    // zigzag, which is larger than either target.
    for (const Model* m : {&small, &grounded}) {
        Filled fresh(*m, 2);
        ASSERT_TRUE(fresh.Fill());
        Filled reused(big, 2);
        ASSERT_TRUE(reused.Fill() && reused.engine.factor(reused.log));
        *reused.d = *m->d;
        // The ground is replaced along with the description so the grounded vertical gets its
        // images on the reused engine.
        reused.g = m->g;
        // A new segmentation is needed before refilling, since the engine still holds the zigzag's
        // geometry.
        ASSERT_TRUE(reused.engine.segment(*reused.d, reused.g, reused.log).ok());
        // The second round fills over the factorisation of the same model rather than of the
        // zigzag, so both kinds of leftover are checked.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(reused.Fill()) << m->name;
            EXPECT_TRUE(SameBits(fresh.Re(), reused.Re()) && SameBits(fresh.Im(), reused.Im())) << m->name << round;
            ASSERT_TRUE(reused.engine.factor(reused.log));
        }
    }
}

// Runs with both values of setReference, and the failure text must be identical in each.
TEST(Fill, NonFiniteElementEndsTheFillWithItsPlace) {
    // A load of 1e300 ohm overflows the single-precision diagonal element of
    // its pulse; both fills name the same element.
    for (bool reference : {false, true}) {
        EngineFixture f;
        f.Wire(0, 0, -0.25, 0, 0, 0.25, 0.001, 21);
        f.Src("w1c");
        // The 1e300 ohm load sits on segment 7 of the 21-segment wire, and the failure names row 7
        // and column 7.
        f.LoadRX("7", 1e300, 0);
        f.engine.setReference(reference);
        ASSERT_TRUE(f.Segment());
        EXPECT_FALSE(f.engine.fill(f.log)) << reference;
        EXPECT_EQ(f.engine.failure(), "MATRIX ELEMENT IS NOT FINITE (ROW 7, COLUMN 7)...") << reference;
        // A failed fill must leave the engine unsolved.
        EXPECT_FALSE(f.engine.solved());
    }
}

TEST(MatrixMemory, RefusedAtOnceWhenTheSystemLacksIt) {
    // 250 pulses: a matrix of 500 kB. The system is made to report 1 MB, then
    // 64 MB, then nothing at all (no /proc): only the first is refused.
    const Model m = Generated(bench::ModelKind::Zigzag, 250);
    for (bool reference : {false, true}) {
        Filled f(m, 2);
        // Logging is switched on so that the refusal must also appear as the last log line,
        // identical to failure().
        f.log.on = true;
        f.engine.setReference(reference);
        f.probe.setAvailableMemory([] { return uint64_t{1} << 20; });
        EXPECT_FALSE(f.Fill());
        // The expected line is built from pulseTotal(), so it follows the engine's own pulse
        // count.
        const std::string line = "NOT ENOUGH MEMORY FOR THE MATRIX (" + std::to_string(f.engine.pulseTotal()) + " PULSES)...";
        EXPECT_EQ(f.engine.failure(), line) << reference;
        ASSERT_FALSE(f.log.lines.empty());
        EXPECT_EQ(f.log.lines.back(), line);
        EXPECT_EQ(f.engine.matrixBytes(), 0u) << "nothing is kept of a refused matrix";
        // The same engine fills once 64 MB is reported, so a refusal leaves it usable.
        f.probe.setAvailableMemory([] { return uint64_t{64} << 20; });
        EXPECT_TRUE(f.Fill()) << f.engine.failure();
        // Unknown memory is not taken as a shortage, and the fill proceeds.
        f.probe.setAvailableMemory([] { return kMemoryUnknown; });
        EXPECT_TRUE(f.Fill()) << f.engine.failure();
    }
}

// A scratch directory tree standing in for /proc and /sys/fs/cgroup.
struct FakeSystem {
    // The path joins gtest's temp directory, the given name and the process id, so each case and
    // each concurrent test process writes its own tree.
    std::filesystem::path root;
    explicit FakeSystem(const std::string& name)
        : root(std::filesystem::path(::testing::TempDir()) / ("kavro_memory_" + name + "_" +
                                                              std::to_string(::getpid()))) {
        // Clears any tree left by an earlier run with the same name.
        std::filesystem::remove_all(root);
    }
    ~FakeSystem() { std::filesystem::remove_all(root); }
    void Write(const std::string& path, const std::string& text) const {
        const std::filesystem::path p = root / path;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream is closed, and its text flushed, at the end of this statement.
        std::ofstream(p) << text;
    }
};

TEST(MatrixMemory, AvailableMemoryReadsMeminfoAndTheCgroupLimits) {
    // MemFree is 100 kB but the meminfo-only case expects 8000000 kB, so MemAvailable is the
    // figure read.
    const std::string meminfo = "MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    8000000 kB\n";
    const uint64_t kB = 1024;
    // Each case lists files relative to the fake root and the expected bytes. A limit minus usage
    // plus inactive file cache gives 1073741824 − 536870912 + 104857600. A parent limit applies
    // when the child has "max". Usage over the limit yields 0, not a wrapped value. In cgroup v1,
    // 4000000 − 3000000 + 500000 = 1500000, and the root's huge limit does not win. A MemAvailable
    // of 1000 kB beats a 1 GiB cgroup.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        uint64_t expected;
    } cases[] = {
        {"no /proc at all", {}, kMemoryUnknown},
        {"meminfo only", {{"proc/meminfo", meminfo}}, 8000000 * kB},
        {"cgroup v2 without a limit",
         {{"proc/meminfo", meminfo}, {"proc/self/cgroup", "0::/user/app\n"}, {"sys/fs/cgroup/user/app/memory.max", "max\n"}},
         8000000 * kB},
        {"cgroup v2 limit minus usage, inactive file cache counted free",
         {{"proc/meminfo", meminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/user/app/memory.current", "536870912\n"},
          {"sys/fs/cgroup/user/app/memory.stat", "anon 100\ninactive_file 104857600\nactive_file 5\n"}},
         1073741824 - 536870912 + 104857600},
        {"cgroup v2 limit of a parent",
         {{"proc/meminfo", meminfo},
          {"proc/self/cgroup", "0::/user/app\n"},
          {"sys/fs/cgroup/user/app/memory.max", "max\n"},
          {"sys/fs/cgroup/user/memory.max", "2000000\n"},
          {"sys/fs/cgroup/user/memory.current", "500000\n"}},
         1500000},
        {"cgroup v2 usage over the limit",
         {{"proc/meminfo", meminfo},
          {"proc/self/cgroup", "0::/app\n"},
          {"sys/fs/cgroup/app/memory.max", "1000\n"},
          {"sys/fs/cgroup/app/memory.current", "5000\n"}},
         0},
        {"cgroup v2 in a namespace: the mount is the process's cgroup",
         {{"proc/meminfo", meminfo},
          {"proc/self/cgroup", "0::/far/away\n"},
          {"sys/fs/cgroup/memory.max", "3000000\n"},
          {"sys/fs/cgroup/memory.current", "1000000\n"}},
         2000000},
        {"cgroup v1 memory controller",
         {{"proc/meminfo", meminfo},
          {"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/jobs/7\n0::/\n"},
          {"sys/fs/cgroup/memory/jobs/7/memory.limit_in_bytes", "4000000\n"},
          {"sys/fs/cgroup/memory/jobs/7/memory.usage_in_bytes", "3000000\n"},
          {"sys/fs/cgroup/memory/jobs/7/memory.stat", "cache 9\ntotal_inactive_file 500000\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
         1500000},
        {"the tighter of meminfo and the cgroup",
         {{"proc/meminfo", "MemAvailable: 1000 kB\n"},
          {"proc/self/cgroup", "0::/app\n"},
          {"sys/fs/cgroup/app/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/app/memory.current", "0\n"}},
         1000 * kB},
    };
    // Numbers the cases so each one gets its own directory.
    int i = 0;
    for (const auto& c : cases) {
        FakeSystem sys("case" + std::to_string(i++));
        for (const auto& [path, text] : c.files) sys.Write(path, text);
        // AvailableMemory is handed the fake root, under which proc/ and sys/fs/cgroup/ are looked
        // up.
        EXPECT_EQ(AvailableMemory(sys.root.string()), c.expected) << c.what;
    }
}

TEST(PhaseTimes, EveryPhaseOfARunIsTimedAndASegmentationStartsAfresh) {
    EngineFixture f;
    f.Wire(0, 0, -0.25, 0, 0, 0.25, 0.001, 21);
    f.Src("w1c");
    ASSERT_TRUE(f.Segment());
    f.result.newRow(f.g);
    ASSERT_TRUE(f.engine.runFull(f.log, f.result));
    const PhaseTimes t = f.engine.phaseTimes();
    for (double seconds : {t.segmentation, t.fill, t.factorisation, t.solve, t.currents, t.farField})
        EXPECT_GE(seconds, 0.0);
    // Only the sum of the heavier phases must be positive; a single short phase may measure zero.
    EXPECT_GT(t.fill + t.factorisation + t.farField, 0.0);
    // Segmenting again resets the phase times of the previous run to zero.
    ASSERT_TRUE(f.Segment());
    EXPECT_EQ(f.engine.phaseTimes().fill, 0.0);
    EXPECT_EQ(f.engine.phaseTimes().farField, 0.0);
}

}  // namespace
}  // namespace kavro::test
