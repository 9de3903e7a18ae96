#pragma once
// The handlers of the geometry commands of the Правка menu, the table menu and
// the antenna view's menu: the dialogs of src/gui/editing, each followed by the
// antenna-changed step when it changed the description.

namespace kavro::gui {

class CommandMap;
class TMainWnd;

// Gives every geometry command of `w` its handler in `c`; the controls exist already.
void HandleGeometryCommands(TMainWnd& w, CommandMap& c);

}  // namespace kavro::gui
