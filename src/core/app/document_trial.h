#pragma once
// The optimiser's trials in the main window's document: each one runs the
// document's PrepareForCalculation (working copy, below-ground question, fast
// or full run into the document's result), so the window's result and views
// follow the search, and the document's stop request ends it.

#include "optimiser/cacal.h"

#include <string>

namespace kavro {

class MainDocument;

class DocumentTrialHost : public OptimiserHost {
public:
    explicit DocumentTrialHost(MainDocument& doc) : doc_(doc) {}

    bool Trial(bool fast) override;
    const CRes& Result() const override;
    int PulseOf(const std::string& position) const override;
    bool StopRequested() override;
    // The optimiser's lines go to the calculation log whatever its engine switch.
    void Log(const std::string& line) override;
    void ClearLog() override;

private:
    MainDocument& doc_;
};

}  // namespace kavro
