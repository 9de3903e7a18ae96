#pragma once
// Program-wide values shared by numeric entry, the engine and the windows:
// the current wavelength, the wavelength display flag and the calculation log.

#include <string>
#include <vector>

namespace kavro {

// The calculation log: upper-case English lines written by the engine while `on` is set.
struct CalcLog {
    bool on = false;
    std::vector<std::string> lines;

    // Appends one printf-style line; does nothing while the log is off.
    void AppendLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ClearLog() { lines.clear(); }
};

struct ProgramContext {
    double wavelength = 1.0;         // metres; follows the design frequency
    bool wavelengthDisplay = false;  // lengths shown in wavelengths ("В лямбдах")
    CalcLog log;
};

// The one program-wide context.
ProgramContext& Ctx();

// The wavelength in metres of a frequency in MHz (the program's constant is 299.8).
inline double WavelengthOf(double mhz) { return 299.8 / mhz; }

}  // namespace kavro
