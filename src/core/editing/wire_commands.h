#pragma once
// The wire-table commands that need no dialog: set the antenna parallel to an
// axis by swapping two coordinate axes, round every number to a few decimals,
// and swap the two ends of one wire. Each acts on the description in place;
// the window asks its question first and runs AntennaChanged afterwards.

#include "model/antenna.h"
#include "model/numeric.h"

namespace kavro {

// A coordinate axis, in the order of the radio groups "X", "Y", "Z".
enum class Axis { X = 0, Y = 1, Z = 2 };

// The coordinate `axis` of the first or the second end of a wire.
inline double& Coordinate(Wire& w, bool secondEnd, Axis axis) {
    switch (axis) {
        case Axis::X: return secondEnd ? w.X2 : w.X1;
        case Axis::Y: return secondEnd ? w.Y2 : w.Y1;
        case Axis::Z: break;
    }
    return secondEnd ? w.Z2 : w.Z1;
}

// "Установить параллельно": "Оси X" swaps X and Y, "Оси Z" X and Z, "Оси Y " Y
// and Z. The question asked before it, and the swap of the two axes in every
// wire (nothing is negated, so the same command twice restores the antenna).
const char* SwapAxesQuestion(Axis a, Axis b);
void SwapAxes(AntennaDescription& d, Axis a, Axis b);

// "Округлить цифры до": the question, and the rounding of every coordinate and
// radius in display units and of every non-empty load value as stored, to
// `decimals` places, halves away from zero. A non-zero radius that would round
// to 0 keeps the smallest non-zero value at that precision.
// A non-zero radius rounded like that: in display units (millimetres or
// wavelengths) with multiplier `m` = 10^decimals, never to 0.
double RoundRadius(double r, double m, const LengthUnits& units);
inline constexpr const char* kRoundQuestion = "Все лишние цифры после запятой будут убраны. Выполнять? ";
void RoundGeometry(AntennaDescription& d, int decimals, const LengthUnits& units);

// "Поменять местами начало и конец" for wire table row `row` (1-based); false,
// and nothing changes, when the row is not a wire.
bool SwapWireEnds(AntennaDescription& d, int row);

}  // namespace kavro
