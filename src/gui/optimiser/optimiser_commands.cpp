/*
 * Hooks the optimiser commands into the main window's command map and runs an optimisation on the
 * run controller's worker. ACalBtnClick stops an active run, or else opens the setup dialog and
 * starts a job that job_ owns until Finish hands it to the document. What the worker publishes
 * reaches ShowProgress through a queued call. It is taken at most once per kShowEveryMs, and a
 * single-shot timer catches up on calls that came too soon. The Render functions build the same
 * dialogs on the window's optimiser to produce headless pictures.
 */
#include "optimiser/optimiser_commands.h"

#include "app/document.h"
#include "main/command_map.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "main/screenshots.h"
#include "optimiser/acal_boxes.h"
#include "optimiser/acal_dlg.h"
#include "optimiser/acal_res_dlg.h"
#include "optimiser/cacal.h"

#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace kavro::gui {

namespace {
// The window shows a run's progress at most this often.
constexpr int kShowEveryMs = 100;
}  // namespace

OptimiserCommands::OptimiserCommands(TMainWnd& w, CommandMap& c) : QObject(&w), w_(w) {
    setObjectName("OptimiserCommands");
    MainDocument& d = w.doc();
    // Each pair of commands leads to one handler, so the key and the button behave alike.
    c.Handle(Command::ACalBtn, [this] { ACalBtnClick(); });
    c.Handle(Command::K8, [this] { ACalBtnClick(); });
    c.Handle(Command::ACalResBtn, [this] { ACalResBtnClick(); });
    c.Handle(Command::K15, [this] { ACalResBtnClick(); });
    c.Handle(Command::K19, [&d] { d.OpenOptimisationTable(); });
    c.Handle(Command::K20, [&d] { d.SaveOptimisationTable(); });

    RunController& runs = w.runs();
    // Esc asks the active run to stop, like the stop button; otherwise it is the window's.
    esc_ = new QShortcut(QKeySequence(Qt::Key_Escape), &w);
    esc_->setObjectName("StopShortcut");
    esc_->setContext(Qt::WindowShortcut);
    esc_->setEnabled(false);
    connect(esc_, &QShortcut::activated, &runs, &RunController::RequestStop);
    connect(&runs, &RunController::runStarted, esc_, [this] { esc_->setEnabled(true); });
    connect(&runs, &RunController::runFinished, esc_, [this] { esc_->setEnabled(false); });
    // Single-shot: it re-enters ShowProgress once, at the end of the interval that was cut short.
    showLater_ = new QTimer(this);
    showLater_->setSingleShot(true);
    connect(showLater_, &QTimer::timeout, this, &OptimiserCommands::ShowProgress);
}

void OptimiserCommands::ShowProgress() {
    // A queued call that arrives after Finish has moved the job away finds job_ null and does
    // nothing.
    if (!job_) return;
    if (shown_.isValid() && shown_.elapsed() < kShowEveryMs) {
        // Within the interval the call is deferred to its end; 30 ms after the last showing, the
        // timer fires in 70 ms. A timer already pending absorbs further calls, so a burst costs
        // one showing.
        if (!showLater_->isActive()) showLater_->start(kShowEveryMs - static_cast<int>(shown_.elapsed()));
        return;
    }
    shown_.start();
    // The interval restarts before the take, and progressShown is emitted only when the document
    // reports it took something.
    if (w_.doc().TakeOptimiserProgress(*job_)) emit progressShown();
}

OptimiserCommands::~OptimiserCommands() = default;

