// Drives the real main window: typing into the tables, the check boxes, "Пуск",
// the questions, the snapshots and the files named on the command line.

#include "app/command_line.h"
#include "app/document.h"
#include "widgets/grid.h"
#include "widgets/layout.h"
#include "main/main_wnd.h"
#include "model/context.h"
#include "model/file_io.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "results/cres.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "window_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <utility>

namespace kavro::gui {
namespace {

// Fixture helpers. They find a table by its object name and read cell and header text through the
// table's model, so a test can check exactly what the window would show.
class MainWndTest : public WindowTest {
protected:
    // Converts the UTF-8 name to a QString and asks the window for the table with that name.
    Grid* G(const char* name) { return w->grid(QString::fromUtf8(name)); }
    QString Cell(const char* grid, int row, int col) {
        Grid* g = G(grid);
        // Rows are counted from 1, as the tests number them, and the model is indexed from 0, so
        // one is subtracted. Columns pass through unchanged: Cell("Grid2", 2, 0) reads model row
        // 1, column 0.
        return g->model()->data(g->model()->index(row - 1, col)).toString();
    }
    QString Header(const char* grid, int col) {
        // Reads the display text of a horizontal header. Headers change with the unit check box
        // and with the current row, so the tests read them from the model each time.
        return G(grid)->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    }
};

// On a new antenna, each of the three tables holds only its "След" entry row, and the headers show
// metres, volts and microhenries.
TEST_F(MainWndTest, NewAntennaShowsOneNextRowPerTable) {
    for (const char* g : {"Grid2", "Grid3", "Grid4"}) {
        EXPECT_EQ(G(g)->model()->rowCount(), 1) << g;
        EXPECT_EQ(Cell(g, 1, 0), QStringLiteral("След")) << g;
    }
    EXPECT_EQ(Header("Grid2", 1), QStringLiteral("X1(m)"));
    EXPECT_EQ(Header("Grid3", 3), QStringLiteral("Напр(V)"));
    EXPECT_EQ(Header("Grid4", 3), QStringLiteral("L(uH)"));
    // The title is compared exactly, including its trailing spaces.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("KAVRO       "));
    EXPECT_EQ(Control<QLabel>("WireCnt")->text(), QStringLiteral("Wire 0  "));
    EXPECT_EQ(G("Grid1")->model()->rowCount(), 1);
    EXPECT_EQ(Header("Grid1", 4), QStringLiteral("SWR 50"));
}

// Typing any coordinate into the "След" row creates a wire. The other cells of that row fill with
// their shown defaults, and a fresh "След" row appears below.
TEST_F(MainWndTest, TypingIntoTheNextRowMakesAWire) {
    G("Grid2")->TypeInto(1, 1, "0");
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_EQ(Cell("Grid2", 1, 7), QStringLiteral("0.8"));
    EXPECT_EQ(Cell("Grid2", 1, 8), QStringLiteral("0"));
    EXPECT_EQ(Cell("Grid2", 2, 0), QStringLiteral("След"));
    EXPECT_EQ(Control<QLabel>("WireCnt")->text(), QStringLiteral("Wire 1  "));
    EXPECT_TRUE(d().modified);
}

// The cell accepts an expression: "R/4" stores 299.8 / 14.05 / 4. The word "five" is refused, the
// stored value stays, and the cell is redrawn with the old value rather than the junk.
TEST_F(MainWndTest, CoordinatesReadExpressionsAndRefuseJunk) {
    G("Grid2")->TypeInto(1, 3, "R/4");
    EXPECT_DOUBLE_EQ(d().wires[0].Z1, 299.8 / 14.05 / 4);
    G("Grid2")->TypeInto(1, 3, "five");
    EXPECT_DOUBLE_EQ(d().wires[0].Z1, 299.8 / 14.05 / 4);
    EXPECT_EQ(Cell("Grid2", 1, 3), QString::fromStdString(FormatTrimmed(299.8 / 14.05 / 4)));
}

// With ChkRmd on, Y is shown in wavelengths. For example, 5 m shows as 5 × 14.05 / 299.8 =
// 0.234323. Typing 0.25 in these units stores 0.25 × 299.8 / 14.05 metres.
TEST_F(MainWndTest, WavelengthDisplayFollowsTheCheckBox) {
    G("Grid2")->TypeInto(1, 2, "5");
    Control<QCheckBox>("ChkRmd")->click();
    EXPECT_EQ(Header("Grid2", 2), QStringLiteral("Y1(wl)"));
    EXPECT_EQ(Cell("Grid2", 1, 2), QStringLiteral("0.234323"));
    G("Grid2")->TypeInto(1, 2, "0.25");
    EXPECT_DOUBLE_EQ(d().wires[0].Y1, 0.25 * 299.8 / 14.05);
    Control<QCheckBox>("ChkRmd")->click();
    EXPECT_EQ(Header("Grid2", 2), QStringLiteral("Y1(m)"));
}

// While AutoVol is checked, a typed voltage is refused: the source keeps 1.0 and the cell is
// redrawn. Once the box is unchecked, the same input is stored.
TEST_F(MainWndTest, VoltageIsRefusedWhileSourcesAreIdentical) {
    auto* autoVol = Control<QCheckBox>("AutoVol");
    ASSERT_TRUE(autoVol->isChecked());
    G("Grid3")->TypeInto(1, 1, "w1c");
    G("Grid3")->TypeInto(1, 3, "5");
    EXPECT_EQ(d().sources[0].voltage, 1.0);
    EXPECT_EQ(Cell("Grid3", 1, 3), QStringLiteral("1.0"));
    autoVol->click();
    G("Grid3")->TypeInto(1, 3, "5");
    EXPECT_EQ(d().sources[0].voltage, 5.0);
}

// Wire 1's end and wire 2's start are the same point.
TEST_F(MainWndTest, NotBreakingMovesTheJoinedEnd) {
    Grid* g = G("Grid2");
    // Wire 1 from (0,0,0) to (1,0,0), wire 2 from (1,0,0) to (2,0,0).
    g->TypeInto(1, 4, "1");
    g->TypeInto(2, 1, "1");
    g->TypeInto(2, 4, "2");
    ASSERT_EQ(d().wireCount, 2);
    // With ChkWith checked, moving wire 2's start also moves wire 1's end to 1.5. After the box is
    // unchecked, moving wire 2's start to 3 leaves wire 1 at 1.5.
    Control<QCheckBox>("ChkWith")->click();
    g->TypeInto(2, 1, "1.5");
    EXPECT_EQ(d().wires[0].X2, 1.5);
    EXPECT_EQ(Cell("Grid2", 1, 4), QStringLiteral("1.5"));
    Control<QCheckBox>("ChkWith")->click();
    g->TypeInto(2, 1, "3");
    EXPECT_EQ(d().wires[0].X2, 1.5);
    EXPECT_EQ(d().wires[1].X1, 3);
}

TEST_F(MainWndTest, LoadTypeMenuAndHeadersFollowTheRow) {
    Grid* g = G("Grid4");
    g->TypeInto(1, 1, "w1c");
    ASSERT_EQ(d().loadCount, 1);
    // Opening the type cell pops the type menu; "S" is the third item.
    QTimer::singleShot(50, [] {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
    g->setFocus();
    g->setCurrent(1, 2);
    QTest::keyClick(g, Qt::Key_F2);
    EXPECT_EQ(d().loads[0].type, kLoadS);
    EXPECT_EQ(Cell("Grid4", 1, 2), QStringLiteral("S"));
    // The headers follow the current row. On the S load they name the A and B slots; on the "След"
    // row (row 2) they return to L(uH) and f(MHz).
    g->setCurrent(1, 3);
    EXPECT_EQ(Header("Grid4", 3), QStringLiteral("A0"));
    EXPECT_EQ(Header("Grid4", 26), QStringLiteral("B11"));
    // Junk empties a slot of an S load.
    g->TypeInto(1, 7, "3");
    EXPECT_EQ(d().loads[0].A[2], 3);
    g->TypeInto(1, 7, "junk");
    // Unlike a coordinate, where junk keeps the old value, junk in an S-load slot leaves the slot
    // empty.
    EXPECT_TRUE(IsEmpty(d().loads[0].A[2]));
    g->setCurrent(2, 3);
    EXPECT_EQ(Header("Grid4", 3), QStringLiteral("L(uH)"));
    EXPECT_EQ(Header("Grid4", 6), QStringLiteral("f(MHz)"));
}

TEST_F(MainWndTest, StartAddsAResultRowWithoutBlockingTheWindow) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("dipole.kva")));
    w->pages()->setCurrentIndex(2);
    auto* start = Control<QPushButton>("CalTrgBtn");
    // Action and button enabling is refreshed only by IdleUpdate, so it is called before any
    // enabled state is checked.
    w->IdleUpdate();
    ASSERT_TRUE(start->isEnabled());
    // The checks that follow are made right after the click and before WaitForRun. They show that
    // the click returns while the run is still going.
    QTest::mouseClick(start, Qt::LeftButton);
    // The run is on its own thread: the window is running and its run controls are off.
    EXPECT_TRUE(w->doc().running);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(Control<QPushButton>("ACalBtn")->text(), QStringLiteral("Остановить"));
    EXPECT_FALSE(w->pages()->widget(0)->isEnabled());
    // Blocks until the run's thread ends. After that, the controls come back and the result row is
    // filled.
    w->WaitForRun();
    EXPECT_FALSE(w->doc().running);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(Control<QPushButton>("ACalBtn")->text(), QStringLiteral("Оптим."));

