// The engine side of the document: segmentation, the "Пуск" command and the
// optimiser's trial calculation, all through the one calculation step. Kept
// apart from document.cpp because engine/engine.h and model/settings_file.h
// cannot meet in one file.

#include "app/document.h"

#include "engine/calculation.h"
#include "engine/engine.h"
#include "model/file_io.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "results/cres.h"
#include "sweep/sweep_points.h"

namespace kavro {

// Defined here, where the complete CRes, CalcLog and engine types are visible, so that code
// including the header can destroy a job without them.
CalcJob::~CalcJob() = default;

MainDocument::~MainDocument() = default;

// Replaces any previous engine. The new one is handed the document's own stopRequest, so
// RequestStop on the document reaches it.
void MainDocument::CreateEngine() {
    engine_ = std::make_shared<Engine>();
    // "Остановить" and closing the window reach the engine between matrix
    // rows, factorisation panels and far-field directions.
    engine_->setStopFlag(&stopRequest);
}

int MainDocument::SizeEngine(int pulses) { return engine_->allocateEngine(pulses); }

int MainDocument::PulseLimit() const { return engine_->maxPulses(); }

// Bundles references, not copies, to the document's own description, ground, working copy, engine,
// result and log, so whatever a calculation step writes lands directly in the document.
CalculationParts MainDocument::Parts() {
    return CalculationParts{*description_, ground, workingCopy, *engine_, *result_, context_.log};
}

// Segments on the calling thread and writes to the document's log; true only when the segmentation
// reported ok.
bool MainDocument::PrepareWorkingCopy() {
    CalculationParts parts = Parts();
    return SegmentWorkingCopy(parts, platform_).ok();
}

// Fields are taken first so the run sees what was typed. On refusal the hour-glass goes off again
// and the results are repainted before null is returned.
std::unique_ptr<CalcJob> MainDocument::BeginCalculation() {
    TakeFields();
    AntennaDescription& d = *description_;
    // A zero calculation frequency falls back to the design frequency: with a design frequency of
    // 14.2 and a calcFrequency of 0, the run uses 14.2.
    if (d.calcFrequency == 0) d.calcFrequency = d.frequency;
    view_.WaitCursor(true);
    CalculationRequest request;
    request.fixFreeAngle = FixFreeAngle();
    CalculationParts parts = Parts();
    // Copied before PrepareCalculation, which may change the result, so that a stopped run returns
    // to the result as it was before the command.
    auto previous = std::make_unique<CRes>(*result_);
    if (!PrepareCalculation(parts, request, platform_).ok()) {
        view_.WaitCursor(false);
        view_.ResultsChanged();
        return nullptr;
    }
    // The sweep is forgotten only once preparation has succeeded, so a refused command keeps the
    // graphs.
    ResetSweep();

    auto job = std::make_unique<CalcJob>();
    job->engine = engine_.get();
    job->previous = std::move(previous);
    job->result = std::make_unique<CRes>(*result_);
    // A fresh log that is switched on: the run's lines are collected here whatever the document's
    // log switch is, and FinishCalculation appends them.
    job->log = std::make_unique<CalcLog>();
    job->log->on = true;
    job->request = request;
    // The antenna view draws this segmentation while the run owns the engine.
    viewGeometry_ = std::make_shared<ViewGeometry>(ViewGeometryOf(*engine_, *workingCopy.get()));
    running = true;
    view_.ResultsChanged();
    return job;
}

// Static and touching only the job, so it can run on a worker while the window reads the document.
void MainDocument::RunCalcJob(CalcJob& job) {
    job.outcome = RunPreparedCalculation(*job.engine, *job.log, *job.result, job.request);
}

// running is cleared first. Only a failure whose reason is kStoppedLine counts as stopped; any
// other failure still takes the job's result. The log receives the run's lines, then the
// kept-result note, then the run time, in that order.
void MainDocument::FinishCalculation(std::unique_ptr<CalcJob> job) {
    running = false;
    lastRunSeconds_ = job->outcome.seconds;
    const bool stopped = !job->outcome.ok() && job->outcome.reason == kStoppedLine;
    *result_ = stopped ? *job->previous : *job->result;
    CalcLog& log = context_.log;
    for (const std::string& line : job->log->lines) log.lines.push_back(line);
    if (stopped) log.AppendLog("THE PREVIOUS RESULT IS KEPT....");
    AppendRunTime(log, lastRunSeconds_);
    // The name is stored only with a result this run produced, cut by CutUtf8Chars to 128.
    if (!stopped) result_->antennaName = CutUtf8Chars(description_->name, 128);
    // A finished calculation starts the graphs' sweep around its frequency; a
    // failed or stopped one leaves the sweep forgotten.
    if (job->outcome.ok()) InitSweep();
    view_.WaitCursor(false);
    view_.ResultsChanged();
    view_.Refresh();
}

// False only when BeginCalculation refused; a failed run still returns true.
bool MainDocument::Calculate() {
    std::unique_ptr<CalcJob> job = BeginCalculation();
    if (!job) return false;
    RunCalcJob(*job);
    FinishCalculation(std::move(job));
    return true;
}

SweepSetup MainDocument::SweepPointSetup() const {
    SweepSetup s;
    s.ground = ground;
    s.pulseLimit = engine_->maxPulses();
    s.threads = engine_->threads();
    s.fixFreeAngle = FixFreeAngle();
    s.stop = &stopRequest;
    return s;
}

FrequencyTableJob::FrequencyTableJob(const AntennaDescription& description, const SweepSetup& setup)
    : runner(description, setup) {}
FrequencyTableJob::~FrequencyTableJob() = default;

// Refused while a run is active. The match text is evaluated only for kTableMatchAt, and !(value >
// 0) also refuses NaN. The file is checked before matchMode or the centre flag change, so a
// refusal leaves both untouched.
std::unique_ptr<FrequencyTableJob> MainDocument::BeginFrequencyTable(int choice, double fromMHz, double toMHz,
                                                                     const std::vector<double>& frequencies,
                                                                     const std::string& matchText,
                                                                     const std::string& file) {
    if (running) return nullptr;
    double matchMHz = 0;
    if (choice == kTableMatchAt) {
        const EvalResult m = Evaluate(matchText, context_.wavelength);
        if (!m.ok || !(m.value > 0)) return nullptr;
        matchMHz = m.value;
    }
    if (!CanCreateFile(file)) {
        platform_.ShowError("'%s' не могу создать!", file.c_str());
        return nullptr;
    }
    matchMode = TableMatchModeAfter(choice, matchMode);
    // The centre flag becomes 1 for kTableMatchCentre and 0 for kTableMatchAt; kTableNoMatch
    // leaves it unchanged.
    if (choice != kTableNoMatch) result_->sweep.matchAtCentre = choice == kTableMatchCentre ? 1 : 0;

    auto job = std::make_unique<FrequencyTableJob>(*description_, SweepPointSetup());
    // The worker calculates on this copy; FinishFrequencyTable copies it back into the result.
    job->table = result_->sweep;
    job->matchFrequency = TableMatchFrequency(choice, fromMHz, toMHz, matchMHz);
    job->request = TableRequest{frequencies, job->matchFrequency, choice == kTableMatchAt};
    job->file = file;
    // The reference impedance is captured when the command begins, for the file's text.
    job->refR = ground.refR;
    job->refX = ground.refX;
    return job;
}

void MainDocument::RunFrequencyTable(FrequencyTableJob& job) {
    job.outcome = CalculateTable(job.table, job.request, job.runner);
}

// The table goes back and the file is written whatever the outcome; the return value is the save's
// success.
bool MainDocument::FinishFrequencyTable(FrequencyTableJob& job) {
    result_->sweep = job.table;
    const TableOutcome& o = job.outcome;
    for (const std::string& m : o.messages) platform_.ShowInfo("%s", m.c_str());
    // A table cut short by a point that failed says why (the rows before it are written).
    if (o.messages.empty() && !o.reason.empty()) platform_.ShowError("%s", o.reason.c_str());
    return SaveTableFile(job.file, TableText(o, job.matchFrequency, job.refR, job.refX), platform_);
}

std::string MainDocument::HorizontalElevationText() const {
    return FormatTrimmed(RoundToStep(result_->horizElevation, 100));
}

std::unique_ptr<CalcJob> MainDocument::BeginHorizontalElevation(const std::string& text) {
    if (result_->angleStep == 0 || running) return nullptr;
    EvalResult r = Evaluate(text, context_.wavelength);
    const double shown = RoundToStep(result_->horizElevation, 100);
    if (!r.ok || r.value == shown || r.value < 0 || r.value > 90) return nullptr;
    SetLogOn(false);
    auto job = std::make_unique<CalcJob>();
    job->engine = engine_.get();
    job->result = std::make_unique<CRes>(*result_);
    job->log = std::make_unique<CalcLog>();  // off: the recompute adds no lines
    job->elevation = r.value;
    return job;
}

// A true return leaves the outcome untouched; false records SolutionFailed with the engine's
// failure text.
void MainDocument::RunHorizontalElevation(CalcJob& job) {
    if (job.engine->horizontalAt(*job.log, *job.result, job.elevation)) return;
    job.outcome.status = CalculationStatus::SolutionFailed;
    job.outcome.reason = job.engine->failure();
}

// When the recompute failed, the result stays as it was, but the window is repainted either way.
bool MainDocument::FinishHorizontalElevation(CalcJob& job) {
    const bool ok = job.outcome.ok();
    if (ok) *result_ = *job.result;
    view_.ResultsChanged();
    view_.Refresh();
    return ok;
}

// The hour-glass comes on only after BeginHorizontalElevation accepted the text.
bool MainDocument::SetHorizontalElevation(const std::string& text) {
    std::unique_ptr<CalcJob> job = BeginHorizontalElevation(text);
    if (!job) return false;
    view_.WaitCursor(true);
    RunHorizontalElevation(*job);
    view_.WaitCursor(false);
    return FinishHorizontalElevation(*job);
}

}  // namespace kavro
