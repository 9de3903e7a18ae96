// Pattern files, optimisation tables, the optimisation steps and the folders
// and names of the table exports.

#include "app/document.h"

#include "model/context.h"
#include "model/file_io.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/file_names.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "optimiser/cacal.h"
#include "results/cres.h"
#include "optimiser/table_file.h"
#include "results/pattern_file.h"

namespace kavro {

// Reads the pattern file into the description, ground, comment and result together and returns
// false at once if that read fails, before the file name, log switch or working copy are touched.
bool MainDocument::LoadPattern(const std::string& path) {
    int version = 0;
    if (!LoadPatternFile(path, *description_, ground, comment, *result_, platform_, &version)) return false;
    AdoptLoadedAntenna(PatternAntennaFileName(path));
    ShowDescription();
    SetLogOn(true);
    // The stored result brings its own valid flag; the segmentation must not clear it.
    const bool valid = version == kPatternVersion && resultValid();
    // A file of any other version never counts as a valid result, whatever flag it stored. With
    // the current version, the flag read from the file is put back after PrepareWorkingCopy.
    if (version != kPatternVersion) SetResultValid(false);
    PrepareWorkingCopy();
    SetResultValid(valid);
    // The stored sweep table belongs to the stored result and stays with it.
    FinishLoading(/*keepSweep=*/true);
    return true;
}

bool MainDocument::SavePatternTo(const std::string& path) {
    return SavePatternFile(path, *description_, ground, comment, *result_, platform_);
}

// Shared open path of the pattern and optimisation-table commands. It asks to discard, asks for a
// path, calls the loader through the member pointer, then records the outcome. A cancel at either
// question returns false with nothing recorded.
bool MainDocument::OpenResultFile(const FileRequest& request, bool (MainDocument::*load)(const std::string&)) {
    if (!ConfirmDiscard()) return false;
    std::optional<std::string> path = view_.ChooseOpenFile(request);
    if (!path) return false;
    bool ok = (this->*load)(*path);
    NoteResultFile(*path, ok);
    return ok;
}

// The results folder is remembered only after a successful load or save, while the recent list
// notes failures too (with their flag) unless the onlyKVA setting is on.
void MainDocument::NoteResultFile(const std::string& path, bool ok) {
    if (ok) RememberResultFolder(path);
    if (!settings_->onlyKVA) NoteRecent(path, ok);
}

FileRequest MainDocument::PatternOpenRequest() const {
    return FileRequest{"Обзор:файлы ДН", "KAVRO FF file", "kvb", settings_->resFolder, ""};
}

void MainDocument::RememberResultFolder(const std::string& path) { settings_->resFolder = FolderOf(path); }

bool MainDocument::OpenPattern() { return OpenResultFile(PatternOpenRequest(), &MainDocument::LoadPattern); }

FileRequest MainDocument::PatternSaveRequest() const {
    std::string name = ProposedPatternFileName(fileName);
    // The dialogs propose an empty name rather than blanks.
    if (name.find_first_not_of(' ') == std::string::npos) name.clear();
    return FileRequest{"Сохранение ДН ", "KAVRO FF file", "kvb", settings_->resFolder, name};
}

// A pattern can be saved only while the result is valid. Otherwise it returns false without
// showing a dialog.
bool MainDocument::SavePattern() {
    if (!resultValid()) return false;
    std::optional<std::string> path = view_.ChooseSaveFile(PatternSaveRequest());
    if (!path) return false;
    bool ok = SavePatternTo(*path);
    NoteResultFile(*path, ok);
    return ok;
}

// Table exports fall back to the program folder when the remembered results folder is not an
// existing directory.
std::string MainDocument::TableFolder() const {
    return IsDirectory(settings_->resFolder) ? settings_->resFolder : programFolder_;
}

std::string MainDocument::ProposedTableName() const {
    return ProposedFileName(fileName, ".csv");
}

// An empty proposed name becomes "new1" in the same folder that the currents export dialog opens
// in.
std::string MainDocument::DefaultTablePath() const {
    std::string name = ProposedTableName();
    return JoinPath(TableFolder(), name.empty() ? std::string("new1") : name);
}

FileRequest MainDocument::CurrentsExportRequest() const {
    return FileRequest{"Сохр таблицу токов", "CSV table ", "csv", TableFolder(), ProposedTableName()};
}

// ------------------------------------------------------------------ optimisation tables

bool MainDocument::LoadOptimisationTable(const std::string& path) {
    // Read into a fresh optimiser: a bad file leaves the antenna and the old one alone.
    auto cal = std::make_unique<CACal>();
    if (!kavro::LoadOptimisationTable(path, *description_, ground, comment, *cal, platform_)) return false;
    AdoptLoadedAntenna(TableAntennaFileName(path));
    // Only after a successful read does the new optimiser replace the old one. It takes the
    // current log switch, and the result is reset to a default CRes, so no earlier pattern stays
    // beside the loaded antenna.
    cal->logOn = optimiserLog;
    optimiser_ = std::move(cal);
    *result_ = CRes();
    ShowDescription();
    SetLogOn(true);
    PrepareWorkingCopy();
    // Called without the keepSweep argument that LoadPattern passes as true.
    FinishLoading();
    return true;
}

bool MainDocument::OpenOptimisationTable() {
    return OpenResultFile(FileRequest{"Обзор таблиц      ", "KAVRO Tab opt file", "kvo", settings_->resFolder, ""},
                          &MainDocument::LoadOptimisationTable);
}

FileRequest MainDocument::OptimisationTableSaveRequest() const {
    return FileRequest{"Сохранение таблицы", "KAVRO Tab opt file", "kvo", settings_->resFolder,
                       ProposedTableFileName(fileName)};
}

// Needs an optimiser and a chosen path. TakeFields runs only after that, just before the table is
// written with the description and ground.
bool MainDocument::SaveOptimisationTable() {
    if (!optimiser_) return false;
    std::optional<std::string> path = view_.ChooseSaveFile(OptimisationTableSaveRequest());
    if (!path) return false;
    TakeFields();
    bool ok = kavro::SaveOptimisationTable(*path, *description_, ground, comment, *optimiser_, platform_);
    NoteResultFile(*path, ok);
    return ok;
}

// ------------------------------------------------------------------ optimisation steps

CACal* MainDocument::BeginOptimisationSteps() {
    // Returns null while a run is going on, when there is no optimiser, or when histCount is zero
    // or negative. Otherwise the optimiser is attached to the live description and ground before
    // it is handed out.
    if (running || !optimiser_ || optimiser_->histCount <= 0) return nullptr;
    optimiser_->Attach(*description_, ground);
    return optimiser_.get();
}

// Runs only after the browser accepts a step. It marks the antenna modified, invalidates the
// result and segments the working copy anew. geometryDirty is cleared only after
// PrepareWorkingCopy and ResetSweep.
void MainDocument::OptimisationStepApplied() {
    description_->modified = 1;
    // The result's patterns belong to another point.
    result_->angleStep = 0;
    SetResultValid(false);
    ShowDescription();
    SetLogOn(true);
    // The fields are read first, so only the frequency and height texts are replaced and the other
    // fields keep what was typed.
    MainFields f = view_.ReadFields();
    f.doFreq = FormatTrimmed(description_->calcFrequency);
    f.antHeight = FormatTrimmed(ground.height);
    view_.WriteFields(f);
    PrepareWorkingCopy();
    ResetSweep();
    description_->geometryDirty = 0;
    view_.ResultsChanged();
    view_.Refresh();
}

// The browser returns true to accept a step. With no steps, or a refusal, this returns false and
// OptimisationStepApplied is not run.
bool MainDocument::ShowOptimisationSteps(const std::function<bool(CACal&)>& browser) {
    CACal* cal = BeginOptimisationSteps();
    if (!cal || !browser(*cal)) return false;
    OptimisationStepApplied();
    return true;
}

}  // namespace kavro
