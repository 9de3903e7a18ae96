/*
 * Tests MainDocument through the AppTest fixture: `doc` is the document, `view` is a fake window
 * that records fields, file requests and editor texts, and `platform` records shown messages and
 * answers questions from its queue. A test that reaches a chooser or a question must fill
 * `view.files` or `platform.replies` before the call, because each asking call takes the next
 * queued answer. The checks cover field reading and validation, the `modified` and `geometryDirty`
 * flags each handler sets, opening and saving files with the recent list, snapshots of temporary
 * and pre-optimisation conditions, editing, calculation, settings, pattern files, stopping and
 * export names.
 */
#include "app/recent_files.h"
#include "app/tables.h"
#include "engine/table_export.h"
#include "app_fixture.h"
#include "model/antenna_file.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/settings_file.h"

namespace kavro::test {
namespace {

using DocumentTest = AppTest;

// The view starts with the fields of the reset description. The compared texts keep their trailing
// spaces exactly, so any change to padding in the document breaks these expectations.
TEST_F(DocumentTest, StartShowsTheResetDescription) {
    EXPECT_EQ(doc->WindowTitle(), "KAVRO       ");
    EXPECT_EQ(view.fields.freq, "14.050");
    EXPECT_EQ(view.fields.doFreq, "14.050");
    EXPECT_EQ(view.fields.dm1, "400");
    EXPECT_EQ(view.fields.dm2, "40");
    EXPECT_EQ(view.fields.sc, "2.0");
    EXPECT_EQ(view.fields.ec, "1");
    EXPECT_EQ(view.fields.wireSel, "Идеал ");
    EXPECT_EQ(view.fields.antHeight, "20.0");
    EXPECT_TRUE(view.fields.autoVol);
    EXPECT_EQ(doc->WireCounterText(), "Wire 0  ");
    EXPECT_EQ(doc->LoadCounterText(), "  Load   0  ");
}

// Each case starts from ResetAll, so a value kept by one case cannot leak into the next. A
// rejected value falls back to the reset value, and the field text is rewritten to show it. For
// example, case two rejects EC "128" and SC "1", and the unpadded "Cu" selects no material, so the
// fields read "1", "2.0" and the reset wire text. Case four shows that EC 127 and SC 3 are kept.
TEST_F(DocumentTest, TakeFieldsKeepsOnlyValidValues) {
    // Each case holds the three typed texts, the values that should be stored, and the texts the
    // fields should show after TakeFields.
    struct Case {
        const char* ec;
        const char* sc;
        const char* wireSel;
        int wantEC;
        double wantSC;
        int wantMaterial;
        const char* shownEC;
        const char* shownSC;
        const char* shownWireSel;
    } cases[] = {
        {"8", "1.6", "Cu  ", 8, 1.6, 1, "8", "1.6", "Cu  "},
        {"128", "1", "Cu", 1, 2.0, 0, "1", "2.0", "Идеал "},
        {"0", "3.5", "Fe труба", 1, 2.0, 6, "1", "2.0", "Fe труба"},
        {"127", "3", "Al      ", 127, 3.0, 3, "127", "3", "Al      "},
    };
    for (const Case& c : cases) {
        doc->ResetAll();
        MainFields f = doc->FieldsOfDescription();
        f.ec = c.ec;
        f.sc = c.sc;
        f.wireSel = c.wireSel;
        // TakeFields writes the kept values back into `f`, and the checks on `f` below depend on
        // that.
        doc->TakeFields(f);
        EXPECT_EQ(d().EC, c.wantEC) << c.ec;
        EXPECT_EQ(d().SC, c.wantSC) << c.sc;
        EXPECT_EQ(doc->ground.material, c.wantMaterial) << c.wireSel;
        EXPECT_EQ(f.ec, c.shownEC);
        EXPECT_EQ(f.sc, c.shownSC);
        EXPECT_EQ(f.wireSel, c.shownWireSel);
    }
}

// One call handles several fields. The 140-character name is cut to 129. Frequency 7.05 gives HW =
// 299.8 / 7.05 ≈ 42.52. A do-frequency of "-1" is stored as 0. The text "junk" leaves DM1 at 400.
// calcSel 2 becomes groundKind 2. The height "R/2" works out to 299.8 / 7.05 / 2 ≈ 21.26.
TEST_F(DocumentTest, TakeFieldsFrequenciesGroundAndName) {
    MainFields f = doc->FieldsOfDescription();
    f.antName = std::string(140, 'a');
    f.freq = "7.05";
    f.doFreq = "-1";
    f.dm1 = "junk";
    f.dm2 = "80";
    f.calcSel = 2;
    f.antHeight = "R/2";  // read with the new wavelength
    doc->TakeFields(f);
    EXPECT_EQ(d().name.size(), 129u);
    EXPECT_EQ(d().frequency, 7.05);
    EXPECT_DOUBLE_EQ(d().HW, 299.8 / 7.05);
    EXPECT_EQ(d().calcFrequency, 0);
    EXPECT_EQ(d().DM1, 400);
    EXPECT_EQ(d().DM2, 80);
    EXPECT_EQ(doc->ground.groundKind, 2);
    EXPECT_DOUBLE_EQ(doc->ground.height, 299.8 / 7.05 / 2);
}

// One wire cell is set, and then both flags are cleared, so each check below sees only what the
// handler under test sets.
TEST_F(DocumentTest, ImmediateHandlers) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    d().modified = d().geometryDirty = 0;
    // FreqChanged returns no value for a rejected "0" or for "14.05", the frequency already set.
    // For the new "7.1" it returns the text and moves the wavelength to 299.8 / 7.1 ≈ 42.23.
    EXPECT_FALSE(doc->FreqChanged("0"));
    EXPECT_FALSE(doc->FreqChanged("14.05"));
    EXPECT_EQ(doc->FreqChanged("7.1").value_or(""), "7.1");
    EXPECT_DOUBLE_EQ(doc->wavelength(), 299.8 / 7.1);
    EXPECT_TRUE(d().modified && d().geometryDirty);

