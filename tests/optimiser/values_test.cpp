// What each kind of row reads and writes, links, limits, and the start checks.

#include "optimiser_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavro {
namespace {

using test::OptimiserFixture;

// Appends a row, sets its kind, index and parameter, fills the rest with ApplyRowDefaults and
// returns the new row's index.
int Row(CACal& cal, int kind, int index, int param) {
    const int row = AppendRow(cal);
    cal.rows[row].kind = kind;
    cal.rows[row].index = index;
    cal.rows[row].param = param;
    ApplyRowDefaults(cal, row);
    return row;
}

// A dipole at X = -1 and a bent dipole of two wires at X = 2.
struct TwoElements : OptimiserFixture {
    // Wires 1 and 2 meet at (2, 0, 0), so moving that shared end of one must move the other.
    TwoElements() {
        d->wireCount = 0;
        Wire(-1, -5, 0, -1, 5, 0);
        Wire(2, -5, 0, 2, 0, 0);
        Wire(2, 0, 0, 2, 5, 1);
        Attach();
    }
};

TEST(Values, WireXIsRelativeXPlusThePositionAndJoinedEndsFollow) {
    TwoElements f;
    CACal& cal = *f.cal;
    // Element 1 (at X = 2) lies 3 m from the first element.
    const int x2 = Row(cal, kVarWire, 1, kWireX2);
    // Element 1's X reads 2 − (−1) = 3, relative to element 0. Setting 3.5 puts its absolute X at
    // −1 + 3.5 = 2.5.
    EXPECT_DOUBLE_EQ(cal.GetValue(x2), 3.0);
    cal.SetValue(x2, 3.5);
    const int y2 = Row(cal, kVarWire, 1, kWireY2);
    cal.SetValue(y2, 1.0);
    // Wire, element and polar rows are checked only after WriteBack. The load, height, frequency,
    // source and stack rows below are checked straight after SetValue.
    cal.elements.WriteBack();
    const kavro::Wire& w1 = f.d->wires[1];
    const kavro::Wire& w2 = f.d->wires[2];
    EXPECT_DOUBLE_EQ(w1.X2, 2.5);
    EXPECT_DOUBLE_EQ(w1.Y2, 1.0);
    // The joined end of the other wire followed; its far end stayed.
    EXPECT_DOUBLE_EQ(w2.X1, 2.5);
    EXPECT_DOUBLE_EQ(w2.Y1, 1.0);
    EXPECT_DOUBLE_EQ(w2.X2, 2.0);
    EXPECT_DOUBLE_EQ(w2.Y2, 5.0);
    // The dipole of the other element is untouched.
    EXPECT_DOUBLE_EQ(f.d->wires[0].X1, -1.0);
    EXPECT_DOUBLE_EQ(cal.GetValue(x2), 3.5);
}

TEST(Values, ElementLoadHeightFrequencySourceAndStack) {
    OptimiserFixture f;
    // One LC load sits at w1c with L 2 and C 100; the second LC load has its C left empty.
    Load& l = f.d->loads[f.d->loadCount++];
    l.type = kLoadLC;
    l.position = "w1c";
    l.L() = 2;
    l.C() = 100;
    Load& empty = f.d->loads[f.d->loadCount++];
    empty.type = kLoadLC;
    empty.L() = 3;
    f.Attach();
    CACal& cal = *f.cal;

    const int width = Row(cal, kVarElement, 0, kParamWidth);
    // The first wire's width reads 10, and setting 8 puts its ends at ±4, so its centre stays.
    EXPECT_DOUBLE_EQ(cal.GetValue(width), 10);
    cal.SetValue(width, 8);
    cal.elements.WriteBack();
    EXPECT_DOUBLE_EQ(f.d->wires[0].Y1, -4);
    EXPECT_DOUBLE_EQ(f.d->wires[0].Y2, 4);

    // L x C stays, so the resonance stays.
    const int L = Row(cal, kVarLoad, 0, 0);
    // The product L·C = 200 is kept: L 4 gives C 50.
    cal.SetValue(L, 4);
    EXPECT_DOUBLE_EQ(f.d->loads[0].A[0], 4);
    EXPECT_DOUBLE_EQ(f.d->loads[0].B[0], 50);
    // An empty C reads as 0 and stays empty.
    const int C = Row(cal, kVarLoad, 1, 1);
    EXPECT_EQ(cal.GetValue(C), 0);
    cal.SetValue(Row(cal, kVarLoad, 1, 0), 6);
    EXPECT_TRUE(IsEmpty(f.d->loads[1].B[0]));

    cal.SetValue(Row(cal, kVarHeight, 0, 0), 12.5);
    EXPECT_EQ(f.g.height, 12.5);

    // After SetBandsFromDescription, a frequency row writes both the description's frequency and
    // band 1's.
    cal.SetBandsFromDescription();
    cal.SetValue(Row(cal, kVarFreq, 0, 0), 14.2);
    EXPECT_EQ(f.d->calcFrequency, 14.2);
    EXPECT_EQ(cal.bands[0].frequency, 14.2);

    cal.SetValue(Row(cal, kVarSource, 0, 0), 45);
    cal.SetValue(Row(cal, kVarSource, 0, 1), 0.5);
    EXPECT_EQ(f.d->sources[0].phase, 45);
    EXPECT_EQ(f.d->sources[0].voltage, 0.5);

    const struct {
        int param;
        double value, hw, vw;
    } stack[] = {{0, 7, 7, 7}, {1, 8, 8, 7}, {2, 9, 8, 9}};
    for (const auto& s : stack) {
        const int row = Row(cal, kVarStack, 0, s.param);
        cal.SetValue(row, s.value);
        EXPECT_EQ(f.d->HW, s.hw);
        EXPECT_EQ(f.d->VW, s.vw);
        EXPECT_EQ(cal.GetValue(row), s.value);
    }
}

// The wire runs from the origin to (0, 3, 4), 5 m long. Length 10 with the start held gives end
// (0, 6, 8). With the end held, the start moves to (0, −3, −4). With the middle (0, 1.5, 2) held,
// the ends go to (0, −1.5, −2) and (0, 4.5, 6). Azimuth 90 → 0 turns it about its start to end (3,
// 0, 4). Zenith acos 0.8 ≈ 36.87° → 0 stands it upright under its end, start (0, 3, −1).
TEST(Values, PolarRowsHoldStartEndOrMiddle) {
    const double zenith = std::acos(0.8) * 180 / M_PI;
    const struct {
        int param;
        double before, value;
        std::array<double, 6> ends;
    } cases[] = {
        {0, 5, 10, {0, 0, 0, 0, 6, 8}},          // length, start held
        {1, 5, 10, {0, -3, -4, 0, 3, 4}},        // length, end held
        {2, 5, 10, {0, -1.5, -2, 0, 4.5, 6}},    // length, middle held
        {3, 90, 0, {0, 0, 0, 3, 0, 4}},          // azimuth, start held
        {7, zenith, 0, {0, 3, -1, 0, 3, 4}},     // zenith, end held
    };
    for (const auto& c : cases) {
        OptimiserFixture f;
        f.d->wireCount = 0;
        f.Wire(0, 0, 0, 0, 3, 4);
        f.Attach();
        const int row = Row(*f.cal, kVarPolar, 0, c.param);
        EXPECT_NEAR(f.cal->GetValue(row), c.before, 1e-12) << c.param;
        f.cal->SetValue(row, c.value);
        f.cal->elements.WriteBack();
        const kavro::Wire& w = f.d->wires[0];
        const std::array<double, 6> got = {w.X1, w.Y1, w.Z1, w.X2, w.Y2, w.Z2};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], c.ends[k], 1e-12) << c.param << " " << k;
    }
}

