// A stop request ends a run between matrix rows, factorisation panels and
// far-field directions with one log line, and the engine stays usable.

#include "engine/dense_lu.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace kavro::test {
namespace {

struct StopDipole : EngineFixture {
    std::atomic<bool> stop{false};
    StopDipole() {
        Wire(0, 0, -0.25, 0, 0, 0.25, 0.001, 21);
        Src("w1c");
        engine.setStopFlag(&stop);
    }
};

TEST(Stop, EachPhaseEndsWithTheStopLine) {
    for (bool reference : {false, true}) {
        StopDipole m;
        m.engine.setReference(reference);
        ASSERT_TRUE(m.Segment());
        m.stop = true;
        EXPECT_FALSE(m.engine.fill(m.log)) << reference;
        EXPECT_EQ(m.engine.failure(), kStoppedLine);
        EXPECT_TRUE(m.LogHas(kStoppedLine));

        // Filled without a request, then stopped before the factorisation.
        m.stop = false;
        ASSERT_TRUE(m.engine.fill(m.log));
        m.stop = true;
        EXPECT_FALSE(m.engine.factor(m.log)) << reference;
        EXPECT_FALSE(m.engine.solved());

        // Solved, then stopped before the far field.
        m.stop = false;
        m.result.newRow(m.g);
        ASSERT_TRUE(m.engine.computeCurrents(m.log, m.result));
        m.stop = true;
        EXPECT_FALSE(m.engine.runFast(m.log, m.result)) << reference;
        EXPECT_EQ(m.engine.failure(), kStoppedLine);

        // Cleared, the same engine runs to the end.
        m.stop = false;
        EXPECT_TRUE(m.engine.runFull(m.log, m.result)) << m.LogText();
    }
}

TEST(Stop, FactorisationsAnswerBeforeTouchingTheMatrix) {
    const int n = 300;
    std::vector<float> re(n * n, 0.0f), im(n * n, 0.0f);
    for (int i = 0; i < n; ++i) re[i * n + i] = 1.0f;
    std::vector<int> pivots(n + 1);
    std::atomic<bool> stop{true};
    WorkerPool pool(2);
    EXPECT_EQ(FactorMatrix(re.data(), im.data(), n, pivots.data(), &stop), kFactorStopped);
    EXPECT_EQ(FactorMatrixBlocked(re.data(), im.data(), n, pivots.data(), pool, &stop), kFactorStopped);
    stop = false;
    EXPECT_EQ(FactorMatrixBlocked(re.data(), im.data(), n, pivots.data(), pool, &stop), 0);
}

}  // namespace
}  // namespace kavro::test
