#pragma once
// The graphical wire editor without its window: a private copy of the wire
// table in 512 slots, four views of it (3D, X-Y, X-Z, Y-Z) with scale, offsets,
// scrolling, a grid to snap to and a display filter, and every mouse and menu
// action as a function of the editor's state and a pixel. The dialog only
// forwards its events here and draws what `Picture` and `PendingLines` give.
//
// Nothing here shows a message: an action whose condition fails is skipped.

#include "editing/projection.h"
#include "model/antenna.h"
#include "model/vec3.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kavro {

// ------------------------------------------------------------------ the working copy

// The wire table as the editor works on it. A deleted wire keeps its slot with
// `inUse` cleared; the slots are compacted only when the copy is written back.
struct CadCopy {
    std::array<Wire, kMaxWires> wires{};
    std::array<bool, kMaxWires> inUse{};
    int slotCount = 0;  // slots used so far; from here on the slots hold no wire
    int selected = -1;  // selected slot, -1 none

    // Slots 0 .. wireCount-1 from the description, all in use.
    void Load(const AntennaDescription& d);
    // The description's wire table rebuilt from the in-use slots in slot order
    // (nothing else of it changes); returns the new index of the selected wire, -1 none.
    int WriteBack(AntennaDescription& d) const;

    // Claims the slot a new wire goes to: the first unused one below slotCount,
    // else the next one appended. -1 when all 512 are taken.
    int NewSlot();
    // 512 - slotCount plus the unused slots below slotCount.
    int FreeSlots() const;
    // An in-use slot with the same two end points, in either order (exactly).
    bool IdenticalExists(const Wire& w) const;
    // An in-use slot other than i with an end exactly at `p`.
    bool EndJoined(int i, const Vec3& p) const;
    // Every in-use slot other than i with an end on an end of slot i gets Seg -1;
    // slot i gets -1 when there was one, else 0.
    void MarkJoined(int i);
    // Moves the slot ends that lie exactly on `from` (one end per wire).
    void MoveEnds(const Vec3& from, const Vec3& to);
    bool valid(int i) const { return i >= 0 && i < slotCount && inUse[i]; }

    bool operator==(const CadCopy& o) const;
};

// ------------------------------------------------------------------ views and screens

enum CadPage : int { kPage3D = 0, kPageXY = 1, kPageXZ = 2, kPageYZ = 3 };
enum CadMode : int { kModeEdit = 0, kModeLine = 1, kModeLoop = 2 };
enum CadModifier : int { kModNone = 0, kModShift = 1, kModCtrl = 2 };
enum class CadButton { Left, Right, Other };
enum class CadCursor { Arrow, Cross, Drag };
enum CadFilter : int { kFilterAll = 0, kFilterPlane = 1, kFilterElement = 2 };

// The texts of the display filter's items.
inline constexpr const char* kCadFilterItems[3] = {"Всё ", "Плоск.", "Элемент "};
// The grid steps (x 0.01 m) and scale ruler lengths (x 0.001 m).
inline constexpr std::array<double, 22> kCadStepTable = {1,    2,    5,     10,    20,    25,     50,     100,
                                                         200,  250,  500,   1000,  2000,  2500,   5000,   10000,
                                                         20000, 50000, 100000, 200000, 500000, 1000000};
inline constexpr int kCadScaleMin = 10;
inline constexpr int kCadScaleMax = 150;

// A remembered view: A, B, C and the one written when the editor closes.
struct ScreenRecord {
    bool stored = false;
    int page = kPage3D;
    int P = 50;
    int selected = -1;
    int mode = kModeEdit;
    int filter = kFilterAll;
    bool gridOn = true;
    int turnDeg = 225, tiltDeg = -30;
    double oh = 0, ov = 0;
    double step = 0.5, gh = 0, gv = 0;
};
// The four records live as long as the program runs.
struct WireCadScreens {
    static constexpr int kClosing = 3;
    std::array<ScreenRecord, 4> records;
};

