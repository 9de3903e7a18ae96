/*
 * Carries out two main-window commands; each returns at once while a run is active. BwBtnClick
 * opens the bandwidth dialog on the current result's sweep and refreshes the window when it is
 * accepted. K49Click asks for the frequency choice and a save path, lets the document prepare a
 * table job, and starts it on the run controller. A progress dialog is wired to the controller's
 * signals and deleted when the run finishes.
 */
#include "sweep/sweep_commands.h"

#include "app/document.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "results/cres.h"
#include "sweep/bw_disp_dlg.h"
#include "sweep/freq_set_dlg.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace kavro::gui {

void BwBtnClick(TMainWnd& w) {
    MainDocument& d = w.doc();
    // Needs at least one swept point; with a count of 0 nothing opens.
    if (w.runs().active() || d.result().sweep.count < 1) return;
    // The callback lets the dialog report changed results to the window while it is still open.
    TBwDispDlg dlg(&w, d, w.runs(), [&w] { w.ResultsChanged(); });
    if (dlg.Execute()) w.Refresh();
}

void K49Click(TMainWnd& w) {
    MainDocument& d = w.doc();
    if (w.runs().active()) return;
    TFreqSetDlg dlg(&w, TableOpening(d.result().sweep, d.matchMode), d.wavelength());
    if (dlg.exec() != QDialog::Accepted) return;
    const std::string proposed = d.ProposedTableName();
    const std::optional<std::string> path = w.ChooseSaveFile(
        FileRequest{"Сохр табл. F/КСВ/Gain/Z ", "CSV table ", "csv", d.TableFolder(), proposed.empty() ? "new1" : proposed});
    if (!path) return;
    std::shared_ptr<FrequencyTableJob> job =
        d.BeginFrequencyTable(dlg.choice(), dlg.from(), dlg.to(), dlg.range().frequencies, dlg.matchFreqText(), *path);
    // A null job means the document refused the request, so nothing is started.
    if (!job) return;
    RunController* runs = &w.runs();
    // The worker's progress reaches the dialog through the controller's progress signal.
    job->runner.SetProgress([runs](int done, int total) { runs->ReportProgress(done, total); });
    // A table of many points on a large model takes minutes: its progress is
    // shown (after a moment, so short tables do not flash a window) with a
    // button that stops it like the window's stop control.
    auto* shown = new QProgressDialog(QStringLiteral("Таблица F/КСВ/Gain/Z"), QStringLiteral("Остановить"), 0,
                                      static_cast<int>(job->request.frequencies.size()), &w);
    shown->setObjectName("TableProgress");
    shown->setWindowTitle(QStringLiteral("Таблица F/КСВ/Gain/Z"));
    // Without these two calls the dialog would reset or close itself at its maximum; it is removed
    // only through runFinished.
    shown->setAutoReset(false);
    shown->setAutoClose(false);
    shown->setMinimumDuration(700);
    shown->setValue(0);
    QObject::connect(shown, &QProgressDialog::canceled, runs, &RunController::RequestStop);
    // The maximum follows the reported total, which may differ from the starting frequency count.
    QObject::connect(runs, &RunController::progress, shown, [shown](int done, int total) {
        if (total > 0) shown->setMaximum(total);
        shown->setValue(done);
    });
    QObject::connect(runs, &RunController::runFinished, shown, &QObject::deleteLater);
    const bool started = runs->Start([job] { MainDocument::RunFrequencyTable(*job); },
                                     [&d, job, bar = QPointer<QProgressDialog>(shown)] {
                                         if (bar) bar->hide();  // the messages below are not covered by it
                                         d.FinishFrequencyTable(*job);
                                     });
    // If the run did not start, no runFinished arrives to delete the dialog, so it is deleted
    // here.
    if (!started) delete shown;
}

}  // namespace kavro::gui
