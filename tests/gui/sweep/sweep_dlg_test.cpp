// The sweep in the window: "Графики" after a calculation, the grid calculated
// on the worker while the dialog stays open, the main result put back when it
// closes, closing during a run, the frequency table written through its
// dialog and stopped from its progress window, and the program drawing the
// graphs.

#include "results/cres.h"
#include "sweep/bw_disp_dlg.h"
#include "sweep/freq_set_dlg.h"
#include "sweep/graphs_printout.h"
#include "main/run_controller.h"
#include "window_fixture.h"

#include "model/file_io.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::gui {
namespace {

// Adds to the window fixture a calculated starting point and a way to act inside a modal dialog,
// because Execute() and a triggered action do not return until their dialog closes.
class SweepWindowTest : public WindowTest {
protected:
    // The ASSERT only leaves this helper, so callers go on after a failed load; IdleUpdate runs
    // last so that controls depending on a valid result, such as "Графики", are already updated
    // when the test reads them.
    void Calculated(const char* example = "dipole.kva") {
        ASSERT_TRUE(w->doc().LoadAntenna(Example(example)));
        Calculate();
        w->IdleUpdate();
    }
    // Runs `body` once the next modal dialog is showing.
    void WhenModal(std::function<void(QWidget*)> body) {
        // The zero timer fires from the event loop that the modal dialog runs, so `body` starts
        // after Execute() or trigger() has begun; it polls up to 200 × 5 ms for the dialog and
        // passes null if none became active.
        QTimer::singleShot(0, w.get(), [body] {
            for (int i = 0; i < 200 && !QApplication::activeModalWidget(); ++i) QTest::qWait(5);
            body(QApplication::activeModalWidget());
        });
    }
};

TEST_F(SweepWindowTest, GraphsNeedACalculation) {
    auto* graphs = Control<QPushButton>("BwBtn");
    // The button state is read only after an idle update, so a disabled button here means no valid
    // result rather than a stale state.
    w->IdleUpdate();
    EXPECT_FALSE(graphs->isEnabled());
    Calculated();
    EXPECT_TRUE(graphs->isEnabled());
    EXPECT_TRUE(w->action("K49")->isEnabled());
}

TEST_F(SweepWindowTest, TheGridIsCalculatedAndTheMainResultComesBack) {
    Calculated();
    CRes& result = w->doc().result();
    const int rows = result.ringCount;
    ResultRow before = result.newest();
    int rowsWhileOpen = 0;
    TBwDispDlg dlg(w.get(), w->doc(), w->runs(), [] {});
    // Runs inside dlg.Execute(): it starts the measurement, waits for the worker, takes the row
    // count while the dialog is still open, and closes the dialog so Execute() can return.
    WhenModal([&](QWidget*) {
        auto* meas = dlg.findChild<QPushButton*>("MeasBtn");
        ASSERT_TRUE(meas->isEnabled());
        meas->click();
        EXPECT_TRUE(dlg.running());
        EXPECT_TRUE(dlg.findChild<QPushButton*>("StopBtn")->isVisible());
        // WaitForRun blocks until the worker has finished, so the counts read next are final.
        w->WaitForRun();
        rowsWhileOpen = w->doc().result().ringCount;
        EXPECT_EQ(dlg.session().table().count, 5);
        EXPECT_TRUE(dlg.session().CurvesShown());
        EXPECT_FALSE(meas->isEnabled());
        dlg.Close();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(rowsWhileOpen, rows + 4);  // each calculated main point is a row of the results table
    // After Execute() the ring count and the newest row match their earlier values byte for byte
    // (memcmp), so closing removed every row the sweep added while keeping the sweep table.
    EXPECT_EQ(result.ringCount, rows);
    EXPECT_EQ(std::memcmp(&result.newest(), &before, sizeof before), 0);
    EXPECT_EQ(result.sweep.count, 5);
    EXPECT_EQ(result.sweep.main[0].point.frequency, 13.85);
}

// Close() during a run only sets the stop request; Execute() returns once the run has ended, and
// however many main points were finished, at least one, stay in the table with a matching count.
TEST_F(SweepWindowTest, ClosingDuringARunEndsItAndKeepsItsPoints) {
    Calculated("yagi3_14150.kva");
    TBwDispDlg dlg(w.get(), w->doc(), w->runs(), [] {});
    WhenModal([&](QWidget*) {
        dlg.HalfBtnClick();
        ASSERT_TRUE(dlg.running());
        dlg.Close();  // asks for a stop; the dialog closes once the run has ended
        EXPECT_TRUE(w->doc().stopRequest);
    });
    dlg.Execute();
    EXPECT_FALSE(w->runs().active());
    const SweepTable& t = w->doc().result().sweep;
    EXPECT_GE(t.count, 1);
    EXPECT_EQ(t.count, ComputedMainPoints(t));
}

TEST_F(SweepWindowTest, FrequencyTableThroughItsDialog) {
    Calculated();
    const std::string path = dir_ + "/table.csv";
    std::vector<FileRequest> asked;
    // Only save requests get the path; an open request gets nullopt. Exactly one request is
    // expected, the save of the table.
    w->chooseFileHook = [&](const FileRequest& r, bool save) -> std::optional<std::string> {
        asked.push_back(r);
        return save ? std::optional<std::string>(path) : std::nullopt;
    };
    WhenModal([](QWidget* modal) {
        auto* dlg = qobject_cast<TFreqSetDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->findChild<QLabel*>("LCount")->text(), QStringLiteral("9"));
        auto* to = dlg->findChild<QLineEdit*>("EndFreq");
        to->setText(QStringLiteral("13.85"));  // Fmin equal to Fmax: no OK
        EXPECT_FALSE(dlg->findChild<QPushButton*>("OkBtn")->isEnabled());
        to->setText(QStringLiteral("14.25"));
        dlg->findChild<QPushButton*>("OkBtn")->click();
    });
    // trigger() blocks in the frequency dialog, which the WhenModal body above fills in and
    // accepts.
    w->action("K49")->trigger();
    w->WaitForRun();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Сохр табл. F/КСВ/Gain/Z ");
    EXPECT_EQ(asked[0].proposedName, "dipole.csv");
    const std::string table = ReadFileBytes(path).value_or("");
    EXPECT_EQ(table.substr(0, table.find("\r\n")), "Freq(MHz),R(Om),jX(Om),SWR(50.0Om),Ga(dBi),F/B(dB)");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 10);
    // The grid frequencies went into the sweep table for the graphs.
    EXPECT_EQ(w->doc().result().sweep.count, 5);
}

TEST_F(SweepWindowTest, TheFrequencyTableShowsItsProgressAndItsButtonStopsIt) {
    Calculated("yagi3_14150.kva");
    w->chooseFileHook = [&](const FileRequest&, bool save) -> std::optional<std::string> {
        return save ? std::optional<std::string>(dir_ + "/stopped.csv") : std::nullopt;
    };
    // The dialog is accepted with its defaults.
    WhenModal([](QWidget* modal) { modal->findChild<QPushButton*>("OkBtn")->click(); });
    w->action("K49")->trigger();
    auto* bar = w->findChild<QProgressDialog*>("TableProgress");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(w->runs().active());
    // The progress dialog's first push button is its cancel button; clicking it has to set the
    // document's stop request.
    bar->findChild<QPushButton*>()->click();
    EXPECT_TRUE(w->doc().stopRequest);
    w->WaitForRun();
    // Processing deferred deletions lets a progress dialog released with deleteLater actually
    // disappear before the lookup below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->findChild<QProgressDialog*>("TableProgress"), nullptr);
}

TEST_F(SweepWindowTest, GraphsPrintToAPdfFile) {
    Calculated();
    TBwDispDlg dlg(w.get(), w->doc(), w->runs(), [] {});
    // The measurement is started without Execute(), so the dialog is never shown modally and the
    // run is simply waited for.
    dlg.MeasBtnClick();
    w->WaitForRun();
    EXPECT_TRUE(dlg.findChild<QPushButton*>("PrintBtn")->isEnabled());
    const std::string pdf = dir_ + "/graphs.pdf";
    std::string error;
    ASSERT_TRUE(PrintGraphsToPdf(pdf, dlg.session(), "Dipole 14.05 MHz", error)) << error;
    const std::string bytes = ReadFileBytes(pdf, 1 << 24).value_or("");
    // A PDF begins with "%PDF-"; more than 1000 bytes shows that the graphs were drawn, not just
    // an empty file.
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_GT(bytes.size(), 1000u);
    dlg.pages()->setCurrentIndex(static_cast<int>(GraphsPage::Patterns));
    EXPECT_FALSE(dlg.findChild<QPushButton*>("PrintBtn")->isEnabled());  // not on the pattern page
}

// Runs the program under Qt's offscreen platform with all output discarded. std::system returns a
// wait status: the exit code is taken only if the process exited normally, otherwise -1.
int RunProgram(const std::string& args) {
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + KAVRO_PROGRAM_PATH + " " + args +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SweepProgram, DrawsTheGraphsPages) {
    const std::string yagi = std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva";
    // The process id in the file name keeps concurrent test processes from writing the same
    // picture.
    const std::string out = ::testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_graphs.png";
    for (const char* name : {"graphs", "graphs:z", "graphs:patterns"}) {
        ASSERT_EQ(RunProgram("--screenshot " + std::string(name) + " " + out + " --calc " + yagi), 0) << name;
        EXPECT_FALSE(QImage(QString::fromStdString(out)).isNull()) << name;
        std::remove(out.c_str());
    }
    EXPECT_EQ(RunProgram("--screenshot graphs:bogus " + out + " --calc " + yagi), 2);
    // Without --calc there is no result to draw, so the program exits with 2.
    EXPECT_EQ(RunProgram("--screenshot graphs " + out + " " + yagi), 2);  // nothing calculated
}

}  // namespace
}  // namespace kavro::gui
