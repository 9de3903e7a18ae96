#include "sweep/sweep_commands.h"

#include "app/document.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "model/file_io.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "results/cres.h"
#include "sweep/bw_disp_dlg.h"
#include "sweep/freq_set_dlg.h"
#include "sweep/sweep_points.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace kavro::gui {

void BwBtnClick(TMainWnd& w) {
    MainDocument& d = w.doc();
    if (w.runs().active() || d.result().sweep.count < 1) return;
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
    const int choice = dlg.choice();
    double matchMHz = 0;
    if (choice == kTableMatchAt) {
        const EvalResult m = Evaluate(dlg.matchFreqText(), d.wavelength());
        if (!m.ok || !(m.value > 0)) return;
        matchMHz = m.value;
    }
    if (!CanCreateFile(*path)) {
        d.platform().ShowError("'%s' не могу создать!", path->c_str());
        return;
    }
    d.matchMode = TableMatchModeAfter(choice, d.matchMode);
    if (choice != kTableNoMatch) d.result().sweep.matchAtCentre = choice == kTableMatchCentre ? 1 : 0;

    const std::optional<double> fm = TableMatchFrequency(choice, dlg.from(), dlg.to(), matchMHz);
    const TableRequest request{dlg.range().frequencies, fm, choice == kTableMatchAt};
    // The worker calculates on a copy of the sweep table; the copy comes back when it is done.
    auto table = std::make_shared<SweepTable>(d.result().sweep);
    auto outcome = std::make_shared<TableOutcome>();
    auto runner = std::make_shared<PointRunner>(d.description(), d.SweepPointSetup());
    RunController* runs = &w.runs();
    runner->SetProgress([runs](int done, int total) { runs->ReportProgress(done, total); });
    const double refR = d.ground.refR, refX = d.ground.refX;
    // A table of many points on a large model takes minutes: its progress is
    // shown (after a moment, so short tables do not flash a window) with a
    // button that stops it like the window's stop control.
    auto* shown = new QProgressDialog(QStringLiteral("Таблица F/КСВ/Gain/Z"), QStringLiteral("Остановить"), 0,
                                      static_cast<int>(request.frequencies.size()), &w);
    shown->setObjectName("TableProgress");
    shown->setWindowTitle(QStringLiteral("Таблица F/КСВ/Gain/Z"));
    shown->setAutoReset(false);
    shown->setAutoClose(false);
    shown->setMinimumDuration(700);
    shown->setValue(0);
    QObject::connect(shown, &QProgressDialog::canceled, runs, &RunController::RequestStop);
    QObject::connect(runs, &RunController::progress, shown, [shown](int done, int total) {
        if (total > 0) shown->setMaximum(total);
        shown->setValue(done);
    });
    QObject::connect(runs, &RunController::runFinished, shown, &QObject::deleteLater);
    const bool started = w.runs().Start([table, outcome, runner, request] { *outcome = CalculateTable(*table, request, *runner); },
                   [&d, table, outcome, file = *path, fm, refR, refX, bar = QPointer<QProgressDialog>(shown)] {
                       if (bar) bar->hide();  // the messages below are not covered by it
                       d.result().sweep = *table;
                       for (const std::string& m : outcome->messages) d.platform().ShowInfo("%s", m.c_str());
                       // A table cut short by a point that failed says why (the rows before it are written).
                       if (outcome->messages.empty() && !outcome->reason.empty())
                           d.platform().ShowError("%s", outcome->reason.c_str());
                       SaveTableFile(file, TableText(*outcome, fm, refR, refX), d.platform());
                   });
    if (!started) delete shown;
}

}  // namespace kavro::gui
