/*
 * Connects the optimiser's host interface to the main document. Each trial runs the document's
 * calculation preparation and counts only when the result is valid; positions resolve against the
 * working copy, and logging and stopping go through the document.
 */
#include "app/document_trial.h"

#include "app/document.h"
#include "engine/engine.h"

namespace kavro {

bool DocumentTrialHost::Trial(bool fast) {
    // A run that ended with an error leaves no result to score.
    return doc_.PrepareForCalculation(fast) && doc_.resultValid();
}

const CRes& DocumentTrialHost::Result() const { return doc_.result(); }

// Returns 0 when there is no working copy or when the resolved pulse lies outside 1 to the
// engine's pulseTotal.
int DocumentTrialHost::PulseOf(const std::string& position) const {
    const AntennaDescription* copy = doc_.workingCopy.get();
    if (!copy) return 0;
    const int pulse = ResolvePosition(*copy, position);
    return pulse >= 1 && pulse <= doc_.engine().pulseTotal() ? pulse : 0;
}

bool DocumentTrialHost::StopRequested() { return doc_.stopRequest; }

void DocumentTrialHost::Log(const std::string& line) { doc_.AppendLogLine(line); }

void DocumentTrialHost::ClearLog() { doc_.ClearLog(); }

}  // namespace kavro
