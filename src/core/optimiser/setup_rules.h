#pragma once
// The optimisation setup dialog without its widgets: the switches it loads
// from and stores into the optimiser, what it enables after every change, and
// how a typed cell of its variable grid reaches the table.

#include <array>
#include <string>

namespace kavro {

class CACal;
class Platform;

// The dialog's track bars and check boxes.
struct SetupSwitches {
    // Track-bar positions 0..100 in the order of the weights: Gain, F/B, jX,
    // SWR, Elevation, Matching, Current.
    std::array<int, 7> weights{};
    bool terDis = false;   // "Не цель (просто сканирование)"
    bool pitchAbs = true;  // "Шаг вариации в абсолютных числах"
    bool degUnit = true;   // "разрешение 2 градуса"
    bool dispRes = true;   // "Показывать журнал"
};

// Opening the dialog: the weights rounded to whole positions, the switches from
// the optimiser and the log setting. An antenna with more than 4 sources
// cannot take band sources: the band count goes back to 1.
SetupSwitches OpenSetup(CACal& cal, bool logOn);
// The switches into the optimiser (the log setting is the caller's). Stored
// before the start checks too, which read the goal mode and the step mode.
void StoreSetup(CACal& cal, const SetupSwitches& s);

// What the dialog enables, decided again after every change.
struct SetupAvailability {
    bool start = false;          // OKBtn "Старт"
    bool commonStep = false;     // "Установка  общего шага"
    bool deleteAll = false;      // "Удалить всё"
    bool jointElements = false;  // "Совместные установки на элемент"
    bool deleteRow = false;      // DelBtn, "Удалить эту строку"
    bool addRow = false;         // "Добавить строку"
    bool autoJoint = false;      // "Авто совместное изменение параметров"
    bool bands = false;          // BandBtn "Источники по диапазонам"
    bool stackKind = false;      // kind menu item "Интервал в стеке"
};
// `selectedRow` is the 0-based table row of the grid's current row (-1 for none).
SetupAvailability DecideSetup(const CACal& cal, bool terDis, int selectedRow);

// Grid rows including the header: the table rows and the "След" row for
// adding, which a full table does not offer.
int SetupGridRows(const CACal& cal);
// The table row a cell edit of grid row `row` (0-based table row) acts on: the
// "След" row first becomes a new row. -1 when there is none.
int RowForEdit(CACal& cal, int row);
// Text typed into column 2 (object), 4 (link), 5 (step), 6, 7 (limits) or 8
// (current value, after its question); the "След" row first appends a row.
// True when the table or the antenna changed.
bool EnterSetupCell(CACal& cal, int row, int col, const std::string& text, Platform& platform);

}  // namespace kavro