    ASSERT_EQ(G("Grid1")->model()->rowCount(), 1);
    EXPECT_EQ(Cell("Grid1", 1, 0), QStringLiteral("1"));
    for (int col : {1, 2, 3, 4, 5, 6, 7}) EXPECT_FALSE(Cell("Grid1", 1, col).isEmpty()) << col;
    EXPECT_EQ(Cell("Grid1", 1, 9), QStringLiteral("Своб"));
    // The resistance and gain bounds are wide tolerances for the dipole example, not exact values.
    const double R = Cell("Grid1", 1, 2).toDouble();
    EXPECT_GT(R, 60);
    EXPECT_LT(R, 90);
    const double Ga = Cell("Grid1", 1, 6).toDouble();
    EXPECT_NEAR(Ga, 2.15, 0.2);
    const QString log = Control<QPlainTextEdit>("CalMemo")->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("FAR FIELD...")));
    EXPECT_TRUE(log.trimmed().endsWith(QStringLiteral("(s)")));
    EXPECT_EQ(Control<QLabel>("AntName4")->text(), QString::fromStdString(d().name));
    // No message box appeared during the run.
    EXPECT_TRUE(platform.shown.empty());
}

// Each run adds a row, and the newest row is on top, numbered 2. The same antenna run twice gives
// the same column-2 value in both rows.
TEST_F(MainWndTest, TwoStartsAddTwoRows) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("dipole.kva")));
    Calculate();
    Calculate();
    ASSERT_EQ(G("Grid1")->model()->rowCount(), 2);
    EXPECT_EQ(Cell("Grid1", 1, 0), QStringLiteral("2"));
    EXPECT_EQ(Cell("Grid1", 2, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell("Grid1", 1, 2), Cell("Grid1", 2, 2));
}

