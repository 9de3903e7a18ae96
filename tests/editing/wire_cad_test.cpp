#include "editing/wire_cad.h"

#include "model/antenna.h"
#include "model/vec3_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kavro {
namespace {

// An editor on an 800 x 600 box at 16 pixels per metre with the origin in the
// middle, so the model point (h, v) of a plane view lies at pixel
// (400 + 16 h, 300 - 16 v); the grid step is 0.5 m.
class WireCadTest : public ::testing::Test {
protected:
    void SetUp() override { Open(); }

    void Open(int page = kPageXY) {
        cad = std::make_unique<WireCad>();
        cad->Open(*d, -1, screens, 20, true, 800, 600);
        cad->SetPage(page);
        cad->SetScale(40);
        cad->CentreOrigin();
        cad->gh = cad->gv = 0;
        ASSERT_EQ(cad->step, 0.5);
    }
    void Add(Vec3 a, Vec3 b, double R = 0.002, int32_t seg = 11) {
        Wire& w = d->wires[d->wireCount++];
        SetEnd1(w, a);
        SetEnd2(w, b);
        w.R = R;
        w.Seg = seg;
    }
    static ViewPixel Pix(double h, double v) {
        return {400 + static_cast<int>(std::trunc(16 * h)), 300 - static_cast<int>(std::trunc(16 * v))};
    }
    // A left-button gesture from one pixel to another, through a middle point.
    void Drag(ViewPixel from, ViewPixel to, int modifier = kModNone) {
        cad->Press(CadButton::Left, from.x, from.y, modifier);
        cad->Move((from.x + to.x) / 2, (from.y + to.y) / 2, modifier);
        cad->Move(to.x, to.y, modifier);
        cad->Release(CadButton::Left, to.x, to.y);
    }
    void Click(ViewPixel p) { Drag(p, p); }
    // A right click, then the menu's enabling for that point.
    CadMenuState RightClick(ViewPixel p) {
        cad->Press(CadButton::Right, p.x, p.y, kModNone);
        return cad->PreparePopup(screens);
    }
    const Wire& Slot(int i) const { return cad->copy.wires[i]; }

    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    WireCadScreens screens;
    std::unique_ptr<WireCad> cad;
};

TEST_F(WireCadTest, DraggingAnEndInXYSnapsToTheGridOnlyWhileItIsOn) {
    struct Case {
        bool grid;
        Vec3 end;
    } cases[] = {{true, {3.0, 0.5, 1}}, {false, {2.8125, 0.5625, 1}}};
    for (const Case& c : cases) {
        d->wireCount = 0;
        Add({0, 0, 1}, {2, 0, 1});
        Add({2, 0, 1}, {2, -1, 1});  // joined at the dragged end: follows it
        Open();
        cad->SetGridOn(c.grid);
        Click(Pix(1, 0));
        ASSERT_EQ(cad->copy.selected, 0);
        const ViewPixel end = Pix(2, 0);
        Drag(end, {end.x + 13, end.y - 9});  // 0.8125 m right, 0.5625 m up
        EXPECT_EQ(End2(Slot(0)), c.end) << c.grid;
        EXPECT_EQ(End1(Slot(0)), (Vec3{0, 0, 1}));
        EXPECT_EQ(End1(Slot(1)), c.end);
        EXPECT_EQ(Slot(0).Seg, 11) << "a drag leaves the segmentation alone";
    }
}

TEST_F(WireCadTest, ModifiersAlignOrTurnTheDraggedEnd) {
    Add({0, 0, 0}, {2, 0, 0});
    Open();
    Click(Pix(1, 0));
    // Shift: the end lines up with the other one (here straight up).
    Drag(Pix(2, 0), {Pix(2, 0).x - 30, Pix(2, 0).y - 40}, kModShift);
    EXPECT_EQ(End2(Slot(0)), (Vec3{0, 2.5, 0}));
    cad->Undo();
    // Ctrl: turned about the other end in whole degrees at the same length, not snapped.
    Drag(Pix(2, 0), {Pix(2, 0).x - 5, Pix(2, 0).y - 18}, kModCtrl);
    const double angle = std::atan2(Slot(0).Y2, Slot(0).X2) * 180 / 3.14159265358979323846;
    EXPECT_NEAR(angle, std::round(angle), 1e-9);
    EXPECT_GT(angle, 20);
    EXPECT_NEAR(std::hypot(Slot(0).X2, Slot(0).Y2), 2, 1e-12);
}

TEST_F(WireCadTest, DraggingAWholeWireTakesTheJoinedEndsAlong) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {1, 1, 0});   // on end 2
    Add({0, -1, 0}, {0, 0, 0});  // on end 1
    Add({0.5, 0, 0}, {0.5, -1, 0});  // touches the middle only: stays
    Open();
    Click(Pix(0.5, 0));
    ASSERT_EQ(cad->copy.selected, 0);
    // One wire length to the right: end 1 comes to rest where end 2 was, and
    // each neighbour moves once, with the end it was joined to.
    Drag(Pix(0.5, 0), {Pix(0.5, 0).x + 16, Pix(0.5, 0).y});
    EXPECT_EQ(End1(Slot(0)), (Vec3{1, 0, 0}));
    EXPECT_EQ(End2(Slot(0)), (Vec3{2, 0, 0}));
    EXPECT_EQ(End1(Slot(1)), (Vec3{2, 0, 0}));
    EXPECT_EQ(End2(Slot(2)), (Vec3{1, 0, 0}));
    EXPECT_EQ(End1(Slot(3)), (Vec3{0.5, 0, 0}));
    // With a modifier only the larger movement is kept.
    Drag(Pix(1.5, 0), {Pix(1.5, 0).x + 3, Pix(1.5, 0).y - 40}, kModShift);
    EXPECT_EQ(End1(Slot(0)), (Vec3{1, 2.5, 0}));
    EXPECT_EQ(End2(Slot(0)), (Vec3{2, 2.5, 0}));
}

