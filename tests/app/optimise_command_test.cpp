// The main window's optimisation command without any dialog: the setup dialog
// and the steps browser are scripted, the run works on copies of the antenna
// and gives the best point back, and the tables travel through .kvo files.

#include "app/availability.h"
#include "app_fixture.h"
#include "engine/engine.h"
#include "model/antenna_file.h"
#include "optimiser/cacal.h"
#include "optimiser/engine_trial.h"
#include "optimiser/variable_table.h"

#include <cstring>

namespace kavro::test {
namespace {

using OptimiseCommandTest = AppTest;

// Reflector and director lengths and their spacings, towards gain and F/B.
void YagiTable(CACal& cal) {
    for (auto [element, param] :
         {std::pair{0, kParamWidth}, {2, kParamWidth}, {0, kParamInterval}, {2, kParamInterval}}) {
        const int row = AppendRow(cal);
        cal.rows[row].kind = kVarElement;
        cal.rows[row].index = element;
        cal.rows[row].param = param;
        ApplyRowDefaults(cal, row);
    }
    cal.SetWeights({50, 50, 0, 0, 0, 0, 0});
}

// The setup dialog ended with "Старт" after filling the table.
std::function<bool(CACal&)> StartWith(Platform& platform, void (*fill)(CACal&) = YagiTable) {
    return [&platform, fill](CACal& cal) {
        fill(cal);
        return cal.Validate(platform) && cal.Prepare(platform);
    };
}

Availability Decide(const MainDocument& doc) {
    WindowSituation w;
    doc.DescribeOptimiser(w);
    return DecideAvailability(doc, w);
}

TEST_F(OptimiseCommandTest, ARunGivesTheSameTrialsAsTheCommandLineAndKeepsTheBestPoint) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    const std::string before = DescriptionToText(d(), doc->ground, doc->comment);
    EXPECT_FALSE(Decide(*doc).enabled(Command::K20));

    ASSERT_TRUE(doc->Optimise(StartWith(platform)));
    const CACal& cal = *doc->optimiser();

    // The same table on the engine trials of the command line, on its own copies.
    auto d2 = std::make_unique<AntennaDescription>();
    GroundSettings g2;
    std::string comment;
    ASSERT_TRUE(LoadAntennaFile(Example("yagi3_14150.kva"), *d2, g2, comment, platform));
    d2->calcFrequency = d2->frequency;
    auto cli = std::make_unique<CACal>();
    cli->Create(g2.refR);
    cli->Attach(*d2, g2);
    cli->SetBandsFromDescription();
    ASSERT_TRUE(StartWith(platform)(*cli));
    Engine engine;
    auto result = std::make_unique<CRes>();
    StartResultRow(*result, g2);
    EngineTrialHost host(engine, *d2, g2, *result, platform);
    ASSERT_EQ(cli->Run(host), 1);

    EXPECT_EQ(cal.trialsComputed, cli->trialsComputed);
    EXPECT_EQ(cal.bestScore, cli->bestScore);
    for (int i = 0; i < cal.rowCount; ++i) {
        EXPECT_EQ(cal.bestValues[i], cli->bestValues[i]) << i;
        EXPECT_EQ(cal.GetValue(i), cal.bestValues[i]) << i;  // the antenna holds the best point
    }
    EXPECT_EQ(std::memcmp(&doc->result().newest(), &cli->bestResult.newest(), sizeof(ResultRow)), 0);
    EXPECT_TRUE(doc->resultValid());
    EXPECT_EQ(doc->result().antennaName, d().name);
    EXPECT_EQ(d().modified, 1);
    EXPECT_EQ(view.fields.doFreq, "14.15");
    // The graphs' sweep starts around the best point.
    EXPECT_EQ(doc->result().sweep.centre, 14.15);
    EXPECT_EQ(doc->result().sweep.count, 1);

    // The log: the goal, the trials, the time; the save offer after a finished search.
    const std::vector<std::string>& log = doc->logLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "Optim.  Gain:50.0% F/B:50.0%");
    EXPECT_NE(log.back().find("(s)"), std::string::npos);
    EXPECT_EQ(platform.Texts().back(), "Сохранить таблицу оптимизации как отдельный файл? *.kvo");

    // The commands the optimiser makes live, and K36 back to the start.
    const Availability a = Decide(*doc);
    for (Command c : {Command::K15, Command::ACalResBtn, Command::K20, Command::K36})
        EXPECT_TRUE(a.enabled(c)) << CommandName(c);
    platform.replies = {Answer::Yes};
    doc->ReturnToPreOptimisation();
    EXPECT_EQ(DescriptionToText(d(), doc->ground, doc->comment), before);
    EXPECT_FALSE(Decide(*doc).enabled(Command::K36));
}

