#pragma once
// `kavro --screenshot edit:DIALOG`: the geometry dialogs drawn without a display.

#include <QImage>

#include <string>

namespace kavro::gui {

class TMainWnd;

// DIALOG: scale, rotate, move, replace, wire, combined, pieces, stack. The
// wire dialogs show the wire table's current wire (the first one when no row
// is current); "pieces" the first combined wire.
QImage EditDialogScreenshot(TMainWnd& w, const std::string& dialog, std::string& error);

}  // namespace kavro::gui
