// The engine side of the document: segmentation, the "Пуск" command and the
// optimiser's trial calculation. Kept apart from document.cpp because
// engine/engine.h and model/settings_file.h cannot meet in one file.

#include "app/document.h"

#include "engine/engine.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "results/cres.h"

namespace kavro {

namespace {

// The standard run: currents, then the patterns with their summary.
bool RunFull(Engine& engine, CalcLog& log, CRes& result, bool fast, bool fixFreeAngle) {
    return fast ? engine.runFast(log, result, fixFreeAngle) : engine.runFull(log, result, fixFreeAngle);
}

}  // namespace

CalcJob::~CalcJob() = default;

MainDocument::~MainDocument() = default;

void MainDocument::CreateEngine() { engine_ = std::make_shared<Engine>(); }

int MainDocument::SizeEngine(int pulses) { return engine_->allocateEngine(pulses); }

bool MainDocument::PrepareWorkingCopy() {
    Engine& engine = *engine_;
    const Segmenter segment = [&](AntennaDescription& copy) {
        const SegmentOutcome outcome = engine.segment(copy, ground, Ctx().log);
        ShowSegmentBoxes(outcome, platform_);
        return outcome.ok();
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
    job->fixFreeAngle = FixFreeAngle();
    // The antenna view draws this segmentation while the run owns the engine.
    viewGeometry_ = std::make_shared<ViewGeometry>(ViewGeometryOf(*engine_, *workingCopy.get()));
    running = true;
    view_.ResultsChanged();
    return job;
}

void MainDocument::RunCalcJob(CalcJob& job) {
    job.ok = RunFull(*job.engine, *job.log, *job.result, false, job.fixFreeAngle);
}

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
    bool ok = RunFull(*engine_, Ctx().log, *result_, fast, FixFreeAngle());
    SetResultValid(ok);
    view_.Refresh();
    platform_.ProcessEvents();
    return true;
}

std::string MainDocument::HorizontalElevationText() const {
    return FormatTrimmed(RoundToStep(result_->horizElevation, 100));
}

bool MainDocument::SetHorizontalElevation(const std::string& text) {
    if (result_->angleStep == 0 || running) return false;
    EvalResult r = Evaluate(text);
    const double shown = RoundToStep(result_->horizElevation, 100);
    if (!r.ok || r.value == shown || r.value < 0 || r.value > 90) return false;
    view_.WaitCursor(true);
    SetLogOn(false);
    bool ok = engine_->horizontalAt(Ctx().log, *result_, r.value);
    view_.WaitCursor(false);
    view_.ResultsChanged();
    view_.Refresh();
    return ok;
}

}  // namespace kavro
