// The variable-table logic of the optimisation setup.

#include "optimiser_fixture.h"

#include "model/message_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

using test::OptimiserFixture;

// Appends a row and fills its kind, index and parameter before ApplyRowDefaults, because the
// defaults depend on all three. They may clamp the index or parameter and set the step and limits.
// Returns the new row's index.
int NewRow(CACal& cal, int kind, int index, int param) {
    const int row = AppendRow(cal);
    cal.rows[row].kind = kind;
    cal.rows[row].index = index;
    cal.rows[row].param = param;
    ApplyRowDefaults(cal, row);
    return row;
}

// Three phase rows: row 1 at 30 degrees, row 3 at 10 degrees.
struct ThreePhases : OptimiserFixture {
    // The first source's phase is set before Attach so that the attached table reads 30. The loop
    // then adds one kVarSource row with parameter 0 for each k from 0 to 2.
    ThreePhases() {
        Source("w1b", 1, 0);
        Source("w1e", 1, 10);
        d->sources[0].phase = 30;
        Attach();
        for (int k = 0; k < 3; ++k) NewRow(*cal, kVarSource, k, 0);
    }
};

// Each case types text into row 0's link and checks the canonical form in column 4. Neutral parts
// drop out: "3+0" and "3/1" become "3", and "3*-1" folds into "-3". With "=", the constant is
// derived from row 0's value of 30 against row 3's value of 10. That gives 30/10 = 3 for "*",
// 30-10 = 20 for "+", 30-(-10) = 40 for "-3+", and 10/30 = 0.333333 for "/". Rejected text returns
// false and the cell stays "0".
TEST(VariableTable, LinkTextEntryAndDisplay) {
    const struct {
        const char* text;
        bool changed;
        const char* shown;
    } cases[] = {
        {"3", true, "3"},
        {"-3", true, "-3"},
        {"3*2", true, "3*2.0"},
        {"3*-1", true, "-3"},
        {"-3*2", true, "3*-2.0"},
        {"3+0", true, "3"},
        {"3+1.5", true, "3+1.5"},
        {"3-1.5", true, "3-1.5"},
        {"-3+1", true, "-3+1.0"},
        {"-3+0", true, "-3"},
        {"3/2", true, "3/2.0"},
        {"3/1", true, "3"},
        {"3*=", true, "3*3.0"},
        {"3+=", true, "3+20.0"},
        {"-3+=", true, "-3+40.0"},
        {"3/=", true, "3/0.333333"},
        {"3*", true, "3"},
        {"3*x", true, "3"},
        {"0", true, "0"},
        {"129", false, "0"},
        {"abc", false, "0"},
        {"", false, "0"},
    };
    // A fresh fixture for each case keeps a link from an earlier case from affecting the next one.
    for (const auto& c : cases) {
        ThreePhases f;
        EXPECT_EQ(EnterLinkText(*f.cal, 0, c.text), c.changed) << c.text;
        EXPECT_EQ(GridCell(*f.cal, 0, 4), c.shown) << c.text;
        // What is shown reads back to the same link.
        const int32_t link = f.cal->rows[0].link;
        // Typing the displayed text back must give the same stored link and the same display.
        EnterLinkText(*f.cal, 0, c.shown);
        EXPECT_EQ(f.cal->rows[0].link, link) << c.text;
        EXPECT_EQ(GridCell(*f.cal, 0, 4), c.shown) << c.text;
    }
    // "-3+1" is 1 minus row 3; "3*=" keeps the row's current value.
    ThreePhases f;
    EnterLinkText(*f.cal, 0, "-3+1");
    EXPECT_EQ(f.cal->LinkedValueOf(0), 1 - f.cal->rows[2].value);
    EnterLinkText(*f.cal, 0, "3*=");
    // Row 3's value is refreshed from the model before the check, so the linked value is 3 × 10 =
    // 30.
    f.cal->rows[2].value = f.cal->GetValue(2);
    EXPECT_DOUBLE_EQ(f.cal->LinkedValueOf(0), 30);
}

