#pragma once
// The optimisation steps browser ("Обзор шагов оптимизации ") without its
// widgets: the recorded steps of the optimiser, newest first, their grid
// texts, the sorting, the step that matches the antenna as it stands, a step's
// two patterns, and turning a step back into the antenna.

#include "optimiser/cacal.h"

#include <array>
#include <string>
#include <vector>

namespace kavro {

// The items of SortSel, in the order of their keys.
inline constexpr const char* kStepSortItems[] = {"Evalutuon value", "jX", "SWR", "Gain", "F/B", "Elev."};
// SortSel's text when the browser opens.
inline constexpr const char* kStepSortStart = "Evalution value";

enum class StepSort { Score = 0, JX, SWR, Gain, FB, Elevation };

// A step's patterns in dB.
struct StepPatterns {
    std::array<float, 180> horiz{};  // every 2 degrees of azimuth
    std::array<float, 91> vert{};    // every 2 degrees of elevation
    float maxHoriz = 0, maxVert = 0;
};

class StepsBrowser {
public:
    // The step records of `cal`, newest first; in scanning mode with more than
    // one variable one column per further variable.
    explicit StepsBrowser(const CACal& cal);

    int steps() const { return static_cast<int>(records_.size()); }
    int columns() const { return 7 + extraColumns_; }
    std::string Header(int col) const;
    // Texts of step `row` (0-based grid row).
    std::string Cell(int row, int col) const;
    const StepRecord& Step(int row) const { return records_[row]; }

    // Shell sort over the records by the key of the sort item.
    void Sort(StepSort key);
    // The row whose values equal the variables' current values (six decimals), or 0.
    int CurrentRow(const CACal& cal) const;
    StepPatterns Patterns(int row) const;

private:
    std::vector<StepRecord> records_;
    int rowCount_ = 0;
    bool scanning_ = false;
    int extraColumns_ = 0;
};

// "Сделать описание антенны, соответствующее этому шагу?" answered Yes: every
// variable, linked ones too, takes the step's value and the element model is
// written back into the antenna.
void ApplyStep(CACal& cal, const StepRecord& step);

}  // namespace kavro
