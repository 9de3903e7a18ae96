// The optimisation command of the main window: the steps before the setup
// dialog, the run on copies of the antenna (on a worker thread in the window),
// what the run shows while it goes on, and the best point taken back.

#include "app/availability.h"
#include "app/document.h"

#include "engine/calculation.h"
#include "engine/engine.h"
#include "model/antenna_file.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/engine_trial.h"
#include "results/cres.h"

#include <chrono>
#include <utility>

namespace kavro {

OptimiseJob::OptimiseJob() = default;
OptimiseJob::~OptimiseJob() = default;

namespace {

// The trials of a window run: the engine trials the command line runs too,
// publishing every log line and every trial's result for the window.
class PublishingTrialHost : public EngineTrialHost {
public:
    explicit PublishingTrialHost(OptimiseJob& job)
        : EngineTrialHost(*job.engine, *job.description, job.ground, *job.result, *job.platform), job_(job) {
        onLog = [this](const std::string& line) {
            {
                std::lock_guard lock(job_.mutex);
                job_.pending.lines.push_back(line);
                job_.pending.status = {job_.cal->logHeader, job_.cal->logLine};
            }
            Published();
        };
        onClearLog = [this] {
            std::lock_guard lock(job_.mutex);
            job_.pending.lines.clear();
            job_.pending.logCleared = true;
        };
    }

    bool Trial(bool fast) override {
        if (!EngineTrialHost::Trial(fast)) return false;
        ++trials_;
        {
            std::lock_guard lock(job_.mutex);
            OptimiseProgress& p = job_.pending;
            if (!p.result) p.result = std::make_unique<CRes>();
            *p.result = Result();
            p.calcFrequency = job_.description->calcFrequency;
            p.height = job_.ground.height;
        }
        if (job_.trialDone) job_.trialDone(trials_);
        Published();
        return true;
    }

private:
    void Published() {
        if (!job_.notified.exchange(true) && job_.published) job_.published();
    }