// Every case appends one row to an empty table, so it is always row 0. The flag absSteps selects
// an absolute step (1) or a per-cent step (0). Some cases also show clamping: an index past the
// one wire becomes 0, parameter 8 becomes kWireY1, and a zero step becomes 0.1 for wires but stays
// 0 for an element position.
TEST(VariableTable, RowDefaults) {
    OptimiserFixture f;
    // HC is set before Attach so that the attached table sees it.
    f.d->HC = 2;
    f.Attach();
    CACal& cal = *f.cal;
    const struct {
        int kind, index, param, absSteps;
        int wantIndex, wantParam;
        double step, minValue, maxValue;
    } cases[] = {
        {kVarWire, 0, kWireY2, 1, 0, kWireY2, 0.02, -2000, 2000},  // 0.5 % of 5
        {kVarWire, 0, kWireY2, 0, 0, kWireY2, 0.5, -2000, 2000},   // per cent
        {kVarWire, 9, kWireR, 1, 0, kWireR, 5e-6, 0, 0.5},         // index limited to the one wire
        {kVarWire, 0, 8, 1, 0, kWireY1, 0.02, -2000, 2000},        // parameter 8 becomes 0
        {kVarWire, 0, kWireZ1, 1, 0, kWireZ1, 0.1, -2000, 2000},   // a step of 0 becomes 0.1
        {kVarElement, 0, kParamWidth, 1, 0, kParamWidth, 0.05, 0, 2000},
        {kVarElement, 0, kParamPosition, 1, 0, kParamPosition, 0, 0, 2000},  // a 0 step stays
        {kVarHeight, 3, 0, 1, 0, 0, 1, 0, 200},
        {kVarHeight, 0, 0, 0, 0, 0, 10, 0, 200},
        {kVarFreq, 0, 0, 1, 0, 0, 0.1, 1.5, 1300},  // 1 % of 14
        {kVarPolar, 0, 4, 1, 0, 4, 0.4, -360, 360},  // 0.5 % of the azimuth 90
        {kVarSource, 0, 5, 1, 0, 1, 0.01, 0, 1},
        {kVarSource, 0, 0, 0, 0, 0, 1, -360.1, 360.1},
        {kVarStack, 0, 2, 1, 0, 2, 0.01, 0, 2000},
        {kVarStack, 0, 2, 0, 0, 2, 1, 0, 2000},
    };
    for (const auto& c : cases) {
        // Set before the row's defaults are applied, because the default step depends on it.
        cal.absSteps = c.absSteps;
        const int row = AppendRow(cal);
        VarRow& r = cal.rows[row];
        r.kind = c.kind;
        r.index = c.index;
        r.param = c.param;
        ApplyRowDefaults(cal, row);
        EXPECT_EQ(r.index, c.wantIndex) << c.kind << "/" << c.param;
        EXPECT_EQ(r.param, c.wantParam) << c.kind << "/" << c.param;
        EXPECT_DOUBLE_EQ(r.stepOrConst, c.step) << c.kind << "/" << c.param;
        EXPECT_EQ(r.minValue, c.minValue) << c.kind << "/" << c.param;
        EXPECT_EQ(r.maxValue, c.maxValue) << c.kind << "/" << c.param;
        // Clearing the table puts the next case back at row 0.
        DeleteAllRows(cal);
    }
    // With the flag false, the step header carries "(%)", which matches per-cent steps.
    EXPECT_EQ(GridHeader(5, false), "Шаг (%)");
    EXPECT_EQ(GridHeader(5, true), "Шаг ");
    // "Интервал X" of the stack menu is parameter 2, shown as the vertical spacing.
    const int stack = AppendRow(cal);
    // The setters are used here instead of direct field writes. For parameter 2 of a stack row,
    // column 3 shows "Вер прос" and column 2 shows no object.
    SetRowKind(cal, stack, kVarStack);
    SetRowParam(cal, stack, 2);
    EXPECT_EQ(GridCell(cal, stack, 3), "Вер прос");
    EXPECT_EQ(GridCell(cal, stack, 2), "");
}

