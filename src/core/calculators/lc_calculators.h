#pragma once
// The component calculators: the LC tank ("Контур"), the single-layer coil
// ("    L") and the reactance of a line stub ("L, C из линии").
//
// Each page is a record of the values its fields show, in the units the user
// types them in; the empty value kEmpty (1e-99) marks a value that could not be
// computed and is shown as an empty field. An entry goes through Enter...: it
// returns false and changes nothing when the page refuses the value (not a
// number, the current value again, or outside the field's range); otherwise it
// stores the value and recomputes the page by the page's rules.

#include <string>
#include <string_view>

#include "calculators/line_types.h"
#include "model/antenna.h"

namespace kavro {

// ---------------------------------------------------------------- LC tank

struct TankPage {
    double frequency = kEmpty;  // MHz
    double x = kEmpty;          // reactance of the coil (and of the capacitor), ohm, never negative
    double l = kEmpty;          // uH
    double c = kEmpty;          // pF
    bool fixFrequency = true;   // "Фиксировать частоту"
};

enum class TankField { Frequency, X, L, C };

// The tank as the dialog opens it: with both L and C the frequency is not fixed
// and F and X follow from their resonance; otherwise the frequency is fixed and
// the tank is completed from X, else from L, else from C. Zero and empty mean
// "not given"; X is taken by its magnitude.
TankPage OpenTank(double mhz, double x, double uh, double pf);

// Ranges: F, L and C above 0 and below 100000; X any number (its magnitude is used).
bool TankAccepts(TankField field, double value);
// F or X entered: L and C for the reactance X at F. L entered: with the frequency
// fixed X and C at F, else F moves to the resonance of L and C; C likewise.
bool EnterTank(TankPage& page, TankField field, double value);

// Free-space wavelength in metres at the tank's frequency; empty unless F > 0.
double TankWavelength(const TankPage& page);
// The label below the tank: "wl  = ...m", "1/2 = ...m", "1/4 = ...m", "5/8 = ...m"
// (CR LF between the lines); empty unless F > 0.
std::string TankWavelengthText(const TankPage& page);

// ---------------------------------------------------------------- coil

enum class CoilUnknown { Inductance = 0, Turns = 1, Diameter = 2 };  // "Вычислить"

struct CoilPage {
    double l = kEmpty;      // uH
    double wire = 1.0;      // wire diameter, mm
    double gap = 1.0;       // gap between turns, mm
    double turns = 10;      // N
    double diameter = 10;   // coil diameter D, cm
    CoilUnknown unknown = CoilUnknown::Diameter;
};

enum class CoilField { L, Wire, Gap, Turns, Diameter };

// The single-layer coil formulas (L in uH, lengths in cm, pitch = wire diameter + gap):
double CoilInductance(double turns, double diameterCm, double pitchCm);  // L = N²D² / (102·N·p + 45·D)
double CoilTurns(double uh, double diameterCm, double pitchCm);          // N for L and D
double CoilDiameter(double uh, double turns, double pitchCm);            // D for L and N

// Pitch of the winding in cm (the millimetre fields converted).
double CoilPitch(const CoilPage& page);
// Length of the coil, N·pitch, in cm ("Длина катушки").
double CoilLength(const CoilPage& page);

// The coil as the dialog opens it: when an inductance is given, the default
// coil's own inductance is computed from its geometry (the given value is taken
// over when the page is shown, see ShowCalculatorPage).
CoilPage OpenCoil(double uh);

// Computes `what` from the other two of L, N and D. Nothing changes when the
// inductance is needed and missing.
void ComputeCoil(CoilPage& page, CoilUnknown what);

// Ranges: L above 0 and below 100000; N, D and the wire above 0; the gap 0 or more.
bool CoilAccepts(CoilField field, double value);
// L entered computes N when "Индуктивность" is selected, else the selected
// unknown; N entered computes L when it is selected, else D (and N again from L);
// D entered computes L when selected, else N; the wire or the gap the selected unknown.
bool EnterCoil(CoilPage& page, CoilField field, double value);

// ---------------------------------------------------------------- line stub

enum class StubEnd { Open = 0, Short = 1 };  // "разомкнута", "закорочена"

// The reactance of an open stub of length 0, and what a value of 0 pF means.
inline constexpr double kOpenStubReactance = -9.999999e37;

struct StubPage {
    double frequency = kEmpty;      // MHz
    int lineType = kDefaultLineType;
    double K = kLineTypes[kDefaultLineType].K;
    double Zo = kLineTypes[kDefaultLineType].Zo;  // ohm
    StubEnd end = StubEnd::Open;
    double x = 0;                   // reactance at the stub's input, ohm
    double length = 100;            // cm
    double value = 0;               // uH while x >= 0, pF while x < 0
    double fo = kEmpty;             // frequency at which the stub is a quarter wave, MHz
};

enum class StubField { Frequency, K, Zo, X, Length, Value };

// The stub as the dialog opens it at the tank's frequency: open holding the
// tank's C when it has one, else short-circuited holding the tank's L when it
// has one, else open with the value 0.
StubPage OpenStub(const TankPage& tank);

// Ranges: F, K and Zo above 0; the length 0 or more; X and the value any number.
// K and Zo are typed only for the "User" line type.
bool StubAccepts(const StubPage& page, StubField field, double value);
// F, K, Zo or the value entered: X from the value, then the length from X.
// X entered: the value and the length from X. The length entered: X and the value.
bool EnterStub(StubPage& page, StubField field, double value);
// A line type from the table: its K and Zo, then as for an F entry.
bool SelectStubLineType(StubPage& page, int index);
// A typed line-type name; a name that is not in the table selects "User".
bool SelectStubLineName(StubPage& page, std::string_view name);
// The end type changed: X and the value from the length.
bool SetStubEnd(StubPage& page, StubEnd end);

// The value field's kind: "C" and "pF" while X < 0, else "L" and "uH".
const char* StubValueType(const StubPage& page);
const char* StubValueUnit(const StubPage& page);
// "Fo=...MHz (1/4wl)"; empty when there is no Fo.
std::string StubFoText(const StubPage& page);

// One stub computed from given values (the command line's way in).
enum class StubGiven { X, Length, Inductance, Capacitance };
struct StubInput {
    double frequency = kEmpty;       // MHz
    int lineType = kDefaultLineType; // K and Zo from this type unless given below
    double K = kEmpty;               // a given K or Zo makes the type "User"
    double Zo = kEmpty;
    StubEnd end = StubEnd::Open;
    StubGiven given = StubGiven::X;  // what `value` is: X (ohm), length (cm), L (uH) or C (pF)
    double value = 0;
};
StubPage SolveStub(const StubInput& input);

}  // namespace kavro
