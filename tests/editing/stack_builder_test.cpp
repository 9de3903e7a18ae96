// The stack dialog's checks and fields, and the stack made into real wires.

#include "editing/stack_builder.h"
#include "model/calc_log.h"
#include "model/context.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

// Each test starts from a fresh description holding two wires and one source with voltage 1 at the
// centre of wire 1, and works on heap copies made with make_unique<AntennaDescription>(*d).
class StackBuilderTest : public ::testing::Test {
protected:
    // Wire 1 runs 10 m along Y (-5 to 5); wire 2 sits 1 m over in X and rises 0.5 m in Z, which
    // sets the overlap limits of the table below.
    void SetUp() override {
        d->frequency = 14.05;
        AddWire({0, -5, 0}, {0, 5, 0});
        AddWire({1, -4, 0}, {1, 4, 0.5});
        Source& s = d->sources[d->sourceCount++];
        s.position = "w1c";
        s.voltage = 1;
    }
    void AddWire(Vec3 a, Vec3 b) {
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, a);
        SetEnd2(w, b);
        w.R = 0.001;
    }
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
};

// The settings read as {HC, VC, HW, VW, VT}. With two wires and one source, 8 x 8 copies give 128
// wires and 64 sources and pass, while 8 x 9 gives 72 sources and fails. Seventy extra wires make
// the wire message win, so wires are checked before sources. Copies 10 m apart touch the 10 m wire
// 1, and 10.01 m clears it. Two storeys 0.5 m apart meet wire 2's 0.5 m rise.
TEST_F(StackBuilderTest, LimitsAndOverlapInTheirOrder) {
    const struct {
        const char* what;
        int extraWires, loads;
        StackSettings s;
        bool ok;
        const char* message;
    } cases[] = {
        {"8 x 8: 128 wires, 64 sources", 0, 0, {8, 8, 11, 11, 0}, true, ""},
        {"8 x 9: 72 sources", 0, 0, {8, 9, 11, 11, 0}, false, "Очень много источников!"},
        {"wires before sources", 70, 0, {8, 9, 11, 11, 0}, false, "Слишком много проводов!"},
        {"loads", 0, 2, {8, 8, 11, 11, 0}, false, "Слишком много нагрузок!  "},
        {"side by side 10 m apart overlap", 0, 0, {2, 1, 10, 1, 0}, false, "Очень малая дистанция!Этажи перекрываются"},
        {"10.01 m apart", 0, 0, {2, 1, 10.01, 1, 0}, true, ""},
        {"one storey: any height", 0, 0, {2, 1, 10.01, 0.01, 0}, true, ""},
        {"above each other overlap", 0, 0, {1, 2, 11, 0.5, 0}, false, "Очень малая дистанция!Этажи перекрываются"},
        {"no distance: silent", 0, 0, {2, 2, 0, 11, 0}, false, ""},
        {"no copies: silent", 0, 0, {0, 2, 11, 11, 0}, false, ""},
    };
    for (const auto& c : cases) {
        auto m = std::make_unique<AntennaDescription>(*d);
        // The extra wires duplicate wire 1; loads are only counted, their contents left at
        // default.
        for (int i = 0; i < c.extraWires; ++i) m->wires[m->wireCount++] = d->wires[0];
        m->loadCount = c.loads;
        const StackCheck check = CheckStack(*m, c.s);
        EXPECT_EQ(check.ok, c.ok) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }
}