    d().modified = d().geometryDirty = 0;
    // A rejected EC does not mark the antenna modified.
    doc->ECChanged("200");
    EXPECT_EQ(d().EC, 1);
    EXPECT_FALSE(d().modified);
    doc->ECChanged("5");
    EXPECT_EQ(d().EC, 5);
    // A rejected value does not keep the previous 5: EC falls back to 1.
    doc->ECChanged("0");
    EXPECT_EQ(d().EC, 1);
    d().modified = d().geometryDirty = 0;
    // SC 5 is rejected and SC stays 2.0. DM1 0 is rejected without touching either flag, while DM1
    // 800 sets both flags.
    doc->SCChanged("5");
    EXPECT_EQ(d().SC, 2.0);
    doc->DM1Changed("0");
    EXPECT_FALSE(d().modified);
    EXPECT_EQ(d().DM1, 400);
    doc->DM1Changed("800");
    EXPECT_EQ(d().DM1, 800);
    EXPECT_TRUE(d().modified && d().geometryDirty);

    d().modified = 0;
    doc->AntNameChanged("Beam");
    EXPECT_EQ(d().name, "Beam");
    EXPECT_TRUE(d().modified);

    // A ground change is a change of the antenna file's contents.
    d().modified = d().geometryDirty = 0;
    // Passing the unchanged fields still sets geometryDirty but not modified. Only the real change
    // of calcSel to 1 marks the file modified.
    MainFields f = doc->FieldsOfDescription();
    doc->CalcConditionChanged(f);
    EXPECT_TRUE(d().geometryDirty);
    EXPECT_FALSE(d().modified);
    f.calcSel = 1;
    doc->CalcConditionChanged(f);
    EXPECT_TRUE(d().modified);
    EXPECT_EQ(doc->ground.groundKind, 1);  // the height field and the media button follow at once

