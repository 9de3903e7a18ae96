#pragma once
// The main window's geometry commands around the editing operations: the
// questions some of them ask first, and the antenna-changed step that follows
// every one that changed the description (the dialogs only collect the
// values). No snapshot is taken here: the temporary conditions are the user's
// own undo.

#include "editing/wire_commands.h"

namespace kavro {

class MainDocument;

// "Установить параллельно" (KXYClick, KXZ1Click, KYZ1Click): asks, then swaps.
bool SwapAxesCommand(MainDocument& doc, Axis a, Axis b);
// "Округлить цифры до" N decimals (K23Click .. K26Click): asks, then rounds.
bool RoundCommand(MainDocument& doc, int decimals);
// "Поменять местами начало и конец" of wire table row `row` (K35Click, KS5).
bool SwapEndsCommand(MainDocument& doc, int row);
// After a dialog that reports whether it changed the description: the
// antenna-changed step when it did. Returns `changed`.
bool GeometryChanged(MainDocument& doc, bool changed);
// After the combined-wire editor: the table is normalised as after reading a
// file, then the antenna-changed step.
bool CombinedChanged(MainDocument& doc, bool changed);

// What the stack dialog returned.
enum StackResult { kStackCancelled = 0, kStackForCalculation = 1, kStackExpand = 1024 };
// The follow-up of the stack dialog: for kStackExpand the stack becomes real
// wires of the description (when it cannot, the error box says why and the
// stack stays for the calculation); for any non-zero result the antenna
// changed. The caller fits the view afterwards.
bool StackAccepted(MainDocument& doc, int result);

}  // namespace kavro
