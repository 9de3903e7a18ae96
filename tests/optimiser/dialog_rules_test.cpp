// The rules of the optimiser's dialogs without their widgets: the setup
// dialog's switches and enabled commands, the goal details box, the band
// sources box, the axis box and the steps browser.

#include "optimiser_fixture.h"

#include "model/numeric.h"
#include "optimiser/band_table.h"
#include "optimiser/goal_box.h"
#include "optimiser/setup_rules.h"
#include "optimiser/steps_browser.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using test::OptimiserFixture;

// ------------------------------------------------------------------ setup dialog

TEST(SetupRules, SwitchesRoundTripAndABigAntennaHasOneBand) {
    OptimiserFixture f;
    // The fixture already holds one source at w1c; four more make the five sources of a big
    // antenna.
    for (int k = 0; k < 4; ++k) f.Source("w1c");  // five sources
    f.Attach();
    f.cal->wGain = 33.6;
    f.cal->bandCount = 3;
    f.cal->goalMode = 0;
    // On opening, the 33.6 gain weight shows rounded to 34 in the first slot, goalMode 0 shows as
    // terDis on, and bandCount drops from 3 to 1 for this five-source antenna.
    SetupSwitches s = OpenSetup(*f.cal, false);
    EXPECT_EQ(s.weights, (std::array<int, 7>{34, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(s.terDis && s.pitchAbs && s.degUnit && !s.dispRes);
    EXPECT_EQ(f.cal->bandCount, 1);

    s.terDis = false;
    s.pitchAbs = false;
    s.degUnit = false;
    s.dispRes = true;
    s.weights = {0, 0, 0, 0, 0, 0, 0};
    // StoreSetup maps the switches back: terDis off gives goalMode 1, pitchAbs off gives absSteps
    // 0, degUnit off gives fastRun 0, and dispRes on sets logOn.
    StoreSetup(*f.cal, s);
    EXPECT_EQ(f.cal->goalMode, 1);
    EXPECT_EQ(f.cal->absSteps, 0);
    EXPECT_EQ(f.cal->fastRun, 0);
    EXPECT_TRUE(f.cal->logOn);
    EXPECT_EQ(f.cal->wCur, 1);  // all seven 0 become 1
}

TEST(SetupRules, CommandsFollowTheTableAndTheSelectedRow) {
    OptimiserFixture f;
    f.d->loads[0].position = "w1c";
    f.d->loads[0].L() = 1;
    f.d->loads[0].C() = 100;
    f.d->loadCount = 1;
    f.Attach();
    // With no variable rows there is nothing to run, so start is off.
    EXPECT_FALSE(DecideSetup(*f.cal, false, -1).start);
    // The table now holds a load row at 0 and a height row at 1; row 2 is the "След" row for the
    // next entry.
    f.Row(kVarLoad, 0, 0, 1, 0, 10);
    f.Row(kVarHeight, 0, 0, 1, 0, 50);
    const struct {
        bool terDis;
        int row;
        bool deleteRow, autoJoint, bands;
    } cases[] = {
        {false, 0, true, true, true},    // a load row
        {false, 1, true, false, true},   // a height row
        {true, 2, false, false, false},  // the "След" row; scanning has no bands
    };
    for (const auto& c : cases) {
        const SetupAvailability a = DecideSetup(*f.cal, c.terDis, c.row);
        EXPECT_TRUE(a.start && a.commonStep && a.deleteAll && a.jointElements) << c.row;
        EXPECT_EQ(a.deleteRow, c.deleteRow) << c.row;
        EXPECT_EQ(a.addRow, c.deleteRow) << c.row;
        EXPECT_EQ(a.autoJoint, c.autoJoint) << c.row;
        EXPECT_EQ(a.bands, c.bands) << c.row;
        EXPECT_FALSE(a.stackKind);
    }
    // Setting HC to 2 turns stackKind on for the same load row.
    f.d->HC = 2;
    EXPECT_TRUE(DecideSetup(*f.cal, false, 0).stackKind);
}

TEST(SetupRules, TheNextRowTakesAnEntryUntilTheTableIsFull) {
    OptimiserFixture f;
    f.Attach();
    // SetupGridRows is rowCount plus two while there is room and rowCount plus one when full: 0
    // rows give 2, and a full table gives kMaxVarRows + 1.
    EXPECT_EQ(SetupGridRows(*f.cal), 2);
    // A step typed into "След" makes the row first; a text that is no number still leaves it.
    EXPECT_TRUE(EnterSetupCell(*f.cal, 0, 5, "0.25", f.platform));
    EXPECT_EQ(f.cal->rowCount, 1);
    EXPECT_EQ(f.cal->rows[0].stepOrConst, 0.25);
    // The entry is refused, yet the row it was typed into is still appended, which makes rowCount
    // 2.
    EXPECT_FALSE(EnterSetupCell(*f.cal, 1, 5, "x", f.platform));
    EXPECT_EQ(f.cal->rowCount, 2);
    while (f.cal->rowCount < kMaxVarRows) AppendRow(*f.cal);
    EXPECT_EQ(SetupGridRows(*f.cal), kMaxVarRows + 1);
    // Once the table is full, the index that would be the next row takes no entry.
    EXPECT_FALSE(EnterSetupCell(*f.cal, kMaxVarRows, 5, "1", f.platform));
}

// ------------------------------------------------------------------ goal details box

TEST(GoalBoxRules, OpensWithWholeLimitsAndStoresOnlyValuesInRange) {
    OptimiserFixture f;
    f.Attach();
    f.cal->fbLimit = 25.7;
    f.cal->matchR = kEmpty;
    // A fbLimit of 25.7 shows as "25", cut to a whole number, an empty matchR shows as "*", and
    // the other fields show the start values.
    GoalBox b = OpenGoalBox(*f.cal, f.g, 1.0);
    EXPECT_EQ(b.gain, "100");
    EXPECT_EQ(b.fb, "25");
    EXPECT_EQ(b.swr, "1.0");
    EXPECT_EQ(b.targetR, "*");
    EXPECT_EQ(b.targetX, "0.0");
    EXPECT_EQ(b.backAzimuth, "120");

    b.gain = "0";         // refused: above 0
    b.fb = "30";
    b.jx = "-1";          // refused: 0 or more
    b.swr = "0.9";        // refused: 1 or more
    b.targetR = "75";
    b.targetX = "*";
    b.curPoint = "w12c+345";
    b.backAzimuth = "360";  // refused
    b.backElevation = "30";
    b.refR = "0";         // refused
    b.refX = "-25";
    // Refused fields keep their old values: gain 100, jx 0, swr 1.0, back azimuth 120 and refR 50.
    // "*" stores the empty value, and the back angles and ref values go into the ground settings
    // rather than the optimiser.
    EXPECT_TRUE(StoreGoalBox(b, *f.cal, f.g));
    EXPECT_EQ(f.cal->gainLimit, 100);
    EXPECT_EQ(f.cal->fbLimit, 30);
    EXPECT_EQ(f.cal->jxLimit, 0);
    EXPECT_EQ(f.cal->swrLimit, 1.0);
    EXPECT_EQ(f.cal->matchR, 75);
    EXPECT_TRUE(IsEmpty(f.cal->matchX));
    EXPECT_EQ(f.cal->curPoint, "w12c+345");
    EXPECT_EQ(f.g.backAzimuth, 120);
    EXPECT_EQ(f.g.backElevation, 30);
    EXPECT_EQ(f.g.refR, 50);
    EXPECT_EQ(f.g.refX, -25);
    // Nothing of the antenna's own values changed the second time.
    EXPECT_FALSE(StoreGoalBox(OpenGoalBox(*f.cal, f.g, 1.0), *f.cal, f.g));
}

TEST(GoalBoxRules, UpDownStepsAndTheHairpinReactance) {
    const struct {
        GoalField field;
        const char* text;
        int dir;
        const char* want;
    } cases[] = {
        {GoalField::SWR, "1.5", 1, "1.6"},  {GoalField::SWR, "1.0", -1, "1.0"}, {GoalField::SWR, "x", 1, "1.1"},
        {GoalField::Gain, "1", -1, "1"},    {GoalField::Gain, "12.7", 1, "13"}, {GoalField::JX, "0", -1, "0"},
        {GoalField::BackAzimuth, "359", 1, "359"}, {GoalField::BackElevation, "0", -1, "0"},
    };
    // SWR steps by 0.1 and does not go below 1.0, and a text that is no number steps as if from
    // 1.0, giving "1.1". Gain rounds 12.7 up to 13 and stays at 1 going down, JX stays at 0,
    // azimuth stops at 359 and elevation stops at 0.
    for (const auto& c : cases) EXPECT_EQ(StepGoalField(c.field, c.text, c.dir, 1.0), c.want) << c.text;

    GoalBox b;
    b.refR = "25";
    b.refX = "3";
    // HairpinStartOf gives the R field's value when it is above 0, here 25, and nothing for 0.
    ASSERT_EQ(HairpinStartOf(b), 25.0);
    // With R0 25 and a 50 cable the reactance is set to -25.0.
    ApplyHairpin(b, 25, "50");
    EXPECT_EQ(b.refX, "-25.0");
    ApplyHairpin(b, 25, "10");  // a cable below R0 empties the field
    EXPECT_EQ(b.refX, "");
    b.refR = "0";
    EXPECT_FALSE(HairpinStartOf(b));
}

// ------------------------------------------------------------------ band sources box

TEST(BandTableRules, EntriesAndTheNextBand) {
    OptimiserFixture f;
    f.Attach();
    f.cal->SetBandsFromDescription();
    EXPECT_EQ(BandHeader(2), "Ист.1");
    EXPECT_EQ(BandHeader(13), "Напр4");
    EXPECT_EQ(BandCell(*f.cal, 0, 2), "w1c");
    EXPECT_EQ(BandCell(*f.cal, 0, 6), "");  // no second source: no phase
    EXPECT_EQ(BandCell(*f.cal, 1, 0), "След");

    const struct {
        int col;
        const char* text;
        bool taken;
    } cases[] = {
        {1, "1.5", false}, {1, "1.6", true}, {1, "999999.9", false}, {3, "360", false}, {3, "359.5", true},
        {4, "0", false},   {4, "2", true},   {6, "10", false},       {5, "w2b", true},  {6, "10", true},
    };
    for (const auto& c : cases) EXPECT_EQ(EnterBandCell(*f.cal, 0, c.col, c.text, 1.0), c.taken) << c.col << c.text;
    // Only the accepted 1.6 reached the frequency.
    EXPECT_EQ(f.cal->bands[0].frequency, 1.6);

    // "След": a copy of the band before it, then the entry.
    EXPECT_TRUE(EnterBandCell(*f.cal, 1, 1, "21.2", 1.0));
    EXPECT_EQ(f.cal->bandCount, 2);
    EXPECT_EQ(f.cal->bands[1].sources[1].position, "w2b");
    EXPECT_EQ(f.cal->bands[1].frequency, 21.2);
    // Two bands give 4 grid rows.
    EXPECT_EQ(BandGridRows(*f.cal), 4);

    // Deleting moves the later bands up and clears the freed slot, which leaves frequency 0.
    ASSERT_TRUE(DeleteBand(*f.cal, 0));
    EXPECT_EQ(f.cal->bandCount, 1);
    EXPECT_EQ(f.cal->bands[0].frequency, 21.2);
    EXPECT_EQ(f.cal->bands[1].frequency, 0);
    EXPECT_FALSE(DeleteBand(*f.cal, 0));  // the last band stays
}

// ------------------------------------------------------------------ axis box

TEST(AxisBoxRules, PartnerItemsFollowTheAxesThatMayChange) {
    // The first argument picks an axis and the array flags the three axes that may change; in
    // every case shown the first item is OFF.
    EXPECT_EQ(AxisPartnerItems(0, {true, true, true}), (std::array<std::string, 3>{"OFF", "размером Z", "размером X"}));
    EXPECT_EQ(AxisPartnerItems(2, {false, true, true}), (std::array<std::string, 3>{"OFF", "OFF", "размером Z"}));
    EXPECT_EQ(AxisPartnerItems(1, {true, true, false}), (std::array<std::string, 3>{"OFF", "размером Y", "OFF"}));
}

// ------------------------------------------------------------------ steps browser

// A history of `n` scripted points of two variables: point k has values k and
// -6, SWR falling with k and the best score in the middle.
struct History : OptimiserFixture {
    explicit History(int n, bool scanning = false) {
        Attach();
        // Two wire rows on wire 0, Y2 first and then Y1, each with step 0.5 and limits -10 to 300;
        // row order decides which value goes to which coordinate.
        Row(kVarWire, 0, kWireY2, 0.5, -10, 300);
        Row(kVarWire, 0, kWireY1, 0.5, -10, 300);
        cal->goalMode = scanning ? 0 : 1;
        for (int k = 1; k <= n; ++k) {
            // Each point is written at histPos; the position wraps at kHistorySize and the count
            // stops there, as a ring buffer.
            StepRecord& r = cal->history[cal->histPos];
            r = StepRecord();
            r.values[0] = k;
            r.values[1] = -6;
            // The best score, 0, is at k = n / 2: for n = 9 that is point 4.
            r.score = -std::abs(k - n / 2);
            // Slot 0 is the gain (10 + k), slot 2 is R 50, slot 3 is jX (k - 3) and slot 4 is SWR
            // (1 + 10 / k).
            r.results = {10.0f + k, 20, 50, static_cast<float>(k - 3), 1.0f + 10.0f / k, 12};
            r.horiz.fill(static_cast<int16_t>(k));
            r.vert.fill(-256);
            cal->histPos = (cal->histPos + 1) % kHistorySize;
            cal->histCount = std::min(cal->histCount + 1, kHistorySize);
        }
    }
};

TEST(StepsBrowserRules, TheLatestStepsNewestFirstAndTheirTexts) {
    History h(200);
    StepsBrowser b(*h.cal);
    // Of 200 points the browser shows 128, the newest first, from 200 down to 73.
    ASSERT_EQ(b.steps(), 128);
    EXPECT_EQ(b.Step(0).values[0], 200);
    EXPECT_EQ(b.Step(127).values[0], 73);
    EXPECT_EQ(b.columns(), 7);
    EXPECT_EQ(b.Header(6), " Цель ");
    EXPECT_EQ(b.Cell(0, 0), "1");
    // For k = 200, jX is 197 and SWR is 1 + 10 / 200 = 1.05; the score is -|200 - 100| = -100.
    EXPECT_EQ(b.Cell(0, 1), "50.0 + j197.00");
    EXPECT_EQ(b.Cell(0, 2), "1.05");
    EXPECT_EQ(b.Cell(0, 6), "-100.0");

    StepPatterns p = b.Patterns(0);
    // Pattern values are divided by 256, so the stored -256 gives a maxVert of -1.
    EXPECT_EQ(p.horiz[0], 200 / 256.0f);
    EXPECT_EQ(p.maxVert, -1);

    History scan(3, true);
    StepsBrowser s(*scan.cal);
    // Scanning adds a column for each variable's value, so point 3 shows "3.0" and "-6.0"; row 2
    // is point 1, whose jX of -2 is written with a minus sign.
    ASSERT_EQ(s.columns(), 8);
    EXPECT_EQ(s.Header(7), "V2");
    EXPECT_EQ(s.Cell(0, 6), "3.0");
    EXPECT_EQ(s.Cell(0, 7), "-6.0");
    EXPECT_EQ(s.Cell(2, 1), "50.0 - j2.00");
}

TEST(StepsBrowserRules, SortingAndTheRowOfTheCurrentValues) {
    History h(9);
    StepsBrowser b(*h.cal);
    // SWR 1 + 10 / k is lowest at k = 9.
    b.Sort(StepSort::SWR);
    EXPECT_EQ(b.Step(0).values[0], 9);  // the lowest SWR first
    b.Sort(StepSort::Score);
    EXPECT_EQ(b.Step(0).values[0], 4);  // the best score first
    // jX k - 3 is 0 at k = 3, which comes first.
    b.Sort(StepSort::JX);
    EXPECT_EQ(b.Step(0).values[0], 3);
    // Gain 10 + k is highest at k = 9.
    b.Sort(StepSort::Gain);
    EXPECT_EQ(b.Step(0).values[0], 9);

    // No step holds the antenna's current values: the first row.
    EXPECT_EQ(b.CurrentRow(*h.cal), 0);
    // ApplyStep writes row 0's value into Y2 and row 1's into Y1; CurrentRow then finds the
    // applied step at row 4.
    ApplyStep(*h.cal, b.Step(4));
    EXPECT_EQ(h.d->wires[0].Y2, b.Step(4).values[0]);
    EXPECT_EQ(h.d->wires[0].Y1, -6);
    EXPECT_EQ(b.CurrentRow(*h.cal), 4);
}

}  // namespace
}  // namespace kavro
