/*
 * Runs the main window's geometry commands on the document's description. Swap and round first
 * refuse when there are no wires or the user answers no. Every command then reports its change
 * through GeometryChanged, which is the only place here that calls AntennaChanged. CombinedChanged
 * normalises the combined table before that step, and StackAccepted acts on the stack dialog's
 * result code.
 */
#include "app/geometry_commands.h"

#include "app/document.h"
#include "editing/stack_builder.h"
#include "model/calc_log.h"
#include "model/combined.h"
#include "model/platform.h"

namespace kavro {

bool GeometryChanged(MainDocument& doc, bool changed) {
    if (changed) doc.AntennaChanged();
    return changed;
}

bool SwapAxesCommand(MainDocument& doc, Axis a, Axis b) {
    if (doc.description().wireCount < 1 || !doc.platform().AskYesNo("%s", SwapAxesQuestion(a, b))) return false;
    SwapAxes(doc.description(), a, b);
    return GeometryChanged(doc, true);
}

bool RoundCommand(MainDocument& doc, int decimals) {
    if (doc.description().wireCount < 1 || !doc.platform().AskYesNo("%s", kRoundQuestion)) return false;
    RoundGeometry(doc.description(), decimals, doc.units());
    return GeometryChanged(doc, true);
}

bool SwapEndsCommand(MainDocument& doc, int row) { return GeometryChanged(doc, SwapWireEnds(doc.description(), row)); }

bool CombinedChanged(MainDocument& doc, bool changed) {
    if (changed) NormaliseCombined(doc.description());
    return GeometryChanged(doc, changed);
}

bool StackAccepted(MainDocument& doc, int result) {
    if (result == kStackCancelled) return false;
    if (result == kStackExpand) {
        doc.AntennaChanged();
        CalcLog why;
        why.on = true;
        // The log is switched on so that a failure leaves its reason as the last line. With no
        // lines at all, the error box shows an empty text.
        if (!MakeStackPermanent(doc.description(), &why))
            doc.platform().ShowError("%s", why.lines.empty() ? "" : why.lines.back().c_str());
    }
    // This runs for every non-cancel result, so kStackExpand calls AntennaChanged twice: once
    // before the stack is made permanent and once after.
    doc.AntennaChanged();
    return true;
}

}  // namespace kavro
