// The graphical wire editor and the element editor as a user meets them:
// opened from the main window, changed with the mouse, closed, and the wire
// table, the view and the modified flag following.

#include "app/document.h"
#include "editing/element_model.h"
#include "app/element_printout.h"
#include "editing/grp_wire_dlg.h"
#include "editing/val_rep_dlg.h"
#include "editing/wire_edit_dlg.h"
#include "editing/wire_cad_dlg.h"
#include "main/main_wnd.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"
#include "printing/print_dlg_box.h"
#include "printing/print_job.h"
#include "printing/print_support.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QToolButton>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "window_fixture.h"

#include <functional>
#include <memory>

namespace kavro::gui {
namespace {

// Builds the event with the matching global position and delivers it with sendEvent, so the
// widget's handler has run before this returns. `button` is the button whose state changes and
// `held` is the set still down after the event: a press passes LeftButton twice, a release passes
// NoButton as held.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left-button drag in small steps, as a hand would make it.
void DragBy(QWidget* w, QPoint from, QPoint to) {
    // Four moves follow the press, each at k quarters of the way. For example, from (100,100) to
    // (100,60) they land at (100,90), (100,80), (100,70) and (100,60). When `from` equals `to`,
    // every move stays on the spot, and the drag acts as a click.
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 4; ++k)
        Mouse(w, QEvent::MouseMove, from + (to - from) * k / 4, Qt::NoButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Turns a pixel from the editor's or the view's projection into the point the mouse helpers take.
QPoint At(ViewPixel p) { return {p.x, p.y}; }

// Fixture over the real main window: `w`, `d()`, `Example` and `dir_` come from WindowTest.
class EditorsTest : public WindowTest {
protected:
    void LoadYagi() {
        ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
        ASSERT_EQ(d().wireCount, 3);
    }
    // The wire table on the geometry page.
    Grid* Wires() { return w->grid("Grid2"); }
    // The antenna view draws a wire between these points.
    bool ViewShows(const Vec3& a, const Vec3& b) {
        // The view is fitted and projected at one fixed size, so the projected ends and the drawn
        // line's points are in the same pixels. The match is exact and may be in either direction.
        const int W = 600, H = 400;
        w->doc().FitAntennaView(W, H);
        const ViewProjection v = w->doc().AntennaProjection(W, H);
        const ViewPixel pa = v.screen(a), pb = v.screen(b);
        for (const PictureItem& item : w->doc().AntennaPictureFor(W, H, 0, 13, 9).items)
            if (item.kind == PictureItem::Line && item.points.size() == 2 &&
                ((item.points[0] == pa && item.points[1] == pb) || (item.points[0] == pb && item.points[1] == pa)))
                return true;
        return false;
    }
    // Takes the row as the grid numbers it for setCurrent, from 1, and reads model row `row - 1`.
    QString WireCell(int row, int col) {
        return Wires()->gridModel()->data(Wires()->gridModel()->index(row - 1, col), Qt::DisplayRole).toString();
    }
    // Runs `inside` once the modal window named `name` is up, while `open` runs it.
    template <class Dialog>
    void WhileOpen(const std::function<void()>& open, const std::function<void(Dialog&)>& inside) {
        // The timer is queued before `open()` starts the modal loop, so it fires inside that loop
        // while the dialog is the active modal widget.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            // Lets the dialog finish showing and laying out before its pixels are used.
            for (int i = 0; i < 10; ++i) QApplication::processEvents();
            inside(*dlg);
            // A failed ASSERT inside the lambda returns before this line, so `ran` stays false and
            // the EXPECT after `open()` reports it.
            ran = true;
            // A failed step leaves no window waiting for a hand.
            if (dlg->isVisible()) dlg->reject();
        });
        // Blocks until the dialog closes: by the test's own button, or by the reject above.
        open();
        EXPECT_TRUE(ran);
    }
};

TEST_F(EditorsTest, WireEditorDragsAnEndAndTheWindowFollows) {
    LoadYagi();
    // Row 2 of the table is wire index 1, the driven element. The editor starts with that slot
    // selected.
    Wires()->setCurrent(2, 1);
    EXPECT_FALSE(d().modified);
    double y2 = 0;
    WhileOpen<TWireCadDlg>([&] { w->action("KCAD")->trigger(); },
                           [&](TWireCadDlg& dlg) {
                               ASSERT_TRUE(dlg.opened());
                               WireCad& cad = dlg.cad();
                               EXPECT_EQ(cad.copy.selected, 1) << "the table's current wire";
                               // The pixel mapping depends on the page shown, so the XY page is
                               // chosen before any end is located.
                               dlg.Page->setCurrentIndex(kPageXY);
                               QApplication::processEvents();
                               ASSERT_EQ(cad.page, kPageXY);
                               // End 2 of the driven element, 40 pixels up.
                               const QPoint end = At(cad.PixelOf({0, 5.05, 0}));
                               // Moving up on screen raises Y. The drag is 40 pixels.
                               DragBy(dlg.box(), end, end - QPoint(0, 40));
                               y2 = cad.copy.wires[1].Y2;
                               // The end must have moved at least 30 of the 40 pixels, converted
                               // by the editor's scale, which leaves room for the snap to the
                               // grid.
                               EXPECT_GT(y2, 5.05 + 30 / cad.scale());
                               // Snapping a value that is already on the grid leaves it unchanged.
                               EXPECT_DOUBLE_EQ(y2, cad.Snap(y2, false)) << "on the grid";
                               EXPECT_TRUE(dlg.LWire->text().contains(Q(FormatTrimmed(y2))));
                               // OK writes the editor's copy back to the document. Until then only
                               // `cad.copy` has changed.
                               QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                           });
    EXPECT_EQ(d().wires[1].Y2, y2);
    // Only the dragged end moved; the other end is still at its loaded value.
    EXPECT_EQ(d().wires[1].Y1, -5.05);
    EXPECT_TRUE(d().modified);
    EXPECT_EQ(WireCell(2, 5), Q(FormatTrimmed(y2)));
    // The table keeps the wire that was current, and the view draws the new line in place of the
    // old one.
    EXPECT_EQ(Wires()->currentRow(), 2);
    EXPECT_TRUE(ViewShows({0, -5.05, 0}, {0, y2, 0}));
    EXPECT_FALSE(ViewShows({0, -5.05, 0}, {0, 5.05, 0}));
}

TEST_F(EditorsTest, WireEditorCancelKeepsTheAntennaButTheRowFollowsTheSelection) {
    LoadYagi();
    // Row 1 is wire index 0, the reflector; the click below moves the selection away from it.
    Wires()->setCurrent(1, 1);
    WhileOpen<TWireCadDlg>([&] { w->action("KCAD")->trigger(); },
                           [&](TWireCadDlg& dlg) {
                               WireCad& cad = dlg.cad();
                               // A click on the director selects it; then a rectangle drawn in X-Z.
                               const QPoint director = At(cad.PixelOf({3.2, 2, 0}));
                               // A drag that does not move is a click, and it selects the
                               // director, slot 2.
                               DragBy(dlg.box(), director, director);
                               EXPECT_EQ(cad.copy.selected, 2);
                               dlg.Page->setCurrentIndex(kPageXZ);
                               // Loop mode makes the next drag draw a rectangle of wires.
                               QTest::mouseClick(dlg.SBLoop, Qt::LeftButton);
                               EXPECT_EQ(cad.mode, kModeLoop);
                               const QPoint a = At(cad.PixelOf({-1, 0, 1})), b = At(cad.PixelOf({1, 0, 3}));
                               DragBy(dlg.box(), a, b);
                               // The four sides of the rectangle are added after the three wires.
                               EXPECT_EQ(cad.copy.slotCount, 7);
                               // Selection is put back on the director, so the table row after
                               // Cancel can be checked against it.
                               cad.copy.selected = 2;
                               QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
                           });
    // Cancel drops the copy: the wire count and the modified flag are as loaded. Only the current
    // row follows the editor's selection, slot 2 becoming row 3.
    EXPECT_EQ(d().wireCount, 3);
    EXPECT_FALSE(d().modified);
    EXPECT_EQ(Wires()->currentRow(), 3);
}

TEST_F(EditorsTest, WireEditorOpensTheSingleWireEditorOnTheSelectedSlot) {
    LoadYagi();
    Wires()->setCurrent(3, 1);
    WhileOpen<TWireCadDlg>([&] { w->action("KCAD")->trigger(); },
                           [&](TWireCadDlg& dlg) {
                               WireCad& cad = dlg.cad();
                               ASSERT_EQ(cad.copy.selected, 2);
                               // The right button on the director, then "Описание Провода".
                               const QPoint at = At(cad.PixelOf({3.2, 2, 0}));
                               // A right press and release on the director, with no move between
                               // them.
                               Mouse(dlg.box(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
                               Mouse(dlg.box(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
                               // Called directly so that the menu items' enabled states are set
                               // without the menu being shown.
                               dlg.PreparePopupMenu();
                               ASSERT_TRUE(dlg.item("K11")->isEnabled());
                               // Queued before the menu item is triggered, so it runs inside the
                               // single-wire editor's modal loop.
                               QTimer::singleShot(0, [] {
                                   auto* one = qobject_cast<TWireEditDlg*>(QApplication::activeModalWidget());
                                   ASSERT_NE(one, nullptr);
                                   QLineEdit* x2 = one->field(WireEditor::X2);
                                   // Selecting the whole field first makes the typed text replace
                                   // the old value.
                                   x2->selectAll();
                                   QTest::keyClicks(x2, "3.5");
                                   one->findChild<QPushButton*>("OKBtn")->click();
                               });
                               dlg.item("K11")->trigger();
                               // The single-wire editor changed only the wire editor's copy, and
                               // that change can be undone; the document gets it only after the
                               // outer OK.
                               EXPECT_EQ(cad.copy.wires[2].X2, 3.5);
                               EXPECT_TRUE(cad.undoValid);
                               QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                           });
    EXPECT_EQ(d().wires[2].X2, 3.5);
    // The director's second end moved in X; its other coordinates are as loaded.
    EXPECT_TRUE(ViewShows({3.2, -4.8, 0}, {3.5, 4.8, 0}));
}

TEST_F(EditorsTest, ElementEditorShowsTheYagiAndWritesAReshapedElementBack) {
    LoadYagi();
    // What the element model makes of the same steps.
    const auto expected = std::make_unique<AntennaDescription>(d());
    auto model = std::make_unique<CWGroupList>();
    model->Build(*expected);
    model->SetWidth(0, 11, false);
    model->SetWidth(2, 10, false);
    model->ChangeShape(0, kShapeVSquare);
    model->WriteBack();

    const std::string csv = dir_ + "/elements.csv";
    // Stands in for the file dialog. The test expects only a save request, with this title and
    // with the antenna's file name given a .csv ending.
    w->chooseFileHook = [&](const FileRequest& r, bool save) -> std::optional<std::string> {
        EXPECT_TRUE(save);
        EXPECT_EQ(r.title, "Сохранить табл. элементов");
        EXPECT_EQ(r.proposedName, "yagi3_14150.csv");
        return csv;
    };
    w->pages()->setCurrentIndex(2);
    WhileOpen<TGrpWireDlg>([&] { QTest::mouseClick(Control<QPushButton>("EleEditBtn"), Qt::LeftButton); },
                           [&](TGrpWireDlg& dlg) {
                               Grid* g = dlg.grid;
                               ASSERT_EQ(g->gridModel()->rowCount(), 4);
                               auto cell = [g](int row, int col) {
                                   return g->gridModel()->data(g->gridModel()->index(row - 1, col), Qt::DisplayRole);
                               };
                               EXPECT_EQ(cell(2, 2).toString(), QStringLiteral("Активный"));
                               EXPECT_EQ(cell(3, 3).toString(), QStringLiteral("9.6"));
                               // Saves the element table to the path the hook returns. The file is
                               // checked after the dialog has closed.
                               dlg.item("KCSV1")->trigger();
                               // The table printed into a PDF file: one page.
                               EXPECT_TRUE(dlg.item("K14")->isEnabled());
                               const std::string pdf = dir_ + "/elements.pdf";
                               {
                                   auto job = PrintJob::Pdf(pdf);
                                   TPrintDlgBox box(&dlg);
                                   EXPECT_TRUE(box.PrintTo(*job, ElementPrintTable(dlg.editor(), w->doc().fileName)));
                               }
                               EXPECT_EQ(test::PdfPageCount(test::ReadAll(pdf)), 1);
                               // The director's width typed into its cell after a double click.
                               dlg.activateWindow();
                               QApplication::processEvents();
                               // Model row 2 and column 3 are the director's width, shown as 9.6
                               // in grid row 3.
                               const QRect width = g->visualRect(g->gridModel()->index(2, 3));
                               // A click to make the cell current, then a double click to open its
                               // editor. The editor gets the keyboard focus.
                               QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, width.center());
                               QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, width.center());
                               QWidget* editor = QApplication::focusWidget();
                               ASSERT_NE(editor, nullptr);
                               // Ctrl+A selects the old text so that "10" replaces it, and Return
                               // commits the edit.
                               QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                               QTest::keyClicks(editor, "10");
                               QTest::keyClick(editor, Qt::Key_Return);
                               QApplication::processEvents();
                               EXPECT_EQ(cell(3, 3).toString(), QStringLiteral("10.0"));
                               // Find and replace on the reflector's width: 10.8 becomes 11.
                               dlg.activateWindow();
                               g->setFocus();
                               QApplication::processEvents();
                               g->setCurrent(1, 3);
                               dlg.UpdateMenu();
                               ASSERT_TRUE(dlg.item("K13")->isEnabled());
                               // Queued before K13 is triggered so it runs in the replace dialog's
                               // modal loop. The old value is taken from the current cell.
                               QTimer::singleShot(0, [] {
                                   auto* rep = qobject_cast<TValRepDlg*>(QApplication::activeModalWidget());
                                   ASSERT_NE(rep, nullptr);
                                   EXPECT_EQ(rep->EditOld->text(), QStringLiteral("10.8"));
                                   EXPECT_FALSE(rep->InvSel->isEnabled());
                                   rep->EditNew->setText("11");
                                   rep->accept();
                               });
                               dlg.item("K13")->trigger();
                               EXPECT_EQ(cell(1, 3).toString(), QStringLiteral("11.0"));
                               // A double click on the reflector's shape opens the menu; a square is chosen.
                               const QRect shape = g->visualRect(g->gridModel()->index(0, 1));
                               QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, shape.center());
                               QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, shape.center());
                               EXPECT_TRUE(dlg.PopupMenu->isVisible());
                               dlg.item("KS3")->trigger();
                               // The menu is closed by hand because it was opened by the double
                               // click and not through exec.
                               dlg.PopupMenu->close();
                               QApplication::processEvents();
                               EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("В кв.\u00A0"));
                               EXPECT_EQ(cell(1, 8).toString(), QStringLiteral("4"));
                               QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                           });
    // Only wire ends are compared, so the dialog and the element model must agree on every wire's
    // geometry.
    ASSERT_EQ(d().wireCount, expected->wireCount);
    for (int i = 0; i < d().wireCount; ++i) {
        EXPECT_EQ(End1(d().wires[i]), End1(expected->wires[i])) << i;
        EXPECT_EQ(End2(d().wires[i]), End2(expected->wires[i])) << i;
    }
    EXPECT_TRUE(d().modified);
    EXPECT_EQ(Wires()->gridModel()->rowCount(), 7) << "six wires and the След row";
    EXPECT_TRUE(ViewShows(End1(expected->wires[5]), End2(expected->wires[5])));
    const std::optional<std::string> bytes = ReadFileBytes(csv);
    ASSERT_TRUE(bytes);
    // The file is written in CP1251. rfind with position 0 tests that the header is a prefix of
    // the text.
    EXPECT_EQ(Cp1251ToUtf8(*bytes).rfind("No.,Форм,Дист(m),Дист(m),", 0), 0u);
    // Lines end in CR LF, and row numbers are padded to three characters.
    EXPECT_NE(bytes->find("\r\n  3,"), std::string::npos);
}

