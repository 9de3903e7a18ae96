#pragma once
// The matching calculators: the L network of one inductor and one capacitor
// ("СУ на LC"), a line section with loss and a pair of series sections
// ("СУ на линиях 1"), and a series section with a parallel stub ("СУ на линиях 2").
//
// Pages are records of the values their fields show; Enter... returns false and
// changes nothing when the page refuses an entry (not a number, the current
// value again, or outside the field's range). SWRs are taken on a purely
// resistive reference. kEmpty (1e-99) marks an impedance that cannot be computed.

#include <optional>
#include <string>

#include "calculators/matching_network.h"
#include "model/antenna.h"
#include "model/numeric.h"

namespace kavro {

// ---------------------------------------------------------------- "СУ на LC"

struct LMatchPage {
    double frequency = kEmpty;  // MHz
    double ra = 50, xa = 0;     // antenna "Rант", "jXант", ohm
    double rf = 50;             // feeder "Rфидера", ohm
    LNetworkKind kind = LNetworkKind::ShuntCapacitor;  // MXSel
    // The latest design; an impossible design leaves the previous one.
    bool designed = false;
    LNetwork network;
};

enum class LMatchField { Frequency, Ra, Xa, Rf };

// Ranges: F, Rант and Rфидера above 0; jXант any number.
bool LMatchAccepts(LMatchField field, double value);
// Takes the entry and designs again.
bool EnterLMatch(LMatchPage& page, LMatchField field, double value);
void SetLMatchKind(LMatchPage& page, LNetworkKind kind);
// Designs the network for the page's values (after every entry, on a kind
// change and when the page is shown). Nothing changes when F or R·Rфидера is 0
// or no design exists.
void DesignLMatch(LMatchPage& page);

// The two elements of the latest design (no design: two "L" of 0, not drawn).
LumpedElement LMatchShuntElement(const LMatchPage& page);
LumpedElement LMatchSeriesElement(const LMatchPage& page);
// Texts beside a drawn element: "%.3lf" of the value with "pF" or "uH", and "%.3lfOm".
std::string ElementValueText(const LumpedElement& element);
std::string ReactanceText(double x);

// ---------------------------------------------------------------- "СУ на линиях 1"

// Impedance seen through a line of impedance zo, length in wavelengths and loss
// in dB (lengths of 1 wavelength or more count modulo 1); empty (both parts
// kEmpty) when an input is empty or the result is not finite.
Impedance LineInputFromLoad(Impedance load, double zo, double lengthWl, double lossDb);
// The load that gives `input` at the line's input.
Impedance LineLoadFromInput(Impedance input, double zo, double lengthWl, double lossDb);

struct LinePage {
    // Upper group: one line with loss.
    double ri = 50, xi = 0;   // input
    double rl = 50, xl = 0;   // load "ZL"
    double zo = 50;           // ohm
    double length = 0.5;      // wavelengths
    double loss = 0;          // dB
    bool fixRi = false;       // "Фиксировать Ri" (QMSel)
    // Lower group: line 1 next to the input, line 2 next to the load.
    double rl2 = 50, xl2 = 0; // load
    double ri2 = 50;          // the resistance to match
    double zo1 = 75, l1 = 0;
    double zo2 = 50, l2 = 0;
};

enum class LineField { Ri, Xi, RL, XL, Zo, Length, Loss, RL2, XL2, Ri2, Zo1, L1, Zo2, L2 };

// Every field takes any number that differs from its current value.
// Upper group: Ri or Xi entered computes the load, RL or XL the input; Zo, the
// length or the loss the load while "Фиксировать Ri" is checked, else the input.
// Lower group: Zo1 entered equal to Zo2 (or Zo2 equal to Zo1) moves the other to
// 50, or to 75 when the entered value is 60 or less; then the upper group mirrors
// line 1 (its load is ZL2 through line 2, its Zo and length those of line 1, its
// input recomputed).
bool EnterLine(LinePage& page, LineField field, double value);
void SetLineFixRi(LinePage& page, bool fix);
// Showing the page: Ri2 becomes the reference resistance and the upper input is
// recomputed from its load.
void ShowLinePage(LinePage& page, double referenceR);
// The input impedance of the lower group: ZL2 through line 2, then line 1.
Impedance LineSectionsInput(const LinePage& page);
// "Настроить": searches the lengths of line 1 and line 2 (0 to 0.5 wavelength)
// for the lowest SWR on Ri2, then the upper group mirrors line 1.
void TuneLineSections(LinePage& page);

// "SWR(%u)=%s": the integer part of the reference and the SWR of r + jx on it.
std::string LineSwrText(double reference, double r, double x);
std::string LineInputSwrText(const LinePage& page);     // Ri + jXi on Zo
std::string LineLoadSwrText(const LinePage& page);      // RL + jXL on Zo
std::string LineSectionsSwrText(const LinePage& page);  // the lower group's input on Ri2

// ---------------------------------------------------------------- "СУ на линиях 2"

// One series length x (wavelengths) of the matching line: Z1 is the load through
// it; a parallel stub of reactance xs cancels Z1's susceptance and leaves zs.
struct StubMatchPoint {
    double x = 0;
    Impedance z1;
    double xs = 0;   // the largest double when Z1 is already real
    double l2s = 0;  // short-circuited stub length, wavelengths
    double l2o = 0;  // open stub length, wavelengths
    Impedance zs;
    double swr = 0;  // of zs on Zi
};
StubMatchPoint StubMatchAt(Impedance load, double zo, double zi, double x);

struct StubMatchSolution {
    StubMatchPoint point;
    double lengthCm = 0;     // physical length of the series section
    double l2sCm = 0, l2oCm = 0;
    double frequency = 0;    // MHz of the scan, for the stub's L or C
};

struct StubMatchPage {
    double r = 25, x = 0;     // load "Нагрузка ZL"
    double zo = 600;          // ohm
    double factor = 0.95;     // velocity factor ("Коэффициент укорочения")
    double frequency = 14.05; // MHz
    double zi = 50;           // the resistance to match
    std::optional<StubMatchSolution> variant1, variant2;  // "Вариант 1", "Вариант 2"
    int solutionCount = 0;
};

enum class StubMatchField { R, X, Zo, Factor, Frequency, Zi };

// Ranges: R, Zo, the factor, F and Zi above 0; X any number. Entries do not scan.
bool StubMatchAccepts(StubMatchField field, double value);
bool EnterStubMatch(StubMatchPage& page, StubMatchField field, double value);
// "Настроить": scans x = 0 to 0.5 wavelength in steps of 0.0001; wherever the
// SWR starts to rise after falling and the point before was below 1.5, that
// point is a solution: the first is "Вариант 1", every later one "Вариант 2".
void ScanStubMatch(StubMatchPage& page);
// Showing the page: Zi becomes the reference resistance, then the scan.
void ShowStubMatchPage(StubMatchPage& page, double referenceR);
// The lumped element the solution's stub stands for at the scan's frequency;
// nullopt when no stub is needed (|XS| of 1e10 or more counts as infinite).
std::optional<LumpedElement> StubMatchStubElement(const StubMatchSolution& solution);
// A solution's label, or "None" when there is no such solution.
std::string StubMatchSolutionText(const std::optional<StubMatchSolution>& solution);

}  // namespace kavro