    // The media table lives in the settings: a new segmentation, no save question.
    d().modified = d().geometryDirty = 0;
    // The handler is given a changed copy of the ground settings, not a change made in place.
    GroundSettings media = doc->ground;
    media.mediaCount = 2;
    doc->GroundMediaChanged(media);
    EXPECT_EQ(doc->ground.mediaCount, 2);
    EXPECT_TRUE(d().geometryDirty);
    EXPECT_FALSE(d().modified);
}

// Each file step takes its path from `view.files`, which stands in for the user's choice in the
// chooser.
TEST_F(DocumentTest, NewOpenSaveAndTheRecentList) {
    // Open with the chooser; the folder and the recent list follow.
    std::string path = Path("dipole.kva");
    // The example is copied into the test folder, so the later save and delete act on a private
    // file.
    WriteFileAtomic(path, *ReadFileBytes(Example("dipole.kva")));
    view.files = {path};
    ASSERT_TRUE(doc->Open());
    EXPECT_EQ(view.requests.back().title, "Обзор файлов антенн   ");
    // No file was open yet, so the chooser proposes no name.
    EXPECT_EQ(view.requests.back().proposedName, "");
    EXPECT_EQ(doc->fileName, path);
    EXPECT_EQ(doc->WindowTitle(), "KAVRO - " + path);
    EXPECT_EQ(doc->settings().antFolder, dir);
    EXPECT_EQ(doc->settings().recentFiles, RecentList{path});
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_FALSE(d().modified);
    EXPECT_FALSE(d().geometryDirty);
    EXPECT_FALSE(doc->comment.empty());

    // Save as under another name: the title, the folder and the list follow.
    view.fields.antName = "Renamed";
    std::string copy = Path("copy.kva");
    view.files = {copy};
    ASSERT_TRUE(doc->SaveAs());
    // The proposed name is the base name of the file open now.
    EXPECT_EQ(view.requests.back().proposedName, "dipole.kva");
    EXPECT_EQ(doc->fileName, copy);
    // The saved path goes to the front of the recent list, ahead of the older entry.
    EXPECT_EQ(doc->settings().recentFiles, (RecentList{copy, path}));
    EXPECT_NE(Cp1251ToUtf8(*ReadFileBytes(copy)).find("Renamed\r\n"), std::string::npos);

    // A failed open leaves the antenna and removes the entry.
    std::filesystem::remove(path);
    // Opening a recent file that no longer exists keeps the current antenna and file name, drops
    // the entry from the list and shows the not-found message.
    doc->OpenRecent(path);
    EXPECT_EQ(doc->fileName, copy);
    EXPECT_EQ(d().name, "Renamed");
    EXPECT_EQ(doc->settings().recentFiles, RecentList{copy});
    EXPECT_EQ(platform.Texts().back(), "'" + path + "' Этого файла нет!");

    // New forgets the file name.
    doc->New();
    EXPECT_EQ(doc->fileName, "");
    EXPECT_EQ(d().wireCount, 0);
    EXPECT_TRUE(doc->comment.empty());
}

// With the antenna modified, answering Yes leads to save as. The chooser's empty answer cancels
// it, so ConfirmDiscard fails and the flag stays set. Answering No discards: it returns true and
// clears modified.
TEST_F(DocumentTest, CancelledSaveAsCancelsTheDiscardQuestion) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    platform.replies = {Answer::Yes};
    view.files = {std::nullopt};
    EXPECT_FALSE(doc->ConfirmDiscard());
    EXPECT_TRUE(d().modified);
    platform.replies = {Answer::No};
    EXPECT_TRUE(doc->ConfirmDiscard());
    EXPECT_FALSE(d().modified);
}

// The extension check ignores case. A text file is refused and leaves the open file name
// unchanged.
TEST_F(DocumentTest, OpenByExtension) {
    std::string upper = Path("DIPOLE.KVA");
    WriteFileAtomic(upper, *ReadFileBytes(Example("dipole.kva")));
    EXPECT_TRUE(doc->OpenByExtension(upper));
    EXPECT_EQ(doc->fileName, upper);
    EXPECT_FALSE(doc->OpenByExtension(Path("notes.txt")));
    EXPECT_EQ(doc->fileName, upper);
}

// The snapshot taken by OpenTempConditions is restored only on a Yes. A No keeps the edits (one
// wire fewer). A Yes brings back the exact text, clears preOptSnapshot, sets both flags, refreshes
// the view fields, and keeps the snapshot so it can be returned to again.
TEST_F(DocumentTest, TemporaryConditions) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    view.fields = doc->FieldsOfDescription();
    // The full text of the description, ground and comment is the baseline for checking that the
    // restore is exact.
    const std::string before = DescriptionToText(d(), doc->ground, doc->comment);
    const int wires = d().wireCount;
    doc->OpenTempConditions();
    ASSERT_FALSE(doc->tempSnapshot.empty());
    doc->preOptSnapshot = "something";

    // Edits: a wire removed, a wire moved, the frequency changed.
    d().DeleteWire(wires);
    SetWireCell(d(), 1, 1, "3", false, doc->units());
    doc->FreqChanged("7");
    view.fields = doc->FieldsOfDescription();

    platform.replies = {Answer::No};
    doc->ReturnFromTempConditions();
    EXPECT_EQ(d().wireCount, wires - 1);

    platform.replies = {Answer::Yes};
    doc->ReturnFromTempConditions();
    EXPECT_EQ(platform.Texts().back(), " Вернуть условия до временных?");
    EXPECT_EQ(DescriptionToText(d(), doc->ground, doc->comment), before);
    EXPECT_TRUE(doc->preOptSnapshot.empty());
    EXPECT_TRUE(d().modified && d().geometryDirty);
    EXPECT_FALSE(doc->tempSnapshot.empty());
    EXPECT_EQ(view.fields.freq, "14.150");
}