// Three loads (LC, RX and S) and a four-wire loop at X = 3 are built. Column 0 holds the 1-based
// row number, column 1 the kind, column 2 the 1-based object and column 3 the parameter. An S load
// has no parameter label here, so it shows "Error". An element parameter label varies with the
// element (compare "  X " and " X  ").
TEST(VariableTable, GridTexts) {
    OptimiserFixture f;
    Load& lc = f.d->loads[f.d->loadCount++];
    lc.type = kLoadLC, lc.L() = 2, lc.C() = 100;
    Load& rx = f.d->loads[f.d->loadCount++];
    rx.type = kLoadRX, rx.A[0] = 10, rx.B[0] = 5;
    Load& s = f.d->loads[f.d->loadCount++];
    s.type = kLoadS;
    f.Wire(3, -1, -1, 3, 1, -1);
    f.Wire(3, 1, -1, 3, 1, 1);
    f.Wire(3, 1, 1, 3, -1, 1);
    f.Wire(3, -1, 1, 3, -1, -1);
    f.Attach();
    CACal& cal = *f.cal;
    const struct {
        int kind, index, param;
        const char* kindLabel;
        const char* object;
        const char* paramLabel;
    } cases[] = {
        {kVarLoad, 0, 0, "Нагрузка", "1", "L"},     {kVarLoad, 0, 1, "Нагрузка", "1", "C"},
        {kVarLoad, 1, 0, "Нагрузка", "2", "R"},     {kVarLoad, 1, 1, "Нагрузка", "2", "jX"},
        {kVarLoad, 2, 0, "Нагрузка", "3", "Error"}, {kVarElement, 0, 3, "Элем.", "1", "  X "},
        {kVarElement, 1, 3, "Элем.", "2", " X  "},  {kVarElement, 1, 8, "Элем.", "2", " X (все)"},
        {kVarWire, 0, kWireX1, "Провод", "1", " X1 "}, {kVarPolar, 0, 5, "Пр-пк", "1", "Аз.(сер)"},
        {kVarSource, 0, 1, "Источ.", "1", "Напр"},  {kVarFreq, 0, 0, "  F   ", "", ""},
    };
    for (const auto& c : cases) {
        const int row = NewRow(cal, c.kind, c.index, c.param);
        // The row number is printed two characters wide and is 1-based.
        EXPECT_EQ(GridCell(cal, row, 0), FormatMessage("%2d", row + 1));
        EXPECT_EQ(GridCell(cal, row, 1), c.kindLabel);
        EXPECT_EQ(GridCell(cal, row, 2), c.object);
        EXPECT_EQ(GridCell(cal, row, 3), c.paramLabel);
    }
    // Column 0 of the row just past the last shows "След", the place where a new row is added.
    EXPECT_EQ(GridCell(cal, cal.rowCount, 0), "След");
    EXPECT_EQ(GridHeader(8, true), "Сейчас");

    // Limits: a number, or "#n" for another row's value.
    const int row = 0;
    // A limit can refer to another row with "#n" or hold an arithmetic value. "2*3" is stored as 6
    // and shown as "6.0". "#200" names no row and is rejected. "#0" clears the minimum link to 0.
    EXPECT_TRUE(EnterLimit(cal, row, false, "#2"));
    EXPECT_TRUE(EnterLimit(cal, row, true, "2*3"));
    EXPECT_EQ(GridCell(cal, row, 6), "#2");
    EXPECT_EQ(GridCell(cal, row, 7), "6.0");
    EXPECT_FALSE(EnterLimit(cal, row, true, "#200"));
    EXPECT_TRUE(EnterLimit(cal, row, false, "#0"));
    EXPECT_EQ(cal.rows[row].minLink, 0);
    EXPECT_TRUE(EnterStep(cal, row, "0.5"));
    EXPECT_EQ(GridCell(cal, row, 5), "0.5");
    // Row 0 is a load row, so its object must be one of the three loads. "2" is stored as the
    // 0-based index 1.
    EXPECT_FALSE(SetRowObject(cal, row, "4"));  // three loads
    EXPECT_TRUE(SetRowObject(cal, row, "2"));
    EXPECT_EQ(cal.rows[row].index, 1);

    // A linked row shows no step or limits, and its value and the linked one
    // when they differ.
    const int linked = NewRow(cal, kVarLoad, 1, 1);  // jX = 5
    // Row 1 now refers to load 2's R, which is 10, so the linked value is 2 × 10 = 20. Column 8
    // then shows the current 5.0 beside it because the two differ.
    EnterLinkText(cal, linked, "1*2");          // 2 x R (10)
    EXPECT_EQ(GridCell(cal, linked, 5), "");
    EXPECT_EQ(GridCell(cal, linked, 6), "");
    EXPECT_EQ(GridCell(cal, linked, 8), "5.0/20.0");
}

