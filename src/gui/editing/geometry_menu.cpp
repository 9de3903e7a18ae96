/*
 * Binds the geometry commands to handlers that run a core step or a dialog on the document's
 * description. Each dialog's result is then passed to GeometryChanged, CombinedChanged or
 * StackAccepted. Commands that act on a cell read the wire table's current row through the `row`
 * lambda, which first closes any open cell editor. The loops give several commands (menu items,
 * table menu, buttons) one shared handler. The handlers capture `w`, `doc` and `wires` by
 * reference, so they rely on those objects outliving `c`.
 */
#include "editing/geometry_menu.h"

#include "app/geometry_commands.h"
#include "editing/move_dlg.h"
#include "editing/rot_wire_dlg.h"
#include "editing/stack_dlg.h"
#include "editing/val_rep_dlg.h"
#include "editing/wcomb_dlg.h"
#include "editing/wcomb_dsp_dlg.h"
#include "editing/wire_edit_dlg.h"
#include "editing/wire_scale_dlg.h"
#include "main/geometry_page.h"
#include "main/main_wnd.h"
#include "main/view_page.h"
#include "widgets/grid.h"

namespace kavro::gui {

void HandleGeometryCommands(TMainWnd& w, CommandMap& c) {
    MainDocument& doc = w.doc();
    Grid& wires = w.geometryPage()->wireTable();
    // The commands act on the wire table's current cell as it stands, a cell
    // being typed into left as it was.
    auto row = [&wires] {
        wires.CloseEditor();
        return wires.currentRow();
    };

    c.HandleSubmenu(Command::KXY);
    c.Handle(Command::KXY1, [&doc] { SwapAxesCommand(doc, Axis::X, Axis::Y); });
    c.Handle(Command::KXZ1, [&doc] { SwapAxesCommand(doc, Axis::X, Axis::Z); });
    c.Handle(Command::KYZ1, [&doc] { SwapAxesCommand(doc, Axis::Y, Axis::Z); });
    c.HandleSubmenu(Command::K22);
    const Command round[4] = {Command::K23, Command::K24, Command::K25, Command::K26};
    // Each command gets i + 2: K23 passes 2 and K26 passes 5.
    for (int i = 0; i < 4; ++i) c.Handle(round[i], [&doc, i] { RoundCommand(doc, i + 2); });
    for (Command swap : {Command::K35, Command::KS5}) c.Handle(swap, [&doc, row] { SwapEndsCommand(doc, row()); });

    c.Handle(Command::KS4, [&w, &doc] {
        GeometryChanged(doc, ScaleAntenna(&w, doc.description(), doc.wavelength()));
    });
    c.Handle(Command::K33, [&w, &doc] {
        GeometryChanged(doc, RotateAntenna(&w, doc.description(), doc.wavelength()));
    });
    for (Command move : {Command::K28, Command::KM1, Command::KM2})
        c.Handle(move, [&w, &doc, &wires, row] {
            // The row is read into `r` first. Because argument order is unspecified, this
            // guarantees the editor is closed before currentCol() is read.
            const int r = row();
            GeometryChanged(doc, MoveAntenna(&w, doc.description(), r, wires.currentCol(), doc.units()));
        });
    for (Command replace : {Command::K27, Command::KR1})
        c.Handle(replace, [&w, &doc, &wires, row] {
            const int r = row();
            GeometryChanged(doc, ReplaceValues(&w, doc.description(), r, wires.currentCol(), doc.units()));
        });
    for (Command wire : {Command::KT1, Command::KT2, Command::KT3})
        c.Handle(wire, [&w, &doc, row] {
            // EditWire takes a 0-based index: row 1 becomes 0, and no current row becomes -1.
            GeometryChanged(doc, EditWire(&w, doc.description(), row() - 1, doc.units()));
        });
    for (Command combined : {Command::K45, Command::K46, Command::KC3})
        c.Handle(combined, [&w, &doc, &wires] {
            // The combined-wire table does not use the row, but an open cell editor is still
            // closed first.
            wires.CloseEditor();
            CombinedChanged(doc, EditCombined(&w, doc.description(), doc.wavelength()));
        });
    for (Command pieces : {Command::K47, Command::K48})
        c.Handle(pieces, [&w, &doc, row] { ShowPieces(&w, doc.description(), row()); });
    for (Command stack : {Command::K37, Command::StackBtn})
        c.Handle(stack, [&w, &doc, &wires] {
            wires.CloseEditor();
            // The view is refitted only when the stack step reports the dialog accepted.
            if (StackAccepted(doc, EditStack(&w, doc.description(), doc.platform()))) w.viewPage()->FitAntennaView();
        });
}

}  // namespace kavro::gui
