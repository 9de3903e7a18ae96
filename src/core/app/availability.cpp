/*
 * Decides which commands, buttons and controls are enabled from the document and the window
 * situation. DecideAvailability first sets the Availability flags from the antenna, the result,
 * the snapshots and the window. DecideCommands then turns each command's rule in kRules into a bit
 * of the commands set, requiring idle and that the window handles the command. While a run is
 * active, a fresh Availability that carries over a few display flags and sets stop replaces the
 * computed one.
 */
#include "app/availability.h"

#include "app/antenna_view.h"
#include "app/document.h"
#include "model/combined.h"
#include "results/cres.h"

namespace kavro {

namespace {

// The field of Availability that enables each command; nullptr: always on.
using Rule = std::pair<Command, bool Availability::*>;
// The table must list the commands in enum order; the static_assert below rejects a missing or
// misplaced entry.
constexpr auto kRules = std::to_array<Rule>({
    {Command::K2, &Availability::idle},
    {Command::K3, &Availability::idle},
    {Command::K4, &Availability::save},
    {Command::K5, &Availability::save},
    {Command::K34, &Availability::idle},
    {Command::K12, &Availability::idle},
    {Command::K11, &Availability::savePattern},
    {Command::K19, &Availability::idle},
    {Command::K20, &Availability::saveOptTable},
    {Command::KC2, &Availability::exports},
    {Command::K31, &Availability::exports},
    {Command::K32, &Availability::exports},
    {Command::K49, &Availability::exports},
    {Command::NecImport, &Availability::idle},
    {Command::NecExport, &Availability::save},
    {Command::K6, &Availability::idle},
    {Command::K13, &Availability::deleteAdd},
    {Command::K14, &Availability::deleteAdd},
    {Command::K27, &Availability::findReplace},
    {Command::K28, &Availability::wireItems},
    {Command::KT2, &Availability::wireItems},
    {Command::KXY, &Availability::transforms},
    {Command::KXY1, &Availability::transforms},
    {Command::KXZ1, &Availability::transforms},
    {Command::KYZ1, &Availability::transforms},
    {Command::K33, &Availability::transforms},
    {Command::KS4, &Availability::transforms},
    {Command::K22, &Availability::transforms},
    {Command::K23, &Availability::transforms},
    {Command::K24, &Availability::transforms},
    {Command::K25, &Availability::transforms},
    {Command::K26, &Availability::transforms},
    {Command::K37, &Availability::stack},
    {Command::K45, &Availability::idle},
    {Command::K38, &Availability::openTemp},
    {Command::K39, &Availability::returnTemp},
    {Command::K36, &Availability::returnPreOpt},
    {Command::K30, &Availability::idle},
    {Command::KCAD, &Availability::idle},
    {Command::K18, &Availability::idle},
    {Command::KC1, &Availability::idle},
    {Command::K17, &Availability::calculator},
    {Command::K8, &Availability::optimise},
    {Command::K15, &Availability::optimisationSteps},
    {Command::K21, &Availability::idle},
    {Command::K16, &Availability::idle},
    {Command::AppendTxt1, &Availability::idle},
    {Command::KKAVROWebW1, &Availability::webPage},
    {Command::K10, &Availability::idle},
    {Command::K7, &Availability::deleteAdd},
    {Command::K9, &Availability::deleteAdd},
    {Command::K35, &Availability::swapEnds},
    {Command::KR1, &Availability::findReplace},
    {Command::KM1, &Availability::wireItems},
    {Command::KT1, &Availability::wireItems},
    {Command::K46, &Availability::idle},
    {Command::K47, &Availability::combinedSize},
    {Command::O1, &Availability::idle},
    {Command::KS1, &Availability::idle},
    {Command::KS2, &Availability::idle},
    {Command::KS3, &Availability::idle},
    {Command::K29, &Availability::idle},
    {Command::K41, &Availability::removeSource},
    {Command::K40, &Availability::placeSource},
    {Command::K42, &Availability::placeSource},
    {Command::K43, &Availability::placeSource},
    {Command::K44, &Availability::placeSource},
    {Command::KS5, &Availability::wireItems},
    {Command::KM2, &Availability::wireItems},
    {Command::KT3, &Availability::wireItems},
    {Command::KC3, &Availability::idle},
    {Command::K48, &Availability::combinedSize},
    {Command::DocBtn, &Availability::idle},
    {Command::StackBtn, &Availability::stack},
    {Command::OrgBtn, nullptr},  // only moves the picture
    {Command::AllViewBtn, &Availability::fitView},
    {Command::GndSetBtn, &Availability::idle},
    {Command::CalTrgBtn, &Availability::calculate},
    {Command::ACalBtn, &Availability::optimise},
    {Command::ACalResBtn, &Availability::optimisationSteps},
    {Command::BwBtn, &Availability::graphs},
    {Command::WireCadBtn, &Availability::idle},
    {Command::EleEditBtn, &Availability::idle},
    {Command::EleBtn, &Availability::elevationCut},
    {Command::PrintBtn, &Availability::printPatterns},
});
static_assert(CoversEveryCommand(kRules), "every command needs its rule, in the order of the enum");

// A command is on when nothing runs, its rule holds and the window can carry it
// out; the stop button is on for as long as a run is active.
void DecideCommands(Availability& a, const WindowSituation& w) {
    for (const auto& [command, field] : kRules) {
        // idle is required by every rule except a null one. So a command ruled by save stays off
        // during a run even when save is true.
        const bool rule = field == nullptr || (a.idle && a.*field);
        // A rule that holds still leaves the command off if the window does not handle it.
        a.commands[IndexOf(command)] = rule && w.handled.test(IndexOf(command));
    }
    // Forces ACalBtn on after the loop, whatever the rule and the handled bit gave.
    if (a.stop) a.commands.set(IndexOf(Command::ACalBtn));
}

}  // namespace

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
    // wireRow counts from 1. This check guards the wires[wireRow - 1] reads below.
    const bool wireRowIsWire = w.wireRow >= 1 && w.wireRow <= d.wireCount;
    a.findReplace = a.deleteAdd && w.focus == FocusTable::Wires && wireRowIsWire;
    a.swapEnds = a.findReplace;
    a.wireItems = (geometry || w.page == Page::View) && wireRowIsWire;
    // Requires a negative R that names an existing combined-wire entry; a negative R with no entry
    // leaves the command off.
    a.combinedSize =
        a.wireItems && d.wires[w.wireRow - 1].R < 0 && FindCombined(d, d.wires[w.wireRow - 1].R) != nullptr;

