/*
 * Tests the round trip of the settings page. FillSettingsPage turns ProgramSettings and
 * GroundSettings into text fields, checks and choices, and StoreSettingsPage parses them back. A
 * field that does not parse or falls outside its range keeps its old value. The Stored fixture
 * holds the values, the store result, the platform's shown messages and every pulse count handed
 * to the engine callback. That callback grants at most a chosen capacity, so a changed pulse limit
 * and a memory shortage can both be seen.
 */
#include "calculators/matching_network.h"
#include "calculators/settings_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavro {
namespace {

// Each case builds a fresh Stored, so every store starts from default-constructed settings unless
// the case sets a value first, as the reactance case does.
struct Stored {
    ProgramSettings settings;
    GroundSettings ground;
    SettingsStoreResult result;
    std::vector<int> asked;  // pulse counts handed to the engine
    RecordingPlatform platform;
};

// Stores `edit` applied to a page filled from the start values; the engine
// achieves at most `capacity` pulses.
template <class Edit>
void Store(Stored& s, Edit edit, int capacity = 8192) {
    // The third argument is what the text R means in a number field: the case that types "R" as
    // the resistance stores 21.338.
    SettingsPage page = FillSettingsPage(s.settings, s.ground, 21.338);
    edit(page);
    // The callback records each request and grants min(request, capacity). An empty `asked` proves
    // the engine was never consulted.
    s.result = StoreSettingsPage(page, s.settings, s.ground, [&](int n) {
        s.asked.push_back(n);
        return std::min(n, capacity);
    }, s.platform);
}

// Resistance and reactance are written with one decimal, so 75 shows as "75.0". The 120/60 back
// sector, recent count 4, fixed free angle and KVA check all come from default-constructed values.
TEST(SettingsPage, FilledFromTheCurrentValues) {
    ProgramSettings settings;
    settings.pmax = 2048;
    settings.fontSize = -1;
    settings.curDir = 1;
    GroundSettings ground;
    ground.refR = 75;
    ground.refX = -12.5;
    SettingsPage p = FillSettingsPage(settings, ground, 1.0);
    EXPECT_EQ(p.backAzimuth, "120");
    EXPECT_EQ(p.backElevation, "60");
    EXPECT_EQ(p.refR, "75.0");
    EXPECT_EQ(p.refX, "-12.5");
    EXPECT_EQ(p.pulseLimit, "2048");
    EXPECT_EQ(p.recentMax, "4");
    EXPECT_EQ(p.fontSize, "-1");
    EXPECT_TRUE(p.curDir);
    EXPECT_EQ(p.fixFreeAngle, 1);
    EXPECT_TRUE(p.onlyKVA);
}

// PackedBack keeps azimuth in the low 16 bits and elevation times 65536 above it, so 180 and 30
// give 180 + 1966080 = 1966260. Azimuth 359 is kept but 400 and -5 become 0. Elevation 179 is kept
// but 180 becomes 0. "90*2" is evaluated to 180, and "15.4" truncates to 15.
TEST(SettingsPage, BackSectorPartsOutsideTheirRangeCountAsZero) {
    struct Case {
        const char* azimuth;
        const char* elevation;
        int32_t packed;
    };
    const Case cases[] = {
        {"180", "30", 180 + 30 * 65536}, {"400", "30", 30 * 65536}, {"359", "180", 359},
        {"-5", "179", 179 * 65536},      {"abc", "", 0},            {"90*2", "15.4", 180 + 15 * 65536},
    };
    for (const Case& c : cases) {
        Stored s;
        Store(s, [&](SettingsPage& p) {
            p.backAzimuth = c.azimuth;
            p.backElevation = c.elevation;
        });
        EXPECT_EQ(s.ground.PackedBack(), c.packed) << c.azimuth << " " << c.elevation;
    }
}

// Row 2: resistance 0 and recent count 11 are refused, so 50 and 4 stay. Row 3: recent count 0 is
// accepted and font "1.7" truncates to 1. Row 4: "R" stores 21.338, a blank recent count keeps 4,
// and "-1.7" gives -1.
TEST(SettingsPage, FieldsThatDoNotParseOrAreOutOfRangeKeepTheirValues) {
    struct Case {
        const char* refR;
        const char* refX;
        const char* recentMax;
        const char* fontSize;
        double wantR, wantX;
        int wantMax, wantFont;
    };
    const Case cases[] = {
        {"75", "-25", "10", "+2", 75, -25, 10, 2},
        {"0", "abc", "11", "x", 50, 7, 4, 0},
        {"-50", "", "0", "1.7", 50, 7, 0, 1},  // an emptied reactance field leaves the reactance
        {"R", "0", " ", "-1.7", 21.338, 0, 4, -1},
    };
    for (const Case& c : cases) {
        Stored s;
        // A start of 7 tells a kept reactance apart from one parsed as 0.
        s.ground.refX = 7;
        Store(s, [&](SettingsPage& p) {
            p.refR = c.refR;
            p.refX = c.refX;
            p.recentMax = c.recentMax;
            p.fontSize = c.fontSize;
        });
        EXPECT_DOUBLE_EQ(s.ground.refR, c.wantR) << c.refR;
        EXPECT_DOUBLE_EQ(s.ground.refX, c.wantX) << c.refX;
        EXPECT_EQ(s.settings.recentMax, c.wantMax) << c.recentMax;
        EXPECT_EQ(s.settings.fontSize, c.wantFont) << c.fontSize;
        // The default font size is 0 (row 2 keeps it), so the change flag is set exactly when a
        // nonzero size was stored.
        EXPECT_EQ(s.result.fontSizeChanged, c.wantFont != 0) << c.fontSize;
        // The pulse limit field is left at its filled value here, which yields kToolsSaved.
        EXPECT_EQ(s.result.result, kToolsSaved);
    }
}

TEST(SettingsPage, ChecksAndChoicesAreStored) {
    Stored s;
    Store(s, [](SettingsPage& p) {
        p.curDir = true;
        p.fixFreeAngle = 0;
        p.onlyKVA = false;
    });
    EXPECT_EQ(s.settings.curDir, 1);
    EXPECT_EQ(s.settings.fixFreeAngle, 0);
    EXPECT_EQ(s.settings.onlyKVA, 0);
}

// "0", "9000", "abc" and a repeat of the current limit leave pmax alone without asking the engine.
// "2048" asks once and stores the grant. "4096" against a capacity of 3000 stores 3000 and shows
// one shortage message quoting that count.
TEST(SettingsPage, PulseLimit) {
    struct Case {
        const char* text;
        int capacity;
        int wantPmax, wantResult;
        bool asked, shortage;
    };
    const Case cases[] = {
        {"0", 8192, kDefaultPulseLimit, kToolsSaved, false, false},
        {"9000", 8192, kDefaultPulseLimit, kToolsSaved, false, false},
        {"1280", 8192, kDefaultPulseLimit, kToolsSaved, false, false},  // the current limit again
        {"abc", 8192, kDefaultPulseLimit, kToolsSaved, false, false},
        {"2048", 8192, 2048, kToolsPulseLimitChanged, true, false},
        {"4096", 3000, 3000, kToolsPulseLimitChanged, true, true},  // the engine took fewer
    };
    for (const Case& c : cases) {
        Stored s;
        Store(s, [&](SettingsPage& p) { p.pulseLimit = c.text; }, c.capacity);
        EXPECT_EQ(s.settings.pmax, c.wantPmax) << c.text;
        EXPECT_EQ(s.result.result, c.wantResult) << c.text;
        EXPECT_EQ(s.asked.size(), c.asked ? 1u : 0u) << c.text;
        // ASSERT stops the case before shown[0] is read when no message was shown.
        ASSERT_EQ(s.platform.shown.size(), c.shortage ? 1u : 0u) << c.text;
        if (c.shortage) {
            EXPECT_EQ(s.platform.shown[0].text,
                      "Не достаточно памяти (емкости ОЗУ) \r\n\r\n  Могу рассчитать только 3000 сегм.");
        }
    }
}

// The hairpin preset for 25 is "50", and for 50 it is "100.0". With resistance 25, answering 50
// gives reactance "-25.0", 25 gives "0", and an answer below 25 or not a number clears the field.
TEST(SettingsPage, HairpinButton) {
    SettingsPage p = FillSettingsPage(ProgramSettings{}, GroundSettings{}, 1.0);
    p.refR = "25";
    ASSERT_EQ(HairpinStart(p), 25.0);
    EXPECT_EQ(HairpinCablePreset(25), "50");
    EXPECT_EQ(HairpinCablePreset(50), "100.0");
    struct Case {
        const char* answer;
        const char* refX;
    };
    for (const Case& c : {Case{"50", "-25.0"}, Case{"25", "0"}, Case{"10", ""}, Case{"abc", ""}}) {
        // The field is reset to "3" before each answer, so an empty result shows the answer
        // cleared it rather than left it.
        p.refX = std::string("3");
        ApplyHairpinAnswer(p, 25, c.answer);
        EXPECT_EQ(p.refX, c.refX) << c.answer;
    }
    p.refR = "-5";
    // A negative resistance gives no hairpin start.
    EXPECT_FALSE(HairpinStart(p));
    EXPECT_EQ(SettingsPageReferenceR(p), 50);  // the value the page was filled with
}

}  // namespace
}  // namespace kavro