void OptimiserCommands::ACalBtnClick() {
    RunController& runs = w_.runs();
    if (runs.active()) {
        runs.RequestStop();
        return;
    }
    MainDocument& doc = w_.doc();
    // When the document refuses to begin, no dialog opens.
    if (!doc.BeginOptimisation()) return;
    {
        // The dialog is scoped so it is destroyed before the run starts; on cancel the window is
        // refreshed and no job is made.
        TACalDlg dlg(&w_, doc, *doc.optimiser());
        if (!dlg.Execute()) {
            w_.IdleUpdate();
            return;
        }
    }
    job_ = doc.StartOptimisation();
    // A null job leaves job_ null and starts nothing.
    if (!job_) return;
    // Called on the run's thread: the window takes what was published on its own.
    job_->published = [this] { QMetaObject::invokeMethod(this, &OptimiserCommands::ShowProgress, Qt::QueuedConnection); };
    // The observer is copied into the job, so assigning trialObserver later does not reach a run
    // already under way.
    job_->trialDone = trialObserver;
    // With the timer invalidated, the run's first publication is shown at once instead of being
    // deferred.
    shown_.invalidate();
    OptimiseJob* job = job_.get();
    // The worker gets a raw pointer while job_ keeps ownership; Finish, the controller's end
    // callback, moves the job on afterwards.
    runs.Start([job] { MainDocument::RunOptimiseJob(*job); }, [this] { Finish(); });
}

void OptimiserCommands::Finish() {
    // The pending timer is stopped before job_ is moved into the document, which leaves job_ null
    // for any late call.
    showLater_->stop();
    w_.doc().FinishOptimisation(std::move(job_));
    w_.IdleUpdate();
}

void OptimiserCommands::ACalResBtnClick() {
    MainDocument& doc = w_.doc();
    // The callback runs the steps browser on the optimiser the document passes in and returns
    // whether a step was applied.
    doc.ShowOptimisationSteps([this, &doc](CACal& cal) {
        TACalResDlg dlg(&w_, cal, doc.platform());
        return dlg.Execute();
    });
    w_.IdleUpdate();
}

// ------------------------------------------------------------------ headless pictures

namespace {

// The window's optimiser, made as "Оптимизация" makes it when there is none.
CACal* Optimiser(TMainWnd& w, std::string& error) {
    MainDocument& d = w.doc();
    // An optimiser is made only when the document has none; if that fails, the picture gets the
    // error.
    if (!d.optimiser() && !d.BeginOptimisation()) {
        error = "no optimiser";
        return nullptr;
    }
    // It is re-attached on each call, so the dialogs see the current description and ground.
    d.optimiser()->Attach(d.description(), d.ground);
    return d.optimiser();
}

}  // namespace

QImage RenderOptimiserSetup(TMainWnd& w, const std::string&, std::string& error) {
    CACal* cal = Optimiser(w, error);
    if (!cal) return QImage();
    TACalDlg dlg(&w, w.doc(), *cal);
    return GrabWindow(dlg);
}

QImage RenderOptimiserSteps(TMainWnd& w, const std::string&, std::string& error) {
    // Without recorded steps the browser shows an empty grid.
    CACal* cal = w.doc().BeginOptimisationSteps();
    // Without a steps optimiser, the window's own optimiser is used, so the browser still opens.
    if (!cal) cal = Optimiser(w, error);
    if (!cal) return QImage();
    TACalResDlg dlg(&w, *cal, w.doc().platform());
    return GrabWindow(dlg);
}

QImage RenderOptimiserGoal(TMainWnd& w, const std::string&, std::string& error) {
    CACal* cal = Optimiser(w, error);
    if (!cal) return QImage();
    // The box is given a local copy of the ground settings, not the document's own.
    GroundSettings ground = w.doc().ground;
    TACalInfoBox box(&w, *cal, ground, w.doc().wavelength());
    return GrabWindow(box);
}

QImage RenderOptimiserBands(TMainWnd& w, const std::string&, std::string& error) {
    CACal* cal = Optimiser(w, error);
    if (!cal) return QImage();
    TACalMultDlg box(&w, *cal, w.doc().wavelength());
    return GrabWindow(box);
}

QImage RenderOptimiserAxes(TMainWnd& w, const std::string&, std::string& error) {
    CACal* cal = Optimiser(w, error);
    if (!cal) return QImage();
    // The axes "Все элементы" offers first.
    TACalEleBox box(&w, AllElementsAxisPreset(*cal).value_or(AxisChoice{}));
    return GrabWindow(box);
}

}  // namespace kavro::gui