TEST_F(MainWndTest, BelowGroundQuestion) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("dipole.kva")));
    // Both ends of the wire are moved to Z = -1. With CalcSel at index 1 and the height at 0, the
    // start asks the below-ground question.
    d().wires[0].Z1 = d().wires[0].Z2 = -1;
    w->pages()->setCurrentIndex(2);
    Control<QComboBox>("CalcSel")->setCurrentIndex(1);
    Control<QComboBox>("AntHeight")->setEditText("0");
    // "Да" stops: no run, no row.
    platform.replies = {Answer::Yes};
    Calculate();
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(platform.shown[0].text, "Часть антенны лежит ниже уровня земли! Увеличить высоту?");
    EXPECT_EQ(w->doc().result().ringCount, 0);
    EXPECT_EQ(Cell("Grid1", 1, 0), QString());
    // "Нет" calculates anyway.
    platform.replies = {Answer::No};
    Calculate();
    EXPECT_EQ(platform.shown.size(), 2u);
    EXPECT_EQ(w->doc().result().ringCount, 1);
    EXPECT_EQ(Cell("Grid1", 1, 9), QStringLiteral("Идеальн"));
    EXPECT_EQ(Cell("Grid1", 1, 10), QStringLiteral("0.0"));
}

// K39 is off until K38 takes the temporary conditions. Setting preOptSnapshot by hand also makes
// K36 available.
TEST_F(MainWndTest, TemporaryConditionsAndTheirReturn) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
    const double x1 = d().wires[0].X1;
    w->IdleUpdate();
    EXPECT_FALSE(w->action("K39")->isEnabled());
    w->action("K38")->trigger();
    w->doc().preOptSnapshot = "from an optimisation";
    w->IdleUpdate();
    EXPECT_TRUE(w->action("K39")->isEnabled());
    EXPECT_TRUE(w->action("K36")->isEnabled());

    G("Grid2")->TypeInto(1, 1, "-9");
    G("Grid2")->TypeInto(4, 1, "1");
    EXPECT_EQ(d().wireCount, 4);
    platform.replies = {Answer::Yes};
    // With "Да", K39 restores the wires from before the edits. The wire count goes back from 4 to
    // 3, and the table shows three wires plus "След".
    w->action("K39")->trigger();
    EXPECT_EQ(platform.shown.back().text, " Вернуть условия до временных?");
    EXPECT_EQ(d().wires[0].X1, x1);
    EXPECT_EQ(d().wireCount, 3);
    EXPECT_EQ(G("Grid2")->model()->rowCount(), 4);
    EXPECT_EQ(Cell("Grid2", 1, 1), QString::fromStdString(FormatTrimmed(x1)));
    w->IdleUpdate();
    EXPECT_FALSE(w->action("K36")->isEnabled());
    EXPECT_TRUE(w->action("K39")->isEnabled());
}

