/*
 * Keeps a list of up to ten results side by side. Each entry is a copy: the main window's current
 * result ("Этот"), or a result loaded from a pattern file. Colours live in the main window's
 * table, so entry i is drawn in colours_[i]. Every change to the list calls Rescale, so maxH, maxV
 * and scaleMax always describe the entries that are there. Cell fills the table: it answers the
 * number, ground, file and name columns itself and takes the remaining columns from the main
 * results table.
 */
#include "results/comparison.h"

#include "results/results_table.h"
#include "model/antenna.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <algorithm>
#include <string_view>

namespace kavro {

const int kCompareColumnWidths[kCompareColumns] = {27, 53, 51, 51, 41, 39, 39, 39, 38, 54, 58, 39, 94, 150};

namespace {

// Only files of the current version carry a result to compare.
constexpr std::string_view kResultHeader{"KAVRO Res1.16\x1A\0", 15};

}  // namespace

ResultComparison::ResultComparison(CompareColours& colours) : colours_(colours) {}
ResultComparison::~ResultComparison() = default;

// Start replaces whatever was loaded. An invalid current result leaves the list empty, though the
// main window's files can still be loaded afterwards.
void ResultComparison::Start(const CRes& current) {
    Clear();
    if (!current.valid) return;
    auto entry = std::make_unique<CRes>();
    entry->copyFrom(current);
    entries_.push_back(std::move(entry));
    names_.push_back("Этот");
    Rescale();
}

ResultComparison::LoadOutcome ResultComparison::Load(const std::string& path, Platform& platform) {
    // The capacity check comes before the duplicate check, so a full list reports Full even for a
    // path it already holds.
    if (!canLoad()) return LoadOutcome::Full;
    if (std::find(names_.begin(), names_.end(), path) != names_.end()) return LoadOutcome::AlreadyLoaded;
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        platform.ShowError("'%s' Не могу найти   ", path.c_str());
        return LoadOutcome::CannotOpen;
    }
    // The description is read into scratch objects and dropped: only the result is kept.
    auto scratch = std::make_unique<AntennaDescription>();
    GroundSettings ground;
    std::string comment;
    auto result = std::make_unique<CRes>();
    // The prefix holds at most 15 bytes. A 10-byte file therefore gives a 10-byte prefix, which
    // never equals the 15-byte header and yields WrongFormat before ReadPatternBytes runs.
    if (std::string_view(*bytes).substr(0, kResultHeader.size()) != kResultHeader ||
        ReadPatternBytes(*bytes, *scratch, ground, comment, *result) != kPatternVersion) {
        platform.ShowError("'%s'Этот файл неправильного формата", path.c_str());
        return LoadOutcome::WrongFormat;
    }
    entries_.push_back(std::move(result));
    names_.push_back(path);
    Rescale();
    return LoadOutcome::Added;
}

void ResultComparison::Clear() {
    entries_.clear();
    names_.clear();
    Rescale();
}

bool ResultComparison::SetColour(int row, uint32_t colour) {
    if (!canColour(row)) return false;
    // Row is 1-based, so row 1 sets colours_[0]. The mask keeps the 0x00BBGGRR bits: 0xFF123456
    // becomes 0x123456.
    colours_[row - 1] = colour & 0xFFFFFF;
    return true;
}

void ResultComparison::Rescale() {
    // Entries without patterns (a file saved before any calculation) have no gains to compare.
    bool any = false;
    for (const auto& e : entries_) {
        if (e->angleStep == 0) continue;
        // The first entry with patterns sets the maxima outright rather than comparing against 0.
        // A single entry with hMaxGt −3 therefore gives maxH −3, not 0.
        maxH = any ? std::max(maxH, e->hMaxGt) : e->hMaxGt;
        maxV = any ? std::max(maxV, e->vMaxGt) : e->vMaxGt;
        any = true;
    }
    if (!any) maxH = maxV = 0;
    scaleMax = std::max(maxH, maxV);
}

std::string ResultComparison::ScaleLabel() const { return FormatShort2(scaleMax) + "(dBi) = 0dB"; }

std::vector<ComparedCurve> ResultComparison::Curves(int waveChoice) const {
    std::vector<int> sets;
    // Choices 0–2 give one set each. kCompareBoth gives Gv and Gh but not Gt. Any other value
    // gives no curves.
    if (waveChoice >= 0 && waveChoice <= 2)
        sets = {waveChoice};
    else if (waveChoice == kCompareBoth)
        sets = {0, 1};
    std::vector<ComparedCurve> curves;
    for (int i = 0; i < count(); ++i) {
        const CRes& e = *entries_[i];
        if (e.angleStep == 0) continue;
        for (int set : sets) curves.push_back({i, set, e.angleStep, colours_[i]});
    }
    return curves;
}

std::string ResultComparison::Header(int col) {
    static const char* const headers[kCompareColumns] = {"No.",  "Freq",   "r",    "jX",   "SWR",  "Gh",  "Ga",
                                                         "F/B",  "Elev.",  "Земл", "Высота", "Пол.", "Файл", "Имя "};
    return col >= 0 && col < kCompareColumns ? headers[col] : "";
}

std::string ResultComparison::Cell(int row, int col, const GroundSettings& current) const {
    if (row < 1 || row > count() || col < 0 || col >= kCompareColumns) return "";
    const CRes& e = *entries_[row - 1];
    switch (col) {
        case 0: return std::to_string(row);
        case 9:
            // A row whose ground kind is 0 gets its own text here. Any other ground kind falls
            // through to ResultsCell.
            if (e.ringCount >= 1 && e.row(0).groundKind == 0) return "Своr";
            break;
        case 12: return WithExtension(FileNameOf(names_[row - 1]), "");  // without folder and extension
        case 13: return e.antennaName;
        default: break;
    }
    // The columns in between are those of the main results table, for the entry's one row.
    return ResultsCell(e, current, 1, col);
}

}  // namespace kavro
