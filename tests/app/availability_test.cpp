/*
 * Tests DecideAvailability, which turns the document's state and a WindowSituation into the on/off
 * state of every command and control, and tests the command name table. The cases move from an
 * empty document through wires, sources, ground kinds, snapshots, results, a running calculation
 * and commands the window cannot carry out. Table-driven cases print their page, focus and row
 * when they fail.
 */
#include "app/availability.h"
#include "app/tables.h"
#include "app_fixture.h"

namespace kavro::test {
namespace {

using AvailabilityTest = AppTest;

TEST_F(AvailabilityTest, WithoutWiresTheAntennaCommandsAreOff) {
    // On an empty document with a default situation, everything is off except idle.
    Availability a = DecideAvailability(*doc, WindowSituation{});
    EXPECT_FALSE(a.save);
    EXPECT_FALSE(a.calculate);
    EXPECT_FALSE(a.openTemp);
    EXPECT_FALSE(a.transforms);
    EXPECT_FALSE(a.savePattern);
    EXPECT_FALSE(a.exports);
    EXPECT_FALSE(a.returnTemp);
    EXPECT_FALSE(a.returnPreOpt);
    EXPECT_FALSE(a.commentButton);
    EXPECT_TRUE(a.idle);
}

TEST_F(AvailabilityTest, TableCommandsFollowPageFocusAndRow) {
    // One written cell is enough to give the document a wire; the next test relies on this when
    // save turns on.
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    SetWireCell(d(), 1, 7, "-2", false, doc->units());  // a combined-wire code
    struct Case {
        Page page;
        FocusTable focus;
        int row;
        // deleteAdd needs the Geometry page with a table focused; findReplace needs the wire table
        // focused on row 1; wireItems is off for rows 0 and 2, where there is no wire, and on the
        // Calc page.
        bool deleteAdd, findReplace, wireItems;
    } cases[] = {
        {Page::Geometry, FocusTable::None, 1, false, false, true},
        {Page::Geometry, FocusTable::Wires, 1, true, true, true},
        {Page::Geometry, FocusTable::Wires, 0, true, false, false},
        {Page::Geometry, FocusTable::Wires, 2, true, false, false},
        {Page::Geometry, FocusTable::Sources, 1, true, false, true},
        {Page::Geometry, FocusTable::Loads, 1, true, false, true},
        {Page::View, FocusTable::Wires, 1, false, false, true},
        {Page::Calc, FocusTable::Wires, 1, false, false, false},
    };
    for (const Case& c : cases) {
        WindowSituation w;
        w.page = c.page;
        w.focus = c.focus;
        w.wireRow = c.row;
        Availability a = DecideAvailability(*doc, w);
        EXPECT_EQ(a.deleteAdd, c.deleteAdd) << int(c.page) << int(c.focus) << c.row;
        EXPECT_EQ(a.findReplace, c.findReplace) << int(c.page) << int(c.focus) << c.row;
        // swapEnds follows the same rule as findReplace.
        EXPECT_EQ(a.swapEnds, c.findReplace);
        EXPECT_EQ(a.wireItems, c.wireItems) << int(c.page) << int(c.focus) << c.row;
        EXPECT_FALSE(a.combinedSize);  // the code names no entry
    }
    // With one combined entry of code -0.002, the wire's code now finds an entry and combinedSize
    // turns on.
    d().combinedCount = 1;
    d().combined[0].code = -0.002;
    WindowSituation w;
    w.wireRow = 1;
    EXPECT_TRUE(DecideAvailability(*doc, w).combinedSize);
}

TEST_F(AvailabilityTest, CalculationNeedsASourceAndRunsDisableTheRest) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    WindowSituation w;
    Availability a = DecideAvailability(*doc, w);
    // save and openTemp need only wires; calculate also needs a source.
    EXPECT_TRUE(a.save);
    EXPECT_TRUE(a.openTemp);
    EXPECT_FALSE(a.calculate);
    // "w1c" puts the source on wire 1.
    SetSourceCell(d(), 1, 1, "w1c", doc->wavelength());
    a = DecideAvailability(*doc, w);
    EXPECT_TRUE(a.calculate);
    EXPECT_TRUE(a.optimise);

