// The settings page taken over by the document ("Выход с сохранением
// изменений"): what reaches the engine, the antenna and the settings file.

#include "app/availability.h"
#include "app_fixture.h"
#include "calculators/settings_page.h"
#include "engine/engine.h"
#include "model/file_io.h"
#include "model/settings_file.h"

namespace kavro::test {
namespace {

using SettingsStoreTest = AppTest;

// Fills a page from the document's current settings, ground and wavelength, so an unedited page is
// the baseline that each test changes one field of.
SettingsPage PageOf(MainDocument& doc) { return FillSettingsPage(doc.settings(), doc.ground, doc.wavelength()); }

TEST_F(SettingsStoreTest, ANewPulseLimitSizesTheEngineAndSegmentsAgain) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    ASSERT_TRUE(doc->resultValid());
    // Logging is switched off first, so the later check that logOn() is true shows that storing a
    // new pulse limit turns it back on while segmenting again.
    doc->SetLogOn(false);
    const int recentBefore = view.recentChanged;

    SettingsPage page = PageOf(*doc);
    page.pulseLimit = std::string("2048");
    // Both the settings and the engine take the new size, and the result code reports the limit
    // change rather than a plain save.
    const SettingsStoreResult r = doc->StoreSettings(page);
    EXPECT_EQ(r.result, kToolsPulseLimitChanged);
    EXPECT_EQ(doc->settings().pmax, 2048);
    EXPECT_EQ(doc->engine().maxPulses(), 2048);
    // Segmented again against the new limit: the old result no longer belongs to it.
    EXPECT_TRUE(doc->logOn());
    EXPECT_FALSE(doc->resultValid());
    // The recent-files counter is compared with its value before the store, so any increase shows
    // the recent list was refreshed.
    EXPECT_GT(view.recentChanged, recentBefore);
    // Program settings are not part of the antenna.
    EXPECT_EQ(d().modified, 0);

    const std::string ini = Path("Kavro.ini");
    ASSERT_TRUE(doc->WriteSettingsFile(ini));
    // The written settings file must carry the new limit as a PMAX entry.
    EXPECT_NE(ReadFileBytes(ini)->find("PMAX=2048"), std::string::npos);

    // The same limit again changes nothing.
    EXPECT_EQ(doc->StoreSettings(PageOf(*doc)).result, kToolsSaved);
}

TEST_F(SettingsStoreTest, TheReferenceAndTheBackSectorMarkTheAntennaModified) {
    const struct {
        const char* what;
        void (*edit)(SettingsPage&);
        bool modified;
    } cases[] = {
        {"nothing", [](SettingsPage&) {}, false},
        {"font size", [](SettingsPage& p) { p.fontSize = std::string("2"); }, false},
        {"recent count", [](SettingsPage& p) { p.recentMax = std::string("8"); }, false},
        {"reference R", [](SettingsPage& p) { p.refR = std::string("75"); }, true},
        {"reference X", [](SettingsPage& p) { p.refX = std::string("-25"); }, true},
        {"back azimuth", [](SettingsPage& p) { p.backAzimuth = std::string("180"); }, true},
        {"back elevation", [](SettingsPage& p) { p.backElevation = std::string("30"); }, true},
    };
    // Each case starts from New so modified is 0; of these edits only reference R, reference X and
    // the back sector are expected to mark the antenna.
    for (const auto& c : cases) {
        doc->New();
        ASSERT_EQ(d().modified, 0) << c.what;
        SettingsPage page = PageOf(*doc);
        c.edit(page);
        doc->StoreSettings(page);
        EXPECT_EQ(d().modified != 0, c.modified) << c.what;
    }
    // Program settings outlive "New".
    EXPECT_EQ(doc->settings().fontSize, 2);
    // The font size and recent count stored by earlier cases survive every later New.
    EXPECT_EQ(doc->settings().recentMax, 8);
}

TEST_F(SettingsStoreTest, NothingIsTakenWhileARunIsActive) {
    SettingsPage page = PageOf(*doc);
    page.pulseLimit = std::string("4096");
    page.refR = std::string("75");
    // While running is set the store refuses the whole page: pmax, the engine's limit and
    // reference R all keep their defaults, 50 ohms for R.
    doc->running = true;
    EXPECT_EQ(doc->StoreSettings(page).result, kToolsNotSaved);
    doc->running = false;
    EXPECT_EQ(doc->settings().pmax, kDefaultPulseLimit);
    EXPECT_EQ(doc->engine().maxPulses(), kDefaultPulseLimit);
    EXPECT_EQ(doc->ground.refR, 50);
}

TEST_F(SettingsStoreTest, TheSettingsCommandsAreOffWhileARunIsActive) {
    WindowSituation w;
    // An empty WindowSituation is enough here: K21 and O1 follow only the running flag.
    for (bool running : {false, true}) {
        doc->running = running;
        const Availability a = DecideAvailability(*doc, w);
        EXPECT_EQ(a.enabled(Command::K21), !running);
        EXPECT_EQ(a.enabled(Command::O1), !running);
    }
    doc->running = false;
}

}  // namespace
}  // namespace kavro::test