TEST_F(WireCadTest, ARectangleIsFourJoinedWiresAtTheCommonDepth) {
    Add({5, 5, 3}, {6, 5, 3}, 0.004);  // slot 0: the template's radius; fixes the depth at Z = 3
    Open();
    cad->SetMode(kModeLoop);
    Drag(Pix(-1, -1), Pix(1, 2));
    ASSERT_EQ(cad->copy.slotCount, 5);
    const Vec3 expected[4][2] = {{{-1, -1, 3}, {1, -1, 3}},
                                 {{-1, 2, 3}, {-1, -1, 3}},
                                 {{-1, 2, 3}, {1, 2, 3}},
                                 {{1, 2, 3}, {1, -1, 3}}};
    for (int k = 0; k < 4; ++k) {
        const Wire& w = Slot(1 + k);
        EXPECT_EQ(End1(w), expected[k][0]) << k;
        EXPECT_EQ(End2(w), expected[k][1]) << k;
        EXPECT_EQ(w.Seg, -1);
        EXPECT_EQ(w.R, 0.004);
        EXPECT_TRUE(cad->copy.EndJoined(1 + k, End1(w)) && cad->copy.EndJoined(1 + k, End2(w)));
    }
    EXPECT_EQ(cad->copy.selected, 4);
    // No width: nothing is made; a zero-length gesture neither.
    Drag(Pix(3, -1), Pix(3, 2));
    Drag(Pix(3, 1), Pix(3, 1));
    EXPECT_EQ(cad->copy.slotCount, 5);
}

TEST_F(WireCadTest, DrawingAWire) {
    // With no wires at all the first wire drawn gets 0.8 mm.
    cad->SetMode(kModeLine);
    Drag(Pix(0, 0), Pix(2.1, 0.2));
    ASSERT_EQ(cad->copy.slotCount, 1);
    EXPECT_EQ(End1(Slot(0)), (Vec3{0, 0, 0}));
    EXPECT_EQ(End2(Slot(0)), (Vec3{2, 0, 0}));  // snapped
    EXPECT_EQ(Slot(0).R, 0.0008);
    EXPECT_EQ(Slot(0).Seg, 0);
    EXPECT_EQ(cad->copy.selected, 0);
    // Between the ends of an existing wire, either way round: nothing.
    Drag(Pix(2, 0), Pix(0, 0));
    Drag(Pix(0, 0), Pix(2, 0));
    // A press and release at one point: nothing.
    Drag(Pix(1, 1), Pix(1, 1));
    EXPECT_EQ(cad->copy.slotCount, 1);
    // Shift keeps the larger movement: a vertical wire from end 1, joined to the first.
    Drag(Pix(2, 0), Pix(2.3, 1.5), kModShift);
    ASSERT_EQ(cad->copy.slotCount, 2);
    EXPECT_EQ(End2(Slot(1)), (Vec3{2, 1.5, 0}));
    EXPECT_EQ(Slot(1).Seg, -1);
    EXPECT_EQ(Slot(0).Seg, -1);
}