// The snapshot holds one wire. After wires two and three are filled, restoring must clear their
// rows as well as set the count back, so their X1 reads 0 again.
TEST_F(DocumentTest, RestoringASnapshotLeavesNoStaleRows) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    SetWireCell(d(), 1, 4, "1", false, doc->units());
    doc->OpenTempConditions();
    SetWireCell(d(), 2, 1, "5", false, doc->units());
    SetWireCell(d(), 3, 1, "6", false, doc->units());
    platform.replies = {Answer::Yes};
    doc->ReturnFromTempConditions();
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_EQ(d().wires[1].X1, 0);
    EXPECT_EQ(d().wires[2].X1, 0);
}

// Two Yes replies are queued, but `shown` ends with one question. After the first return clears
// preOptSnapshot, the second call asks nothing and leaves the X1 of 9 in place.
TEST_F(DocumentTest, PreOptimisationConditionsReturnOnce) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    doc->OpenTempConditions();
    doc->preOptSnapshot = doc->tempSnapshot;
    SetWireCell(d(), 1, 1, "9", false, doc->units());
    platform.replies = {Answer::Yes, Answer::Yes};
    doc->ReturnToPreOptimisation();
    EXPECT_EQ(d().wires[0].X1, 0);
    EXPECT_TRUE(doc->preOptSnapshot.empty());
    SetWireCell(d(), 1, 1, "9", false, doc->units());
    doc->ReturnToPreOptimisation();  // nothing left to return to, no question
    EXPECT_EQ(d().wires[0].X1, 9);
    EXPECT_EQ(platform.shown.size(), 1u);
}

// Editor calls show the current text in `view.editorShown` and apply only `view.editorReply`. The
// first call has no reply set, so nothing changes.
TEST_F(DocumentTest, EditTheAntennaTextAndTheComment) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    doc->preOptSnapshot = "x";
    // Closed without "Да": nothing changes.
    doc->EditAntennaText();
    EXPECT_EQ(view.editorCaption, "Правка файла  описания антенны *.kva");
    EXPECT_EQ(view.editorShown, DescriptionToText(d(), doc->ground, doc->comment));
    EXPECT_FALSE(d().modified);

    std::string text = view.editorShown;
    text.replace(text.find("Dipole 14.05 MHz"), 16, "Edited");
    // The text is cut at the comment marker and a new comment section is added. The stored comment
    // is what follows the marker line, including its CRLF.
    text = text.substr(0, text.find("### Коммент. ###")) + "### Коммент. ###\r\nnew comment\r\n";
    view.editorReply = text;
    doc->EditAntennaText();
    EXPECT_EQ(d().name, "Edited");
    EXPECT_EQ(doc->comment, "new comment\r\n");
    EXPECT_TRUE(doc->preOptSnapshot.empty());
    EXPECT_TRUE(d().modified && d().geometryDirty);

    d().modified = 0;
    view.editorReply = "another";
    doc->EditComment();
    EXPECT_EQ(view.editorCaption, "Правка комментария");
    EXPECT_EQ(doc->comment, "another");
    EXPECT_TRUE(d().modified);
}

// Each successful Calculate adds one row, so two runs give a ringCount of 2. The newest row is
// checked at the file's frequency with an R between 50 and 100, and no message is shown.
TEST_F(DocumentTest, CalculateAddsOneResultRowPerRun) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    ASSERT_TRUE(doc->Calculate());
    EXPECT_EQ(doc->result().ringCount, 2);
    EXPECT_TRUE(doc->resultValid());
    EXPECT_FALSE(doc->running);
    const ResultRow& r = doc->result().newest();
    EXPECT_NEAR(r.frequency, 14.05, 1e-4);
    EXPECT_GT(r.R, 50);
    EXPECT_LT(r.R, 100);
    EXPECT_NE(r.swr, kNotComputed);
    EXPECT_EQ(doc->result().antennaName, d().name);
    // The log ends with the elapsed time.
    ASSERT_FALSE(doc->logLines().empty());
    const std::string& last = doc->logLines().back();
    EXPECT_EQ(last.substr(last.size() - 3), "(s)");
    EXPECT_TRUE(platform.shown.empty());
}

