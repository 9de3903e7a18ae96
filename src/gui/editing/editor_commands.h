#pragma once
// The main window's commands that open the graphical wire editor ("Правка
// п&Ровода", Ctrl+W, and the button "Правка провода") and the element editor
// ("Правка &Элемента", Ctrl+E, and the button "Правка элемента").

namespace kavro::gui {

class CommandMap;
class TMainWnd;

void HandleEditorCommands(TMainWnd& w, CommandMap& commands);
// KCADClick: the wire of the table's current row goes in; after "Да" the
// antenna changed; after either button the table's current row follows the
// wire selected in the editor.
void KCADClick(TMainWnd& w);
// K18Click: after a change the antenna changed.
void K18Click(TMainWnd& w);

}  // namespace kavro::gui