TEST_F(WireCadTest, SplittingGivesJoinedPartsAndKeepsTheFirstSelected) {
    Add({0, 0, 0}, {3, 0, 0}, 0.002, 11);
    Open();
    Click(Pix(1.5, 0));
    cad->Split(3);
    ASSERT_EQ(cad->copy.slotCount, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(End1(Slot(k)), (Vec3{double(k), 0, 0})) << k;
        EXPECT_EQ(End2(Slot(k)), (Vec3{double(k + 1), 0, 0})) << k;
        EXPECT_EQ(Slot(k).Seg, -1);
        EXPECT_EQ(Slot(k).R, 0.002);
    }
    EXPECT_EQ(cad->copy.selected, 0);
    // Not enough free slots: nothing.
    cad->copy.slotCount = kMaxWires;
    for (int i = 3; i < kMaxWires; ++i) cad->copy.inUse[i] = true;
    const CadCopy full = cad->copy;
    cad->Split(2);
    EXPECT_TRUE(cad->copy == full);
}

TEST_F(WireCadTest, DisconnectThenReconnect) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {1, 1, 0});
    Open();
    Click(Pix(0.5, 0));
    CadMenuState m = RightClick(Pix(1, 0));
    EXPECT_TRUE(m.wireItem);
    EXPECT_TRUE(m.disconnect);
    EXPECT_FALSE(m.connect);
    cad->Disconnect();
    EXPECT_EQ(End2(Slot(0)), (Vec3{0.999, 0, 0}));
    EXPECT_EQ(Slot(0).Seg, 0);
    m = RightClick(Pix(1, 0));
    EXPECT_TRUE(m.connect);
    EXPECT_FALSE(m.disconnect);
    cad->Connect();
    EXPECT_EQ(End2(Slot(0)), (Vec3{1, 0, 0}));
    EXPECT_EQ(Slot(0).Seg, -1);
    EXPECT_EQ(Slot(1).Seg, -1);
    // A click beside the wire enables no wire item.
    m = RightClick(Pix(0.5, 3));
    EXPECT_FALSE(m.wireItem || m.connect || m.disconnect);
}

TEST_F(WireCadTest, UndoRestoresTheCopyExactlyAndASecondUndoRedoes) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {1, 1, 0});
    Open();
    EXPECT_FALSE(cad->PreparePopup(screens).undo);
    Click(Pix(0.5, 0));
    const CadCopy before = cad->copy;
    Drag(Pix(1, 0), Pix(2, 2));
    const CadCopy dragged = cad->copy;
    ASSERT_FALSE(dragged == before);
    cad->Undo();
    EXPECT_TRUE(cad->copy == before);
    EXPECT_TRUE(cad->PreparePopup(screens).undo);
    cad->Undo();
    EXPECT_TRUE(cad->copy == dragged);
    cad->Split(4);
    const CadCopy split = cad->copy;
    cad->Delete();
    cad->Undo();
    EXPECT_TRUE(cad->copy == split) << "one step back: the split stays";
}

TEST_F(WireCadTest, FreeSlotsAfterDeletionsAndTheSlotsANewWireTakes) {
    for (int k = 0; k < 5; ++k) Add({0, double(k), 0}, {1, double(k), 0});
    Open();
    EXPECT_EQ(cad->copy.FreeSlots(), kMaxWires - 5);
    for (int k : {3, 1}) {
        Click(Pix(0.5, k));
        ASSERT_EQ(cad->copy.selected, k);
        cad->Delete();
        EXPECT_EQ(cad->copy.selected, -1);
    }
    EXPECT_EQ(cad->copy.slotCount, 5);
    EXPECT_EQ(cad->copy.FreeSlots(), kMaxWires - 3);
    cad->SetMode(kModeLine);
    Drag(Pix(3, 0), Pix(3, 2));
    EXPECT_EQ(cad->copy.selected, 1) << "the first free slot below the count";
    EXPECT_EQ(cad->copy.FreeSlots(), kMaxWires - 4);
}

