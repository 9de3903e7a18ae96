// The score function against hand-computed values, one goal term at a time.

#include "model/antenna.h"
#include "optimiser/cacal.h"
#include "optimiser/score.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

// Result cells of a hand-made row. SWR starts at 1 and every other cell at 0, so a case sets only
// the cell its goal term reads.
struct Row {
    float Ga = 0, FB = 0, R = 0, X = 0, SWR = 1, El = 0;
};

// Copies the six cells into a ResultRow; any other ResultRow field keeps its default.
ResultRow Make(const Row& r) {
    ResultRow row;
    row.gain = r.Ga;
    row.frontBack = r.FB;
    row.R = r.R;
    row.X = r.X;
    row.swr = r.SWR;
    row.elevation = r.El;
    return row;
}

// Only the weight named is set.
CACal Weighted(int term, double weight) {
    CACal cal;
    // The order of this array gives each term its index: 0 gain, 1 F/B, 2 jX, 3 SWR, 4 elevation,
    // 5 match, 6 current. The enum below and the calls Weighted(5, …) and Weighted(6, …) rely on
    // it, so term must lie in 0..6.
    double* w[7] = {&cal.wGain, &cal.wFB, &cal.wJX, &cal.wSWR, &cal.wElev, &cal.wMatch, &cal.wCur};
    for (double* x : w) *x = 0;
    *w[term] = weight;
    return cal;
}

// Each case has one nonzero weight, so the score is that term alone. Traced: gain 12 under limit
// 100 scores 2·12, and over limit 10 it scores 10 + ln(12/10). F/B 30 over limit 25 scores
// 0.1·10·(25 + ln 1.2). jX 4 inside limit 10 scores −0.02·(10 − 0.05·6), and a limit of 0 means
// plain −0.02·w·|X|. SWR at or above its limit scores −w·(SWR − 1), so 2 gives −1.0 and 1.7 with
// weight 3 gives −2.1. Elevation 12.5 with weight 2 scores −25.
TEST(Score, EachGoalTerm) {
    enum { Gain, FB, JX, SWR, Elev };
    const struct {
        const char* what;
        int term;
        double weight;
        Row row;
        double gainLimit, fbLimit, jxLimit, swrLimit;
        double expected;
    } cases[] = {
        {"gain below its limit", Gain, 2, {12, 0, 0, 0, 1, 0}, 100, 25, 0, 1, 2 * 12.0},
        {"gain above its limit", Gain, 1, {12, 0, 0, 0, 1, 0}, 10, 25, 0, 1, 10 + std::log(1.2)},
        {"F/B below its limit", FB, 10, {0, 20, 0, 0, 1, 0}, 100, 25, 0, 1, 0.1 * 10 * 20},
        {"F/B above its limit", FB, 10, {0, 30, 0, 0, 1, 0}, 100, 25, 0, 1, 0.1 * 10 * (25 + std::log(1.2))},
        {"jX without a limit", JX, 1, {0, 0, 0, -30, 1, 0}, 100, 25, 0, 1, -0.02 * 30},
        {"jX within its limit", JX, 1, {0, 0, 0, 4, 1, 0}, 100, 25, 10, 1, -0.02 * (10 - 0.05 * 6)},
        {"jX beyond its limit", JX, 2, {0, 0, 0, 15, 1, 0}, 100, 25, 10, 1, -0.02 * 2 * 15},
        {"SWR 1.2 below limit 1.5", SWR, 1, {0, 0, 0, 0, 1.2f, 0}, 100, 25, 0, 1.5, -0.485},
        {"SWR 1.5 at limit 1.5", SWR, 1, {0, 0, 0, 0, 1.5f, 0}, 100, 25, 0, 1.5, -0.5},
        {"SWR 2 above limit 1.5", SWR, 1, {0, 0, 0, 0, 2.0f, 0}, 100, 25, 0, 1.5, -1.0},
        {"SWR 1.7, default limit", SWR, 3, {0, 0, 0, 0, 1.7f, 0}, 100, 25, 0, 1.0, -3 * 0.7},
        {"elevation", Elev, 2, {0, 0, 0, 0, 1, 12.5f}, 100, 25, 0, 1, -25},
    };
    for (const auto& c : cases) {
        // Weighted starts from a default CACal, so the four limits are overwritten for each case
        // after it.
        CACal cal = Weighted(c.term, c.weight);
        cal.gainLimit = c.gainLimit;
        cal.fbLimit = c.fbLimit;
        cal.jxLimit = c.jxLimit;
        cal.swrLimit = c.swrLimit;
        // The float cells of the row are what the score reads.
        EXPECT_NEAR(ScoreOf(cal, Make(c.row), std::nullopt), c.expected, 1e-6) << c.what;
    }
}