    OptimiseJob& job_;
    int trials_ = 0;
};

}  // namespace

bool MainDocument::BeginOptimisation() {
    if (running) {
        RequestStop();
        return false;
    }
    ClearStopRequest();
    TakeFields();
    AntennaDescription& d = *description_;
    if (d.calcFrequency == 0) d.calcFrequency = d.frequency;
    if (!optimiser_) {
        optimiser_ = std::make_unique<CACal>();
        optimiser_->Create(ground.refR);
    }
    optimiser_->Attach(d, ground);
    optimiser_->SetBandsFromDescription();
    optimiser_->logOn = optimiserLog;
    return true;
}

std::unique_ptr<OptimiseJob> MainDocument::StartOptimisation() {
    if (!optimiser_ || running) return nullptr;
    CACal& cal = *optimiser_;
    cal.logOn = optimiserLog;
    ClearLog();
    StartResultRow(*result_, ground);
    result_->antennaName = CutUtf8Chars(description_->name, 128);
    // The trials' currents belong to geometries the view does not draw.
    SetResultValid(false);
    ResetSweep();
    preOptSnapshot = DescriptionToText(*description_, ground, comment);
    AppendLogLine(cal.GoalSummary());
    optimiserStatus_.clear();
    view_.ResultsChanged();

    auto job = std::make_unique<OptimiseJob>();
    job->engine = engine_.get();
    job->platform = &platform_;
    job->stop = &stopRequest;
    job->fixFreeAngle = FixFreeAngle();
    job->description = std::make_unique<AntennaDescription>(*description_);
    job->ground = ground;
    job->result = std::make_unique<CRes>(*result_);
    // The search works on the copies; the element model stays as the setup left it.
    cal.Retarget(*job->description, job->ground);
    job->cal = std::move(optimiser_);
    return job;
}

void MainDocument::RunOptimiseJob(OptimiseJob& job) {
    PublishingTrialHost host(job);
    host.fixFreeAngle = job.fixFreeAngle;
    host.belowGround = BelowGround::Ask;
    host.askBelowGroundOnce = true;
    host.SetStopFlag(job.stop);
    const auto start = std::chrono::steady_clock::now();
    job.outcome = job.cal->Run(host);
    job.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    job.failure = host.failure;
}

bool MainDocument::TakeOptimiserProgress(OptimiseJob& job) {
    // What the run publishes from here on is announced again.
    job.notified = false;
    OptimiseProgress p;
    {
        std::lock_guard lock(job.mutex);
        p.lines.swap(job.pending.lines);
        p.logCleared = std::exchange(job.pending.logCleared, false);
        p.status = job.pending.status;
        p.result = std::move(job.pending.result);
        p.calcFrequency = job.pending.calcFrequency;
        p.height = job.pending.height;
    }
    if (!p.logCleared && p.lines.empty() && !p.result) return false;
    if (p.logCleared) ClearLog();
    for (std::string& line : p.lines) AppendLogLine(line);
    if (!p.status.empty()) optimiserStatus_ = p.status;
    if (p.result) {
        result_->copyLatest(*p.result);
        SetResultValid(false);
        MainFields f = view_.ReadFields();
        f.doFreq = FormatTrimmed(p.calcFrequency);
        f.antHeight = FormatTrimmed(p.height);
        view_.WriteFields(f);
    }
    view_.ResultsChanged();
    view_.Refresh();
    return true;
}

void MainDocument::FinishOptimisation(std::unique_ptr<OptimiseJob> job) {
    if (!job || !job->cal) return;
    TakeOptimiserProgress(*job);
    running = false;
    lastRunSeconds_ = job->seconds;
    // A run ended by a failed trial says why (the trials write no log lines).
    if (job->outcome == 0 && !stopRequest && !job->failure.empty()) AppendLogLine(job->failure);
    AppendLogLine(FormatMessage("%.2lf(s)", job->seconds));

    // The best point, restored by the search into the copies, comes back.
    *description_ = *job->description;
    ground = job->ground;
    optimiser_ = std::move(job->cal);
    optimiser_->Retarget(*description_, ground);
    description_->modified = 1;

    // A run whose first trial failed has no best result: the rows stay.
    const bool best = optimiser_->bestResult.valid != 0;
    *result_ = best ? optimiser_->bestResult : *job->result;
    SetLogOn(false);
    PrepareWorkingCopy();
    SetResultValid(best);
    // The graphs' sweep starts around the best point, as after "Пуск".
    if (best)
        InitSweep();
    else
        ResetSweep();
    result_->antennaName = CutUtf8Chars(description_->name, 128);
    description_->geometryDirty = 0;
    optimiserStatus_.clear();

    MainFields f = FieldsOfDescription();
    f.doFreq = FormatTrimmed(description_->calcFrequency);
    f.antHeight = FormatTrimmed(ground.height);
    FollowDesignFrequency();
    view_.WriteFields(f);
    view_.DescriptionShown();
    view_.ResultsChanged();
    view_.Refresh();

    if (job->outcome == 1 && platform_.AskYesNo("Сохранить таблицу оптимизации как отдельный файл? *.kvo"))
        SaveOptimisationTable();
    view_.Refresh();
}

bool MainDocument::Optimise(const std::function<bool(CACal&)>& setup) {
    if (!BeginOptimisation() || !setup(*optimiser_)) return false;
    std::unique_ptr<OptimiseJob> job = StartOptimisation();
    if (!job) return false;
    running = true;
    RunOptimiseJob(*job);
    running = false;
    FinishOptimisation(std::move(job));
    return true;
}

void MainDocument::DescribeOptimiser(WindowSituation& w) const {
    w.optimiserExists = optimiser_ != nullptr;
    w.optimiserHasSteps = optimiser_ && optimiser_->histCount > 0;
    w.optimiserHasTable = optimiser_ && optimiser_->rowCount > 0;
}

}  // namespace kavro
