// The setup dialog's own controls and the boxes it opens, each on the real
// widgets: the grid's menus and keys, the common step, "Все элементы" through
// the axis box, the goal details and the band sources.

#include "editing/grp_wire_dlg.h"
#include "optimiser/acal_boxes.h"
#include "optimiser/acal_dlg.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"
#include "widgets/grid.h"

#include "modal.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

namespace kavro::gui {
namespace {

class OptimiserDialogsTest : public WindowTest {
protected:
    // The setup dialog on the window's antenna, shown without waiting.
    std::unique_ptr<TACalDlg> Open() {
        EXPECT_TRUE(w->doc().BeginOptimisation());
        auto dlg = std::make_unique<TACalDlg>(w.get(), w->doc(), *w->doc().optimiser());
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        QApplication::processEvents();
        return dlg;
    }
    CACal& cal() { return *w->doc().optimiser(); }
    static void Choose(QMenu* menu, const char* item) {
        ASSERT_TRUE(menu->isVisible());
        menu->hide();
        menu->findChild<QAction*>(item)->trigger();
    }

    // Two square loops across X, 2 m wide and high, fed at the bottom of the first.
    void TwoLoops() {
        AntennaDescription& a = d();
        for (int e = 0; e < 2; ++e) {
            const double x = 2.0 * e;
            const double pts[5][2] = {{-1, 0}, {1, 0}, {1, 2}, {-1, 2}, {-1, 0}};
            for (int k = 0; k < 4; ++k) {
                Wire& wire = a.wires[a.wireCount++];
                wire = Wire{};
                wire.X1 = wire.X2 = x;
                wire.Y1 = pts[k][0], wire.Z1 = pts[k][1], wire.Y2 = pts[k + 1][0], wire.Z2 = pts[k + 1][1];
                wire.R = 0.001;
                wire.Seg = -1;
            }
        }
        a.sources[0].position = "w1c";
        a.sources[0].voltage = 1;
        a.sourceCount = 1;
    }
};

TEST_F(OptimiserDialogsTest, TheGridMenusKeysAndCommonStepEditTheTable) {
    ASSERT_TRUE(w->doc().OpenByExtension(Example("yagi3_14150.kva")));
    auto dlg = Open();
    Grid* g = dlg->grid();
    auto* ok = dlg->findChild<QPushButton*>("OKBtn");
    EXPECT_FALSE(ok->isEnabled());  // nothing to optimise yet
    // The stack spacing is offered only for a stacked antenna.
    dlg->OpenCellMenu(0, 1);
    EXPECT_FALSE(dlg->kindMenu()->findChild<QAction*>("Kind7")->isEnabled());
    Choose(dlg->kindMenu(), "Kind3");  // "Высота над землей"
    ASSERT_EQ(cal().rowCount, 1);
    EXPECT_EQ(GridCell(cal(), 0, 1), "Высота");
    EXPECT_EQ(GridCell(cal(), 0, 5), "1.0");
    EXPECT_TRUE(ok->isEnabled());

    // Shift+Ins duplicates the selected row; the copy becomes the frequency at twice the height.
    g->setFocus();
    g->setCurrent(1, 1);
    QTest::keyClick(g, Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(cal().rowCount, 2);
    dlg->OpenCellMenu(1, 3);  // a height row has no parameter menu
    dlg->OpenCellMenu(1, 1);
    Choose(dlg->kindMenu(), "Kind4");  // "Частота"
    g->TypeInto(2, 4, "1*2");
    EXPECT_EQ(GridCell(cal(), 1, 4), "1*2.0");
    EXPECT_EQ(GridCell(cal(), 1, 5), "");  // a linked row has no step

    // "Шаг вариации в абсолютных числах" off: the header reads per cent at once.
    dlg->findChild<QCheckBox*>("PitchAbs")->setChecked(false);
    EXPECT_EQ(g->gridModel()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Шаг (%)"));
    EXPECT_EQ(cal().absSteps, 0);
    const QString step = QStringLiteral("2.5");
    dlg->CommonStepClick(&step);
    EXPECT_EQ(cal().rows[0].stepOrConst, 2.5);

    // Shift+Del on the master frees its copy.
    g->setFocus();
    g->setCurrent(1, 1);
    QTest::keyClick(g, Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(cal().rowCount, 1);
    EXPECT_TRUE(cal().rows[0].Independent());
    EXPECT_EQ(cal().rows[0].kind, kVarFreq);

    // The weights and switches are stored when the dialog closes, also on "Отказ".
    dlg->findChild<QSlider*>("TBSWR")->setValue(70);
    dlg->findChild<QCheckBox*>("DispRes")->setChecked(false);
    dlg->reject();
    EXPECT_EQ(cal().wSWR, 70);
    EXPECT_FALSE(w->doc().optimiserLog);
}

TEST_F(OptimiserDialogsTest, AllElementsAsksTheAxisBoxOnceAndLinksTheAxesChosen) {
    TwoLoops();
    auto dlg = Open();
    ASSERT_EQ(cal().elements.count, 2);
    int asked = 0;
    OnModal<TACalEleBox>([&](TACalEleBox& box) {
        ++asked;
        // The height follows the width; the perimeter stays as it is.
        box.findChild<QCheckBox*>("CBXW")->setChecked(false);
        auto* withY = box.findChild<QRadioButton*>("RGVW_1");
        EXPECT_EQ(withY->text(), QStringLiteral("размером Y"));
        withY->setChecked(true);
        EXPECT_EQ(box.findChild<QRadioButton*>("RGHW_2")->text(), QStringLiteral("OFF"));  // X may not change
        QTest::mouseClick(box.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(dlg->findChild<QPushButton*>("AllEle"), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    int widths = 0, heights = 0;
    for (int i = 0; i < cal().rowCount; ++i) {
        const VarRow& r = cal().rows[i];
        ASSERT_EQ(r.kind, kVarElement);
        EXPECT_NE(r.param, kParamXDimension);
        if (r.param == kParamWidth) ++widths;
        if (r.param != kParamHeight) continue;
        ++heights;
        // A plain link to the width row of the same element (the two are equal).
        const int m = LinkMaster(r.link);
        ASSERT_GE(m, 0);
        EXPECT_EQ(r.link, m);
        EXPECT_EQ(cal().rows[m].param, kParamWidth);
        EXPECT_EQ(cal().rows[m].index, r.index);
    }
    EXPECT_EQ(widths, 2);
    EXPECT_EQ(heights, 2);
}

TEST_F(OptimiserDialogsTest, TheGoalAndBandBoxesStoreWhatTheyAccept) {
    ASSERT_TRUE(w->doc().OpenByExtension(Example("yagi3_14150.kva")));
    auto dlg = Open();
    OnModal<TACalInfoBox>([](TACalInfoBox& box) {
        for (int k = 0; k < 5; ++k) box.findChild<QToolButton*>("UDSWRUp")->click();
        EXPECT_EQ(box.findChild<QLineEdit*>("EditSWR")->text(), QStringLiteral("1.5"));
        box.findChild<QLineEdit*>("EditGain")->setText(QStringLiteral("0"));  // refused
        box.findChild<QRadioButton*>("MatchSel2")->setChecked(true);
        EXPECT_TRUE(box.findChild<QLineEdit*>("EditTergR")->isEnabled());
        box.findChild<QLineEdit*>("EditTergR")->setText(QStringLiteral("*"));
        const QString cable = QStringLiteral("100");
        box.AutoJXClick(&cable);
        EXPECT_EQ(box.findChild<QLineEdit*>("EditSWRJX")->text(), QStringLiteral("-50.0"));
        QTest::mouseClick(box.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    d().modified = 0;
    QTest::mouseClick(dlg->findChild<QPushButton*>("TerBtn"), Qt::LeftButton);
    EXPECT_EQ(cal().swrLimit, 1.5);
    EXPECT_EQ(cal().gainLimit, 100);
    EXPECT_EQ(cal().matchMode, 2);
    EXPECT_TRUE(IsEmpty(cal().matchR));
    EXPECT_EQ(w->doc().ground.refX, -50);
    EXPECT_EQ(d().modified, 1);  // the antenna file keeps the reference impedance

    OnModal<TACalMultDlg>([](TACalMultDlg& box) {
        box.grid()->TypeInto(2, 1, QStringLiteral("21.2"));  // "След": a copy of band 1 at 21.2 MHz
        box.findChild<QCheckBox*>("Weight")->setChecked(false);
        QTest::mouseClick(box.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    ASSERT_TRUE(dlg->findChild<QPushButton*>("BandBtn")->isEnabled());
    QTest::mouseClick(dlg->findChild<QPushButton*>("BandBtn"), Qt::LeftButton);
    EXPECT_EQ(cal().bandCount, 2);
    EXPECT_EQ(cal().bands[1].frequency, 21.2);
    EXPECT_EQ(cal().bands[1].sources[0].position, "w2c");
    EXPECT_EQ(cal().firstBandPriority, 0);
    // Scanning has no bands.
    dlg->findChild<QCheckBox*>("TerDis")->setChecked(true);
    EXPECT_FALSE(dlg->findChild<QPushButton*>("BandBtn")->isEnabled());
}

TEST_F(OptimiserDialogsTest, EditElementPicksADimensionIntoTheSelectedRow) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
    auto dlg = Open();
    QPushButton* refEle = dlg->findChild<QPushButton*>("RefEle");
    ASSERT_TRUE(refEle && refEle->isEnabled());
    // On the "След" row: the director's width (element 3) becomes a new element row.
    dlg->grid()->setCurrent(cal().rowCount + 1, 1);
    OnModal<TGrpWireDlg>([](TGrpWireDlg& editor) {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        editor.Page->setCurrentIndex(0);  // a new row opens on the wires; the table names the dimension
        QApplication::processEvents();
        editor.grid->setCurrent(3, 3);
        EXPECT_TRUE(editor.OKBtn->isEnabled());
        QTest::mouseClick(editor.OKBtn, Qt::LeftButton);
    });
    refEle->click();
    ASSERT_EQ(cal().rowCount, 1);
    EXPECT_EQ(cal().rows[0].kind, kVarElement);
    EXPECT_EQ(cal().rows[0].index, 2);
    EXPECT_EQ(cal().rows[0].param, kParamWidth);
    EXPECT_EQ(dlg->grid()->currentRow(), 2) << "the selection moves to the next row";
    EXPECT_FALSE(d().modified) << "picking changes no wire";

    // Cancelled, the row stays as it was.
    dlg->grid()->setCurrent(1, 1);
    OnModal<TGrpWireDlg>([](TGrpWireDlg& editor) { editor.reject(); });
    refEle->click();
    EXPECT_EQ(cal().rows[0].index, 2);
}

}  // namespace
}  // namespace kavro::gui
