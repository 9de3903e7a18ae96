/*
 * Holds the antenna description, ground, comment, settings and result, and carries out the main
 * window's field edits and file and edit commands on them. The window is reached only through
 * DocumentView, and questions and messages go through Platform. Field edits arrive one by one
 * through the ...Changed handlers, which only mark the description. The costly step of taking all
 * fields and preparing the working copy waits until PageChanged finds geometryDirty set, or
 * AntennaChanged runs. Loading, resetting and text edits replace the description in place and then
 * show it again, keeping fields, wavelength and working copy in step.
 */
#include "app/document.h"

#include "app/recent_files.h"
#include "model/antenna_file.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/file_report.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "optimiser/cacal.h"
#include "results/cres.h"
#include "results/sweep_table.h"

// This file must not include engine/engine.h: engine_state.h and settings_file.h
// both define the pulse-limit constants. The engine side lives in document_calc.cpp.

namespace kavro {

MainDocument::MainDocument(Platform& platform, DocumentView& view, const std::string& programFolder, int screenWidth)
    : platform_(platform),
      view_(view),
      programFolder_(programFolder),
      description_(std::make_unique<AntennaDescription>()),
      settings_(std::make_shared<ProgramSettings>(StartSettings(programFolder, screenWidth))),
      result_(std::make_unique<CRes>()) {
    // The engine is created before the working copy is bound to the new description.
    CreateEngine();
    workingCopy.UseDescription(*description_);
}

bool MainDocument::FixFreeAngle() const { return settings_->fixFreeAngle != 0; }

bool MainDocument::resultValid() const { return result_->valid != 0; }
void MainDocument::SetResultValid(bool valid) { result_->valid = valid ? 1 : 0; }
bool MainDocument::logOn() const { return context_.log.on; }
void MainDocument::SetLogOn(bool on) { context_.log.on = on; }
const std::vector<std::string>& MainDocument::logLines() const { return context_.log.lines; }

void MainDocument::SetWavelengthDisplay(bool on) { context_.wavelengthDisplay = on; }

void MainDocument::FollowDesignFrequency() {
    context_.wavelength = DesignWavelength(description_->frequency, context_.wavelength);
}

// ------------------------------------------------------------------ start and end

void MainDocument::Start(const std::string& settingsPath) {
    // The error starts as Missing, so an empty settings path counts as a first start and shows no
    // message.
    ReadError error = ReadError::Missing;
    if (!settingsPath.empty()) ReadSettings(settingsPath, *settings_, ground, &error);
    // A first start has no settings file; any other failure is told (the defaults are used).
    if (error != ReadError::Missing) ShowReadError(settingsPath, error, platform_);
    // The stored pulse limit is replaced by what SizeEngine gives for it.
    settings_->pmax = SizeEngine(settings_->pmax);
    if (settings_->onlyKVA) RecentKeepOnly(settings_->recentFiles, "kva");
    // This runs after the settings are read so that the description is reset with the ground just
    // taken from the settings file.
    ResetAll();
    view_.RecentChanged();
    ShowDescription();
}

bool MainDocument::WriteSettingsFile(const std::string& settingsPath) const {
    // With an empty path nothing is written and the result is false.
    return !settingsPath.empty() && WriteSettings(settingsPath, *settings_, ground);
}

void MainDocument::ResetAll() {
    ResetDescription(*description_, ground);
    // The wavelength is made to follow the reset frequency before the working copy is rebound,
    // then the comment, both snapshots, the optimiser and the sweep are dropped.
    FollowDesignFrequency();
    workingCopy.UseDescription(*description_);
    comment.clear();
    preOptSnapshot.clear();
    // The optimiser's tables and history belong to the antenna they were made on.
    optimiser_.reset();
    ResetSweep();
}

void MainDocument::ResetSweep() { ForgetSweep(result_->sweep); }

void MainDocument::InitSweep() { kavro::InitSweep(*result_); }

// ------------------------------------------------------------------ fields

void MainDocument::TakeFields(MainFields& f) {
    // A value that does not evaluate or is out of range keeps the stored one. The frequency,
    // calculation frequency, DM1, DM2 and height are left silently, while EC, SC and the material
    // are written back into f so the caller can show the stored value again.
    AntennaDescription& d = *description_;
    d.name = CutUtf8Chars(f.antName, kMaxNameChars);

    EvalResult freq = Evaluate(f.freq, context_.wavelength);
    if (freq.ok && freq.value > 0) {
        // The wavelength is recomputed only when the frequency really changes.
        if (freq.value != d.frequency) context_.wavelength = WavelengthOf(freq.value);
        d.SetFrequency(freq.value);
    }
    // The other fields are read with the wavelength of the frequency just taken.
    const double wavelength = context_.wavelength;
    EvalResult doFreq = Evaluate(f.doFreq, wavelength);
    if (doFreq.ok && doFreq.value > 0) d.calcFrequency = doFreq.value;

    IntResult dm1 = ReadInt(f.dm1, wavelength);
    if (dm1.ok && dm1.value > 0) d.DM1 = dm1.value;
    IntResult dm2 = ReadInt(f.dm2, wavelength);
    if (dm2.ok && dm2.value > 0) d.DM2 = dm2.value;
    IntResult ec = ReadInt(f.ec, wavelength);
    // EC must lie in 1..127. Typing 200 leaves EC alone and puts its old value back into f.ec.
    if (ec.ok && ec.value >= 1 && ec.value <= 127)
        d.EC = ec.value;
    else
        f.ec = std::to_string(d.EC);
    EvalResult sc = Evaluate(f.sc, wavelength);
    // SC must be above 1 and at most 3, so 1 is refused while 3 is taken.
    if (sc.ok && sc.value > 1 && sc.value <= 3)
        d.SC = sc.value;
    else
        f.sc = FormatTrimmed(d.SC);

    d.identicalSources = f.autoVol ? 1 : 0;
    d.loadsEnabled = f.enbLoad ? 1 : 0;
    for (int i = 0; i < d.loadCount; ++i)
        if (d.loads[i].type == kLoadS) d.CountPairs(i);

    // A selection outside 0..2 leaves the ground kind as it was.
    if (f.calcSel >= 0 && f.calcSel <= 2) ground.groundKind = f.calcSel;
    EvalResult height = Evaluate(f.antHeight, wavelength);
    // Any height that evaluates is taken, with no range check.
    if (height.ok) ground.height = height.value;

    int material = -1;
    // The material is matched by exact text among the seven names. An unknown text falls back to
    // index 0 and its name is written into the field.
    for (int i = 0; i < 7; ++i)
        if (f.wireSel == kMaterialNames[i]) material = i;
    if (material < 0) {
        material = 0;
        f.wireSel = kMaterialNames[0];
    }
    ground.material = material;
}

void MainDocument::TakeFields() {
    MainFields f = view_.ReadFields();
    MainFields before = f;
    TakeFields(f);
    // The fields are written back only when one of the three corrected fields differs, so the
    // window is otherwise left untouched.
    if (f.ec != before.ec || f.sc != before.sc || f.wireSel != before.wireSel) view_.WriteFields(f);
}

MainFields MainDocument::FieldsOfDescription() const {
    const AntennaDescription& d = *description_;
    MainFields f;
    f.antName = d.name;
    // A frequency of zero shows an empty field, and any other is shown with three decimals.
    f.freq = d.frequency == 0 ? std::string() : FormatFixed(d.frequency, 3);
    f.doFreq = f.freq;
    f.dm1 = std::to_string(static_cast<unsigned>(d.DM1));
    f.dm2 = std::to_string(static_cast<unsigned>(d.DM2));
    f.ec = std::to_string(static_cast<unsigned>(d.EC));
    f.sc = FormatTrimmed(d.SC);
    f.autoVol = d.identicalSources != 0;
    f.enbLoad = d.loadsEnabled != 0;
    // An out-of-range ground kind or material is shown as index 0 without changing the ground.
    f.calcSel = ground.groundKind >= 0 && ground.groundKind <= 2 ? ground.groundKind : 0;
    f.antHeight = FormatTrimmed(ground.height);
    f.wireSel = kMaterialNames[ground.material >= 0 && ground.material < 7 ? ground.material : 0];
    return f;
}

void MainDocument::ShowDescription() {
    // The wavelength is brought in line with the frequency before the fields are written, so
    // values typed afterwards use it.
    FollowDesignFrequency();
    view_.WriteFields(FieldsOfDescription());
    view_.DescriptionShown();
}

std::string MainDocument::WindowTitle() const {
    return fileName.empty() ? std::string("KAVRO       ") : "KAVRO - " + fileName;
}

std::string MainDocument::WireCounterText() const {
    return FormatMessage("Wire %u  ", static_cast<unsigned>(description_->wireCount));
}
std::string MainDocument::SourceCounterText() const {
    return FormatMessage("Source %u  ", static_cast<unsigned>(description_->sourceCount));
}
std::string MainDocument::LoadCounterText() const {
    return FormatMessage("  Load   %u  ", static_cast<unsigned>(description_->loadCount));
}

// ------------------------------------------------------------------ immediate field handlers

void MainDocument::AntNameChanged(const std::string& text) {
    // The name is cut to kMaxNameChars UTF-8 characters. Only the modified flag is set, whereas
    // the frequency and segmentation handlers call MarkChanged.
    std::string name = CutUtf8Chars(text, kMaxNameChars);
    if (name == description_->name) return;
    description_->name = name;
    description_->modified = 1;
}

std::optional<std::string> MainDocument::FreqChanged(const std::string& text) {
    EvalResult r = Evaluate(text, context_.wavelength);
    // Gives nothing for text that does not evaluate, is not positive (NaN included) or repeats the
    // current frequency. The text is read with the old wavelength, and the new one is set only
    // after the frequency is stored.
    if (!r.ok || !(r.value > 0) || r.value == description_->frequency) return std::nullopt;
    description_->SetFrequency(r.value);
    description_->MarkChanged();
    context_.wavelength = WavelengthOf(r.value);
    return text;
}

namespace {
// Segmentation settings change the geometry only when there is something to segment.
void MarkSegmentationChange(AntennaDescription& d) {
    // With no wires the value changes but nothing is marked, not even the modified flag.
    if (d.wireCount > 0) d.MarkChanged();
}
}  // namespace

// The fields keep only values the segmentation accepts; a text outside the range
// waits until it is complete (TakeFields shows the stored value again).
void MainDocument::DM1Changed(const std::string& text) {
    IntResult r = ReadInt(text, context_.wavelength);
    if (!r.ok || r.value < 1 || r.value == description_->DM1) return;
    description_->DM1 = r.value;
    MarkSegmentationChange(*description_);
}

void MainDocument::DM2Changed(const std::string& text) {
    IntResult r = ReadInt(text, context_.wavelength);
    if (!r.ok || r.value < 1 || r.value == description_->DM2) return;
    description_->DM2 = r.value;
    MarkSegmentationChange(*description_);
}

void MainDocument::ECChanged(const std::string& text) {
    IntResult r = ReadInt(text, context_.wavelength);
    // Values above 127 are ignored, but 0 or a negative value is raised to 1, so typing 0 stores
    // 1.
    if (!r.ok || r.value > 127) return;
    int ec = r.value < 1 ? 1 : r.value;
    if (ec == description_->EC) return;
    description_->EC = ec;
    MarkSegmentationChange(*description_);
}

void MainDocument::SCChanged(const std::string& text) {
    EvalResult r = Evaluate(text, context_.wavelength);
    // Only values above 1 and at most 3 are taken, the same range TakeFields keeps.
    if (!r.ok || !(r.value > 1 && r.value <= 3) || r.value == description_->SC) return;
    description_->SC = r.value;
    MarkSegmentationChange(*description_);
}

void MainDocument::AutoVolChanged(bool checked) {
    if ((description_->identicalSources != 0) == checked) return;
    description_->identicalSources = checked ? 1 : 0;
    description_->modified = 1;
}

void MainDocument::EnbLoadChanged(bool checked) {
    AntennaDescription& d = *description_;
    if ((d.loadsEnabled != 0) == checked) return;
    d.loadsEnabled = checked ? 1 : 0;
    // The change is marked only when there are wires and loads for it to affect.
    if (d.wireCount > 0 && d.loadCount > 0) d.MarkChanged();
}

void MainDocument::CalcConditionChanged(const MainFields& f) {
    AntennaDescription& d = *description_;
    // The geometry is marked dirty and the sweep forgotten on every call, even when nothing
    // differs.
    d.geometryDirty = 1;
    ResetSweep();
    // Ground kind, height and material travel with the antenna file: a change
    // of them is a change of the antenna that the save question must know of.
    bool differs = f.calcSel != ground.groundKind;
    EvalResult h = Evaluate(f.antHeight, context_.wavelength);
    // A height that does not evaluate is not counted as a difference.
    if (h.ok && h.value != ground.height) differs = true;
    int material = ground.material >= 0 && ground.material < 7 ? ground.material : 0;
    if (f.wireSel != kMaterialNames[material]) differs = true;
    if (differs) d.modified = 1;
    // The ground kind is taken at once: the height field and the media button follow it.
    if (f.calcSel >= 0 && f.calcSel <= 2) ground.groundKind = f.calcSel;
}

// ------------------------------------------------------------------ steps

void MainDocument::PageChanged() {
    // Nothing happens unless an edit left the geometry dirty, and never during a run. The flag is
    // cleared first, and the fields are taken before the working copy is prepared so the copy sees
    // them.
    if (!description_->geometryDirty || running) return;
    description_->geometryDirty = 0;
    view_.WaitCursor(true);
    SetResultValid(false);
    TakeFields();
    SetLogOn(true);
    PrepareWorkingCopy();
    ResetSweep();
    view_.WaitCursor(false);
    view_.ResultsChanged();
    view_.Refresh();
}

void MainDocument::AntennaChanged() {
    // Open editors are closed before the description they edit is rebuilt.
    view_.CloseEditors();
    description_->modified = 1;
    SetLogOn(true);
    PrepareWorkingCopy();
    ResetSweep();
    ShowDescription();
    // The flag is cleared after the working copy is prepared here, so the next PageChanged does
    // not prepare it again.
    description_->geometryDirty = 0;
    view_.ResultsChanged();
    view_.Refresh();
}

// ------------------------------------------------------------------ file commands

bool MainDocument::ConfirmDiscard() {
    // Save is passed as the way to keep the current antenna before it is discarded.
    return kavro::ConfirmDiscard(*description_, platform_, [this] { return Save(); });
}

void MainDocument::New() {
    if (!ConfirmDiscard()) return;
    fileName.clear();
    ResetAll();
    SetResultValid(false);
    ShowDescription();
    view_.ResultsChanged();
    view_.Refresh();
}

namespace {
FileRequest AntennaRequest(const char* title, const std::string& folder, const std::string& proposed) {
    // The dialog filters on "kva" and starts in the given folder with the proposed name.
    return FileRequest{title, "KAVRO AntFile", "kva", folder, proposed};
}
}  // namespace

bool MainDocument::Open() {
    if (!ConfirmDiscard()) return false;
    std::optional<std::string> path = view_.ChooseOpenFile(AntennaRequest("Обзор файлов антенн   ", settings_->antFolder, ""));
    if (!path) return false;
    bool ok = LoadAntenna(*path);
    // The folder is remembered only on success, while the recent list records the attempt either
    // way.
    if (ok) settings_->antFolder = FolderOf(*path);
    NoteRecent(*path, ok);
    return ok;
}

bool MainDocument::LoadAntenna(const std::string& path) {
    std::vector<std::string> warnings;
    // On failure nothing is shown and false is returned. Warnings wait until the antenna is on
    // screen.
    if (!LoadAntennaFile(path, *description_, ground, comment, platform_, &warnings)) return false;
    ShowLoadedAntenna(path);
    // What the reader could not take as written, once the antenna is shown.
    ShowReadWarnings(path, warnings, platform_);
    return true;
}

void MainDocument::ShowLoadedAntenna(const std::string& name) {
    AdoptLoadedAntenna(name);
    // The old result does not belong to this antenna, even if it cannot be segmented.
    SetResultValid(false);
    ShowDescription();
    // The fields are shown before the working copy is prepared, and loading finishes by clearing
    // the dirty and modified flags.
    PrepareWorkingCopy();
    FinishLoading();
}

void MainDocument::AdoptLoadedAntenna(const std::string& name) {
    workingCopy.UseDescription(*description_);
    preOptSnapshot.clear();
    // The optimiser's tables and history belong to the antenna they were made on.
    optimiser_.reset();
    ResetViewCentre();
    fileName = name;
}

// With keepSweep the current sweep survives. Both flags are cleared so a freshly loaded antenna is
// not offered for saving.
void MainDocument::FinishLoading(bool keepSweep) {
    if (!keepSweep) ResetSweep();
    description_->geometryDirty = 0;
    description_->modified = 0;
    view_.ResultsChanged();
    view_.Refresh();
}

bool MainDocument::SaveAntenna(const std::string& path) {
    return SaveAntennaFile(path, *description_, ground, comment, platform_);
}

bool MainDocument::Save() {
    // Without a file name this becomes SaveAs. The fields are taken first so typed values reach
    // the file.
    if (fileName.empty()) return SaveAs();
    TakeFields();
    bool ok = SaveAntenna(fileName);
    NoteRecent(fileName, ok);
    return ok;
}

bool MainDocument::SaveAs() {
    std::optional<std::string> path =
        view_.ChooseSaveFile(AntennaRequest("Сохранить файл антенны", settings_->antFolder, FileNameOf(fileName)));
    // Cancelling returns false without touching the recent list.
    if (!path) return false;
    TakeFields();
    ShowDescription();
    bool ok = SaveAntenna(*path);
    if (ok) {
        // The folder and file name change only when writing succeeded.
        settings_->antFolder = FolderOf(*path);
        fileName = *path;
        view_.DescriptionShown();
    }
    NoteRecent(*path, ok);
    return ok;
}

bool MainDocument::OpenByExtension(const std::string& path) {
    // Asks no discard question itself; OpenRecent asks it first. Antennas are always recorded in
    // the recent list, other kinds only when onlyKVA is off, and FileKind::Other is refused
    // unrecorded.
    switch (FileKindOf(path)) {
        case FileKind::Antenna: {
            bool ok = LoadAntenna(path);
            NoteRecent(path, ok);
            return ok;
        }
        case FileKind::Pattern: {
            bool ok = LoadPattern(path);
            if (!settings_->onlyKVA) NoteRecent(path, ok);
            return ok;
        }
        case FileKind::OptimisationTable: {
            bool ok = LoadOptimisationTable(path);
            if (!settings_->onlyKVA) NoteRecent(path, ok);
            return ok;
        }
        case FileKind::NecDeck: {
            bool ok = LoadNecDeck(path);
            if (!settings_->onlyKVA) NoteRecent(path, ok);
            return ok;
        }
        case FileKind::Other: return false;
    }
    return false;
}

void MainDocument::OpenRecent(const std::string& path) {
    if (ConfirmDiscard()) OpenByExtension(path);
}

void MainDocument::NoteRecent(const std::string& path, bool success) {
    RecentUpdate(settings_->recentFiles, path, success);
    view_.RecentChanged();
}

std::vector<std::string> MainDocument::RecentMenuCaptions() const {
    return RecentCaptions(settings_->recentFiles, settings_->recentMax);
}

// ------------------------------------------------------------------ edit commands

void MainDocument::EditComment() {
    std::string text = comment;
    // A copy is edited, so cancelling leaves the comment as it was.
    if (!view_.EditText(text, true, "Правка комментария")) return;
    comment = text;
    description_->modified = 1;
    view_.DescriptionShown();
}

void MainDocument::EditAntennaText() {
    // The fields are taken so the text includes values still only typed.
    TakeFields();
    std::string text = DescriptionToText(*description_, ground, comment);
    if (!view_.EditText(text, true, "Правка файла  описания антенны *.kva")) return;
    view_.CloseEditors();
    // The description is reset before the edited text is parsed into it, and the parse supplies
    // the new comment.
    ResetAll();
    double wavelength = context_.wavelength;
    comment = TextToDescription(text, *description_, ground, wavelength);
    ShowDescription();
    description_->MarkChanged();
    view_.Refresh();
}

void MainDocument::OpenTempConditions() {
    // With no wires no snapshot is taken. The conditions are kept as antenna text including ground
    // and comment.
    if (description_->wireCount < 1) return;
    TakeFields();
    tempSnapshot = DescriptionToText(*description_, ground, comment);
}

void MainDocument::ReturnFromTempConditions() {
    // Nothing happens without a snapshot or when the answer is no. The snapshot is not cleared
    // here, while the pre-optimisation one is.
    if (tempSnapshot.empty() || !platform_.AskYesNo(" Вернуть условия до временных?")) return;
    view_.CloseEditors();
    double wavelength = context_.wavelength;
    TextToDescription(tempSnapshot, *description_, ground, wavelength);
    preOptSnapshot.clear();
    ShowDescription();
    description_->MarkChanged();
    view_.Refresh();
}

void MainDocument::ReturnToPreOptimisation() {
    // The snapshot is cleared after use, so returning to the pre-optimisation conditions works
    // once.
    if (preOptSnapshot.empty() || !platform_.AskYesNo("Вернуть усл. до оптимизации?")) return;
    view_.CloseEditors();
    double wavelength = context_.wavelength;
    TextToDescription(preOptSnapshot, *description_, ground, wavelength);
    preOptSnapshot.clear();
    ShowDescription();
    description_->MarkChanged();
    view_.Refresh();
}

}  // namespace kavro
