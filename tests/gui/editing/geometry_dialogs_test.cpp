// The geometry dialogs opened from their commands in the real window: a value
// changed, the dialog accepted, and the wire table and the antenna view follow.

#include "app/document.h"
#include "main/plot_boxes.h"
#include "main/view_page.h"
#include "model/vec3_ops.h"
#include "widgets/grid.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "window_fixture.h"

#include <functional>

namespace kavro::gui {
namespace {

class GeometryDialogsTest : public WindowTest {
protected:
    // Each test starts from the loaded Yagi with wire row 2 focused on the geometry page.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
        SelectWireCell(2, 1);
    }
    Grid* Wires() { return w->grid("Grid2"); }
    QString WireCell(int row, int col) {
        return Wires()->gridModel()->data(Wires()->gridModel()->index(row - 1, col), Qt::DisplayRole).toString();
    }
    // The geometry page with the wire table focused on a cell, as the table commands need it.
    void SelectWireCell(int row, int col) {
        w->pages()->setCurrentIndex(0);
        // The window is active again once a dialog has closed.
        w->activateWindow();
        QApplication::processEvents();
        Wires()->setFocus();
        Wires()->setCurrent(row, col);
        QApplication::processEvents();
    }
    // The antenna picture is on page 1. The page in use is restored, so the table commands that
    // follow still find their page.
    QImage View() {
        const int page = w->pages()->currentIndex();
        w->pages()->setCurrentIndex(1);
        QApplication::processEvents();
        const QImage image = Control<QWidget>("PBoxAnt")->grab().toImage();
        w->pages()->setCurrentIndex(page);
        return image;
    }
    // `act` runs on the dialog `name` once the command that follows has opened it;
    // it must close the dialog.
    void OnDialog(const char* name, std::function<void(QDialog&)> act) {
        // Everything is captured by value because the timer fires after OnDialog has returned,
        // inside the modal loop that the later Trigger starts. The name is a string literal, so
        // its pointer outlives the call.
        QTimer::singleShot(0, [this, name, act] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                dlg && dlg->objectName() == name) {
                act(*dlg);
                return;
            }
            ADD_FAILURE() << name << " is not the dialog shown";
            // Closing a wrong modal window ends its loop, so Trigger returns and the test can go
            // on.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
        });
    }
    void Trigger(const char* command) {
        // Refreshes the actions' enabled states from the current focus and selection before they
        // are checked.
        w->IdleUpdate();
        QAction* a = w->action(command);
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
        QApplication::processEvents();
    }
    template <class T>
    static T* In(QDialog& dlg, const char* name) {
        T* child = dlg.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Click(QDialog& dlg, const char* button) { In<QPushButton>(dlg, button)->click(); }
};

// The target frequency is twice the design frequency, so the scale factor shown is 0.5. The
// reflector's second Y end of 5.4 becomes 2.7, and the checked radii option halves its radius to
// 0.003, which column 7 shows as 3.0.
TEST_F(GeometryDialogsTest, ScaleToAnotherBandWithTheRadii) {
    const QImage before = View();
    OnDialog("TWireScaleDlg", [](QDialog& dlg) {
        EXPECT_EQ(In<QLabel>(dlg, "DFreq")->text(), QStringLiteral("14.15 MHz"));
        In<QComboBox>(dlg, "TFreq")->setEditText("28.3");
        EXPECT_EQ(In<QLineEdit>(dlg, "TSC")->text(), QStringLiteral("0.5"));
        In<QCheckBox>(dlg, "WireRSW")->setChecked(true);
        Click(dlg, "OKBtn");
    });
    Trigger("KS4");
    EXPECT_EQ(d().frequency, 28.3);
    EXPECT_EQ(d().calcFrequency, 28.3);
    EXPECT_EQ(Control<QComboBox>("Freq")->currentText(), QStringLiteral("28.300"));
    EXPECT_EQ(d().wires[0].Y2, 2.7);
    EXPECT_EQ(d().wires[0].R, 0.003);
    EXPECT_EQ(WireCell(1, 5), QStringLiteral("2.7"));
    EXPECT_EQ(WireCell(1, 7), QStringLiteral("3.0"));
    EXPECT_EQ(d().modified, 1);
    EXPECT_NE(View(), before);
}