TEST_F(EditorsTest, PickingReturnsAChosenDimensionOrAClickedWire) {
    LoadYagi();
    auto cal = std::make_unique<CACal>();
    // The table gets one variable row: element 0's width. This makes that dimension unavailable to
    // pick.
    cal->Attach(d(), w->doc().ground);
    ApplyPickedElement(*cal, AppendRow(*cal), 0, kParamWidth);
    std::optional<ElementPick> pick;
    // Pick runs its dialog modally and returns only after the dialog closes, so `pick` is set
    // after WhileOpen's inner steps.
    WhileOpen<TGrpWireDlg>([&] { pick = TGrpWireDlg::Pick(w.get(), w->doc(), *cal, 0, kParamWidth); },
                           [&](TGrpWireDlg& dlg) {
                               EXPECT_EQ(dlg.Page->tabText(0), QStringLiteral("Параметры     "));
                               EXPECT_EQ(dlg.grid->currentRow(), 1);
                               EXPECT_EQ(dlg.grid->currentCol(), 3);
                               EXPECT_FALSE(dlg.OKBtn->isEnabled()) << "already a variable";
                               // Row 3 and column 3 are the director's width, which is not yet a
                               // variable, so OK is enabled.
                               dlg.grid->setCurrent(3, 3);
                               EXPECT_TRUE(dlg.OKBtn->isEnabled());
                               QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                           });
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, (ElementPick{2, kParamWidth}));

    WhileOpen<TGrpWireDlg>([&] { pick = TGrpWireDlg::Pick(w.get(), w->doc(), *cal, 0, kParamWidth); },
                           [&](TGrpWireDlg& dlg) {
                               dlg.Page->setCurrentIndex(1);
                               QApplication::processEvents();
                               EXPECT_FALSE(dlg.OKBtn->isEnabled());
                               // A point on the driven element, wire 1, which spans Y from -5.05
                               // to 5.05 at X 0. A click in the view picks a wire, returned with
                               // -1 in place of a parameter.
                               const ViewPixel p = dlg.view().screen({0, -3, 0});
                               QTest::mouseClick(dlg.PBox, Qt::LeftButton, {}, At(p));
                               EXPECT_TRUE(dlg.OKBtn->isEnabled());
                               QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
                           });
    ASSERT_TRUE(pick);
    EXPECT_EQ(*pick, (ElementPick{1, -1}));
    EXPECT_FALSE(d().modified) << "picking writes nothing back";
}

}  // namespace
}  // namespace kavro::gui