// Every wire is moved to Z = -1 and the height field is set to 0. With ground kind 0 nothing is
// asked and the calculation runs. With kinds 1 and 2 the below-ground question is shown. Yes stops
// the calculation so no row is added, and No calculates anyway.
TEST_F(DocumentTest, BelowGroundQuestion) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    for (int i = 0; i < d().wireCount; ++i) d().wires[i].Z1 = d().wires[i].Z2 = -1;
    struct Case {
        int ground;
        std::deque<Answer> replies;
        bool asked, calculated;
    } cases[] = {
        {0, {}, false, true},
        {1, {Answer::Yes}, true, false},
        {1, {Answer::No}, true, true},
        {2, {Answer::Yes}, true, false},
    };
    for (const Case& c : cases) {
        view.fields = doc->FieldsOfDescription();
        view.fields.calcSel = c.ground;
        view.fields.antHeight = "0";
        platform.shown.clear();
        platform.replies = c.replies;
        const int rows = doc->result().ringCount;
        EXPECT_EQ(doc->Calculate(), c.calculated) << c.ground;
        EXPECT_EQ(doc->result().ringCount, rows + (c.calculated ? 1 : 0)) << c.ground;
        ASSERT_EQ(platform.shown.size(), c.asked ? 1u : 0u) << c.ground;
        if (c.asked) {
            EXPECT_EQ(platform.shown[0].text, "Часть антенны лежит ниже уровня земли! Увеличить высоту?");
        }
    }
}

// PageChanged keeps a valid result while nothing has been edited. After an edit it does not
// segment again while `running` is set. Once `running` is cleared it does, which clears
// geometryDirty and makes the result invalid.
TEST_F(DocumentTest, PageChangeResegmentsOnlyAfterAnEdit) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    ASSERT_TRUE(doc->resultValid());
    doc->PageChanged();
    EXPECT_TRUE(doc->resultValid());
    SetWireCell(d(), 1, 2, "-5", false, doc->units());
    doc->running = true;
    doc->PageChanged();
    EXPECT_TRUE(d().geometryDirty);
    doc->running = false;
    doc->PageChanged();
    EXPECT_FALSE(d().geometryDirty);
    EXPECT_FALSE(doc->resultValid());
}

// The settings file is written by one document and read by a new one started on the same file. The
// ground height comes back and appears in the height field as "12.5".
TEST_F(DocumentTest, SettingsRoundTrip) {
    std::string ini = Path("Kavro.ini");
    doc->settings().recentFiles = {"/a/one.kva", "/b/two.kvb"};
    doc->ground.height = 12.5;
    ASSERT_TRUE(doc->WriteSettingsFile(ini));
    FakeView view2;
    RecordingPlatform platform2;
    MainDocument doc2(platform2, view2, dir, 1024);
    doc2.Start(ini);
    // Only antenna files enter the list while OnlyKVA is on.
    EXPECT_EQ(doc2.settings().recentFiles, RecentList{"/a/one.kva"});
    EXPECT_EQ(doc2.ground.height, 12.5);
    EXPECT_EQ(view2.fields.antHeight, "12.5");
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

using DocumentPatternTest = AppTest;

// SavePattern proposes the antenna's base name with the .kvb extension. After New makes the result
// invalid, OpenPattern brings back the stored result with the same R. The file name becomes the
// pattern's path with .kva, and the recent list stays empty.
TEST_F(DocumentPatternTest, PatternFileKeepsItsResultAndNamesTheAntennaFile) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    const float R = doc->result().newest().R;
    const std::string kvb = Path("beam.kvb");
    view.files = {kvb};
    ASSERT_TRUE(doc->SavePattern());
    EXPECT_EQ(view.requests.back().proposedName, "dipole.kvb");
    EXPECT_EQ(view.requests.back().title, "Сохранение ДН ");

    doc->New();
    EXPECT_FALSE(doc->resultValid());
    view.files = {kvb};
    ASSERT_TRUE(doc->OpenPattern());
    // The stored result stays valid although the antenna was segmented again.
    EXPECT_TRUE(doc->resultValid());
    EXPECT_EQ(doc->result().newest().R, R);
    EXPECT_EQ(doc->fileName, Path("beam.kva"));
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_FALSE(d().modified);
    // Only antenna files enter the recent list while OnlyKVA is on.
    EXPECT_EQ(doc->settings().recentFiles, RecentList{});
}

