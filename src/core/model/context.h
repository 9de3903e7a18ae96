#pragma once
// The values one run of the program shares between numeric entry, the engine
// and the windows: the current wavelength, the wavelength display flag and the
// calculation log. The main window's document owns one, and so does each
// command-line run; it is handed to what needs it, never reached globally.

#include "model/calc_log.h"
#include "model/numeric.h"

#include <cmath>

namespace kavro {

// The wavelength in metres of a frequency in MHz (the program's constant is 299.8).
inline double WavelengthOf(double mhz) { return 299.8 / mhz; }

// The wavelength of a design frequency, or `current` when the frequency gives
// none (0, or one whose wavelength is not finite).
inline double DesignWavelength(double mhz, double current) {
    return mhz != 0 && std::isfinite(WavelengthOf(mhz)) ? WavelengthOf(mhz) : current;
}

struct ProgramContext {
    double wavelength = 1.0;         // metres; "R" in typed numbers; follows the design frequency
    bool wavelengthDisplay = false;  // lengths shown in wavelengths ("В лямбдах")
    CalcLog log;

    // How lengths are shown right now.
    LengthUnits units() const { return LengthUnits{wavelengthDisplay, wavelength}; }
};

}  // namespace kavro