TEST(Values, LinkOperationsAndApplyWithLinks) {
    const struct {
        int32_t link;
        double constant, expected;
    } cases[] = {
        {2, 9, 5},                   // plain
        {-4, 9, -5},                 // negated copy of row 3
        {2 | kLinkAdd, 1.5, 6.5},
        {2 | kLinkSubFrom, 1.5, -3.5},
        {2 | kLinkMul, 2, 10},
        {2 | kLinkDiv, 2, 2.5},
        {2 | kLinkAdd | kLinkMul, 2, 7},  // the first operation wins
    };
    // LinkedValue applies the link's operation to master value 5 and the constant: add gives 6.5,
    // subtract-from gives 1.5 − 5 = −3.5, multiply gives 10 and divide 2.5. A negative link −(r +
    // 2) negates the master at index r, so −4 gives −5. With two operation flags only the add
    // applies, giving 7.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LinkedValue(c.link, c.constant, 5), c.expected) << c.link;

    OptimiserFixture f;
    f.Source("w1b");
    f.Attach();
    CACal& cal = *f.cal;
    const int master = Row(cal, kVarSource, 0, 0);
    const int linked = Row(cal, kVarSource, 1, 0);
    cal.rows[linked].link = master | kLinkAdd;
    cal.rows[linked].stepOrConst = 90;
    cal.rows[master].value = 30;
    // Applying the master also applies its linked row: 30 + 90 = 120.
    cal.ApplyWithLinks(master);
    EXPECT_EQ(f.d->sources[0].phase, 30);
    EXPECT_EQ(f.d->sources[1].phase, 120);
    // A linked row is not applied on its own.
    cal.rows[linked].value = 5;
    cal.ApplyWithLinks(linked);
    EXPECT_EQ(f.d->sources[1].phase, 120);
}