// InsertRow at 1 puts a copy of row 1 there. The old rows 1 and 2 move down by one, and every link
// or limit pointing at a moved row is renumbered. The old row 3 now points at row 3, and the
// maximum limit now reads "#4".
TEST(VariableTable, AddingARowDuplicatesItAndMovesLaterLinks) {
    ThreePhases f;
    CACal& cal = *f.cal;
    cal.rows[2].link = 1;  // row 3 links to row 2
    cal.rows[0].maxLink = kLimitLinked | 2;
    ASSERT_TRUE(InsertRow(cal, 1));
    EXPECT_EQ(cal.rowCount, 4);
    EXPECT_EQ(cal.rows[1].index, cal.rows[2].index);
    EXPECT_EQ(cal.rows[1].link, cal.rows[2].link);
    EXPECT_EQ(GridCell(cal, 3, 4), "3");  // the old row 3 links to row 3
    EXPECT_EQ(GridCell(cal, 0, 7), "#4");
}

// Deleting row 2 frees row 3, which was linked to it by multiplication. Row 3 becomes independent
// and gets its default step of 1. The old row 4 moves to row 3 and now shows "-2". The minimum
// limit that pointed at the deleted row is cleared. The vacated slot after the last row is zeroed,
// and deleting index 3 fails because only three rows remain.
TEST(VariableTable, DeletingAMasterFreesItsLinkedRows) {
    ThreePhases f;
    CACal& cal = *f.cal;
    NewRow(cal, kVarSource, 0, 1);
    cal.rows[2].link = 1 | kLinkMul;     // row 3 = row 2 x 2
    cal.rows[2].stepOrConst = 2;
    cal.rows[3].link = -(2 + 2);         // row 4 = -row 3
    cal.rows[0].minLink = kLimitLinked | 1;
    ASSERT_TRUE(DeleteRow(cal, 1));
    EXPECT_EQ(cal.rowCount, 3);
    EXPECT_TRUE(cal.rows[1].Independent());
    EXPECT_EQ(cal.rows[1].stepOrConst, 1);  // the row defaults
    EXPECT_EQ(GridCell(cal, 2, 4), "-2");
    EXPECT_EQ(cal.rows[0].minLink, 0);
    EXPECT_EQ(cal.rows[3].kind, 0);  // the freed row is zeroed
    EXPECT_FALSE(DeleteRow(cal, 3));
}

// The preset shows row 0's step. SetCommonStep writes only to independent rows. Row 2's
// stepOrConst keeps its link constant of 2, and text that is not a number is rejected.
TEST(VariableTable, CommonStepGoesToIndependentRows) {
    ThreePhases f;
    CACal& cal = *f.cal;
    EnterLinkText(cal, 1, "1*2");
    EXPECT_EQ(CommonStepPreset(cal, 0), "1.0");
    ASSERT_TRUE(SetCommonStep(cal, "0.25"));
    EXPECT_EQ(cal.rows[0].stepOrConst, 0.25);
    EXPECT_EQ(cal.rows[1].stepOrConst, 2);
    EXPECT_EQ(cal.rows[2].stepOrConst, 0.25);
    EXPECT_FALSE(SetCommonStep(cal, "x"));
}

