// Optimisation tables from the main window's File menu and the command line:
// a table saved reads back to the same bytes and opens by its extension.

#include "app/availability.h"
#include "app_fixture.h"
#include "model/file_io.h"
#include "model/settings_file.h"
#include "optimiser/cacal.h"
#include "optimiser/table_file.h"
#include "optimiser/variable_table.h"

namespace kavro::test {
namespace {

using OptimisationTableTest = AppTest;

// A short table on the Yagi, run to the end (the save offer answered No).
void RunYagi(MainDocument& doc, Platform& platform) {
    ASSERT_TRUE(doc.Optimise([&platform](CACal& cal) {
        for (int element : {0, 2}) {
            const int row = AppendRow(cal);
            cal.rows[row].kind = kVarElement;
            cal.rows[row].index = element;
            cal.rows[row].param = kParamWidth;
            ApplyRowDefaults(cal, row);
        }
        return cal.Validate(platform) && cal.Prepare(platform);
    }));
}

TEST_F(OptimisationTableTest, ATableSavedReadsBackAndOpensByItsExtension) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    RunYagi(*doc, platform);
    CACal& cal = *doc->optimiser();
    cal.bandCount = 2;
    cal.bands[1] = cal.bands[0];
    cal.bands[1].frequency = 14.3;
    cal.gainLimit = 12;

    doc->settings().onlyKVA = 0;
    const std::string path = Path("yagi.kvo");
    view.files = {path};
    ASSERT_TRUE(doc->SaveOptimisationTable());
    EXPECT_EQ(view.requests.back().title, "Сохранение таблицы");
    EXPECT_EQ(view.requests.back().proposedName, "yagi3_14150.kvo");
    const std::string saved = OptimisationTableBytes(d(), doc->ground, doc->comment, cal);

    d().modified = 0;
    doc->New();
    EXPECT_EQ(doc->optimiser(), nullptr);
    ASSERT_TRUE(doc->OpenByExtension(path));
    ASSERT_NE(doc->optimiser(), nullptr);
    // The same bytes again: antenna, table, goals, bands and history.
    EXPECT_EQ(OptimisationTableBytes(d(), doc->ground, doc->comment, *doc->optimiser()), saved);
    EXPECT_EQ(doc->fileName, Path("yagi.kva"));
    EXPECT_EQ(doc->settings().recentFiles.front(), path);
    EXPECT_FALSE(doc->resultValid());
    WindowSituation w;
    doc->DescribeOptimiser(w);
    EXPECT_TRUE(DecideAvailability(*doc, w).enabled(Command::K15));

    // "Открыть табл. оптимизации": a changed antenna is offered for saving first;
    // Cancel stops there, No goes on to the chooser.
    d().modified = 1;
    platform.replies = {Answer::Cancel};
    view.requests.clear();
    EXPECT_FALSE(doc->OpenOptimisationTable());
    EXPECT_TRUE(view.requests.empty());
    platform.replies = {Answer::No};
    view.files = {path};
    ASSERT_TRUE(doc->OpenOptimisationTable());
    EXPECT_EQ(view.requests.back().title, "Обзор таблиц      ");
    EXPECT_EQ(view.requests.back().extension, "kvo");
    EXPECT_EQ(OptimisationTableBytes(d(), doc->ground, doc->comment, *doc->optimiser()), saved);

    // A file that is not a table changes nothing.
    const std::string bad = Path("bad.kvo");
    WriteFileAtomic(bad, "KAVRO Opt1.12\x1a");
    EXPECT_FALSE(doc->OpenByExtension(bad));
    EXPECT_EQ(OptimisationTableBytes(d(), doc->ground, doc->comment, *doc->optimiser()), saved);
    EXPECT_EQ(platform.Texts().back(), "'" + bad + "'Этот файл неправильного формата");
}

}  // namespace
}  // namespace kavro::test