// Without wires or sources, K4, Start and K11 are off. One wire and one source turn K4 and Start
// on.
TEST_F(MainWndTest, AvailabilityFollowsTheAntenna) {
    w->IdleUpdate();
    EXPECT_FALSE(w->action("K4")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>("CalTrgBtn")->isEnabled());
    EXPECT_FALSE(w->action("K11")->isEnabled());
    G("Grid2")->TypeInto(1, 1, "0");
    G("Grid3")->TypeInto(1, 1, "w1c");
    w->IdleUpdate();
    EXPECT_TRUE(w->action("K4")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("CalTrgBtn")->isEnabled());
    // Delete and add need a focused table on the geometry page.
    G("Grid2")->setFocus();
    G("Grid2")->setCurrent(1, 1);
    w->IdleUpdate();
    EXPECT_TRUE(w->action("K13")->isEnabled());
    // K14 adds a wire next to the current one, and each K13 removes one, so the count goes 1 → 2 →
    // 0.
    w->action("K14")->trigger();
    EXPECT_EQ(d().wireCount, 2);
    w->action("K13")->trigger();
    w->action("K13")->trigger();
    EXPECT_EQ(d().wireCount, 0);
    w->IdleUpdate();
    // Without wires the optimisation is off; features of later versions are present and off.
    for (const char* id : {"K8", "K49"})
        EXPECT_FALSE(w->action(id)->isEnabled()) << id;
    // The calculators and settings are there, from the menu and the table menu.
    for (const char* id : {"K21", "O1"}) EXPECT_TRUE(w->action(id)->isEnabled()) << id;
}

