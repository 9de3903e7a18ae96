// The optimiser in the real window: the setup dialog driven as a user drives
// it on the Yagi example, the run on the worker while the event loop turns,
// the same trials as the command line, a stop that keeps the best point, the
// steps browser, and tables saved from the window and opened again.

#include "main/run_controller.h"
#include "model/platform.h"
#include "optimiser/acal_dlg.h"
#include "optimiser/acal_res_dlg.h"
#include "optimiser/cacal.h"
#include "optimiser/optimiser_commands.h"
#include "optimiser/setup_rules.h"
#include "optimiser/table_file.h"
#include "optimiser/variable_table.h"
#include "widgets/grid.h"

#include "modal.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace kavro::gui {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string RunCli(const std::string& args) {
    std::string out;
    FILE* p = ::popen((std::string(KAVRO_CLI_PATH) + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

class OptimiserWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(w->doc().OpenByExtension(Example("yagi3_14150.kva")));
        w->pages()->setCurrentIndex(2);
        QApplication::processEvents();
    }

    // Picks an item of the menu that opening a cell's editor (F2) pops up.
    void ChooseFromCell(TACalDlg& dlg, int row, int col, const QString& item) {
        Grid* g = dlg.grid();
        g->setFocus();
        g->setCurrent(row, col);
        QTest::keyClick(g, Qt::Key_F2);
        const CACal& cal = *w->doc().optimiser();
        QMenu* menu = col == 1 ? dlg.kindMenu() : dlg.paramMenu(cal.rows[row - 1].kind);
        ASSERT_TRUE(menu->isVisible()) << row << ":" << col;
        QAction* a = menu->findChild<QAction*>(item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        menu->hide();
        a->trigger();
    }

    // The setup as a user makes it: rows for the reflector and director
    // lengths and spacings, the F/B and gain weights at 50 and the others 0.
    // The table is also written to `table` as it stands at "Старт".
    void SetUpYagi(TACalDlg& dlg, const std::string& table) {
        const struct {
            const char* element;
            const char* param;
        } rows[] = {{"1", "Param1"}, {"3", "Param1"}, {"1", "Param0"}, {"3", "Param0"}};
        for (int r = 1; r <= 4; ++r) {
            ChooseFromCell(dlg, r, 1, "Kind1");  // "Элемент"; the "След" row becomes a row
            dlg.grid()->TypeInto(r, 2, QString::fromUtf8(rows[r - 1].element));
            ChooseFromCell(dlg, r, 3, QString::fromUtf8(rows[r - 1].param));
        }
        for (const char* bar : {"TBJX", "TBSWR", "TBELV", "TBMCH", "TBCUR"}) dlg.findChild<QSlider*>(bar)->setValue(0);
        dlg.findChild<QSlider*>("TBGain")->setValue(50);
        dlg.findChild<QSlider*>("TBFB")->setValue(50);
        CACal& cal = *w->doc().optimiser();
        ASSERT_EQ(cal.rowCount, 4);
        EXPECT_EQ(GridCell(cal, 1, 1), "Элем.");
        EXPECT_EQ(GridCell(cal, 1, 2), "3");
        EXPECT_EQ(GridCell(cal, 2, 3), "Инт.");
        if (!table.empty()) {
            CACal copy = cal;
            StoreSetup(copy, dlg.switches());
            ASSERT_TRUE(SaveOptimisationTable(table, d(), w->doc().ground, w->doc().comment, copy, platform));
        }
        QTest::mouseClick(dlg.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    }

    // "Оптимизация" through the setup dialog; returns with the run started.
    void StartYagi(const std::string& table = "") {
        OnModal<TACalDlg>([this, table](TACalDlg& dlg) { SetUpYagi(dlg, table); });
        QTest::mouseClick(Control<QPushButton>("ACalBtn"), Qt::LeftButton);
    }

    std::string Temp(const char* name) const { return dir_ + "/" + name; }
};

TEST_F(OptimiserWindowTest, TheRunGoesOnTheWorkerWhileTheWindowShowsItAndMatchesTheCommandLine) {
    RunController& runs = w->runs();
    OptimiserCommands& commands = w->optimiserCommands();
    std::atomic<bool> onWorker{true};
    const QThread* windowThread = QThread::currentThread();
    commands.trialObserver = [&](int) {
        if (QThread::currentThread() == windowThread) onWorker = false;
    };
    int progress = 0, statusShown = 0;
    QObject::connect(&commands, &OptimiserCommands::progressShown, [&] {
        ++progress;
        if (w->doc().optimiserStatus().size() == 2) ++statusShown;
    });

    const std::string table = Temp("start.kvo");
    StartYagi(table);
    // The command returned with the run under way: only the stop button is on.
    ASSERT_TRUE(w->doc().running);
    ASSERT_NE(commands.job(), nullptr);
    w->IdleUpdate();
    auto* stop = Control<QPushButton>("ACalBtn");
    EXPECT_EQ(stop->text(), QStringLiteral("Остановить"));
    EXPECT_TRUE(stop->isEnabled());
    for (const char* name : {"K2", "K3", "K19", "K20", "K36", "K8"}) EXPECT_FALSE(w->action(name)->isEnabled()) << name;
    for (const char* name : {"CalTrgBtn", "ACalResBtn", "WireCadBtn"})
        EXPECT_FALSE(Control<QPushButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(Control<QWidget>("DoFreq")->isEnabled());

    runs.Wait();
    EXPECT_TRUE(onWorker);
    EXPECT_GT(progress, 0);     // the window took the trials as they finished
    EXPECT_GT(statusShown, 0);  // and had status lines to paint
    EXPECT_FALSE(w->doc().running);
    EXPECT_EQ(stop->text(), QStringLiteral("Оптим."));
    EXPECT_TRUE(w->doc().optimiserStatus().empty());

    const CACal& cal = *w->doc().optimiser();
    ASSERT_GT(cal.histCount, 2);
    EXPECT_GE(cal.bestScore, cal.HistoryRecord(cal.histCount)->score);  // at least as good as the start
    for (int i = 0; i < cal.rowCount; ++i) EXPECT_EQ(cal.GetValue(i), cal.bestValues[i]) << i;
    EXPECT_TRUE(w->doc().resultValid());
    EXPECT_EQ(w->doc().result().row(0).gain, cal.bestResult.row(0).gain);
    EXPECT_TRUE(w->action("K36")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("ACalResBtn")->isEnabled());

    // The same table from the command line: the same trials, line for line.
    const std::vector<std::string> window = w->doc().logLines();
    const std::vector<std::string> cli = Lines(RunCli("optimise " + table + " --log"));
    ASSERT_GT(window.size(), 3u);
    ASSERT_GT(cli.size(), window.size() - 1);
    for (size_t k = 0; k + 1 < window.size(); ++k) EXPECT_EQ(window[k], cli[k]) << k;
    EXPECT_EQ(cli[window.size() - 1], "trials computed: " + std::to_string(cal.trialsComputed));
}

TEST_F(OptimiserWindowTest, AStopMidRunKeepsTheBestPointSoFar) {
    const struct {
        const char* how;
        std::function<void()> stop;
    } cases[] = {
        {"the stop button", [this] { QTest::mouseClick(Control<QPushButton>("ACalBtn"), Qt::LeftButton); }},
        {"Esc",
         [this] {
             // Shortcuts reach the active window only.
             QApplication::setActiveWindow(w.get());
             QTest::keyClick(w.get(), Qt::Key_Escape);
         }},
    };
    for (const auto& c : cases) {
        // The worker waits after its fourth calculation until the stop was asked for.
        std::atomic<bool> reached{false}, asked{false};
        w->optimiserCommands().trialObserver = [&](int n) {
            if (n != 4) return;
            reached = true;
            while (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        platform.shown.clear();
        StartYagi();
        while (!reached) QApplication::processEvents(QEventLoop::AllEvents, 10);
        c.stop();
        EXPECT_TRUE(w->doc().stopRequest) << c.how;
        asked = true;
        w->runs().Wait();

        const CACal& cal = *w->doc().optimiser();
        EXPECT_EQ(cal.trialsComputed, 4) << c.how;  // the trial under way was the last
        for (int i = 0; i < cal.rowCount; ++i) EXPECT_EQ(cal.GetValue(i), cal.bestValues[i]) << c.how << i;
        EXPECT_EQ(w->doc().result().row(0).gain, cal.bestResult.row(0).gain) << c.how;
        EXPECT_TRUE(w->doc().resultValid()) << c.how;
        EXPECT_TRUE(platform.shown.empty()) << c.how;  // no save offer after a stop
        EXPECT_EQ(Control<QPushButton>("ACalBtn")->text(), QStringLiteral("Оптим.")) << c.how;
        w->optimiserCommands().trialObserver = nullptr;
    }
}

TEST_F(OptimiserWindowTest, ClosingDuringARunStopsItAndWaits) {
    std::atomic<bool> reached{false}, release{false};
    w->optimiserCommands().trialObserver = [&](int n) {
        if (n != 2) return;
        reached = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    StartYagi();
    while (!reached) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(w->close());  // not yet: the run ends first
    EXPECT_TRUE(w->doc().stopRequest);
    EXPECT_TRUE(w->isVisible());
    release = true;
    w->runs().Wait();
    for (int i = 0; i < 5 && w->isVisible(); ++i) QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->doc().optimiser()->trialsComputed, 2);
}

TEST_F(OptimiserWindowTest, TheStepsBrowserSortsAndTurnsAStepIntoTheAntenna) {
    StartYagi();
    w->runs().Wait();
    const CACal& cal = *w->doc().optimiser();
    std::vector<double> chosen;
    OnModal<TACalResDlg>([&](TACalResDlg& dlg) {
        const StepsBrowser& b = dlg.browser();
        EXPECT_EQ(dlg.grid()->gridModel()->rowCount(), cal.histCount);
        // It opens sorted by score on the step of the antenna: the best point.
        EXPECT_EQ(dlg.selectedStep(), 0);
        EXPECT_EQ(b.Step(0).score, cal.bestScore);
        dlg.SortSelChange(2);  // "SWR"
        for (int k = 1; k < b.steps(); ++k) EXPECT_LE(b.Step(0).results[4], b.Step(k).results[4]);
        dlg.SortSelChange(0);  // "Evalutuon value"
        EXPECT_EQ(b.Step(0).score, cal.bestScore);
        // "Да" on the third step.
        dlg.grid()->setCurrent(3, 0);
        chosen.assign(b.Step(2).values.begin(), b.Step(2).values.begin() + cal.rowCount);
        platform.replies = {Answer::Yes};
        QTest::mouseClick(dlg.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    d().modified = 0;
    QTest::mouseClick(Control<QPushButton>("ACalResBtn"), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_EQ(platform.Texts().back(), "Сделать описание антенны, соответствующее этому шагу?  ");
    for (int i = 0; i < cal.rowCount; ++i) EXPECT_NEAR(cal.GetValue(i), chosen[i], 1e-9) << i;
    EXPECT_EQ(d().modified, 1);
    EXPECT_EQ(w->doc().result().angleStep, 0);
    EXPECT_FALSE(w->doc().resultValid());
}

TEST_F(OptimiserWindowTest, ATableSavedFromTheWindowReadsBackAndOpensFromTheCommandLine) {
    StartYagi();
    w->runs().Wait();
    const std::string path = Temp("saved.kvo");
    w->chooseFileHook = [&](const FileRequest& r, bool save) -> std::optional<std::string> {
        EXPECT_TRUE(save);
        EXPECT_EQ(r.title, "Сохранение таблицы");
        return path;
    };
    w->IdleUpdate();
    ASSERT_TRUE(w->action("K20")->isEnabled());
    w->action("K20")->trigger();

    // Read back: the same table, goals, bands and history.
    const CACal& cal = *w->doc().optimiser();
    auto d2 = std::make_unique<AntennaDescription>();
    GroundSettings g2;
    std::string comment;
    auto read = std::make_unique<CACal>();
    ASSERT_TRUE(LoadOptimisationTable(path, *d2, g2, comment, *read, platform));
    EXPECT_EQ(OptimisationTableBytes(*d2, g2, comment, *read),
              OptimisationTableBytes(d(), w->doc().ground, w->doc().comment, cal));
    EXPECT_EQ(read->histCount, cal.histCount);
    EXPECT_EQ(read->wGain, 50);
    EXPECT_EQ(read->bands[0].frequency, cal.bands[0].frequency);

    // Named on the command line, it opens with its steps.
    const std::string picture = Temp("steps.png");
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + KAVRO_PROGRAM_PATH +
                                " --screenshot optimiser-steps " + picture + " " + path + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(QImage(QString::fromStdString(picture)).isNull());
    TMainWnd::Options o;
    o.programFolder = dir_;
    TMainWnd second(platform, o);
    second.SetStartFiles({path});
    second.OpenStartFiles();
    ASSERT_NE(second.doc().optimiser(), nullptr);
    EXPECT_EQ(second.doc().optimiser()->histCount, cal.histCount);
    EXPECT_EQ(second.doc().fileName, Temp("saved.kva"));
    second.IdleUpdate();
    EXPECT_TRUE(second.commands().button(Command::ACalResBtn)->isEnabled());
}

}  // namespace
}  // namespace kavro::gui
