/*
 * Opens the graphical wire editor and the element editor from the main window. Each editor reports
 * whether it changed the antenna, and only then is AntennaChanged called. IdleUpdate runs in every
 * case, changed or not.
 */
#include "editing/editor_commands.h"

#include "app/document.h"
#include "editing/grp_wire_dlg.h"
#include "editing/wire_cad_dlg.h"
#include "main/command_map.h"
#include "main/geometry_page.h"
#include "main/main_wnd.h"
#include "widgets/grid.h"

#include <QAction>

#include <algorithm>

namespace kavro::gui {

void KCADClick(TMainWnd& w) {
    MainDocument& d = w.doc();
    Grid& wires = w.geometryPage()->wireTable();
    // The index is 0-based, so a table with no current row (0) passes -1.
    int wire = wires.currentRow() - 1;
    if (TWireCadDlg::EditGraphically(&w, d, wire)) d.AntennaChanged();
    // Only an index in 0..wireCount-1 moves the table: its current row becomes wire+1, and the
    // column is kept but raised to at least 1.
    if (wire >= 0 && wire < d.description().wireCount) wires.setCurrent(wire + 1, std::max(1, wires.currentCol()));
    w.IdleUpdate();
}

void K18Click(TMainWnd& w) {
    MainDocument& d = w.doc();
    TGrpWireDlg::Services services;
    // The services give the dialog these main-window actions without it depending on TMainWnd.
    services.chooseSaveFile = [&w](const FileRequest& r) { return w.ChooseSaveFile(r); };
    // Runs K17, then reports whether K17 is still enabled. When the answer is false, the dialog
    // disables its own calculator item.
    services.startCalculator = [&w] {
        w.K17Click();
        return w.action("K17")->isEnabled();
    };
    services.waitCursor = [&w](bool on) { w.WaitCursor(on); };
    if (TGrpWireDlg::Edit(&w, d, services)) d.AntennaChanged();
    w.IdleUpdate();
}

void HandleEditorCommands(TMainWnd& w, CommandMap& c) {
    // Each editor is reached from two commands, the menu item and the button, which share one
    // handler.
    c.Handle(Command::KCAD, [&w] { KCADClick(w); });
    c.Handle(Command::WireCadBtn, [&w] { KCADClick(w); });
    c.Handle(Command::K18, [&w] { K18Click(w); });
    c.Handle(Command::EleEditBtn, [&w] { K18Click(w); });
}

}  // namespace kavro::gui