// Only the match weight (10) is set, so the score is k times m. Chosen Z (mode 2) gives −√(4(R −
// matchR)² + (X − matchX)²): 40 − 50 and 10 − 0 give −√500. With matchR 50 as Z0 and R 25, mode 0
// gives −|25·√(50/25 − 1) − X| = −15, and mode 1 adds X instead, giving −35.
TEST(Score, MatchingTermBranches) {
    const double k = 0.02 * 10;  // 0.02 x wMatch
    const struct {
        const char* what;
        int mode;
        double matchR, matchX;
        float R, X;
        double m;
    } cases[] = {
        {"chosen Z", 2, 50, 0, 40, 10, -std::sqrt(4 * 100.0 + 100.0)},
        {"chosen Z, R not given", 2, kEmpty, 5, 40, 10, -std::sqrt(4 * 1.0 + 25.0)},
        {"chosen Z, neither given", 2, kEmpty, kEmpty, 40, 10, -std::sqrt(5.0)},
        {"capacitive, R below Z0", 0, 50, 0, 25, 10, -std::fabs(25 * std::sqrt(50.0 / 25 - 1) - 10)},
        {"inductive, R below Z0", 1, 50, 0, 25, 10, -std::fabs(25 * std::sqrt(50.0 / 25 - 1) + 10)},
        // R = 100, X = 20 against 50: D = 108e6, t = (-2000 + sqrt(D)) / -100.
        {"R above Z0", 0, 50, 0, 100, 20, -30 * std::sqrt(3.0) - 100},
    };
    for (const auto& c : cases) {
        CACal cal = Weighted(5, 10);
        cal.matchMode = c.mode;
        cal.matchR = c.matchR;
        cal.matchX = c.matchX;
        // Make leaves SWR at 1, so only R and X differ between cases.
        EXPECT_NEAR(ScoreOf(cal, Make({0, 0, c.R, c.X, 1, 0}), std::nullopt), k * c.m, 1e-8) << c.what;
    }
}

// Checks the R-above-Z0 branch against its closed form. D is the discriminant, t the root taken
// with +√D, and y follows from t. With Z0 50, R 100 and X 20, D = 108e6 and |y| = 30√3 ≈ 51.96.
TEST(Score, MatchingAboveZ0AgainstItsFormula) {
    CACal cal = Weighted(5, 1);
    const double Z0 = 50, R = 100, X = 20;
    const double D = 4 * Z0 * Z0 * X * X - 4 * (Z0 - R) * Z0 * (R * R + X * X);
    const double t = (-2 * Z0 * X + std::sqrt(D)) / (2 * (Z0 - R));
    const double y = -(t * R * R + (X + t) * X * t) / ((X + t) * (X + t) + R * R);
    EXPECT_NEAR(D, 108e6, 1e-3);
    EXPECT_NEAR(std::fabs(y), 30 * std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(ScoreOf(cal, Make({0, 0, 100, 20, 1, 0}), std::nullopt), 0.02 * (-std::fabs(y) - 100), 1e-12);
}

TEST(Score, CurrentTermMaximisesOrMinimises) {
    CACal cal = Weighted(6, 2);
    EXPECT_NEAR(ScoreOf(cal, Make({}), 0.25), 100 * 2 * 0.25, 1e-12);
    cal.curMinimise = 1;
    EXPECT_NEAR(ScoreOf(cal, Make({}), 0.5), -100 * 2 * 0.5, 1e-12);
    // Without a pulse at the point the term is left out.
    EXPECT_EQ(ScoreOf(cal, Make({}), std::nullopt), 0);
    // The score only reads: the search records the current (search_test.cpp).
    EXPECT_EQ(cal.curValue, -1);
}

// With goalMode 0 every point scores −0.1, whatever the results, the current weight or the current
// supplied.
TEST(Score, ScanningScoresEveryPointTheSame) {
    CACal cal;
    cal.goalMode = 0;
    cal.wCur = 1;
    cal.score = 0;
    EXPECT_DOUBLE_EQ(ScoreOf(cal, Make({12, 20, 50, 0, 1, 10}), 0.125), -0.1);
}

// The default weights of 50 for gain, F/B and jX give 500 + 0.1·50·20 − 0.02·50·5 = 595.
TEST(Score, SumOfTermsAndANonFiniteScoreIsUnusableButFinite) {
    CACal cal;  // gain 50, F/B 50, jX 50
    EXPECT_NEAR(ScoreOf(cal, Make({10, 20, 50, -5, 1, 0}), std::nullopt), 50 * 10 + 0.1 * 50 * 20 - 0.02 * 50 * 5,
                1e-9);
    // A negative resistance makes the capacitive match term undefined.
    cal.wMatch = 1;
    // A score that cannot be computed comes back finite but below −1e29.
    const double s = ScoreOf(cal, Make({10, 20, -5, 0, 1, 0}), std::nullopt);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_LT(s, -1e29);
}

}  // namespace
}  // namespace kavro
