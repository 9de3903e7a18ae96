#pragma once
// The optimiser's commands in the main window: "Оптимизация" (K8 and ACalBtn,
// which is the stop button while a run is active, as is Esc), "Обзор шагов
// оптимизации" (K15, ACalResBtn) and the optimisation tables (K19, K20). The
// run goes to the run controller's worker; what it publishes is shown as the
// trials finish, and the best point comes back when it ends.

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QShortcut;
class QTimer;

namespace kavro {
struct OptimiseJob;
}

namespace kavro::gui {

class CommandMap;
class TMainWnd;

class OptimiserCommands : public QObject {
    Q_OBJECT
public:
    // Gives the commands of `commands` their handlers.
    OptimiserCommands(TMainWnd& w, CommandMap& commands);
    ~OptimiserCommands() override;

    void ACalBtnClick();
    void ACalResBtnClick();
    // The run under way, null when none.
    const OptimiseJob* job() const { return job_.get(); }
    // Called on the worker after every calculation of a run, with its number
    // (tests and timing watch the run with it).
    std::function<void(int calculation)> trialObserver;

signals:
    // The window took what the run published and shows it.
    void progressShown();

private:
    // Shows what the run published, at most ten times a second:
    // fast trials are shown in bursts instead of slowing the run down.
    void ShowProgress();
    void Finish();

    TMainWnd& w_;
    std::unique_ptr<OptimiseJob> job_;
    QShortcut* esc_ = nullptr;
    QElapsedTimer shown_;
    QTimer* showLater_ = nullptr;
};

// Headless pictures of the optimiser's dialogs (kavro --screenshot ...): the
// setup dialog and its three boxes on the window's optimiser (made as the
// command makes it when the files opened brought none), the steps browser on
// its recorded steps (an empty grid without them).
QImage RenderOptimiserSetup(TMainWnd& w, const std::string& part, std::string& error);
QImage RenderOptimiserSteps(TMainWnd& w, const std::string& part, std::string& error);
QImage RenderOptimiserGoal(TMainWnd& w, const std::string& part, std::string& error);
QImage RenderOptimiserBands(TMainWnd& w, const std::string& part, std::string& error);
QImage RenderOptimiserAxes(TMainWnd& w, const std::string& part, std::string& error);

}  // namespace kavro::gui