    // A running calculation turns off every command except the optimise button.
    doc->running = true;
    a = DecideAvailability(*doc, w);
    EXPECT_FALSE(a.idle);
    EXPECT_FALSE(a.calculate);
    EXPECT_FALSE(a.save);
    EXPECT_FALSE(a.openTemp);
    EXPECT_TRUE(a.optimise);  // the stop button
    doc->running = false;
}

TEST_F(AvailabilityTest, GroundControlsSnapshotsAndResults) {
    struct Case {
        int ground;
        bool height, params;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        doc->ground.groundKind = c.ground;
        Availability a = DecideAvailability(*doc, WindowSituation{});
        EXPECT_EQ(a.heightEnabled, c.height);
        EXPECT_EQ(a.groundParamsVisible, c.params);
    }
    // Single-character values are enough for the snapshot and the comment to count as present.
    doc->tempSnapshot = std::string(1, 't');
    doc->comment = std::string(1, 'c');
    // A valid result without patterns or a sweep enables saving and exports, but not pattern
    // printing or graphs.
    doc->SetResultValid(true);
    Availability a = DecideAvailability(*doc, WindowSituation{});
    EXPECT_TRUE(a.returnTemp);
    EXPECT_FALSE(a.returnPreOpt);
    EXPECT_TRUE(a.commentButton);
    EXPECT_TRUE(a.savePattern);
    EXPECT_TRUE(a.exports);
    EXPECT_FALSE(a.printPatterns);
    EXPECT_FALSE(a.graphs);
    WindowSituation w;
    // browserKnown enables the web page, and calculatorFailed disables the calculator.
    w.browserKnown = true;
    w.calculatorFailed = true;
    a = DecideAvailability(*doc, w);
    EXPECT_TRUE(a.webPage);
    EXPECT_FALSE(a.calculator);
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

TEST_F(AvailabilityTest, ElevationCutNeedsAResultOfTheCurrentGeometry) {
    doc->result().angleStep = 1;  // the result holds patterns
    doc->SetResultValid(true);
    Availability a = DecideAvailability(*doc, WindowSituation{});
    EXPECT_TRUE(a.printPatterns);
    EXPECT_TRUE(a.elevationCut);
    // After a new segmentation the engine no longer holds the result's geometry:
    // printing the stored patterns stays, recomputing the cut does not.
    doc->SetResultValid(false);
    a = DecideAvailability(*doc, WindowSituation{});
    EXPECT_TRUE(a.printPatterns);
    EXPECT_FALSE(a.elevationCut);
}

}  // namespace
}  // namespace kavro::test

namespace kavro::test {
namespace {

TEST(CommandNames, EveryCommandHasItsOwnNameAndIsFoundByIt) {
    // Every index has a name, and looking up that name returns the same command.
    for (int i = 0; i < kCommandCount; ++i) {
        const Command c = CommandAt(i);
        ASSERT_FALSE(CommandName(c).empty()) << i;
        EXPECT_EQ(CommandNamed(CommandName(c)), c) << CommandName(c);
    }
    EXPECT_EQ(CommandName(Command::KKAVROWebW1), "KKAVROWebW1");
    EXPECT_EQ(CommandNamed("CalTrgBtn"), Command::CalTrgBtn);
    // Lookup is exact: an empty name, a wrong case, a trailing space or an unknown name finds
    // nothing.
    for (const char* unknown : {"", "K1", "k2", "K2 ", "Grid2"}) EXPECT_FALSE(CommandNamed(unknown)) << unknown;
}

TEST_F(AvailabilityTest, EachCommandFollowsItsRule) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));  // three wires, a source on wire 2
    WindowSituation w;
    w.page = Page::Geometry;
    w.focus = FocusTable::Wires;
    // Row 2 is the wire with the source.
    w.wireRow = 2;
    const Availability a = DecideAvailability(*doc, w);
    struct Case {
        Command command;
        bool enabled;
    } cases[] = {
        {Command::K2, true},       {Command::K4, true},        {Command::K11, false},  // no result yet
        {Command::KC2, false},     {Command::K13, true},       {Command::K7, true},
        {Command::K27, true},      {Command::KT2, true},       {Command::K47, false},  // not a combined wire
        {Command::K36, false},     {Command::K39, false},      {Command::K41, true},
        {Command::K40, true},      {Command::CalTrgBtn, true}, {Command::ACalBtn, true},
        {Command::EleBtn, false},  {Command::OrgBtn, true},    {Command::KKAVROWebW1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(a.enabled(c.command), c.enabled) << CommandName(c.command);
    // The source on wire 2 reports the place 'C'.
    EXPECT_EQ(a.wireSourcePlace, 'C');

    w.wireRow = 3;  // no source on wire 3
    EXPECT_FALSE(DecideAvailability(*doc, w).enabled(Command::K41));
    EXPECT_EQ(DecideAvailability(*doc, w).wireSourcePlace, 0);
    // wires is zero-based, so index 2 is wire 3.
    d().wires[2].R = 0;  // an insulated wire takes no source
    EXPECT_FALSE(DecideAvailability(*doc, w).enabled(Command::K40));
}

TEST_F(AvailabilityTest, ACommandTheWindowCannotCarryOutStaysOff) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    WindowSituation w;
    EXPECT_TRUE(DecideAvailability(*doc, w).enabled(Command::K37));
    // Clearing a handled bit turns off that command even when its rule allows it.
    w.handled.reset(IndexOf(Command::K37));
    w.handled.reset(IndexOf(Command::ACalBtn));
    Availability a = DecideAvailability(*doc, w);
    EXPECT_FALSE(a.enabled(Command::K37));
    EXPECT_FALSE(a.enabled(Command::ACalBtn));
    // Commands whose bits are still set are not affected.
    EXPECT_TRUE(a.enabled(Command::K4));

    // While a run is active only the stop button is on, with or without a handler.
    doc->running = true;
    a = DecideAvailability(*doc, w);
    // Only ACalBtn and OrgBtn stay on, even though ACalBtn's handled bit was cleared.
    for (int i = 0; i < kCommandCount; ++i)
        EXPECT_EQ(a.enabled(CommandAt(i)), CommandAt(i) == Command::ACalBtn || CommandAt(i) == Command::OrgBtn)
            << CommandName(CommandAt(i));
    doc->running = false;
}

}  // namespace
}  // namespace kavro::test
