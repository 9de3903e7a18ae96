#pragma once
// Which commands of the main window are available: decided after every event
// from the document and the state of the window (page shown, focused table,
// current rows). The window applies the result; it decides nothing itself.

#include "app/commands.h"

#include <bitset>

namespace kavro {

class MainDocument;

enum class Page { Geometry = 0, View = 1, Calc = 2, Patterns = 3 };
enum class FocusTable { None, Wires, Sources, Loads };

// What the window tells about itself.
struct WindowSituation {
    Page page = Page::Geometry;
    FocusTable focus = FocusTable::None;
    int wireRow = 0;             // current row of the wire table (0 = header)
    bool browserKnown = false;   // a web page can be opened
    bool calculatorFailed = false;
    bool optimiserExists = false;
    bool optimiserHasSteps = false;
    bool optimiserHasTable = false;
    int sweepMainPoints = 0;     // computed main points of the result's sweep table
    // The commands the window can carry out; a command whose dialog has not
    // arrived yet is shown but stays off.
    std::bitset<kCommandCount> handled = std::bitset<kCommandCount>().set();
};

struct Availability {
    // Ground controls of the calculation page.
    bool heightEnabled = false;     // AntHeight and its label
    bool groundParamsVisible = false;  // GndSetBtn
    // Result commands.
    bool savePattern = false;       // K11
    bool exports = false;           // KC2, K31, K32, K49
    // Table commands.
    bool deleteAdd = false;         // K7, K9, K13, K14
    bool findReplace = false;       // K27, KR1
    bool swapEnds = false;          // K35
    bool wireItems = false;         // KT1, KT2, KT3, K28, KM1, KM2, KS5
    bool combinedSize = false;      // K47, K48
    // Whole-antenna commands.
    bool save = false;              // K4, K5, NecExport
    bool fitView = false;           // "Центр на антенну "
    bool transforms = false;        // KXY, KS4, K22, K33
    bool stack = false;             // K37, StackBtn
    bool openTemp = false;          // K38
    bool calculate = false;         // CalTrgBtn
    bool optimise = false;          // ACalBtn, K8 (the stop button while running)
    bool optimisationSteps = false; // ACalResBtn, K15
    bool saveOptTable = false;      // K20
    bool returnPreOpt = false;      // K36
    bool returnTemp = false;        // K39
    bool graphs = false;            // BwBtn
    bool printPatterns = false;     // PrintBtn
    // EleBtn: recomputing the horizontal cut solves the current geometry, so it
    // needs a result that still belongs to that geometry.
    bool elevationCut = false;
    bool commentButton = false;     // DocBtn visible
    bool webPage = false;           // KKAVROWebW1
    bool calculator = false;        // K17
    bool currentScale = false;      // the view's current-scale track bar (with "Токи" checked)
    // The view menu on the wire of the wire table's current row.
    bool removeSource = false;      // K41: a source sits on the wire
    bool placeSource = false;       // K40 and its items: room for a source and a conducting wire
    char wireSourcePlace = 0;       // 'B', 'C' or 'E' of the wire's source (K43, K42, K44 checked), 0: none
    // While a run is active: the run controls and everything that changes the
    // antenna, the result or the settings.
    bool idle = true;               // menus Файл, Правка, Сервис, Помощь; geometry page; calc fields
    bool stop = false;              // ACalBtn is the stop button of the active run

    // Each command of the window, decided from the fields above.
    std::bitset<kCommandCount> commands;
    bool enabled(Command c) const { return commands.test(IndexOf(c)); }
};

Availability DecideAvailability(const MainDocument& doc, const WindowSituation& w);

}  // namespace kavro