// Distances of two wavelengths make the dialog open in wavelengths. Counts are rounded and their
// sign dropped, so "2.6" reads 3 and "-2" reads 2. "1.4" reads 1, and a 1 x 1 stack cannot be
// expanded.
TEST_F(StackBuilderTest, DialogFieldsCountsAndUnits) {
    d->HC = 2;
    d->HW = d->VW = 2 * WavelengthOf(14.05);
    StackDialogState s(*d);
    EXPECT_TRUE(s.inWavelengths());
    EXPECT_EQ(s.DistanceText(d->HW), "2.0");
    EXPECT_EQ(s.UnitLabel(), "wl");
    const struct {
        const char* text;
        std::optional<int> count;
    } counts[] = {{"2.6", 3}, {"-2", 2}, {"8", 8}, {"junk", std::nullopt}};
    for (const auto& c : counts) EXPECT_EQ(s.ReadCount(c.text), c.count) << c.text;
    EXPECT_TRUE(s.CanExpand("2", "1"));
    EXPECT_FALSE(s.CanExpand("1", "1.4"));

    // Equal distances: typing one sets both; in wavelengths.
    EXPECT_EQ(s.HorizontalTyped("0.5"), "0.5");
    EXPECT_DOUBLE_EQ(s.vw(), 0.5 * WavelengthOf(14.05));
    s.SetSame(false, "0.5");
    // Once the distances are not tied, typing one returns no text for the other field.
    EXPECT_EQ(s.VerticalTyped("1"), std::nullopt);
    EXPECT_DOUBLE_EQ(s.hw(), 0.5 * WavelengthOf(14.05));
    EXPECT_DOUBLE_EQ(s.vw(), WavelengthOf(14.05));
    s.SetInWavelengths(false);
    EXPECT_EQ(s.UnitLabel(), " м");
    // One wavelength at 14.05, shown in metres.
    EXPECT_EQ(s.DistanceText(s.vw()), "21.338078");
    EXPECT_EQ(s.HorizontalTyped("12"), std::nullopt);
    EXPECT_EQ(s.hw(), 12);

    // "-1.6" rounds to a vertical count of 2, and the metres typed earlier give HW 12.
    const StackDialogState::Outcome out = s.Accept(*d, "2", "-1.6", 1);
    ASSERT_TRUE(out.check.ok) << out.check.message;
    EXPECT_EQ(out.settings.HC, 2);
    EXPECT_EQ(out.settings.VC, 2);
    EXPECT_EQ(out.settings.HW, 12);
    EXPECT_EQ(out.settings.VT, 1);
    EXPECT_FALSE(s.Accept(*d, "x", "1", 0).check.ok);
}

// For each vertical type, the working copy is prepared before the stack is made permanent, so the
// test can compare the calculation's expansion with the permanent wires.
TEST_F(StackBuilderTest, PermanentStackIsTheWorkingCopyOfTheCalculation) {
    Load& l = d->loads[d->loadCount++];
    l.type = kLoadRX;
    l.position = "w2b1";
    l.A[0] = 5;
    l.B[0] = -3;
    for (int vt : {0, 1, 2}) {
        auto m = std::make_unique<AntennaDescription>(*d);
        SetStack(*m, {2, 2, 12, 10, vt});
        WorkingCopy copy;
        ASSERT_TRUE(copy.Prepare(*m, nullptr, nullptr));
        const AntennaDescription& w = *copy.get();
        ASSERT_TRUE(MakeStackPermanent(*m, nullptr));
        EXPECT_EQ(m->HC, 1);
        EXPECT_EQ(m->VC, 1);
        ASSERT_EQ(m->wireCount, 8);
        ASSERT_EQ(m->wireCount, w.wireCount);
        for (int i = 0; i < m->wireCount; ++i) {
            EXPECT_EQ(End1(m->wires[i]), End1(w.wires[i])) << i;
            EXPECT_EQ(End2(m->wires[i]), End2(w.wires[i])) << i;
            EXPECT_EQ(m->wires[i].R, w.wires[i].R) << i;
        }
        ASSERT_EQ(m->sourceCount, 4);
        ASSERT_EQ(m->loadCount, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m->sources[i].position, w.sources[i].position);
            // The single source of voltage 1 is shared out as 0.25 over the four copies.
            EXPECT_EQ(m->sources[i].voltage, 0.25);
            EXPECT_EQ(m->loads[i].position, w.loads[i].position);
            EXPECT_EQ(m->loads[i].A[0], 5);
        }
        // Copy k's wires are 2k+1 and 2k+2, so the source of copy 3 lands on wire 7 and the load
        // of copy 2 on wire 6.
        EXPECT_EQ(m->sources[3].position, "w7c");
        EXPECT_EQ(m->loads[2].position, "w6b1");
        // Copy 3 is the second layer's second column.
        const double z0 = vt == 0 ? -5 : vt == 1 ? 0 : -10;
        // Columns sit at ±6 m, so Y = -5 + 6 = 1. With VT 0 the layers are centred at ±5, with VT
        // 1 the lower layer stays at the original height, and with VT 2 the upper one does.
        EXPECT_EQ(End1(m->wires[6]), (Vec3{0, 1, z0 + 10}));
    }
}

TEST_F(StackBuilderTest, AStackThatCannotBeExpandedLeavesTheDescription) {
    std::string pulse = "3";  // a pulse number cannot follow its copy
    d->sources[0].position.swap(pulse);
    SetStack(*d, {2, 1, 12, 12, 0});
    CalcLog log;
    log.on = true;
    // With the log on, the failure leaves a line there, and the stack settings and wire count stay
    // as they were.
    EXPECT_FALSE(MakeStackPermanent(*d, &log));
    EXPECT_EQ(d->HC, 2);
    EXPECT_EQ(d->wireCount, 2);
    ASSERT_FALSE(log.lines.empty());
}

}  // namespace
}  // namespace kavro
