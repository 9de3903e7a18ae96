/*
 * Runs the wire-table commands that need no dialog on an AntennaDescription in place: swapping two
 * coordinate axes in every wire, rounding every coordinate, radius and load value to a number of
 * decimals, and swapping the ends of one wire. Each loop over the tables stops at the smaller of
 * the stored count and the fixed table size, so a count larger than the arrays is never followed
 * past them.
 */
#include "editing/wire_commands.h"

#include <cmath>
#include <utility>

namespace kavro {

// Only the X-Y and X-Z pairs are tested, in either order; every other pair, including Y-Z and an
// axis paired with itself, gets the Y and Z question.
const char* SwapAxesQuestion(Axis a, Axis b) {
    const bool xy = (a == Axis::X && b == Axis::Y) || (a == Axis::Y && b == Axis::X);
    const bool xz = (a == Axis::X && b == Axis::Z) || (a == Axis::Z && b == Axis::X);
    if (xy) return "Все X и Y будут изменены (Повтор команды - поворот на 90 град.)  \r\n\r\nПреобразовать антенну?";
    if (xz) return "Все X и Z будут изменены (Повтор команды - поворот на 90 град.)  \r\n\r\nПреобразовать антенну?";
    return "Все Y и Z будут изменены (Повтор команды - поворот на 90 град.)    \r\n\r\nПреобразовать антенну?";
}

// Both ends of each wire are swapped; no sign changes, so two runs cancel out.
void SwapAxes(AntennaDescription& d, Axis a, Axis b) {
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i)
        for (bool second : {false, true}) std::swap(Coordinate(d.wires[i], second, a), Coordinate(d.wires[i], second, b));
}

// In wavelength mode the radius is rounded in wavelengths; otherwise it is rounded in millimetres,
// hence the step 1/(1000 m) metres. Example: 2 decimals, metres, r = 0.0000004 m is 0.0004 mm,
// which rounds to 0, so the result is 1/100000 m = 0.01 mm.
double RoundRadius(double r, double m, const LengthUnits& units) {
    const double rounded = units.wavelengths ? units.wavelength * RoundToStep(r / units.wavelength, m)
                                             : RoundToStep(r, 1000 * m);
    return rounded != 0 ? rounded : units.wavelengths ? units.wavelength / m : 1 / (1000 * m);
}

void RoundGeometry(AntennaDescription& d, int decimals, const LengthUnits& units) {
    const double m = std::pow(10.0, decimals);
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
        for (double* v : {&w.X1, &w.Y1, &w.Z1, &w.X2, &w.Y2, &w.Z2})
            *v = FromDisplayLength(RoundToStep(ToDisplayLength(*v, units), m), units);
        // An insulated wire (R = 0) stays insulated; any other radius keeps a
        // non-zero value, so a thin wire never becomes an insulated one.
        if (w.R == 0) continue;
        w.R = RoundRadius(w.R, m, units);
    }
    // Load values are rounded as stored, with no unit conversion, and values that IsEmpty reports
    // as empty are left alone.
    for (int i = 0; i < d.loadCount && i < kMaxLoads; ++i) {
        Load& l = d.loads[i];
        for (auto* row : {&l.A, &l.B})
            for (double& v : *row)
                if (!IsEmpty(v)) v = RoundToStep(v, m);
    }
}

// `row` is 1-based as in the table, so row 1 is wires[0]; rows outside 1..wireCount or past
// kMaxWires change nothing.
bool SwapWireEnds(AntennaDescription& d, int row) {
    if (row < 1 || row > d.wireCount || row > kMaxWires) return false;
    Wire& w = d.wires[row - 1];
    std::swap(w.X1, w.X2);
    std::swap(w.Y1, w.Y2);
    std::swap(w.Z1, w.Z2);
    return true;
}

}  // namespace kavro