// The three dipoles are 10, 10 and 8 m long. Element 1's width equals element 0's, so it links to
// row 1. Element 2 differs and stays unlinked ("0"). The loop's height links to its own width in
// row 4.
TEST(VariableTable, JointSettingsLinkEqualElementDimensions) {
    OptimiserFixture f;
    f.d->wireCount = 0;
    f.Wire(-2, -5, 0, -2, 5, 0);
    f.Wire(0, -5, 0, 0, 5, 0);
    f.Wire(2, -4, 0, 2, 4, 0);
    // A 2 m square loop: width and height count as one parameter.
    f.Wire(4, -1, -1, 4, 1, -1);
    f.Wire(4, 1, -1, 4, 1, 1);
    f.Wire(4, 1, 1, 4, -1, 1);
    f.Wire(4, -1, 1, 4, -1, -1);
    f.Attach();
    CACal& cal = *f.cal;
    for (int e = 0; e < 3; ++e) NewRow(cal, kVarElement, e, kParamWidth);
    NewRow(cal, kVarElement, 3, kParamWidth);
    NewRow(cal, kVarElement, 3, kParamHeight);
    JointElementSettings(cal);
    EXPECT_EQ(GridCell(cal, 1, 4), "1");
    EXPECT_EQ(GridCell(cal, 2, 4), "0");
    EXPECT_EQ(GridCell(cal, 4, 4), "4");
}

// Wire 0 runs from Y = -1 to 1. Row 1 moves wire 0's Y1, and each corner gets at most one new row.
// Wire 0's Y2 (+1) and wire 1's Y2 (+1) are opposite to the moved Y1 and link as "-1". Wire 2's Y2
// (-1) equals it and links as "1". Wire 3's end already sits on the corner moved by row 1, so it
// is left out.
TEST(VariableTable, AutomaticJointChangeOfASquareLoop) {
    OptimiserFixture f;
    f.d->wireCount = 0;
    f.Wire(0, -1, -1, 0, 1, -1);
    f.Wire(0, 1, -1, 0, 1, 1);
    f.Wire(0, 1, 1, 0, -1, 1);
    f.Wire(0, -1, 1, 0, -1, -1);
    f.Attach();
    CACal& cal = *f.cal;
    NewRow(cal, kVarWire, 0, kWireY1);
    // Each corner's Y gets one row; ends already moved by a row are left out.
    EXPECT_EQ(AutoJointChange(cal, 0), 3);
    const struct {
        int index, param;
        const char* link;
    } rows[] = {{0, kWireY2, "-1"}, {1, kWireY2, "-1"}, {2, kWireY2, "1"}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cal.rows[k + 1].index, rows[k].index) << k;
        EXPECT_EQ(cal.rows[k + 1].param, rows[k].param) << k;
        EXPECT_EQ(GridCell(cal, k + 1, 4), rows[k].link) << k;
        EXPECT_EQ(cal.rows[k + 1].minValue, -2000);
    }
    // A second call finds every corner already covered, so it adds nothing.
    EXPECT_EQ(AutoJointChange(cal, 0), 0);  // nothing new the second time
    // Setting the selected row through its links widens the square evenly.
    ASSERT_TRUE(cal.Prepare(f.platform));
    cal.rows[0].value = -2;
    cal.ApplyWithLinks(0);
    cal.elements.WriteBack();
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(std::fabs(f.d->wires[w].Y1), 2) << w;
        EXPECT_EQ(std::fabs(f.d->wires[w].Y2), 2) << w;
    }
}

