// Pattern files and the folders and names of the table exports.

#include "app/document.h"

#include "model/context.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "results/cres.h"
#include "results/pattern_file.h"

namespace kavro {

bool MainDocument::LoadPattern(const std::string& path) {
    int version = 0;
    if (!LoadPatternFile(path, *description_, ground, comment, *result_, platform_, &version)) return false;
    workingCopy.UseDescription(*description_);
    preOptSnapshot.clear();
    ResetViewCentre();
    fileName = PatternAntennaFileName(path);
    ShowDescription();
    SetLogOn(true);
    // The stored result brings its own valid flag; the segmentation must not clear it.
    const bool valid = version == kPatternVersion && resultValid();
    if (version != kPatternVersion) SetResultValid(false);
    PrepareWorkingCopy();
    SetResultValid(valid);
    // The stored sweep table belongs to the stored result and stays with it.
    description_->geometryDirty = 0;
    description_->modified = 0;
    view_.ResultsChanged();
    view_.Refresh();
    return true;
}

bool MainDocument::SavePatternTo(const std::string& path) {
    return SavePatternFile(path, *description_, ground, comment, *result_, platform_);
}

bool MainDocument::OpenPattern() {
    if (!ConfirmDiscard()) return false;
    std::optional<std::string> path =
        view_.ChooseOpenFile(FileRequest{"Обзор:файлы ДН", "KAVRO FF file", "kvb", settings_->resFolder, ""});
    if (!path) return false;
    bool ok = LoadPattern(*path);
    if (ok) settings_->resFolder = FolderOf(*path);
    if (!settings_->onlyKVA) NoteRecent(*path, ok);
    return ok;
}

FileRequest MainDocument::PatternSaveRequest() const {
    std::string name = ProposedPatternFileName(fileName);
    // The dialogs propose an empty name rather than blanks.
    if (name.find_first_not_of(' ') == std::string::npos) name.clear();
    return FileRequest{"Сохранение ДН ", "KAVRO FF file", "kvb", settings_->resFolder, name};
}

bool MainDocument::SavePattern() {
    if (!resultValid()) return false;
    std::optional<std::string> path = view_.ChooseSaveFile(PatternSaveRequest());
    if (!path) return false;
    bool ok = SavePatternTo(*path);
    if (ok) settings_->resFolder = FolderOf(*path);
    if (!settings_->onlyKVA) NoteRecent(*path, ok);
    return ok;
}

std::string MainDocument::TableFolder() const {
    return IsDirectory(settings_->resFolder) ? settings_->resFolder : programFolder_;
}

std::string MainDocument::ProposedTableName() const {
    return ProposedFileName(fileName, ".csv");
}

std::string MainDocument::DefaultTablePath() const {
    std::string name = ProposedTableName();
    return JoinPath(TableFolder(), name.empty() ? std::string("new1") : name);
}

FileRequest MainDocument::CurrentsExportRequest() const {
    return FileRequest{"Сохр таблицу токов", "CSV table ", "csv", TableFolder(), ProposedTableName()};
}

}  // namespace kavro
