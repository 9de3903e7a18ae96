#pragma once
// The antenna seen through a lossless L network that matches it exactly to the
// reference resistance R0 at the matching frequency f_m, with the network's
// reactances scaled with frequency like ideal inductors and capacitors. The
// network's design is the L network of the matching calculator.

#include "model/numeric.h"
#include "results/sweep_table.h"

namespace kavro {

// The program-wide matching mode of the graphs and the frequency table.
enum MatchMode : int {
    kMatchOff = 0,  // "Выключено"
    kMatchSwr = 1,  // "КСВ -  Включено": the SWR through the network
    kMatchZ = 2,    // "Z, КСВ -  Включено": the SWR and the impedance through it
};

// A design reactance at f_m seen at f (MHz): an inductor (x >= 0) grows with
// frequency, a capacitor falls.
double ScaleReactance(double x, double fm, double f);

// Whether an L network can be designed from the matching point: the point is
// computed and R_m, R0 are positive.
bool MatchPointUsable(const ExtraPoint& match, double r0);

// MatchedZ: the impedance at the network's input at f (MHz) for the antenna
// impedance R + jX there. R_m > R0: a shunt element across the antenna, then a
// series one; R_m <= R0: a series element at the antenna, then a shunt one
// across the line side. At f_m the result is R0 exactly. Without a usable
// matching point (or for an empty value), R + jX unchanged.
Impedance MatchedZ(const ExtraPoint& match, double r0, double R, double X, double f);

// MatchedSWR: the SWR of MatchedZ on R0 + j0 when matching is on and the
// matching point is usable, else the plain SWR on the full reference R0 + jX0.
double MatchedSWR(bool matchingOn, const ExtraPoint& match, double r0, double x0, double R, double X, double f);

}  // namespace kavro
