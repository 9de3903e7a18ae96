// The geometry commands as the window runs them: the questions, the
// antenna-changed step and the stack's follow-up.

#include "app/geometry_commands.h"

#include "app_fixture.h"
#include "editing/stack_builder.h"

namespace kavro::test {
namespace {

// Loading the three-wire example and then clearing `shown` means messages from loading never count
// in the checks.
class GeometryCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
        platform.shown.clear();
    }
};

// Each command is first answered No: it returns false, changes nothing and shows its question. It
// is then answered Yes: it returns true, sets modified, leaves geometryDirty at 0 and shows the
// view again.
TEST_F(GeometryCommandsTest, QuestionsDecideAndAChangeRunsTheAntennaChangedStep) {
    const struct {
        const char* what;
        bool (*command)(MainDocument&);
        const char* question;
    } cases[] = {
        {"swap X and Y", [](MainDocument& m) { return SwapAxesCommand(m, Axis::X, Axis::Y); },
         "Все X и Y будут изменены (Повтор команды - поворот на 90 град.)  \r\n\r\nПреобразовать антенну?"},
        {"round", [](MainDocument& m) { return RoundCommand(m, 2); }, kRoundQuestion},
    };
    for (const auto& c : cases) {
        const double y1 = d().wires[0].Y1;
        platform.replies = {Answer::No};
        EXPECT_FALSE(c.command(*doc)) << c.what;
        EXPECT_EQ(d().modified, 0) << c.what;
        EXPECT_EQ(platform.shown.back().text, c.question) << c.what;
        const int shown = view.shown;
        platform.replies = {Answer::Yes};
        EXPECT_TRUE(c.command(*doc)) << c.what;
        EXPECT_EQ(d().modified, 1) << c.what;
        EXPECT_EQ(d().geometryDirty, 0) << c.what;
        EXPECT_GT(view.shown, shown) << c.what;
        d().modified = 0;
        // For the swap case only, X1 of the first wire must now hold the Y1 read before.
        if (c.question != kRoundQuestion) {
            EXPECT_EQ(d().wires[0].X1, y1);  // X took the Y values
        }
    }
}

TEST_F(GeometryCommandsTest, SwapEndsNeedsAWireRow) {
    // Row 0 is refused without a change. Row 2 swaps the ends of the second wire, so its Y1
    // becomes 5.05, and no question is asked.
    EXPECT_FALSE(SwapEndsCommand(*doc, 0));
    EXPECT_EQ(d().modified, 0);
    EXPECT_TRUE(SwapEndsCommand(*doc, 2));
    EXPECT_EQ(d().wires[1].Y1, 5.05);
    EXPECT_EQ(d().modified, 1);
    EXPECT_TRUE(platform.shown.empty());
}

// kStackCancelled is refused. The calculation choice leaves the description at three wires and
// puts the twelve stacked wires only in the working copy. Expanding writes all twelve wires, four
// times the three loaded, and four sources into the description, and the working copy is no longer
// separate.
TEST_F(GeometryCommandsTest, StackForTheCalculationOrAsRealWires) {
    SetStack(d(), {2, 2, 12, 12, 1});
    EXPECT_FALSE(StackAccepted(*doc, kStackCancelled));
    EXPECT_TRUE(StackAccepted(*doc, kStackForCalculation));
    EXPECT_EQ(d().wireCount, 3);
    EXPECT_EQ(doc->workingCopy.get()->wireCount, 12);

    EXPECT_TRUE(StackAccepted(*doc, kStackExpand));
    EXPECT_EQ(d().wireCount, 12);
    EXPECT_EQ(d().sourceCount, 4);
    EXPECT_EQ(d().HC, 1);
    EXPECT_EQ(d().VC, 1);
    EXPECT_EQ(d().modified, 1);
    EXPECT_FALSE(doc->workingCopy.IsSeparate());
    EXPECT_TRUE(platform.shown.empty());
}

// With a source position the stack cannot place, expanding still returns true. It keeps the three
// wires and HC 2, and shows a single error naming source 1.
TEST_F(GeometryCommandsTest, AStackThatCannotBecomeWiresSaysWhyAndStays) {
    std::string pulse = "12";
    d().sources[0].position.swap(pulse);
    SetStack(d(), {2, 1, 12, 12, 0});
    EXPECT_TRUE(StackAccepted(*doc, kStackExpand));
    EXPECT_EQ(d().wireCount, 3);
    EXPECT_EQ(d().HC, 2);
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(platform.shown[0].kind, "error");
    EXPECT_EQ(platform.shown[0].text, "STACK NEEDS WIRE POSITIONS (SOURCE No.1)");
}

TEST_F(GeometryCommandsTest, CombinedTableIsNormalisedAfterAChange) {
    d().combined[0].code = -0.001;
    d().combined[0].length[0] = 1;
    d().combinedCount = 1;
    // Without the changed flag nothing is normalised. With it, the length of 1 in the entry with a
    // negative code becomes kRestOfWire and the antenna is marked modified.
    EXPECT_FALSE(CombinedChanged(*doc, false));
    EXPECT_EQ(d().combined[0].length[0], 1);
    EXPECT_TRUE(CombinedChanged(*doc, true));
    EXPECT_EQ(d().combined[0].length[0], kRestOfWire);
    EXPECT_EQ(d().modified, 1);
}

}  // namespace
}  // namespace kavro::test
