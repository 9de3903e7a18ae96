// The blocked factorisation with its look-ahead: while one worker factors the
// next panel the others update the rest of the matrix, and whichever worker
// takes the panel, the factors are the same.

#include "engine/dense_lu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace kavro::test {
namespace {

TEST(BlockedFactorLookAhead, SameFactorsWhicheverWorkerTakesThePanel) {
    // Several panels with a trailing matrix large enough to be cut into many
    // tiles; more threads than cores, so that the panel task lands on every
    // worker now and then.
    const int n = 1100;
    std::mt19937 gen(41);
    std::vector<float> re(static_cast<size_t>(n) * n), im(re.size());
    for (size_t i = 0; i < re.size(); ++i) {
        re[i] = static_cast<float>(static_cast<double>(gen()) / gen.max() - 0.5);
        im[i] = static_cast<float>(static_cast<double>(gen()) / gen.max() - 0.5);
    }
    auto factor = [&](int threads, std::vector<float>& r, std::vector<float>& i, std::vector<int>& pivots) {
        r = re, i = im;
        pivots.assign(static_cast<size_t>(n) + 1, 0);
        WorkerPool pool(threads);
        ASSERT_EQ(FactorMatrixBlocked(r.data(), i.data(), n, pivots.data(), pool), 0);
    };
    std::vector<float> r1, i1;
    std::vector<int> p1;
    factor(1, r1, i1, p1);
    for (int round = 0; round < 5; ++round)
        for (int threads : {2, 3, 5}) {
            std::vector<float> r, i;
            std::vector<int> p;
            factor(threads, r, i, p);
            EXPECT_EQ(p1, p) << threads;
            EXPECT_EQ(0, std::memcmp(r1.data(), r.data(), r.size() * sizeof(float))) << threads;
            EXPECT_EQ(0, std::memcmp(i1.data(), i.data(), i.size() * sizeof(float))) << threads;
        }
}

}  // namespace
}  // namespace kavro::test