    const bool wires = d.wireCount >= 1;
    a.save = wires;
    a.fitView = wires;
    a.transforms = wires;
    a.stack = wires;
    a.openTemp = wires;
    // Calculation needs at least one wire and one source, and optimisation follows the same
    // condition.
    a.calculate = wires && d.sourceCount >= 1;
    a.optimise = a.calculate;
    a.optimisationSteps = wires && w.optimiserExists && w.optimiserHasSteps;
    a.saveOptTable = wires && w.optimiserExists && w.optimiserHasTable;

    a.returnPreOpt = !doc.preOptSnapshot.empty();
    a.returnTemp = !doc.tempSnapshot.empty();
    a.graphs = w.sweepMainPoints >= 1;
    a.printPatterns = doc.result().angleStep != 0;
    // elevationCut builds on printPatterns, so it also needs a nonzero angleStep.
    a.elevationCut = a.printPatterns && doc.resultValid();
    a.commentButton = !doc.comment.empty();
    a.webPage = w.browserKnown;
    a.calculator = !w.calculatorFailed;
    a.currentScale = doc.resultValid();

    if (wireRowIsWire) {
        const WireSource source = SourceOnWire(d, w.wireRow);
        a.removeSource = source.index >= 0;
        // placeSource requires room for one more source in the table and a wire whose R is not 0.
        a.placeSource = d.sourceCount <= kMaxSources - 1 && d.wires[w.wireRow - 1].R != 0;
        if (source.index >= 0) a.wireSourcePlace = source.letter;
    }

    if (running) {
        // Only the stop button (the optimisation button) stays; nothing may
        // change the antenna, the result or the settings meanwhile.
        Availability r;
        // Every field not copied keeps its default. With idle false, DecideCommands turns on only
        // OrgBtn (its rule is null), if the window handles it, plus ACalBtn, which stop forces on.
        r.idle = false;
        r.stop = true;
        r.heightEnabled = a.heightEnabled;
        r.groundParamsVisible = a.groundParamsVisible;
        r.commentButton = a.commentButton;
        r.optimise = a.optimise;
        r.currentScale = a.currentScale;
        DecideCommands(r, w);
        return r;
    }
    DecideCommands(a, w);
    return a;
}

}  // namespace kavro