TEST(Values, LimitTest) {
    OptimiserFixture f;
    f.Attach();
    CACal& cal = *f.cal;
    const int row = Row(cal, kVarHeight, 0, 0);
    VarRow& r = cal.rows[row];
    r.minValue = 2;
    r.maxValue = 8;
    r.workStep = 0.5;
    const struct {
        double in;
        bool hit;
        double out;
    } cases[] = {{5, false, 5}, {8, true, 7.5}, {9, true, 7.5}, {2, true, 2.5}, {-1, true, 2.5}};
    for (const auto& c : cases) {
        double v = c.in;
        EXPECT_EQ(cal.CheckLimits(row, v), c.hit) << c.in;
        EXPECT_EQ(v, c.out) << c.in;
    }
    // Limits taken from another row's value.
    const int other = Row(cal, kVarSource, 0, 0);
    cal.rows[other].value = 6;
    // With the upper limit taken from the other row's value 6, 6.5 is put at 6 exactly, and 6
    // itself is no hit.
    r.maxLink = static_cast<uint16_t>(kLimitLinked | other);
    double v = 6.5;
    EXPECT_TRUE(cal.CheckLimits(row, v));
    EXPECT_EQ(v, 6);
    v = 6;
    EXPECT_FALSE(cal.CheckLimits(row, v));
}

// Each setup breaks one start check, and both Validate's result and its last message are compared.
// The S load case passes but still leaves a message.
TEST(Values, ValidationMessages) {
    const struct {
        const char* what;
        std::function<void(OptimiserFixture&)> setup;
        bool ok;
        const char* message;
    } cases[] = {
        {"same rows",
         [](OptimiserFixture& f) {
             Row(*f.cal, kVarSource, 0, 0);
             Row(*f.cal, kVarSource, 0, 0);
         },
         false, "Стр.(1): Стр.(2)Одинаковые строки"},
        {"height in free space",
         [](OptimiserFixture& f) {
             f.g.groundKind = 0;
             Row(*f.cal, kVarHeight, 0, 0);
         },
         false, "Стр.(1): Нельзя варьировать высоту в свободном пространстве."},
        {"missing wire",
         [](OptimiserFixture& f) {
             Row(*f.cal, kVarSource, 0, 0);
             const int r = Row(*f.cal, kVarWire, 0, 0);
             // Index 7 names a wire the description does not have.
             f.cal->rows[r].index = 7;
         },
         false, "Стр.(2): не могу найти вариацию "},
        {"element dimension of 0",
         [](OptimiserFixture& f) { Row(*f.cal, kVarElement, 0, kParamHeight); },
         false, "Стр.(1): Параметр не может быть изменён!"},
        {"S load",
         [](OptimiserFixture& f) {
             Load& l = f.d->loads[f.d->loadCount++];
             l.type = kLoadS;
             l.A[0] = 1;
             Row(*f.cal, kVarLoad, 0, 0);
         },
         true, "Стр.(1): Не могу изменить эту нагрузку"},
    };
    for (const auto& c : cases) {
        OptimiserFixture f;
        f.Attach();
        c.setup(f);
        EXPECT_EQ(f.cal->Validate(f.platform), c.ok) << c.what;
        ASSERT_FALSE(f.platform.Texts().empty()) << c.what;
        EXPECT_EQ(f.platform.Texts().back(), c.message) << c.what;
    }
}

