// NEC card decks: importing one as the antenna and exporting the antenna as one.

#include "app/document.h"

#include "interop/nec_file.h"
#include "model/file_names.h"
#include "model/file_report.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "results/cres.h"

namespace kavro {

namespace {

// The warnings of one deck, one line each, for one information box.
std::string WarningLines(const std::vector<NecMessage>& warnings) {
    // Joins with a newline between entries and none at the end. For example, "a" and "b" give
    // "a\nb", and an empty list gives an empty string.
    std::string text;
    for (const NecMessage& m : warnings) {
        if (!text.empty()) text += '\n';
        text += m.text;
    }
    return text;
}

// Every NEC dialog filters on the "nec" extension and differs only in title, folder and proposed
// name.
FileRequest DeckRequest(const char* title, const std::string& folder, const std::string& proposed) {
    return FileRequest{title, "NEC deck", "nec", folder, proposed};
}

}  // namespace

// The antenna folder is remembered only on success. The recent list notes failed imports as well
// unless onlyKVA is set.
bool MainDocument::ImportNec() {
    if (!ConfirmDiscard()) return false;
    std::optional<std::string> path = view_.ChooseOpenFile(DeckRequest("Импорт колоды NEC", settings_->antFolder, ""));
    if (!path) return false;
    const bool ok = LoadNecDeck(*path);
    if (ok) settings_->antFolder = FolderOf(*path);
    if (!settings_->onlyKVA) NoteRecent(*path, ok);
    return ok;
}

bool MainDocument::LoadNecDeck(const std::string& path) {
    std::optional<std::string> deck = ReadNecFile(path, platform_);
    if (!deck) return false;
    // Read into scratch records: a refused deck leaves the antenna alone.
    auto scratch = std::make_unique<AntennaDescription>();
    // Ground is read into a copy too, so a refused deck changes neither the antenna nor the ground
    // settings.
    GroundSettings g = ground;
    std::string text;
    const NecReadResult r = ReadNecDeck(*deck, *scratch, g, text);
    if (!r.ok) {
        platform_.ShowError("'%s': %s", path.c_str(), r.refusal.text.c_str());
        return false;
    }
    AdoptDescription(*scratch, g, std::move(text), *description_, ground, comment);
    // The loaded antenna is named after the deck's path with a .kva extension.
    ShowLoadedAntenna(WithExtension(path, ".kva"));
    if (!r.warnings.empty())
        platform_.ShowInfo("'%s' прочитан с предупреждениями:\n%s", path.c_str(), WarningLines(r.warnings).c_str());
    return true;
}

FileRequest MainDocument::NecExportRequest() const {
    return DeckRequest("Экспорт колоды NEC", settings_->antFolder, ProposedFileName(fileName, ".nec"));
}

// Export needs at least one wire. Otherwise it returns false without a dialog.
bool MainDocument::ExportNec() {
    if (description_->wireCount < 1) return false;
    std::optional<std::string> path = view_.ChooseSaveFile(NecExportRequest());
    if (!path) return false;
    const bool ok = SaveNecDeck(*path);
    if (ok) settings_->antFolder = FolderOf(*path);
    return ok;
}

bool MainDocument::SaveNecDeck(const std::string& path) {
    TakeFields();
    NecWriteOptions options;
    // The horizontal pattern is asked for where the current result took it,
    // while that result still belongs to this geometry.
    if (resultValid() && result_->angleStep != 0 && !description_->geometryDirty)
        options.horizontalElevation = result_->horizElevation;
    const NecExport e = ExportNecDeck(*description_, ground, comment, PulseLimit(), options, platform_);
    if (!e.ok) {
        // failureShown means the export already reported its failure, so no second error box
        // appears.
        if (!e.failureShown) platform_.ShowError("'%s' не записан: %s", path.c_str(), e.failure.c_str());
        return false;
    }
    // The deck is written only after a successful export. A write failure returns false and no
    // warnings are shown.
    if (!SaveNecFile(path, e.written.deck, platform_)) return false;
    if (!e.written.warnings.empty())
        platform_.ShowInfo("'%s' записан с предупреждениями:\n%s", path.c_str(),
                           WarningLines(e.written.warnings).c_str());
    return true;
}

}  // namespace kavro
