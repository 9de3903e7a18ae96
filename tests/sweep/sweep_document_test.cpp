// The document's sweep: started by every finished calculation, forgotten by
// whatever makes it stale, kept with a pattern file.

#include "app/app_fixture.h"
#include "app/availability.h"
#include "results/cres.h"
#include "results/sweep_table.h"
#include "model/file_io.h"
#include "sweep/freq_table.h"

#include <algorithm>

namespace kavro::test {
namespace {

class SweepDocument : public AppTest {
protected:
    // Each use loads the dipole afresh and fills the view's fields from its description before
    // calculating.
    void Calculated() {
        ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
        view.fields = doc->FieldsOfDescription();
        ASSERT_TRUE(doc->Calculate());
    }
    // The graphs button is judged with the window reporting as many main points as the sweep
    // holds, so an emptied sweep turns it off.
    bool GraphsOn() {
        WindowSituation w;
        w.sweepMainPoints = doc->result().sweep.count;
        return DecideAvailability(*doc, w).enabled(Command::BwBtn);
    }
};

TEST_F(SweepDocument, ACalculationStartsTheSweep) {
    Calculated();
    const SweepTable& t = doc->result().sweep;
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.centre, 14.05);
    // The calculation sits at index 2, the centre of the five main points, carrying the newest
    // result row.
    EXPECT_EQ(t.main[2].point.X, doc->result().newest().X);
    EXPECT_TRUE(GraphsOn());
}

TEST_F(SweepDocument, StaleSweepsAreForgotten) {
    struct Case {
        const char* what;
        void (*change)(MainDocument&);
    } cases[] = {
        {"calculation frequency", [](MainDocument& d) {
             MainFields f = d.FieldsOfDescription();
             f.doFreq = "14.2";
             d.CalcConditionChanged(f);
         }},
        {"an edited antenna", [](MainDocument& d) { d.AntennaChanged(); }},
        {"the ground media", [](MainDocument& d) { d.GroundMediaChanged(d.ground); }},
    };
    // Every case starts from a fresh calculation, so each change alone must empty the sweep.
    for (const Case& c : cases) {
        Calculated();
        c.change(*doc);
        EXPECT_EQ(doc->result().sweep.count, 0) << c.what;
        // Even the calculation's own frequency is no longer found, so no point of the old sweep
        // survives.
        EXPECT_FALSE(FindPoint(doc->result().sweep, 14.05)) << c.what;
        EXPECT_FALSE(GraphsOn()) << c.what;
    }
}

TEST_F(SweepDocument, APatternFileKeepsItsSweep) {
    Calculated();
    // One additional point is marked computed so the round trip covers the extra points as well as
    // the main ones.
    doc->result().sweep.extra[1][0].state = kPointComputed;
    const std::string path = Path("sweep.kvb");
    ASSERT_TRUE(doc->SavePatternTo(path));
    const SweepTable saved = doc->result().sweep;
    // New clears the document first, so the equality below can only come from the file.
    doc->New();
    ASSERT_TRUE(doc->LoadPattern(path));
    EXPECT_EQ(doc->result().sweep, saved);
    EXPECT_TRUE(GraphsOn());
}

TEST_F(SweepDocument, TheFrequencyTableRefusesBeforeChangingAnythingThenWritesAndKeepsItsPoints) {
    Calculated();
    // 13.95 to 14.15 at 100 kHz gives three frequencies: 13.95, 14.05 and 14.15.
    const std::vector<double> mhz = CheckTableRange(13.95, 14.15, 100).frequencies;
    const std::string file = Path("table.csv");
    const int mode = doc->matchMode;
    // A matching frequency that does not evaluate, and a file that cannot be made.
    EXPECT_EQ(doc->BeginFrequencyTable(kTableMatchAt, 13.95, 14.15, mhz, "abc", file), nullptr);
    EXPECT_EQ(doc->BeginFrequencyTable(kTableMatchAt, 13.95, 14.15, mhz, "0", file), nullptr);
    EXPECT_EQ(doc->BeginFrequencyTable(kTableNoMatch, 13.95, 14.15, mhz, "", Path("no/such/folder/t.csv")), nullptr);
    EXPECT_EQ(platform.Texts().back(), "'" + Path("no/such/folder/t.csv") + "' не могу создать!");
    // The match mode is unchanged after all three refusals, showing that each check runs before
    // anything is altered.
    EXPECT_EQ(doc->matchMode, mode);

    std::unique_ptr<FrequencyTableJob> job = doc->BeginFrequencyTable(kTableMatchCentre, 13.95, 14.15, mhz, "", file);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(doc->result().sweep.matchAtCentre, 1);
    // Matching at the centre of 13.95 to 14.15 takes 14.05.
    EXPECT_EQ(job->matchFrequency, 14.05);
    // The job runs on its own, apart from the document; FinishFrequencyTable then writes the file
    // and takes the points into the sweep.
    MainDocument::RunFrequencyTable(*job);
    EXPECT_TRUE(doc->FinishFrequencyTable(*job));
    const std::string table = ReadFileBytes(file).value_or("");
    // Four line ends: the header plus one row per frequency.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4);  // the header and three points
    EXPECT_TRUE(FindPoint(doc->result().sweep, 13.95));
}

}  // namespace
}  // namespace kavro::test
