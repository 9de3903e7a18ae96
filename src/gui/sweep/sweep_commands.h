#pragma once
// The main window's sweep commands: "Графики" (BwBtn) opens the graphs dialog
// on the current result's sweep; "Таблица F/КСВ/Gain/Z  (*.csv)" (K49) asks
// for the range and the file and calculates the table on the worker thread.

namespace kavro::gui {

class TMainWnd;

void BwBtnClick(TMainWnd& w);
void K49Click(TMainWnd& w);

}  // namespace kavro::gui