TEST_F(OptimiseCommandTest, TheOptimiserIsReleasedWithTheAntennaItWasMadeOn) {
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"new", [&] { doc->New(); }},
        {"another antenna", [&] { doc->LoadAntenna(Example("dipole.kva")); }},
        {"an edited antenna text",
         [&] {
             view.editorReply = DescriptionToText(d(), doc->ground, doc->comment);
             doc->EditAntennaText();
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
        d().modified = 0;
        ASSERT_TRUE(doc->BeginOptimisation());
        ASSERT_NE(doc->optimiser(), nullptr);
        WindowSituation w;
        doc->DescribeOptimiser(w);
        EXPECT_TRUE(w.optimiserExists && !w.optimiserHasSteps && !w.optimiserHasTable) << c.what;
        c.act();
        EXPECT_EQ(doc->optimiser(), nullptr) << c.what;
    }
}

TEST_F(OptimiseCommandTest, CancelledSetupRunsNothingAndAStopKeepsTheBestPointSoFar) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    EXPECT_FALSE(doc->Optimise([](CACal& cal) {
        YagiTable(cal);
        return false;
    }));
    EXPECT_TRUE(doc->preOptSnapshot.empty());
    ASSERT_NE(doc->optimiser(), nullptr);
    EXPECT_EQ(doc->optimiser()->rowCount, 4);  // "Отказ" keeps the edits

    // Stop after the fifth calculation: the search ends there and goes back to the best point.
    platform.shown.clear();
    ASSERT_TRUE(doc->BeginOptimisation());
    CACal& cal = *doc->optimiser();
    ASSERT_TRUE(cal.Validate(platform) && cal.Prepare(platform));
    std::unique_ptr<OptimiseJob> job = doc->StartOptimisation();
    ASSERT_TRUE(job);
    EXPECT_EQ(doc->optimiser(), nullptr);  // the run has it
    job->trialDone = [&](int n) {
        if (n == 5) doc->RequestStop();
    };
    MainDocument::RunOptimiseJob(*job);
    EXPECT_EQ(job->outcome, 0);
    doc->FinishOptimisation(std::move(job));
    const CACal& after = *doc->optimiser();
    EXPECT_EQ(after.trialsComputed, 5);
    for (int i = 0; i < after.rowCount; ++i) EXPECT_EQ(after.GetValue(i), after.bestValues[i]) << i;
    EXPECT_TRUE(platform.shown.empty());  // no save offer after a stop
}

TEST_F(OptimiseCommandTest, AFailedFirstTrialKeepsTheResultsThatWereThere) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    ASSERT_TRUE(doc->Calculate());
    const ResultRow calculated = doc->result().newest();
    // A source on a wire the antenna does not have: no trial can run.
    d().sources[0].position = "w9c";
    ASSERT_TRUE(doc->Optimise(StartWith(platform)));
    EXPECT_EQ(doc->optimiser()->trialsComputed, 0);
    EXPECT_FALSE(doc->resultValid());
    EXPECT_EQ(std::memcmp(&doc->result().row(1), &calculated, sizeof(ResultRow)), 0);
    // The log says why, before the run's time.
    const std::vector<std::string>& log = doc->logLines();
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[log.size() - 2].find("PULSE NUMBER"), std::string::npos) << log[log.size() - 2];
}

TEST_F(OptimiseCommandTest, AStepTurnedBackIntoTheAntennaDropsTheResultPatterns) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    EXPECT_FALSE(doc->ShowOptimisationSteps([](CACal&) { return true; }));  // no steps yet
    ASSERT_TRUE(doc->Optimise(StartWith(platform)));
    d().modified = 0;
    const double width = doc->optimiser()->GetValue(0);
    ASSERT_TRUE(doc->ShowOptimisationSteps([](CACal& cal) {
        // The oldest step: the starting point.
        const StepRecord first = *cal.HistoryRecord(cal.histCount);
        for (int i = 0; i < cal.rowCount; ++i) cal.SetValue(i, first.values[i]);
        cal.elements.WriteBack();
        return true;
    }));
    EXPECT_NE(doc->optimiser()->GetValue(0), width);
    EXPECT_EQ(d().modified, 1);
    EXPECT_EQ(doc->result().angleStep, 0);
    EXPECT_FALSE(doc->resultValid());
}

}  // namespace
}  // namespace kavro::test