// Loads 0 and 1 both have L = 2, so one row links load 1 to row 1. Load 2 (L = 3) is not linked.
// The radius row likewise adds one linked row for wire index 1, with the wire minimum of 0.
TEST(VariableTable, AutomaticJointChangeOfLoadsAndRadii) {
    OptimiserFixture f;
    for (double L : {2.0, 2.0, 3.0}) {
        Load& l = f.d->loads[f.d->loadCount++];
        l.type = kLoadLC;
        l.L() = L;
    }
    Load& rx = f.d->loads[f.d->loadCount++];
    rx.type = kLoadRX;
    rx.A[0] = 2;
    f.Wire(1, -5, 0, 1, 5, 0);
    f.Attach();
    CACal& cal = *f.cal;
    NewRow(cal, kVarLoad, 0, 0);
    EXPECT_EQ(AutoJointChange(cal, 0), 1);
    EXPECT_EQ(cal.rows[1].index, 1);
    EXPECT_EQ(GridCell(cal, 1, 4), "1");
    EXPECT_EQ(cal.rows[1].maxValue, 2000);
    const int radius = NewRow(cal, kVarWire, 0, kWireR);
    EXPECT_EQ(AutoJointChange(cal, radius), 1);
    EXPECT_EQ(cal.rows[radius + 1].index, 1);
    EXPECT_EQ(cal.rows[radius + 1].minValue, 0);
}

// The dipoles lie along Y, so they have no X dimension and only their places vary. The queued
// "Yes" answers the question about replacing the table with element rows, which removes the height
// row. With intervals, elements 0 and 2 each get an interval row. Without intervals, only element
// 1's position gets a row.
TEST(VariableTable, AllElementsOfAYagi) {
    for (bool intervals : {true, false}) {
        OptimiserFixture f;
        f.d->wireCount = 0;
        f.Wire(-4.2, -5.4, 0, -4.2, 5.4, 0);
        f.Wire(0, -5.05, 0, 0, 5.05, 0);
        f.Wire(3.2, -4.8, 0, 3.2, 4.8, 0);
        f.Attach();
        NewRow(*f.cal, kVarHeight, 0, 0);
        f.platform.replies = {Answer::Yes};
        // The second option selects intervals. No axis chooser is passed, and none is needed for
        // dipoles.
        ASSERT_TRUE(AllElements(*f.cal, f.platform, {false, intervals}, nullptr));
        EXPECT_EQ(f.platform.Texts().back(), " Оптимизировать только все элементы?  ");
        CACal& cal = *f.cal;
        // Dipoles along Y have no X dimension: only their places vary.
        if (intervals) {
            ASSERT_EQ(cal.rowCount, 2);
            EXPECT_EQ(cal.rows[0].index, 0);
            EXPECT_EQ(cal.rows[0].param, kParamInterval);
            EXPECT_EQ(cal.rows[1].index, 2);
            EXPECT_DOUBLE_EQ(cal.rows[0].stepOrConst, 0.04);  // 1 % of 4.2
        } else {
            // The reference element's position; the first is at 0, the last gets none.
            ASSERT_EQ(cal.rowCount, 1);
            EXPECT_EQ(cal.rows[0].index, 1);
            EXPECT_EQ(cal.rows[0].param, kParamPosition);
        }
    }
}

// The preset offers all three axes, and the chooser runs exactly once for both loops. It keeps X
// and Y and makes Z follow Y. This gives one width-all and one height-all row per loop, with each
// height linked to its loop's width row, plus element 1's interval row.
TEST(VariableTable, AllElementsOfAQuadAsksForTheAxesOnce) {
    OptimiserFixture f;
    f.d->wireCount = 0;
    for (double x : {0.0, 2.0}) {
        f.Wire(x, -1, -1, x, 1, -1);
        f.Wire(x, 1, -1, x, 1, 1);
        f.Wire(x, 1, 1, x, -1, 1);
        f.Wire(x, -1, 1, x, -1, -1);
    }
    f.Attach();
    CACal& cal = *f.cal;
    // What the axis box shows before it is asked (its picture) is what it is asked with.
    ASSERT_TRUE(AllElementsAxisPreset(cal).has_value());
    EXPECT_EQ(AllElementsAxisPreset(cal)->vary, (std::array<bool, 3>{true, true, true}));
    int asked = 0;
    auto choose = [&](const AxisChoice& preset) {
        ++asked;
        EXPECT_EQ(preset.vary, (std::array<bool, 3>{true, true, true}));
        AxisChoice c;
        c.vary = {true, true, false};
        c.partner = {0, 1, 0};  // Z follows Y
        return c;
    };
    ASSERT_TRUE(AllElements(cal, f.platform, {true, true}, choose));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(cal.rowCount, 5);
    const struct {
        int index, param;
        const char* link;
    } rows[] = {{0, kParamWidthAll, "0"}, {0, kParamHeightAll, "1"}, {1, kParamWidthAll, "0"},
                {1, kParamHeightAll, "3"}, {1, kParamInterval, "0"}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(cal.rows[k].index, rows[k].index) << k;
        EXPECT_EQ(cal.rows[k].param, rows[k].param) << k;
        EXPECT_EQ(GridCell(cal, k, 4), rows[k].link) << k;
    }
    EXPECT_DOUBLE_EQ(cal.rows[0].stepOrConst, 0.004);  // 0.2 % of 2 m

    // Declining the question keeps the table.
    f.platform.replies = {Answer::No};
    // A "No" reply makes AllElements return false and leaves the five rows in place.
    EXPECT_FALSE(AllElements(cal, f.platform, {}, choose));
    EXPECT_EQ(cal.rowCount, 5);
}

