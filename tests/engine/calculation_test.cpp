// The one calculation step: the below-ground rule, the result row modes and
// the valid flag, as the window, the trials and the command line use them.

#include "engine/calculation.h"

#include "engine_fixture.h"
#include "model/antenna_file.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kavro::test {
namespace {

// A half-wave dipole over perfect ground whose lower end reaches 0.05 m below it.
struct BuriedDipole : EngineFixture {
    WorkingCopy copy;
    BuriedDipole() {
        Wire(0, 0, -0.05, 0, 0, 0.45, 0.001, 11);
        Src("w1c");
        PerfectGround(0);
    }
    CalculationOutcome Calc(const CalculationRequest& r) {
        CalculationParts parts{*d, g, copy, engine, result, log};
        return Calculate(parts, r, platform);
    }
};

TEST(Calculation, BelowGroundRuleOfEachCaller) {
    const struct {
        BelowGround rule;
        Answer reply;  // for Ask
        CalculationStatus status;
        bool asked;
    } cases[] = {
        {BelowGround::Ask, Answer::Yes, CalculationStatus::BelowGroundStopped, true},  // "raise the height"
        {BelowGround::Ask, Answer::No, CalculationStatus::Done, true},
        {BelowGround::Compute, Answer::Yes, CalculationStatus::Done, false},
        {BelowGround::Stop, Answer::No, CalculationStatus::BelowGroundStopped, false},
    };
    for (const auto& c : cases) {
        BuriedDipole m;
        m.platform.replies.push_back(c.reply);
        CalculationRequest r;
        r.belowGround = c.rule;
        const CalculationOutcome o = m.Calc(r);
        EXPECT_EQ(o.status, c.status) << static_cast<int>(c.rule);
        EXPECT_TRUE(o.belowGround);
        EXPECT_EQ(!m.platform.shown.empty(), c.asked) << static_cast<int>(c.rule);
        if (c.asked) {
            EXPECT_EQ(m.platform.shown[0].text, "Часть антенны лежит ниже уровня земли! Увеличить высоту?");
        }
        // A stopped calculation starts no row and leaves nothing valid.
        EXPECT_EQ(m.result.valid, o.ok() ? 1 : 0);
        EXPECT_EQ(m.result.ringCount, o.ok() ? 1 : 0);
    }
}

TEST(Calculation, RowModesAndRunTimeLine) {
    BuriedDipole m;
    m.g.height = 1;  // now wholly above ground
    CalculationRequest start;
    ASSERT_TRUE(m.Calc(start).ok());
    EXPECT_FALSE(m.Calc(start).belowGround);
    EXPECT_EQ(m.result.ringCount, 2);
    EXPECT_EQ(m.result.newest().groundKind, 1);
    EXPECT_FLOAT_EQ(m.result.newest().height, 1.0f);
    // The log ends with the run time, "0.01(s)" and the like.
    ASSERT_FALSE(m.log.lines.empty());
    EXPECT_EQ(m.log.lines.back().substr(m.log.lines.back().size() - 3), "(s)");

    // A trial rewrites the newest row with the current height, log off.
    CalculationRequest trial;
    trial.log = false;
    trial.fast = true;
    trial.row = ResultRowMode::Newest;
    m.g.height = 2;
    const size_t lines = m.log.lines.size();
    ASSERT_TRUE(m.Calc(trial).ok());
    EXPECT_EQ(m.result.ringCount, 2);
    EXPECT_FLOAT_EQ(m.result.newest().height, 2.0f);
    EXPECT_EQ(m.log.lines.size(), lines);
    EXPECT_EQ(m.result.valid, 1);
}

TEST(Calculation, FailedSegmentationClearsNothingAndSaysWhy) {
    BuriedDipole m;
    m.g.height = 1;
    ASSERT_TRUE(m.Calc({}).ok());
    m.d->calcFrequency = -1;
    const CalculationOutcome o = m.Calc({});
    EXPECT_EQ(o.status, CalculationStatus::SegmentationFailed);
    EXPECT_EQ(o.reason, "FREQUENCY IS NOT POSITIVE....");
    // The earlier result stays valid: it still belongs to the last segmented geometry.
    EXPECT_EQ(m.result.valid, 1);
    // A stack that cannot be built says so, with the log off too, never the
    // engine's failure of the run before.
    m.d->calcFrequency = m.d->frequency;
    m.d->HC = 600;
    const CalculationOutcome stack = m.Calc({});
    EXPECT_EQ(stack.status, CalculationStatus::SegmentationFailed);
    EXPECT_EQ(stack.reason.rfind("STACK EXCEEDS TABLE LIMITS", 0), 0u) << stack.reason;
}

TEST(Calculation, CommandLineComputesBelowGroundAndSaysSo) {
    const std::string file = testing_support::UniqueTemp("buried.kva");
    {
        BuriedDipole m;
        ASSERT_TRUE(SaveAntennaFile(file, *m.d, m.g, "", m.platform));
    }
    const testing_support::CliRun r = testing_support::RunCli("calc " + file);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("part of the antenna lies below ground; calculated anyway"), std::string::npos) << r.err;
    std::remove(file.c_str());
}

}  // namespace
}  // namespace kavro::test
