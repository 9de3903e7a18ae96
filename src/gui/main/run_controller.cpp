#include "main/run_controller.h"

#include "app/document.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <utility>

namespace kavro::gui {

RunController::RunController(MainDocument& doc, QObject* parent) : QObject(parent), doc_(doc) {}

RunController::~RunController() {
    // The window is going (closing waits for the run first, so this is the
    // rare path): the run is asked to stop rather than waited out in full.
    if (!thread_) return;
    doc_.RequestStop();
    thread_->wait();
    delete thread_;
}

bool RunController::active() const { return doc_.running || thread_; }

bool RunController::StartCalculation() {
    if (active()) return false;
    doc_.ClearStopRequest();
    std::unique_ptr<CalcJob> job = doc_.BeginCalculation();
    if (!job) return false;
    job_ = std::move(job);
    CalcJob* raw = job_.get();
    // The engine works on the worker; the window keeps repainting and reads
    // only the document, which the run does not touch.
    Launch([raw] { MainDocument::RunCalcJob(*raw); });
    return true;
}

bool RunController::Start(std::function<void()> work, std::function<void()> done) {
    if (active() || !work) return false;
    doc_.ClearStopRequest();
    doc_.BeginRun();
    work_ = std::move(work);
    done_ = std::move(done);
    Launch([this] { work_(); });
    return true;
}

void RunController::Launch(std::function<void()> body) {
    emit runStarted();
    failure_ = nullptr;
    // An exception must not end the worker thread (that would abort the
    // program): it is carried to the window's thread and raised there.
    thread_ = QThread::create([this, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            failure_ = std::current_exception();
        }
    });
    connect(thread_, &QThread::finished, this, &RunController::Finish, Qt::QueuedConnection);
    thread_->start();
}

void RunController::Finish() {
    if (thread_) {
        thread_->wait();
        thread_->deleteLater();
        thread_ = nullptr;
    }
    if (job_) doc_.FinishCalculation(std::move(job_));
    if (work_) {
        work_ = nullptr;
        doc_.EndRun();
    }
    if (done_) {
        std::function<void()> done = std::move(done_);
        done_ = nullptr;
        done();
    }
    emit runFinished();
    if (closeAfter_) {
        QTimer::singleShot(0, closeAfter_.data(), &QWidget::close);
        closeAfter_ = nullptr;
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RunController::RequestStop() {
    if (active()) doc_.RequestStop();
}

void RunController::ReportProgress(int done, int total) {
    QMetaObject::invokeMethod(this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
}

void RunController::Wait() {
    while (active()) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

bool RunController::CloseAfterRun(QWidget* window) {
    if (!active()) return false;
    doc_.RequestStop();
    closeAfter_ = window;
    return true;
}

}  // namespace kavro::gui
