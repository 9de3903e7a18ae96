// The window's commands and its run controller: every command has its one
// named control, long work runs on the worker with progress and a working
// stop, and closing during a run waits for it.

#include "main/command_map.h"
#include "main/run_controller.h"
#include "widgets/grid.h"

#include <QAbstractButton>
#include <QAction>
#include <QInputDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "engine/engine.h"
#include "model/file_io.h"
#include "results/cres.h"

#include "window_fixture.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace kavro::gui {
namespace {

using RunControllerTest = WindowTest;

// Work that holds the worker until the test lets it go.
struct Gate {
    std::atomic<bool> open{false};
    void Hold() const {
        while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(RunControllerTest, EveryCommandHasOneControlNamedAfterIt) {
    const CommandMap& commands = w->commands();
    for (int i = 0; i < kCommandCount; ++i) {
        const Command c = CommandAt(i);
        QAction* a = commands.action(c);
        QAbstractButton* b = commands.button(c);
        ASSERT_TRUE((a != nullptr) != (b != nullptr)) << CommandName(c);
        const QObject* control = a ? static_cast<QObject*>(a) : b;
        EXPECT_EQ(control->objectName().toStdString(), CommandName(c));
        if (a) {
            EXPECT_EQ(w->action(control->objectName()), a);
        }
    }
    // A name no menu item has is a fault of the caller, not a quiet null.
    EXPECT_THROW(w->action("K99"), std::out_of_range);
    EXPECT_THROW(w->action("CalTrgBtn"), std::out_of_range);  // a button, not a menu item
}

TEST_F(RunControllerTest, WorkRunsOnTheWorkerWithProgressAndAWorkingStop) {
    RunController& runs = w->runs();
    std::vector<std::pair<int, int>> seen;
    QObject::connect(&runs, &RunController::progress, [&](int done, int total) { seen.emplace_back(done, total); });
    Gate gate;
    bool doneOnWindowThread = false;
    ASSERT_TRUE(runs.Start(
        [&] {
            for (int i = 1; i <= 3; ++i) runs.ReportProgress(i, 3);
            gate.Hold();
        },
        [&] { doneOnWindowThread = QThread::currentThread() == w->thread(); }));
    EXPECT_TRUE(w->doc().running);
    EXPECT_FALSE(runs.Start([] {}));  // one run at a time
    EXPECT_FALSE(runs.StartCalculation());

    auto* stop = Control<QPushButton>("ACalBtn");
    EXPECT_EQ(stop->text(), QStringLiteral("Остановить"));
    ASSERT_TRUE(stop->isEnabled());
    stop->click();
    EXPECT_TRUE(w->doc().stopRequest);

    gate.open = true;
    runs.Wait();
    EXPECT_FALSE(w->doc().running);
    EXPECT_TRUE(doneOnWindowThread);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(stop->text(), QStringLiteral("Оптим."));
    EXPECT_FALSE(stop->isEnabled());

    // The next run starts without the request left over from this one.
    ASSERT_TRUE(runs.Start([] {}));
    EXPECT_FALSE(w->doc().stopRequest);
    runs.Wait();
}

TEST_F(RunControllerTest, StopDuringACalculationKeepsThePreviousResult) {
    // A dipole of 2000 segments: a calculation of about a second.
    std::string text = *ReadFileBytes(Example("dipole.kva"));
    text.replace(text.find("0.001,\t-1"), 10, "0.001,\t2000");
    const std::string slow = dir_ + "/slow.kva";
    ASSERT_EQ(WriteFileAtomic(slow, text), SaveError::None);
    ASSERT_TRUE(w->doc().LoadAntenna(slow));
    w->doc().engine().allocateEngine(4096);
    Calculate();
    ASSERT_TRUE(w->doc().resultValid());
    CRes before = w->doc().result();

    w->pages()->setCurrentIndex(2);
    QTest::mouseClick(Control<QPushButton>("CalTrgBtn"), Qt::LeftButton);
    ASSERT_TRUE(w->runs().active());
    auto* stop = Control<QPushButton>("ACalBtn");
    EXPECT_EQ(stop->text(), QStringLiteral("Остановить"));
    ASSERT_TRUE(stop->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    w->WaitForRun();

    // The run ended at the stop; the result is the one before it, row for row.
    EXPECT_TRUE(w->doc().resultValid());
    EXPECT_EQ(w->doc().result().ringCount, before.ringCount);
    EXPECT_EQ(w->doc().result().newest().R, before.newest().R);
    EXPECT_EQ(w->doc().result().newest().gain, before.newest().gain);
    const std::vector<std::string>& log = w->doc().logLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "CALCULATION STOPPED....");
    EXPECT_EQ(log[log.size() - 2], "THE PREVIOUS RESULT IS KEPT....");

    // The next "Пуск" runs to the end again.
    Calculate();
    EXPECT_TRUE(w->doc().resultValid());
    EXPECT_EQ(w->doc().result().ringCount, before.ringCount + 1);
}

TEST_F(RunControllerTest, ZenithAngleIsRecomputedOnTheWorker) {
    ASSERT_TRUE(w->doc().LoadAntenna(Example("yagi3_14150.kva")));
    Calculate();
    w->pages()->setCurrentIndex(3);
    w->IdleUpdate();
    // The input box is answered as a user would.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->setTextValue(QStringLiteral("30"));
        box->accept();
    });
    QTest::mouseClick(Control<QPushButton>("EleBtn"), Qt::LeftButton);
    // The click has returned while the run is still the controller's.
    EXPECT_TRUE(w->runs().active());
    EXPECT_TRUE(w->doc().running);
    w->WaitForRun();
    EXPECT_FALSE(w->doc().running);
    EXPECT_EQ(w->doc().HorizontalElevationText(), "30.0");
}

TEST_F(RunControllerTest, ClosingDuringARunWaitsForItThenAsksAboutSaving) {
    w->grid("Grid2")->TypeInto(1, 1, "0");  // a modified antenna
    Gate gate;
    ASSERT_TRUE(w->runs().Start([&] { gate.Hold(); }));
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->doc().stopRequest);
    EXPECT_TRUE(platform.shown.empty());  // nothing is asked while the run is active

    platform.replies = {Answer::No};
    gate.open = true;
    w->WaitForRun();
    for (int i = 0; i < 100 && w->isVisible(); ++i) QTest::qWait(10);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(platform.shown.size(), 1u);
    EXPECT_EQ(platform.shown[0].text, "Файл изменен. Сохранить изменения?");
}

}  // namespace
}  // namespace kavro::gui
