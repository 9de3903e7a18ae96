#include "app/availability.h"

#include "app/document.h"
#include "model/combined.h"
#include "results/cres.h"

namespace kavro {

Availability DecideAvailability(const MainDocument& doc, const WindowSituation& w) {
    const AntennaDescription& d = doc.description();
    Availability a;
    const bool running = doc.running;
    a.idle = !running;

    a.heightEnabled = doc.ground.groundKind != 0;
    a.groundParamsVisible = doc.ground.groundKind == 2;

    a.savePattern = doc.resultValid();
    a.exports = doc.resultValid();

    const bool geometry = w.page == Page::Geometry;
    a.deleteAdd = geometry && w.focus != FocusTable::None;
    const bool wireRowIsWire = w.wireRow >= 1 && w.wireRow <= d.wireCount;
    a.findReplace = a.deleteAdd && w.focus == FocusTable::Wires && wireRowIsWire;
    a.swapEnds = a.findReplace;
    a.wireItems = (geometry || w.page == Page::View) && wireRowIsWire;
    a.combinedSize =
        a.wireItems && d.wires[w.wireRow - 1].R < 0 && FindCombined(d, d.wires[w.wireRow - 1].R) != nullptr;

    const bool wires = d.wireCount >= 1;
    a.save = wires;
    a.fitView = wires;
    a.transforms = wires;
    a.stack = wires;
    a.openTemp = wires;
    a.calculate = wires && d.sourceCount >= 1;
    a.optimise = a.calculate;
    a.optimisationSteps = wires && w.optimiserExists && w.optimiserHasSteps;
    a.saveOptTable = wires && w.optimiserExists && w.optimiserHasTable;

    a.returnPreOpt = !doc.preOptSnapshot.empty();
    a.returnTemp = !doc.tempSnapshot.empty();
    a.graphs = w.sweepMainPoints >= 1;
    a.printPatterns = doc.result().angleStep != 0;
    a.elevationCut = a.printPatterns && doc.resultValid();
    a.commentButton = !doc.comment.empty();
    a.webPage = w.browserKnown;
    a.calculator = !w.calculatorFailed;
    a.currentScale = doc.resultValid();

    if (running) {
        // Only the stop button (the optimisation button) stays; nothing may
        // change the antenna, the result or the settings meanwhile.
        Availability r;
        r.idle = false;
        r.heightEnabled = a.heightEnabled;
        r.groundParamsVisible = a.groundParamsVisible;
        r.commentButton = a.commentButton;
        r.optimise = a.optimise;
        r.currentScale = a.currentScale;
        return r;
    }
    return a;
}

}  // namespace kavro
