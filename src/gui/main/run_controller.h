#pragma once
// Owns the worker thread of the main window's long work: the "Пуск"
// calculation, the table exports and, as they arrive, the optimisation, the
// sweep and the frequency table. One run at a time; while it is active the
// document's `running` flag holds the run controls, the stop control asks it
// to stop, and closing the window waits for it to end.

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace kavro {
class MainDocument;
struct CalcJob;
}

namespace kavro::gui {

class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(MainDocument& doc, QObject* parent = nullptr);
    // Waits for a worker that is still running.
    ~RunController() override;

    // A run is active (its worker may already have ended; its finish is pending).
    bool active() const;

    // "Пуск": the document's steps before the run, the run on the worker, the
    // steps after it on the window's thread. False when nothing was started.
    bool StartCalculation();
    // Other long work: `work` runs on the worker while the run controls and the
    // hour-glass are held; `done` runs on the window's thread after it, also
    // after a stop. False when a run is active already.
    bool Start(std::function<void()> work, std::function<void()> done = {});

    // The stop control: the active run is asked to stop.
    void RequestStop();
    // For `work` on the worker: reported on the window's thread as `progress`.
    void ReportProgress(int done, int total);
    // Waits, letting events through, until no run is active.
    void Wait();
    // Closing while a run is active: asks it to stop and closes `window` once it
    // has ended. False when no run is active (the window may close now).
    bool CloseAfterRun(QWidget* window);

signals:
    // Emitted on the window's thread.
    void runStarted();
    void progress(int done, int total);
    void runFinished();

private:
    void Launch(std::function<void()> body);
    void Finish();

    MainDocument& doc_;
    QThread* thread_ = nullptr;
    std::unique_ptr<CalcJob> job_;
    std::function<void()> work_;
    std::function<void()> done_;
    QPointer<QWidget> closeAfter_;
    // What the worker threw (an allocation failure, say); raised in Finish.
    std::exception_ptr failure_;
};

}  // namespace kavro::gui