// What the window must redo after an event (bits).
enum CadUpdate : int {
    kCadNone = 0,
    kCadOverlay = 1,   // the pending line moved: redraw it over the kept picture
    kCadPicture = 2,   // the picture changed: draw it again
    kCadLabels = 4,    // LWire and LCursor
    kCadControls = 8,  // track bars, grid step text, page, mode, filter, scroll bars
    kCadAll = 15,
};

// The enabling of the context menu's items after PreparePopup.
struct CadMenuState {
    bool wireItem = false;  // K11, K3, KS1, K10, K2 and KX11
    bool connect = false;   // K1: a free end was hit
    bool disconnect = false;  // K5: a joined end was hit
    bool undo = false;      // KU1
    bool page3D = false;    // K9
    bool flag3D = false;    // K9 checked
    std::array<bool, 3> recall{};  // K13 .. K15
};

// Font metrics the picture needs.
struct CadTextMetrics {
    int height = 13;
    std::function<int(const std::string&)> width;  // empty: 7 pixels a character
};

// ------------------------------------------------------------------ the editor

class WireCad {
public:
    CadCopy copy;
    bool undoValid = false;
    CadCopy undo;
    std::array<bool, kMaxWires> visible{};

    // View state.
    int mode = kModeEdit;
    int page = kPage3D;
    int P = 50;                      // scale track bar; s = (0.05 P)^4 pixels per metre
    double oh = 0, ov = 0;           // offsets in metres, shared by the four views
    int width = 0, height = 0;       // the paint box
    double bh = 0, bv = 0, u = 1;    // scroll bases and unit
    int scrollGeneration = 0;        // grows whenever the scroll bars go back to the middle
    int turnDeg = 225, tiltDeg = -30;
    bool ant3D = true;               // the program-wide 3D flag
    double step = 0.5, gh = 0, gv = 0;
    bool gridOn = true, autoGrid = true;
    std::string gridText = "0.5";    // what GridWidth shows
    int filter = kFilterAll;
    std::string filterText = kCadFilterItems[0];
    double wavelength = 1;           // "R" in a typed grid step

    // Pointer state.
    Wire pending{};
    Wire dragStart{};
    ViewPixel press{}, pointer{};
    int dragCode = 0;     // 1, 2, 3 pressed on end 1, end 2, middle; 11, 12, 13 dragging them
    int modifier = kModNone;
    bool buttonHeld = false;
    bool drawing = false;  // a wire or rectangle is being drawn
    int end3D = 0;         // the end taken in the 3D view (1 or 2), 0 none
    int rightHit = 0;      // HitCode of the pointer on the selected wire when the menu opened

    // Timer: task 0 grid-step check, 1 auto-scroll, 2 quick-draw countdown,
    // 3..6 continuous scrolling; the window runs a 500 ms timer while `timerOn`.
    bool timerOn = false;
    int timerTask = 0;
    int countdown = 0;
    bool quick = false;  // a quick repaint (no grid, ruler or end markers)

    // ---------------------------------------------------------------- opening and closing
    // Copies the wire table, fits the view, checks the grid step, recalls the
    // closing screen when stored and selects `wire` when it is a slot.
    void Open(const AntennaDescription& d, int wire, const WireCadScreens& screens, double lambda, bool flag3D,
              int w, int h);
    // Whichever button closed the editor: `wire` follows the selection and the
    // closing screen is stored; after "Да" the description takes the copy and
    // `wire` its new index. Returns `accepted`.
    bool Close(bool accepted, AntennaDescription& d, int& wire, WireCadScreens& screens) const;

    // ---------------------------------------------------------------- geometry of the views
    double scale() const;
    ViewProjection projection() const;
    // View coordinates (h, v) of a model point on the active page.
    ViewUV ViewOf(const Vec3& p) const;
    ViewPixel PixelOf(const Vec3& p) const;
    // The model (h, v) under a pixel.
    ViewUV FromPixel(int x, int y) const;
    // Axis of the view's horizontal, vertical and depth coordinate on a plane page.
    int HAxis() const;
    int VAxis() const;
    int DepthAxis() const;
    bool planePage() const { return page != kPage3D; }