// A second window is opened with the example named as a command-line file.
TEST_F(MainWndTest, FilesOnTheCommandLineOpenAtFirstPaint) {
    const std::string path = Example("dipole.kva");
    CommandLine c = ParseCommandLine({path}, {});
    ASSERT_EQ(c.files, std::vector<std::string>{path});
    TMainWnd::Options o;
    o.programFolder = dir_;
    TMainWnd second(platform, o);
    second.SetStartFiles(c.files);
    second.show();
    // The file opens only at the first paint, so the test polls for up to 500 × 20 ms for a file
    // name to appear.
    for (int i = 0; i < 500 && second.doc().fileName.empty(); ++i) QTest::qWait(20);
    EXPECT_EQ(second.doc().fileName, path);
    EXPECT_EQ(second.windowTitle(), QString::fromStdString("KAVRO - " + path));
    EXPECT_EQ(second.doc().description().wireCount, 1);
    EXPECT_TRUE(platform.shown.empty());
    // The file joins the recent-files items of the File menu.
    auto* recent = second.findChild<QAction*>("Recent1");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->text(), QString::fromStdString("&1 " + path));
}

// Widths are compared as ratios. Resizing to 2048 × 1536 should double both the table width and
// column 1's width, within 0.05, and enlarge the font.
TEST_F(MainWndTest, ControlsAndFontsScaleWithTheWindow) {
    Grid* g = G("Grid2");
    const int width = g->width(), column = g->columnWidth(1);
    const int font = g->font().pixelSize();
    w->resize(2048, 1536);
    QApplication::processEvents();
    EXPECT_NEAR(double(g->width()) / width, 2.0, 0.05);
    EXPECT_NEAR(double(g->columnWidth(1)) / column, 2.0, 0.05);
    EXPECT_GT(g->font().pixelSize(), font);
}

