// A real optimisation on the engine: the 3-element Yagi example with its
// element lengths and spacings varied towards gain and F/B.

#include "engine/engine.h"
#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/engine_trial.h"
#include "optimiser/variable_table.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kavro {
namespace {

struct YagiRun {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    RecordingPlatform platform;
    Engine engine;
    std::unique_ptr<CRes> result = std::make_unique<CRes>();
    std::unique_ptr<CACal> cal = std::make_unique<CACal>();
    std::unique_ptr<EngineTrialHost> host;

    YagiRun() {
        EXPECT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva", *d, g, comment,
                                    platform));
        if (d->calcFrequency == 0) d->calcFrequency = d->frequency;
        result->newRow(g);
        result->newest().groundKind = g.groundKind;
        host = std::make_unique<EngineTrialHost>(engine, *d, g, *result, platform);
        cal->Create(g.refR);
        cal->Attach(*d, g);
    }

    // Reflector and director lengths and their distances to the driven element.
    void Table() {
        for (auto [element, param] : {std::pair{0, kParamWidth}, {2, kParamWidth}, {0, kParamInterval},
                                      {2, kParamInterval}}) {
            const int row = AppendRow(*cal);
            cal->rows[row].kind = kVarElement;
            cal->rows[row].index = element;
            cal->rows[row].param = param;
            ApplyRowDefaults(*cal, row);
        }
        cal->SetWeights({50, 50, 0, 0, 0, 0, 0});
        cal->SetBandsFromDescription();
        ASSERT_TRUE(cal->Validate(platform));
        ASSERT_TRUE(cal->Prepare(platform));
    }

    ResultRow Calculate() {
        EXPECT_TRUE(host->Trial(true)) << host->failure;
        return result->newest();
    }
};

TEST(YagiOptimisation, GainAndFrontToBackImproveAndTheBestPointIsWrittenBack) {
    YagiRun run;
    const ResultRow start = run.Calculate();
    run.Table();
    ASSERT_EQ(run.cal->Run(*run.host), 1);
    const ResultRow best = run.cal->bestResult.newest();
    EXPECT_GE(best.gain, start.gain);
    EXPECT_GE(best.frontBack, start.frontBack);
    EXPECT_GT(run.cal->bestScore, 50 * start.gain + 5 * start.frontBack);
    EXPECT_GT(run.cal->trialsComputed, 10);

    // The antenna holds the best point: the rows read their best values back
    // and calculating it again gives the best result.
    for (int i = 0; i < run.cal->rowCount; ++i)
        EXPECT_DOUBLE_EQ(run.cal->GetValue(i), run.cal->bestValues[i]) << i;
    const ResultRow again = run.Calculate();
    EXPECT_EQ(again.gain, best.gain);
    EXPECT_EQ(again.frontBack, best.frontBack);
    EXPECT_EQ(again.R, best.R);
}

TEST(YagiOptimisation, SameTableSamePathAndBestPoint) {
    YagiRun a, b;
    a.Table();
    b.Table();
    ASSERT_EQ(a.cal->Run(*a.host), 1);
    ASSERT_EQ(b.cal->Run(*b.host), 1);
    ASSERT_EQ(a.cal->histCount, b.cal->histCount);
    EXPECT_EQ(a.cal->trialsComputed, b.cal->trialsComputed);
    for (int k = 1; k <= a.cal->histCount; ++k) {
        EXPECT_EQ(a.cal->HistoryRecord(k)->values, b.cal->HistoryRecord(k)->values) << k;
        EXPECT_EQ(a.cal->HistoryRecord(k)->score, b.cal->HistoryRecord(k)->score) << k;
    }
    EXPECT_EQ(a.cal->bestValues, b.cal->bestValues);
    for (int w = 0; w < a.d->wireCount; ++w) {
        EXPECT_EQ(a.d->wires[w].X1, b.d->wires[w].X1);
        EXPECT_EQ(a.d->wires[w].Y2, b.d->wires[w].Y2);
    }
}

// Over a ground, a trial of an antenna that reaches below it asks the
// window's question; with the answer kept, only the first trial asks.
TEST(YagiOptimisation, TheBelowGroundQuestionIsAskedOncePerRunWhenTheAnswerIsKept) {
    for (bool once : {false, true}) {
        YagiRun run;
        run.g.groundKind = 1;
        run.g.height = -1;
        run.host->askBelowGroundOnce = once;
        // No: calculate anyway.
        run.platform.replies = {Answer::No, Answer::No, Answer::No};
        for (int trial = 0; trial < 3; ++trial) EXPECT_TRUE(run.host->Trial(true)) << trial;
        ASSERT_EQ(run.platform.shown.size(), once ? 1u : 3u);
        EXPECT_EQ(run.platform.Texts().front(), "Часть антенны лежит ниже уровня земли! Увеличить высоту?");
    }
}

}  // namespace
}  // namespace kavro