// The linked row's source starts at phase 7, while the link gives 0 from its master. Answering Yes
// sets it to 0 and passes; No leaves 7 and fails.
TEST(Validation, LinkedValueQuestionAndLimits) {
    for (Answer reply : {Answer::No, Answer::Yes}) {
        OptimiserFixture f;
        f.Source("w1b", 1, 7);
        f.Attach();
        const int master = Row(*f.cal, kVarSource, 0, 0);
        const int linked = Row(*f.cal, kVarSource, 1, 0);
        f.cal->rows[linked].link = master;
        f.platform.replies = {reply};
        EXPECT_EQ(f.cal->Validate(f.platform), reply == Answer::Yes);
        EXPECT_EQ(f.platform.Texts().back(),
                  "Стр.(2): другая нач. величина в коопер стр(1)\r\n\r\nУстановить правильную величину кооперации?   "
                  "       ");
        EXPECT_EQ(f.d->sources[1].phase, reply == Answer::Yes ? 0 : 7);
    }
    // An independent row outside its limits moves inside at once.
    OptimiserFixture f;
    f.g.height = 50;
    f.Attach();
    const int row = Row(*f.cal, kVarHeight, 0, 0);
    f.cal->rows[row].maxValue = 40;
    f.cal->rows[row].workStep = 1;
    EXPECT_TRUE(f.cal->Validate(f.platform));
    // Height 50 lies above the limit 40 and goes one step inside, to 39, and Validate still
    // passes.
    EXPECT_EQ(f.g.height, 39);
}

// Row c negates b, and b multiplies a. Prepare points c straight at a, the end of the chain, and
// leaves b's link as it was. With absSteps 0 the step of 5 is a percentage: 5 % of |−20| gives a
// base and work step of 1. Prepare also empties the history and sets curValue to −1.
TEST(Preparation, LinkChainsPointAtTheIndependentRowAndStepsAreFixed) {
    OptimiserFixture f;
    f.Source("w1b", 1, 0);
    f.Source("w1e", 1, 0);
    f.d->sources[0].phase = -20;
    f.Attach();
    CACal& cal = *f.cal;
    cal.absSteps = 0;
    const int a = Row(cal, kVarSource, 0, 0);
    const int b = Row(cal, kVarSource, 1, 0);
    const int c = Row(cal, kVarSource, 2, 0);
    cal.rows[a].stepOrConst = 5;  // per cent
    cal.rows[b].link = a | kLinkMul;
    cal.rows[b].stepOrConst = 2;
    cal.rows[c].link = -(b + 2);
    ASSERT_TRUE(cal.Prepare(f.platform));
    EXPECT_EQ(cal.rows[b].link, a | kLinkMul);
    EXPECT_EQ(cal.rows[c].link, -(a + 2));  // its own negation, the final master
    EXPECT_EQ(cal.rows[a].baseStep, 1.0);   // 5 % of |-20|
    EXPECT_EQ(cal.rows[a].workStep, 1.0);
    EXPECT_EQ(cal.histCount, 0);
    EXPECT_EQ(cal.curValue, -1);
}

// Two rows linked to each other, and an RX load with A[0] set to 0, are each refused by Prepare
// with a message.
TEST(Preparation, Refusals) {
    {
        OptimiserFixture f;
        f.Source("w1b");
        f.Attach();
        const int a = Row(*f.cal, kVarSource, 0, 0);
        const int b = Row(*f.cal, kVarSource, 1, 0);
        f.cal->rows[a].link = b;
        f.cal->rows[b].link = a;
        EXPECT_FALSE(f.cal->Prepare(f.platform));
        EXPECT_EQ(f.platform.Texts().back(), "Стр.(1): не найдена кооперирумая величина ");
    }
    {
        OptimiserFixture f;
        Load& l = f.d->loads[f.d->loadCount++];
        l.type = kLoadRX;
        l.A[0] = 0;
        f.Attach();
        Row(*f.cal, kVarLoad, 0, 0);
        EXPECT_FALSE(f.cal->Prepare(f.platform));
        EXPECT_EQ(f.platform.Texts().back(), "Стр.(1): Параметр не существует!  ");
    }
}

}  // namespace
}  // namespace kavro
