#pragma once
// Loads and wire materials between deck form and this program's form.
//
// A deck's lumped loads are series (LD 0) or parallel (LD 1) networks of R, L
// and C in ohms, henries and farads, where a zero value means the element is
// absent. Each becomes the load type that holds it exactly: "R+jX" for a lone
// R, "LC" for a lone L or C or an ideal parallel tank, otherwise "S", the
// impedance as a ratio of polynomials in s = jw:
//   series    R + sL + 1/(sC) = (1 + sRC + s^2 LC) / (sC)
//   parallel  1 / (1/R + 1/(sL) + sC) = sL / (1 + sL/R + s^2 LC)
// (without the capacitor, or without the coil, the forms shrink accordingly).

#include "model/antenna.h"

namespace kavro {

struct RlcNetwork {
    bool parallel = false;
    double R = 0, L = 0, C = 0;  // ohm, H, F; 0 = the element is absent
};

// How a network turned into a load.
enum class NetworkLoad {
    Exact,  // `out` holds the network exactly
    Short,  // no element in series: no load at all
    Open,   // no element in parallel: an open circuit
};

// The load that is exactly `n` (position and pulse left alone).
NetworkLoad LoadFromNetwork(const RlcNetwork& n, Load& out);
// The network that is exactly `load`: "LC" without Q, or "S" of one of the
// series or parallel forms (any common factor of the coefficients). False when
// the load has no such form ("R+jX" is written as a plain impedance instead).
bool NetworkOfLoad(const Load& load, RlcNetwork& out);

// Wire materials: the solid metals 1 (Cu), 3 (Al) and 5 (Fe) of the material list.
// The conductivity (S/m) a deck gives for `material`: the metal's own when the
// engine's loss of the reference wire (length D, radius a, at f MHz) matches a
// non-magnetic wire of that conductivity within 10 %, else the conductivity of
// the non-magnetic wire with the same loss (iron). `equivalent` tells which.
double DeckConductivity(int material, double D, double a, double f, bool& equivalent);
// The solid metal whose loss on the reference wire is nearest (on a log scale)
// to the loss of a non-magnetic wire of conductivity `sigma`.
int NearestMaterial(double sigma, double D, double a, double f);

}  // namespace kavro
