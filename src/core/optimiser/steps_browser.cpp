// The steps browser's rules.

#include "optimiser/steps_browser.h"

#include "model/message_format.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// These are indices into StepRecord::results as this browser reads them. For example, the real
// part of Z is at index 2 and jX at index 3.
enum Result { kGain = 0, kFB, kR, kJX, kSWR, kElevation };

// Score, gain and F/B sort with the largest first. |jX|, SWR and elevation sort with the smallest
// first. Equal keys never count as "before", so Sort leaves such pairs where they are.
bool Before(const StepRecord& a, const StepRecord& b, StepSort key) {
    switch (key) {
        case StepSort::Score: return a.score > b.score;
        case StepSort::JX: return std::fabs(a.results[kJX]) < std::fabs(b.results[kJX]);
        case StepSort::SWR: return a.results[kSWR] < b.results[kSWR];
        case StepSort::Gain: return a.results[kGain] > b.results[kGain];
        case StepSort::FB: return a.results[kFB] > b.results[kFB];
        case StepSort::Elevation: return a.results[kElevation] < b.results[kElevation];
    }
    return false;
}

}  // namespace

// Records are fetched as 1..histCount. A position for which HistoryRecord gives nothing is
// skipped, so steps() can be smaller than histCount. With scanning and 3 variables, extraColumns_
// is 2, for V2 and V3.
StepsBrowser::StepsBrowser(const CACal& cal) {
    for (int k = 1; k <= cal.histCount; ++k)
        if (std::optional<StepRecord> r = cal.HistoryRecord(k)) records_.push_back(*r);
    rowCount_ = std::clamp(cal.rowCount, 0, kMaxVarRows);
    scanning_ = cal.goalMode == 0;
    extraColumns_ = scanning_ && rowCount_ > 1 ? rowCount_ - 1 : 0;
}

std::string StepsBrowser::Header(int col) const {
    static const char* const headers[7] = {"No.", "Z(Om)", "SWR(50)", "Ga(dBi)", "F/B(dB)", "Elev.гр", " Цель "};
    if (col >= 0 && col < 7) return headers[col];
    // Column 7 is headed "V2" because col - 5 = 2. This matches Cell, where column 7 shows
    // values[1]. Column 6 carries V1 in scanning mode.
    if (col >= 7 && col < columns()) return FormatMessage("V%d", col - 5);
    return std::string();
}

std::string StepsBrowser::Cell(int row, int col) const {
    if (row < 0 || row >= steps()) return std::string();
    const StepRecord& r = records_[row];
    const double jx = r.results[kJX];
    switch (col) {
        // Step numbers are shown 1-based, in the order of the grid, so they change after Sort.
        case 0: return FormatMessage("%u", static_cast<unsigned>(row + 1));
        case 1: {
            const std::string re = FormatFixed(r.results[kR], 1);
            const std::string im = FormatShort2(std::fabs(jx));
            // The sign of jX is split off so that the magnitude is formatted once and the text
            // reads "R + jX" or "R - jX".
            return FormatMessage("%s %c j%s", re.c_str(), jx < 0 ? '-' : '+', im.c_str());
        }
        case 2: return FormatShort2(r.results[kSWR]);
        case 3: return FormatShort2(r.results[kGain]);
        case 4: return FormatShort2(r.results[kFB]);
        case 5: return FormatOneDecimal(r.results[kElevation]);
        // In scanning mode every point scores alike: the column shows the first variable.
        case 6: return FormatNumber(scanning_ && rowCount_ > 0 ? r.values[0] : r.score);
        default:
            if (col >= 7 && col < columns()) return FormatNumber(r.values[col - 6]);
            return std::string();
    }
}

// The gap starts at n/2 and halves each time, down to 1. At each gap, a record moves back by gap
// places for as long as it belongs before the record there. With 0 or 1 steps the outer loop never
// runs.
void StepsBrowser::Sort(StepSort key) {
    const int n = steps();
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && Before(records_[j + gap], records_[j], key); j -= gap)
                std::swap(records_[j], records_[j + gap]);
}

// Only the first rowCount_ values are compared, each rounded to 6 decimals. With rowCount_ 0, the
// first row matches at once. Both "no match" and "no steps" give 0, so a caller must check steps()
// before using the row.
int StepsBrowser::CurrentRow(const CACal& cal) const {
    for (int row = 0; row < steps(); ++row) {
        bool same = true;
        for (int i = 0; i < rowCount_ && same; ++i) same = RoundTo6(records_[row].values[i]) == RoundTo6(cal.GetValue(i));
        if (same) return row;
    }
    return 0;
}

StepPatterns StepsBrowser::Patterns(int row) const {
    StepPatterns p;
    if (row < 0 || row >= steps()) return p;
    const StepRecord& r = records_[row];
    // Stored levels are int16 in 1/256 units, so a stored -768 becomes -3.0.
    for (size_t k = 0; k < p.horiz.size(); ++k) p.horiz[k] = static_cast<float>(r.horiz[k] / 256.0);
    for (size_t k = 0; k < p.vert.size(); ++k) p.vert[k] = static_cast<float>(r.vert[k] / 256.0);
    // The arrays have a fixed size of 180 and 91, so max_element always finds an element. The
    // maxima are taken over the converted values.
    p.maxHoriz = *std::max_element(p.horiz.begin(), p.horiz.end());
    p.maxVert = *std::max_element(p.vert.begin(), p.vert.end());
    return p;
}

// All variables are set first, and the element model is written back once at the end. This way
// every element change reaches the antenna together, after all values are in place.
void ApplyStep(CACal& cal, const StepRecord& step) {
    for (int i = 0; i < cal.rowCount && i < kMaxVarRows; ++i) cal.SetValue(i, step.values[i]);
    cal.elements.WriteBack();
}

}  // namespace kavro