TEST_F(GeometryDialogsTest, RotateMoveAndReplaceFollowTheTableAndTheView) {
    // Each case names a command, the dialog it must open, the cell it starts from, the steps in
    // the dialog, and one cell with the value expected after it.
    const struct {
        const char* what;
        const char* command;
        const char* dialog;
        int row, col;  // the wire table's cell the command starts from
        std::function<void(QDialog&)> act;
        int checkRow, checkCol;
        const char* want;
    } cases[] = {
        {"rotate a quarter turn about Z", "K33", "TRotWireDlg", 1, 1,
         [](QDialog& dlg) {
             In<QLineEdit>(dlg, "EditDeg")->setText("45+45");
             Click(dlg, "OKBtn");
         },
         1, 1, "5.4"},
        {"move the whole antenna", "K28", "TMoveDlgBox", 1, 3,
         [](QDialog& dlg) {
             EXPECT_EQ(In<QLineEdit>(dlg, "EditLen")->text(), QStringLiteral("0.0"));
             EXPECT_EQ(In<QButtonGroup>(dlg, "VectSelButtons")->checkedId(), 2);  // Z, from the column
             In<QLineEdit>(dlg, "EditLen")->setText("2.5");
             Click(dlg, "OKBtn");
         },
         3, 6, "2.5"},
        {"move one wire with its joined ends", "KM1", "TMoveDlgBox", 2, 1,
         [](QDialog& dlg) {
             In<QCheckBox>(dlg, "ChkAll")->setChecked(false);
             EXPECT_TRUE(In<QCheckBox>(dlg, "ChkWith")->isEnabled());
             In<QLineEdit>(dlg, "EditLen")->setText("-1");
             Click(dlg, "OKBtn");
         },
         2, 4, "-1.0"},
        {"replace a coordinate and its mirror", "K27", "TValRepDlg", 1, 2,
         [](QDialog& dlg) {
             EXPECT_EQ(In<QLineEdit>(dlg, "EditOld")->text(), QStringLiteral("-5.4"));
             In<QLineEdit>(dlg, "EditNew")->setText("-6");
             Click(dlg, "OKBtn");
         },
         1, 5, "6.0"},
    };
    // Each case reloads the antenna, so no case sees another case's changes.
    for (const auto& c : cases) {
        ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva"))) << c.what;
        const QImage before = View();
        SelectWireCell(c.row, c.col);
        OnDialog(c.dialog, c.act);
        Trigger(c.command);
        EXPECT_EQ(WireCell(c.checkRow, c.checkCol), QString::fromUtf8(c.want)) << c.what;
        EXPECT_EQ(d().modified, 1) << c.what;
        EXPECT_NE(View(), before) << c.what;
    }
}

TEST_F(GeometryDialogsTest, CancelChangesNothing) {
    OnDialog("TRotWireDlg", [](QDialog& dlg) {
        In<QLineEdit>(dlg, "EditDeg")->setText("90");
        Click(dlg, "CancelBtn");
    });
    Trigger("K33");
    // The reflector's first X end is still its loaded -4.2, and the document is not marked as
    // modified.
    EXPECT_EQ(d().wires[0].X1, -4.2);
    EXPECT_EQ(d().modified, 0);
}

TEST_F(GeometryDialogsTest, SingleWireEditorFromTheMenuAndFromADoubleClick) {
    // Length 12 about the middle base puts the ends at -6 and +6.
    OnDialog("TWireEditDlg", [](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Описание  провода  - Wire No.2"));
        EXPECT_EQ(In<QButtonGroup>(dlg, "BaseSelButtons")->checkedId(), 2);  // the middle
        In<QLineEdit>(dlg, "EditLen")->setText("12");
        EXPECT_EQ(In<QLineEdit>(dlg, "EditY1")->text(), QStringLiteral("-6.0"));
        EXPECT_TRUE(In<QPushButton>(dlg, "InitBtn")->isEnabled());
        Click(dlg, "OKBtn");
    });
    Trigger("KT2");
    EXPECT_EQ(d().wires[1].Y2, 6);
    EXPECT_EQ(WireCell(2, 2), QStringLiteral("-6.0"));

    // A double click on the wire in the view opens the editor on it.
    w->pages()->setCurrentIndex(1);
    QApplication::processEvents();
    w->viewPage()->FitAntennaView();
    const QImage before = View();
    auto* box = Control<TAntennaBox>("PBoxAnt");
    const ViewPixel p = w->doc()
                            .AntennaProjection(box->width(), box->height())
                            .screen(Vec3{(d().wires[2].X1 + d().wires[2].X2) / 2, 0, 0});
    // A single click on wire 3's midpoint makes its row current in the table, and that is checked
    // before the editor is opened.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(p.x, p.y));
    ASSERT_EQ(Wires()->currentRow(), 3);
    OnDialog("TWireEditDlg", [](QDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Описание  провода  - Wire No.3"));
        In<QLineEdit>(dlg, "EditHDeg")->setText("0");
        Click(dlg, "OKBtn");
    });
    w->IdleUpdate();
    // The double click opens the editor on the wire under the pointer. OnDialog was queued before
    // it, so it handles that editor.
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(p.x, p.y));
    EXPECT_EQ(End1(d().wires[2]), (Vec3{-1.6, 0, 0}));
    EXPECT_EQ(WireCell(3, 1), QStringLiteral("-1.6"));
    EXPECT_NE(View(), before);
}