// The elevation is refused before any calculation. It is also refused out of range, when the text
// is not a number, and when it equals the value shown now. The accepted 30 is shown as "30.0" and
// adds no result row.
TEST_F(DocumentPatternTest, ZenithAngleOfTheHorizontalPattern) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    EXPECT_FALSE(doc->SetHorizontalElevation("30"));  // no patterns yet
    ASSERT_TRUE(doc->Calculate());
    const std::string shown = doc->HorizontalElevationText();
    for (const char* refused : {"95", "-5", "junk", shown.c_str()})
        EXPECT_FALSE(doc->SetHorizontalElevation(refused)) << refused;
    EXPECT_TRUE(doc->SetHorizontalElevation("30"));
    EXPECT_EQ(doc->HorizontalElevationText(), "30.0");
    EXPECT_EQ(doc->result().ringCount, 1);
}

// After RequestStop, Calculate keeps the previous row and R and logs the two stop lines just
// before the last line.
TEST_F(DocumentPatternTest, TheStopRequestReachesTheEngine) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    const float R = doc->result().newest().R;
    const int rows = doc->result().ringCount;

    // A stopped "Пуск" keeps the result it had and says so.
    doc->RequestStop();
    doc->Calculate();
    EXPECT_TRUE(doc->resultValid());
    EXPECT_EQ(doc->result().ringCount, rows);
    EXPECT_EQ(doc->result().newest().R, R);
    const std::vector<std::string>& log = doc->logLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "CALCULATION STOPPED....");
    EXPECT_EQ(log[log.size() - 2], "THE PREVIOUS RESULT IS KEPT....");

    // A stopped export writes nothing.
    const std::string csv = Path("currents.csv");
    // The export sees the same stop request through the engine, so it fails and writes no file
    // until ClearStopRequest.
    EXPECT_FALSE(ExportCurrentsTable(doc->engine(), csv, platform));
    EXPECT_EQ(platform.Texts().back(), "CALCULATION STOPPED....");
    EXPECT_FALSE(FileExists(csv));
    doc->ClearStopRequest();
    EXPECT_TRUE(ExportCurrentsTable(doc->engine(), csv, platform));
}

TEST_F(DocumentPatternTest, ReaderWarningsAreShownOnceAfterTheAntennaIs) {
    std::string text = *ReadFileBytes(Example("yagi3_14150.kva"));
    text.replace(text.find("0.006"), 1, "O");
    ASSERT_EQ(WriteFileAtomic(Path("o.kva"), text), SaveError::None);
    ASSERT_TRUE(doc->LoadAntenna(Path("o.kva")));
    EXPECT_EQ(d().wireCount, 3);
    EXPECT_EQ(doc->fileName, Path("o.kva"));
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(platform.shown[0].kind, "info");
    EXPECT_NE(platform.shown[0].text.find("строка 6: провод 1 с радиусом 0 не участвует в расчете"),
              std::string::npos)
        << platform.shown[0].text;

    // A settings file that is there but cannot be read is told about; a missing one is not.
    RecordingPlatform p;
    FakeView v;
    MainDocument other(p, v, dir, 1024);
    // A settings path that does not exist gives no message. Starting on the folder itself gives
    // the cannot-read message for that path.
    other.Start(Path("none.ini"));
    EXPECT_TRUE(p.shown.empty());
    other.Start(dir);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"'" + dir + "' Этот файл нельзя прочитать!"});
}

// With no file open the table path is "new1" in the test folder and the currents request proposes
// no name. With a file it becomes the base name with .csv, still in the test folder rather than
// the file's own folder.
TEST_F(DocumentPatternTest, TableExportNames) {
    EXPECT_EQ(doc->DefaultTablePath(), dir + "/new1");
    EXPECT_EQ(doc->CurrentsExportRequest().proposedName, "");
    doc->fileName = "/x/y/beam.kva";
    EXPECT_EQ(doc->DefaultTablePath(), dir + "/beam.csv");
    EXPECT_EQ(doc->CurrentsExportRequest().title, "Сохр таблицу токов");
}

}  // namespace
}  // namespace kavro::test
