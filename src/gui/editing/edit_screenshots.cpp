/*
 * Creates one geometry dialog, chosen by name, for the main window's current description and grabs
 * its picture without running it. The wire the dialogs show comes from the wire table: its current
 * row when that lies in 1..wireCount, otherwise 1, and its current column raised to at least 1.
 * When the antenna has nothing to show, the wire dialogs and "pieces" return an empty image with
 * `error` set. An unknown name returns an error that lists the names accepted.
 */
#include "editing/edit_screenshots.h"

#include "editing/combined_pieces.h"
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
#include "main/screenshots.h"
#include "widgets/grid.h"

#include <memory>

namespace kavro::gui {

QImage EditDialogScreenshot(TMainWnd& w, const std::string& dialog, std::string& error) {
    MainDocument& doc = w.doc();
    AntennaDescription& d = doc.description();
    const Grid& wires = w.geometryPage()->wireTable();
    // Both "no current row" (0) and a row past the last wire fall back to wire 1. For example, row
    // 4 with three wires gives 1.
    const int row = wires.currentRow() >= 1 && wires.currentRow() <= d.wireCount ? wires.currentRow() : 1;
    const int col = std::max(1, wires.currentCol());
    // These three dialogs take a wire row, so they need at least one wire.
    const bool needsWire = dialog == "move" || dialog == "replace" || dialog == "wire";
    if (needsWire && d.wireCount < 1) {
        error = "edit:" + dialog + " needs an antenna with wires";
        return {};
    }
    std::unique_ptr<QDialog> dlg;
    if (dialog == "scale") {
        dlg = std::make_unique<TWireScaleDlg>(&w, d.frequency, doc.wavelength());
    } else if (dialog == "rotate") {
        dlg = std::make_unique<TRotWireDlg>(&w);
    } else if (dialog == "move") {
        dlg = std::make_unique<TMoveDlgBox>(&w, d, row, col, doc.units());
    } else if (dialog == "replace") {
        dlg = std::make_unique<TValRepDlg>(&w, d, row, col, doc.units());
    } else if (dialog == "wire") {
        // TWireEditDlg takes a 0-based wire index, so row 1 becomes 0.
        dlg = std::make_unique<TWireEditDlg>(&w, d, row - 1, doc.units());
    } else if (dialog == "combined") {
        dlg = std::make_unique<TWCombDlg>(&w, d, doc.wavelength());
    } else if (dialog == "pieces") {
        // Because the loop counts down, the last assignment is the lowest-numbered wire that has
        // pieces. If wires 2 and 5 have pieces, `combined` ends as 2.
        int combined = 0;
        for (int i = d.wireCount; i >= 1; --i)
            if (!CombinedPieces(d, i).empty()) combined = i;
        if (combined == 0) {
            error = "edit:pieces needs a wire of the combined-wire table";
            return {};
        }
        dlg = std::make_unique<TWCombDspDlg>(&w, d, combined);
    } else if (dialog == "stack") {
        dlg = std::make_unique<TStackDlgBox>(&w, d, doc.platform());
    } else {
        error = "unknown dialog 'edit:" + dialog + "' (scale, rotate, move, replace, wire, combined, pieces, stack)";
        return {};
    }
    // The dialog is never executed, only grabbed and closed; the unique_ptr deletes it on return.
    const QImage image = GrabWindow(*dlg);
    dlg->close();
    return image;
}

}  // namespace kavro::gui