TEST_F(GeometryDialogsTest, CombinedWireTableAndItsPieces) {
    // A negative radius refers to a combined-wire code. Until that code has a table entry, K47
    // stays disabled.
    Wires()->TypeInto(2, 7, "-2");  // wire 2 refers to combined code -2 mm
    ASSERT_EQ(d().wires[1].R, -0.002);
    w->IdleUpdate();
    EXPECT_FALSE(w->action("K47")->isEnabled());
    const QImage before = View();
    OnDialog("TWCombDlg", [](QDialog& dlg) {
        Grid* g = In<Grid>(dlg, "Grid1");
        g->TypeInto(1, 1, "2");
        g->TypeInto(1, 7, "0");  // two sections: 1.8 m and the rest
        Click(dlg, "OKBtn");
    });
    Trigger("K46");
    ASSERT_EQ(d().combinedCount, 1);
    EXPECT_EQ(d().combined[0].length[1], kRestOfWire);
    EXPECT_EQ(d().modified, 1);
    EXPECT_NE(View(), before);  // the joint of the sections is marked

    SelectWireCell(2, 1);
    OnDialog("TWCombDspDlg", [](QDialog& dlg) {
        EXPECT_EQ(In<QLabel>(dlg, "LStat")->text(), QStringLiteral("Wire No.2       Количество труб = 3"));
        Click(dlg, "OKBtn");
    });
    Trigger("K47");

    // Closed without "Да": the edits are taken back.
    OnDialog("TWCombDlg", [](QDialog& dlg) {
        In<Grid>(dlg, "Grid1")->TypeInto(2, 1, "5");
        dlg.reject();
    });
    // K45 opens the same table as K46. Rejecting it leaves the one entry made above.
    Trigger("K45");
    EXPECT_EQ(d().combinedCount, 1);
}

TEST_F(GeometryDialogsTest, StackForTheCalculationThenAsRealWires) {
    const QImage before = View();
    OnDialog("TStackDlgBox", [](QDialog& dlg) {
        In<QComboBox>(dlg, "HC")->setEditText("2");
        EXPECT_TRUE(In<QPushButton>(dlg, "AntNewBtn")->isEnabled());
        In<QLineEdit>(dlg, "HW")->setText("1");
        EXPECT_EQ(In<QLineEdit>(dlg, "VW")->text(), QStringLiteral("1"));
        Click(dlg, "OKBtn");
    });
    Trigger("K37");
    EXPECT_EQ(d().HC, 2);
    // HW of 1 is taken in wavelengths and stored in metres: 299.8 / 14.15.
    EXPECT_DOUBLE_EQ(d().HW, 299.8 / 14.15);
    EXPECT_EQ(d().wireCount, 3);
    // The stack exists only in the working copy that is calculated; the description keeps its
    // three wires.
    EXPECT_EQ(w->doc().workingCopy.get()->wireCount, 6);
    EXPECT_NE(View(), before);

    // Too close: refused with the message, the dialog stays; then the real wires.
    platform.replies = {Answer::Yes};
    OnDialog("TStackDlgBox", [this](QDialog& dlg) {
        In<QCheckBox>(dlg, "CBRmdSel")->setChecked(false);
        EXPECT_EQ(In<QLabel>(dlg, "LHW")->text(), QStringLiteral(" м"));
        In<QLineEdit>(dlg, "HW")->setText("10.8");
        Click(dlg, "AntNewBtn");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(platform.shown.back().text, "Очень малая дистанция!Этажи перекрываются");
        In<QLineEdit>(dlg, "HW")->setText("12");
        Click(dlg, "AntNewBtn");
    });
    Trigger("K37");
    EXPECT_EQ(d().wireCount, 6);
    EXPECT_EQ(d().HC, 1);
    EXPECT_EQ(WireCell(4, 2), QStringLiteral("0.6"));  // the second copy, 6 m over
    EXPECT_EQ(platform.shown.back().kind, "yesno");
}

TEST_F(GeometryDialogsTest, CommandsWithoutADialog) {
    platform.replies = {Answer::Yes};
    // The reply Yes lets the X-Y swap run: row 1 shows Y1 -5.4 in the X column and X1 -4.2 in the
    // Y column.
    Trigger("KXY1");
    EXPECT_EQ(WireCell(1, 1), QStringLiteral("-5.4"));
    EXPECT_EQ(WireCell(1, 2), QStringLiteral("-4.2"));
    SelectWireCell(1, 1);
    // A command on the focused X1 cell that flips its sign.
    Trigger("K35");
    EXPECT_EQ(WireCell(1, 1), QStringLiteral("5.4"));
    // No declines the rounding, so only the question's text is checked.
    platform.replies = {Answer::No};
    Trigger("K23");
    EXPECT_EQ(platform.shown.back().text, "Все лишние цифры после запятой будут убраны. Выполнять? ");
}

}  // namespace
}  // namespace kavro::gui