TEST_F(WireCadTest, OnlyYesWritesBackWithSlotsCompacted) {
    for (int k = 0; k < 4; ++k) Add({0, double(k), 0}, {1, double(k), 0});
    d->sourceCount = 1;
    d->sources[0].position = "w3c";
    Open();
    Click(Pix(0.5, 1));
    cad->Delete();
    Click(Pix(0.5, 2));
    Drag(Pix(1, 2), Pix(2, 2));
    const auto original = std::make_unique<AntennaDescription>(*d);

    int wire = 0;
    EXPECT_FALSE(cad->Close(false, *d, wire, screens));
    EXPECT_EQ(wire, 2) << "the selected slot, as it was in the editor";
    EXPECT_EQ(d->wireCount, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(End2(d->wires[k]), End2(original->wires[k])) << k;
    EXPECT_TRUE(screens.records[WireCadScreens::kClosing].stored);

    EXPECT_TRUE(cad->Close(true, *d, wire, screens));
    EXPECT_EQ(d->wireCount, 3);
    EXPECT_EQ(wire, 1);
    EXPECT_EQ(End2(d->wires[1]), (Vec3{2, 2, 0}));
    EXPECT_EQ(End1(d->wires[2]), (Vec3{0, 3, 0}));
    EXPECT_EQ(d->wires[3].X2, 0) << "the row beyond the count is cleared";
    EXPECT_EQ(d->sources[0].position, "w3c") << "positions keep their wire numbers";
}

TEST_F(WireCadTest, Joining3DEndsTakesTheNearestEnd) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({3, 2, 1}, {3, 3, 1});
    Open(kPage3D);
    cad->FitView();
    cad->copy.selected = 0;
    const ViewPixel end = cad->PixelOf({1, 0, 0});
    const ViewPixel target = cad->PixelOf({3, 2, 1});
    Drag(end, {target.x + 2, target.y - 1});
    EXPECT_EQ(End2(Slot(0)), (Vec3{3, 2, 1}));
    EXPECT_EQ(Slot(0).Seg, -1);
    // Mode 1 draws from an end of the wire under the pointer to the nearest end.
    cad->SetMode(kModeLine);
    Drag(cad->PixelOf({0, 0, 0}), cad->PixelOf({3, 3, 1}));
    ASSERT_EQ(cad->copy.slotCount, 3);
    EXPECT_EQ(End1(Slot(2)), (Vec3{0, 0, 0}));
    EXPECT_EQ(End2(Slot(2)), (Vec3{3, 3, 1}));
    // Rectangles are not drawn in 3D.
    cad->SetMode(kModeLoop);
    Drag(cad->PixelOf({0, 0, 0}), cad->PixelOf({3, 3, 1}));
    EXPECT_EQ(cad->copy.slotCount, 3);
}

TEST_F(WireCadTest, CentreOnZeroKeepsJoinedEndsJoined) {
    Add({2, 0, 0}, {2, 4, 0});  // vertical in X-Y: centred along Y
    Add({2, 4, 0}, {0, 4, 0});
    Open();
    Click(Pix(2, 2));
    cad->CentreWire();
    EXPECT_EQ(End1(Slot(0)), (Vec3{2, -2, 0}));
    EXPECT_EQ(End2(Slot(0)), (Vec3{2, 2, 0}));
    EXPECT_EQ(End1(Slot(1)), (Vec3{2, 2, 0}));
}

TEST_F(WireCadTest, TheSingleWireEditorWorksOnTheSlotsAndCanBeUndone) {
    for (int k = 0; k < 3; ++k) Add({0, double(k), 0}, {1, double(k), 0});
    Open();
    Click(Pix(0.5, 0));
    cad->Delete();
    Click(Pix(0.5, 2));
    const CadCopy before = cad->copy;
    // A refusing editor changes nothing; one that moves the wire's end (and
    // the wire numbers it sees are the slots, the deleted one included).
    cad->EditSelected(*d, [](AntennaDescription&, int) { return false; });
    EXPECT_TRUE(cad->copy == before);
    int seen = -1, count = 0;
    cad->EditSelected(*d, [&](AntennaDescription& t, int index) {
        seen = index;
        count = t.wireCount;
        t.wires[index].X2 = 4;
        return true;
    });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Slot(2).X2, 4);
    EXPECT_FALSE(cad->copy.inUse[0]);
    cad->Undo();
    EXPECT_TRUE(cad->copy == before);
}

