// The engine side of the document: segmentation, the "Пуск" command and the
// optimiser's trial calculation. Kept apart from document.cpp because
// engine/engine.h and model/settings_file.h cannot meet in one file.

#include "app/document.h"

#include "engine/engine.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "results/cres.h"

namespace kavro {

namespace {

// The full calculation: currents, then (once the far field exists) the patterns.
bool RunFull(Engine& engine, CalcLog& log, CRes& result, bool /*fast*/) {
    return engine.computeCurrents(log, result);
}

}  // namespace

CalcJob::~CalcJob() = default;

MainDocument::~MainDocument() = default;

void MainDocument::CreateEngine() { engine_ = std::make_shared<Engine>(); }

int MainDocument::SizeEngine(int pulses) { return engine_->allocateEngine(pulses); }

bool MainDocument::PrepareWorkingCopy() {
    Engine& engine = *engine_;
    const Segmenter segment = [&](AntennaDescription& copy) {
        return engine.segment(copy, ground, Ctx().log, platform_);
    };
    bool ok = workingCopy.Prepare(*description_, segment, &Ctx().log);
    if (ok) SetResultValid(false);
    return ok;
}

bool MainDocument::BelowGroundStops() {
    if (ground.groundKind == 0) return false;
    const AntennaDescription* copy = workingCopy.get();
    if (!copy || copy->lowestZ + ground.height >= 0) return false;
    // Any answer but No stops, so that the user can raise the height first.
    return platform_.AskYesNo("Часть антенны лежит ниже уровня земли! Увеличить высоту?");
}

std::unique_ptr<CalcJob> MainDocument::BeginCalculation() {
    TakeFields();
    AntennaDescription& d = *description_;
    if (d.calcFrequency == 0) d.calcFrequency = d.frequency;
    view_.WaitCursor(true);
    d.geometryDirty = 0;
    SetLogOn(true);
    if (!PrepareWorkingCopy() || BelowGroundStops()) {
        view_.WaitCursor(false);
        view_.ResultsChanged();
        return nullptr;
    }
    CRes& result = *result_;
    result.newRow(ground);
    ResultRow& row = result.newest();
    row.groundKind = ground.groundKind;
    row.height = static_cast<float>(ground.height);
    row.backSector = ground.PackedBack();
    ResetSweep();

    auto job = std::make_unique<CalcJob>();
    job->engine = engine_.get();
    job->result = std::make_unique<CRes>(result);
    job->log = std::make_unique<CalcLog>();
    job->log->on = true;
    job->start = std::chrono::steady_clock::now();
    job->ok = false;
    running = true;
    view_.ResultsChanged();
    return job;
}

void MainDocument::RunCalcJob(CalcJob& job) { job.ok = RunFull(*job.engine, *job.log, *job.result, false); }

void MainDocument::FinishCalculation(std::unique_ptr<CalcJob> job) {
    running = false;
    auto end = std::chrono::steady_clock::now();
    lastRunSeconds_ = std::chrono::duration<double>(end - job->start).count();
    *result_ = *job->result;
    CalcLog& log = Ctx().log;
    for (const std::string& line : job->log->lines) log.lines.push_back(line);
    log.AppendLog("%.2lf(s)", lastRunSeconds_);
    // A run that ended with a log line of its own holds no result to export or save.
    SetResultValid(job->ok);
    result_->antennaName = CutUtf8Chars(description_->name, 128);
    view_.WaitCursor(false);
    view_.ResultsChanged();
    view_.Refresh();
}

bool MainDocument::Calculate() {
    std::unique_ptr<CalcJob> job = BeginCalculation();
    if (!job) return false;
    RunCalcJob(*job);
    FinishCalculation(std::move(job));
    return true;
}

bool MainDocument::PrepareForCalculation(bool fast) {
    description_->geometryDirty = 0;
    SetLogOn(false);
    if (!PrepareWorkingCopy() || BelowGroundStops()) return false;
    result_->newest().height = static_cast<float>(ground.height);
    bool ok = RunFull(*engine_, Ctx().log, *result_, fast);
    SetResultValid(ok);
    view_.Refresh();
    platform_.ProcessEvents();
    return true;
}

}  // namespace kavro