    // ---------------------------------------------------------------- working-copy helpers
    // Every change calls this first.
    void SaveUndo();
    // The depth at which a wire is drawn in a plane view.
    double CommonDepth(int axis) const;
    bool Visible(int i) const { return copy.valid(i) && (filter == kFilterAll || visible[i]); }
    // 0 none, 1 or 2 an end (4 pixels), 3 the wire (10 pixels).
    int HitCode(ViewPixel p, const Wire& w) const;
    // The visible wire under the pixel by the click rule (tolerance up to 8), -1 none.
    int WireUnder(ViewPixel p) const;
    // A click in edit mode: selects the wire under the pixel, or none.
    int SelectAt(ViewPixel p);

    // ---------------------------------------------------------------- mouse
    int Press(CadButton b, int x, int y, int modifiers);
    int Move(int x, int y, int modifiers);
    int Release(CadButton b, int x, int y);
    CadCursor CursorAt(int x, int y) const;

    // ---------------------------------------------------------------- controls
    int SetPage(int p);
    int SetMode(int m);
    int SetScale(int pos);
    int SetTurn(int deg);
    int SetTilt(int deg);
    int SetGridOn(bool on);
    int SetAutoGrid(bool on) { autoGrid = on; return kCadNone; }
    int GridTextChanged(const std::string& text);
    int SetFilterText(const std::string& text);
    int FitView();       // SBView "Центр на антенну"
    int CentreOrigin();  // SBOrg, K8
    int CentreHere();    // K4
    int ScrollBar(bool horizontal, int pos);
    int ScrollEnded();
    int Tick();
    int Resize(int w, int h);
    // Grid step check; `automatic` for opening, fitting, scale and ChkGrid.
    int AutoStep(bool automatic);
    double Snap(double c, bool horizontal) const;

    // ---------------------------------------------------------------- the context menu
    CadMenuState PreparePopup(const WireCadScreens& screens);
    int Toggle3D();      // K9
    int StoreScreen(int k, WireCadScreens& screens) const;  // K17..K19 (k = 0..2)
    int RecallScreen(const ScreenRecord& r);                 // K13..K15, and at opening
    ScreenRecord Screen() const;
    int Delete();        // K3
    int Reverse();       // KS1
    int CentreWire();    // K10
    int Connect();       // K1
    int Disconnect();    // K5
    int Split(int n);    // KP2..KP10
    int Undo();          // KU1
    int GridOriginZero();   // K7
    int GridOriginAtEnd();  // KX11
    // K11 and a click on LWire: the single-wire editor `edit` on the selected
    // slot, given the working slots as the wire table of a copy of `base`
    // (deleted slots included, so the numbers stay). When it reports a change
    // the slots take its wires and the copy before it becomes the undo state.
    int EditSelected(const AntennaDescription& base, const std::function<bool(AntennaDescription&, int)>& edit);

    // ---------------------------------------------------------------- texts and picture
    std::string CursorText() const;  // LCursor
    std::string WireText() const;    // LWire
    AntennaPicture Picture(const CadTextMetrics& metrics) const;
    // The dotted line(s) of the wire being drawn or dragged, in pixels.
    std::vector<std::pair<ViewPixel, ViewPixel>> PendingLines() const;

private:
    void ResetScroll();
    void RecomputeVisible();
    int PlaneDrag(int x, int y);
    int PlaneRelease();
    int DrawRelease();
    int Release3D();
    // The projected end of a visible wire nearest to the pixel.
    bool NearestEnd(ViewPixel p, Vec3& end) const;
    void SetView(Vec3& p, double h, double v) const;
    void SnapPartial(Vec3& moved, const Vec3& fixed) const;
    void SnapFull(Vec3& p) const;
    bool SelectedValid() const { return copy.valid(copy.selected); }
    void StopTimer() { timerOn = false; }
    void StartTimer(int task) { timerOn = true; timerTask = task; }
};

// Case-blind lookup of a display filter text; -1 when it names none.
int CadFilterIndex(const std::string& text);

}  // namespace kavro