TEST_F(WireCadTest, GridStepRules) {
    // A hundredth of the view width is 0.3 m: a typed 0.001 becomes 0.5.
    cad->Resize(480, 600);
    cad->GridTextChanged("0.001");
    EXPECT_EQ(cad->step, 0.5);
    EXPECT_EQ(cad->gridText, "0.5");
    EXPECT_TRUE(cad->timerOn);
    cad->GridTextChanged("2*R");  // wavelength 20 m
    EXPECT_EQ(cad->step, 40);
    cad->GridTextChanged("-1");
    EXPECT_EQ(cad->step, 40);
    // The grid origin moves to the end of the selected wire that was right-clicked.
    Add({0.3, 0.2, 0}, {1.3, 0.2, 0});
    Open();
    Click(Pix(0.8, 0.2));
    RightClick(Pix(1.3, 0.2));
    cad->GridOriginAtEnd();
    EXPECT_EQ(cad->gh, 1.3);
    EXPECT_EQ(cad->gv, 0.2);
    EXPECT_DOUBLE_EQ(cad->Snap(0.2, true), 0.3);
}

TEST_F(WireCadTest, ViewsScrollingAndScreens) {
    // Fitting an empty copy.
    cad->oh = 3;
    cad->FitView();
    EXPECT_EQ(cad->P, 50);
    EXPECT_EQ(cad->oh, 0);
    // Continuous scrolling moves twice as far per tick at the right end.
    double before = cad->oh;
    cad->ScrollBar(true, 0);
    cad->Tick();
    const double first = cad->oh - before;
    before = cad->oh;
    cad->Tick();
    const double left = cad->oh - before;
    cad->ScrollEnded();
    cad->ScrollBar(true, 100);
    cad->Tick();
    before = cad->oh;
    cad->Tick();
    EXPECT_GT(first, 0);
    EXPECT_NEAR(cad->oh - before, -2 * left, 1e-9);
    cad->ScrollEnded();
    EXPECT_FALSE(cad->timerOn);
    // A stored screen comes back.
    cad->SetScale(70);
    cad->oh = 1.5;
    cad->SetPage(kPageYZ);
    cad->StoreScreen(1, screens);
    cad->SetScale(20);
    cad->SetPage(kPage3D);
    cad->oh = 0;
    EXPECT_TRUE(cad->PreparePopup(screens).recall[1]);
    cad->RecallScreen(screens.records[1]);
    EXPECT_EQ(cad->P, 70);
    EXPECT_EQ(cad->oh, 1.5);
    EXPECT_EQ(cad->page, kPageYZ);
}

TEST_F(WireCadTest, DisplayFilter) {
    Add({0, 0, 0}, {1, 0, 0});
    Add({1, 0, 0}, {2, 1, 1});  // joined to wire 1, leaves the plane Z = 0
    Add({5, 5, 0}, {6, 5, 0});  // in the plane, not joined
    Open();
    Click(Pix(0.5, 0));
    auto shown = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i) s += cad->Visible(i) ? '1' : '0';
        return s;
    };
    cad->SetFilterText("Плоск.");
    EXPECT_EQ(shown(), "101");
    cad->SetFilterText("ЭЛЕМЕНТ ");
    EXPECT_EQ(cad->filter, kFilterElement);
    EXPECT_EQ(shown(), "110");
    cad->SetFilterText("what");
    EXPECT_EQ(cad->filterText, "Всё ");
    EXPECT_EQ(shown(), "111");
    // "Плоск." on the 3D page, for a wire with no coordinate equal at both ends.
    cad->copy.selected = 1;
    cad->SetPage(kPage3D);
    cad->SetFilterText("плоск.");
    EXPECT_EQ(shown(), "000");
}

TEST_F(WireCadTest, LabelsShowThePointerAndTheSelectedWire) {
    Add({0, 0, 0}, {0, 2, 0}, 0.001, 5);
    Open();
    cad->Move(Pix(1, 0.5).x, Pix(1, 0.5).y, kModNone);
    EXPECT_EQ(cad->CursorText(), "X : 1.0\nY : 0.5");
    EXPECT_EQ(cad->WireText(), "");
    Click(Pix(0, 1));
    EXPECT_EQ(cad->WireText(),
              "Wire No.1\nX1: 0.0\nY1: 0.0\nZ1: 0.0\nX2: 0.0\nY2: 2.0\nZ2: 0.0\nR : 0.001\nSEG:5\nLen:2.0\nDeg:0.0");
    cad->SetPage(kPageYZ);
    EXPECT_TRUE(cad->WireText().ends_with("\nDeg:90.0"));
    cad->SetPage(kPage3D);
    EXPECT_TRUE(cad->WireText().ends_with("Len:2.0"));
}

}  // namespace
}  // namespace kavro
