// The optimiser running its trials through the main window's document.

#include "app/document.h"
#include "app/document_trial.h"
#include "model/context.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kavro {
namespace {

class QuietView : public DocumentView {
public:
    MainFields fields;
    // The fields are kept in memory, so the document runs without a window.
    MainFields ReadFields() override { return fields; }
    void WriteFields(const MainFields& f) override { fields = f; }
};

struct DocumentRun {
    RecordingPlatform platform;
    QuietView view;
    std::unique_ptr<MainDocument> doc = std::make_unique<MainDocument>(platform, view, "/nonexistent", 1024);
    std::unique_ptr<CACal> cal = std::make_unique<CACal>();

    DocumentRun() {
        doc->Start("");
        EXPECT_TRUE(doc->LoadAntenna(std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva"));
        AntennaDescription& d = doc->description();
        // A zero calculation frequency is replaced by the design frequency before the optimiser
        // attaches.
        if (d.calcFrequency == 0) d.calcFrequency = d.frequency;
        cal->Create(doc->ground.refR);
        cal->Attach(d, doc->ground);
        // A single variable, the width of element 2, with the row defaults, scored half on each of
        // the first two weights over the antenna's own band.
        const int row = AppendRow(*cal);
        cal->rows[row].kind = kVarElement;
        cal->rows[row].index = 2;
        cal->rows[row].param = kParamWidth;
        ApplyRowDefaults(*cal, row);
        cal->SetWeights({50, 50, 0, 0, 0, 0, 0});
        cal->SetBandsFromDescription();
        EXPECT_TRUE(cal->Validate(platform) && cal->Prepare(platform));
        doc->result().newRow(doc->ground);
    }
};

TEST(DocumentTrials, RunInTheDocumentAndFollowItsStopRequest) {
    DocumentRun run;
    DocumentTrialHost host(*run.doc);
    run.cal->logOn = true;
    // Run returns 1 for a finished run, and the best value is left applied to the antenna; with
    // logOn the log starts with the column header.
    ASSERT_EQ(run.cal->Run(host), 1);
    EXPECT_GT(run.cal->trialsComputed, 2);
    EXPECT_TRUE(run.cal->bestResult.valid);
    EXPECT_EQ(run.cal->GetValue(0), run.cal->bestValues[0]);
    ASSERT_FALSE(run.doc->logLines().empty());
    EXPECT_EQ(run.doc->logLines().front(), "   Val  Para       R      jX    SWR   Ga    F/B   El");

    DocumentRun stopped;
    // A stop requested before the run ends it after its first trial, with Run returning 0.
    stopped.doc->stopRequest = true;
    DocumentTrialHost stopHost(*stopped.doc);
    EXPECT_EQ(stopped.cal->Run(stopHost), 0);
    EXPECT_EQ(stopped.cal->trialsComputed, 1);
}

}  // namespace
}  // namespace kavro
