#pragma once
// The calculators dialog as a whole ("Сервис и установки"): the values it opens
// with and how its pages share values when one is shown. The windows hold this
// record and only show it; every rule lives in the page functions.

#include "calculators/lc_calculators.h"
#include "calculators/matching_calculators.h"
#include "calculators/settings_page.h"
#include "model/antenna.h"
#include "model/settings_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace kavro {

class CRes;

enum class CalculatorPage { Tank, Coil, Stub, LMatch, Line1, Line2, Settings };

// What the main window hands over: a capacitance and an inductance (an LC load
// in focus), the antenna's reactance and resistance, and the frequency.
struct CalculatorOpening {
    double c = 0;          // pF
    double l = 0;          // uH
    double x = 0;          // ohm
    double r = 50;         // ohm
    double frequency = 0;  // MHz
};

// What the main window's "Сервис и Установки" command hands over. `resultsRow` is
// the current row of the results table (0: its header row, meaning the latest
// result); `focusedLoad` is the load of the loads grid's current row while that
// grid has the focus on the geometry page, else null. R and X come from that
// results row, else from the latest result, else 50 and 0; an "LC" load gives
// its C and L with X = 0, an "R+jX" load its R and X; F is the calculation
// frequency, or the design frequency when that is 0.
CalculatorOpening CalculatorOpeningFor(const AntennaDescription& d, const CRes& result, int resultsRow,
                                       const Load* focusedLoad);

struct CalculatorPages {
    TankPage tank;
    CoilPage coil;
    StubPage stub;
    LMatchPage lmatch;
    LinePage line;            // "СУ на линиях 1"
    StubMatchPage stubMatch;  // "СУ на линиях 2"
    SettingsPage settings;
};

// Every page filled from the opening values and the current settings
// (`wavelength`: the program wavelength, the constant R of typed expressions).
CalculatorPages OpenCalculators(const CalculatorOpening& opening, const ProgramSettings& settings,
                                const GroundSettings& ground, double wavelength);

// The user turned to `page`: it takes over what it shares with the others (the
// tank the coil's L and the L network's frequency, the coil the tank's L, the L
// network the tank's frequency and the reference resistance, the line pages the
// reference resistance, the stub the tank's frequency) and recomputes. Not
// called for the page the dialog opens on.
void ShowCalculatorPage(CalculatorPages& pages, CalculatorPage page);

// The text a calculator field shows for a value: empty for the empty value, the
// exponent form for magnitudes of 1e10 and more (an open stub of length 0 shows
// -9.999999e+37) and, as in the load table, below 0.001; trimmed decimals otherwise.
std::string CalculatorFieldText(double v);
// A typed field text as a number (an expression; R is `wavelength`); nullopt
// when it does not evaluate. Whether the page takes it is the page's rule.
std::optional<double> CalculatorEntryValue(std::string_view text, double wavelength);

}  // namespace kavro