// Both loops sit at one place, so no interval rows are made. Element 1 gets three free rows, one
// for each parameter from kParamWidth on. Element 0's three rows then link to rows 1, 2 and 3,
// matching the same parameter of element 1.
TEST(VariableTable, AllElementsLinksEqualDimensionsOfElementsAtOnePlace) {
    OptimiserFixture f;
    f.d->wireCount = 0;
    for (double z : {0.0, 3.0}) {  // two loops stacked at X = 0
        f.Wire(0, -1, z - 1, 0, 1, z - 1);
        f.Wire(0, 1, z - 1, 0, 1, z + 1);
        f.Wire(0, 1, z + 1, 0, -1, z + 1);
        f.Wire(0, -1, z + 1, 0, -1, z - 1);
    }
    f.Attach();
    CACal& cal = *f.cal;
    // No reply is queued and no chooser is given, yet the call succeeds. These loops need neither.
    ASSERT_TRUE(AllElements(cal, f.platform, {false, true}, nullptr));
    // The group from its last element back to the reference: element 2, then 1.
    ASSERT_EQ(cal.rowCount, 6);
    const char* const links[6] = {"0", "0", "0", "1", "2", "3"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(cal.rows[k].index, k < 3 ? 1 : 0) << k;
        EXPECT_EQ(cal.rows[k].param, kParamWidth + k % 3) << k;
        EXPECT_EQ(GridCell(cal, k, 4), links[k]) << k;
    }
}

TEST(VariableTable, PickedWireOrElementBecomesTheRow) {
    OptimiserFixture f;
    f.Wire(2, -5, 0, 2, 5, 0);
    f.Attach();
    CACal& cal = *f.cal;
    // The target row equals rowCount, which is 0, so picking a wire appends a wire row for wire
    // index 1 with parameter 0.
    ApplyPickedWire(cal, 0, 1);  // on the "След" row: a new row
    ASSERT_EQ(cal.rowCount, 1);
    EXPECT_EQ(cal.rows[0].kind, kVarWire);
    EXPECT_EQ(cal.rows[0].param, 0);
    EXPECT_EQ(cal.rows[0].index, 1);
    cal.rows[0].kind = kVarPolar;
    cal.rows[0].param = 4;
    // Picking a wire on a polar row leaves the row's kind and parameter unchanged.
    ApplyPickedWire(cal, 0, 0);
    EXPECT_EQ(cal.rows[0].kind, kVarPolar);
    EXPECT_EQ(cal.rows[0].param, 4);
    // Picking element 1's width turns the row into an element row. Column 8 shows that 10 m width.
    ApplyPickedElement(cal, 0, 1, kParamWidth);
    EXPECT_EQ(cal.rows[0].kind, kVarElement);
    EXPECT_EQ(cal.rows[0].index, 1);
    EXPECT_EQ(GridCell(cal, 0, 8), "10.0");
}

}  // namespace
}  // namespace kavro