// FontPixels adds the setting to the scaled size and limits the result to 6..96 pixels. For
// example, 13 + 1 = 14 and 13 − 20 = −7, which becomes 6. At the int extremes, where 13 +
// 2147483647 cannot be held in an int, the results are still 96 and 6.
TEST_F(MainWndTest, AnyFontSizeSettingGivesAFontAWindowCanShow) {
    const struct {
        int scaled, setting, pixels;
    } cases[] = {
        {13, 0, 13}, {13, 1, 14}, {13, -1, 12}, {13, -20, 6}, {13, 2147483647, 96}, {13, -2147483647 - 1, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(FontPixels(c.scaled, c.setting), c.pixels) << c.setting;
    // A Kavro.ini that says FontSize=2147483647 opens a window with big but sane texts.
    ASSERT_EQ(WriteFileAtomic(dir_ + "/Kavro.ini", "[Env]\nFontSize=2147483647\n"), SaveError::None);
    TMainWnd::Options o;
    o.programFolder = dir_;
    o.settingsPath = dir_ + "/Kavro.ini";
    TMainWnd big(platform, o);
    EXPECT_EQ(big.grid("Grid2")->font().pixelSize(), 96);
}

TEST_F(MainWndTest, TableMenuShowsTheShortcutsItShares) {
    // Each table-menu item and the Правка item whose shortcut it shares.
    const std::pair<const char*, const char*> shared[] = {
        {"K7", "K13"}, {"K9", "K14"}, {"KR1", "K27"}, {"KM1", "K28"}, {"KT1", "KT2"}};
    // For each pair, the popup item's text must end with a tab and the Edit item's shortcut. The
    // popup action itself holds no shortcut, so each key press reaches only one action.
    for (const auto& [popup, edit] : shared) {
        const QString text = w->action(popup)->text();
        const QString shortcut = w->action(edit)->shortcut().toString();
        ASSERT_FALSE(shortcut.isEmpty()) << edit;
        EXPECT_TRUE(text.endsWith(QLatin1Char('\t') + shortcut)) << popup << ": " << text.toStdString();
        EXPECT_TRUE(w->action(popup)->shortcut().isEmpty()) << popup;  // one key, one action
    }
}

// With no web address in the options, the item is off and its tooltip names the ini key to set.
// Given an address, it is on, and the hint is gone.
TEST_F(MainWndTest, WebPageItemSaysWhereItsAddressIsSet) {
    QAction* web = w->action("KKAVROWebW1");
    w->IdleUpdate();
    EXPECT_FALSE(web->isEnabled());
    EXPECT_TRUE(web->toolTip().contains(QStringLiteral("WebPage= раздела [Help]"))) << web->toolTip().toStdString();
    TMainWnd::Options o;
    o.programFolder = dir_;
    o.webPage = "https://example.org/kavro";
    TMainWnd withPage(platform, o);
    withPage.IdleUpdate();
    EXPECT_TRUE(withPage.action("KKAVROWebW1")->isEnabled());
    EXPECT_FALSE(withPage.action("KKAVROWebW1")->toolTip().contains(QStringLiteral("WebPage=")));
}

// KC2 stays off until a calculation has produced results.
TEST_F(MainWndTest, TableExportsRunAfterACalculation) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("dipole.kva")));
    w->IdleUpdate();
    EXPECT_FALSE(w->action("KC2")->isEnabled());
    Calculate();
    w->IdleUpdate();
    ASSERT_TRUE(w->action("KC2")->isEnabled());
    const std::string currents = dir_ + "/currents.csv";
    // The hook replaces the file dialog. It checks that the dialog would be a save with the
    // expected title, and it returns the target path.
    w->chooseFileHook = [&](const FileRequest& r, bool save) -> std::optional<std::string> {
        EXPECT_TRUE(save);
        EXPECT_EQ(r.title, "Сохр таблицу токов");
        return currents;
    };
    w->action("KC2")->trigger();
    w->WaitForRun();
    std::optional<std::string> text = ReadFileBytes(currents);
    ASSERT_TRUE(text);
    // rfind(..., 0) == 0 is a starts-with test on the CSV header.
    EXPECT_EQ(text->rfind("WIRE,PULSE,X(m)", 0), 0u);

    // The angle/gain dialog: a zenith step of 0 gives one zenith angle per azimuth.
    const std::string angles = dir_ + "/angles.csv";
    // K32 opens the dialog modally, so it is filled in from a queued callback that looks for the
    // visible top-level TFarSetDlg.
    QTimer::singleShot(50, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TFarSetDlg" && top->isVisible()) {
                top->findChild<QLineEdit*>("FileName")->setText(QString::fromStdString(angles));
                top->findChild<QLineEdit*>("ZenStep")->setText("0");
                top->findChild<QLineEdit*>("AzCount")->setText("4");
                top->findChild<QPushButton*>("OkBtn")->click();
            }
    });
    w->action("K32")->trigger();
    w->WaitForRun();
    text = ReadFileBytes(angles);
    ASSERT_TRUE(text);
    // Four azimuths with one zenith angle each give four lines, plus one more: 5 newlines in all.
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 5);
    // Neither export added a result row to the one made by Calculate.
    EXPECT_EQ(w->doc().result().ringCount, 1);
    EXPECT_TRUE(platform.shown.empty());
}

// A modified antenna asks before closing. "Cancel" makes close() return false and the window stays
// visible; "No" discards the changes and closes.
TEST_F(MainWndTest, ClosingAModifiedAntennaAsks) {
    G("Grid2")->TypeInto(1, 1, "0");
    platform.replies = {Answer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(platform.shown.back().text, "Файл изменен. Сохранить изменения?");
    platform.replies = {Answer::No};
    EXPECT_TRUE(w->close());
}

}  // namespace
}  // namespace kavro::gui
