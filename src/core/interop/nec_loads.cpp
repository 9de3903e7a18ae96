#include "interop/nec_loads.h"

#include "engine/engine.h"
#include "engine/loads.h"

#include <charconv>
#include <cmath>

namespace kavro {

namespace {

double SlotValue(double v) { return IsEmpty(v) ? 0.0 : v; }

void SetCoefficients(Load& out, std::initializer_list<double> a, std::initializer_list<double> b) {
    out = Load{};
    out.type = kLoadS;
    int i = 0;
    for (double v : a) out.A[i++] = v;
    int j = 0;
    for (double v : b) out.B[j++] = v;
    out.pairCount = std::max(i, j);
    for (int k = 0; k < out.pairCount; ++k) {
        if (IsEmpty(out.A[k])) out.A[k] = 0;
        if (IsEmpty(out.B[k])) out.B[k] = 0;
    }
}

bool NonNegative(std::initializer_list<double> values) {
    for (double v : values)
        if (!(v >= 0) || !std::isfinite(v)) return false;
    return true;
}

// Loss (ohm) of a solid non-magnetic round wire of conductivity sigma: the
// current flows in one skin depth under the surface, or in the whole section
// when the wire is thinner than that.
double NonMagneticLoss(double sigma, double D, double a, double f) {
    const double pi = 4 * std::atan(1.0);
    const double mu0 = 4e-7 * pi;
    const double depth = 1 / std::sqrt(pi * f * 1e6 * mu0 * sigma);
    const double area = depth >= a ? pi * a * a : pi * depth * (2 * a - depth);
    return D / (sigma * area);
}

double RoundDigits(double x, int digits) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, digits);
    if (ec != std::errc()) return x;
    double v = x;
    std::from_chars(buf, end, v, std::chars_format::general);
    return v;
}

// The solid metal of a material (a tube is made of the metal before it in the list).
int SolidOf(int material) { return material % 2 == 1 ? material : material - 1; }

// Resistivity of a metal, read from the engine's own loss at a frequency so low
// that a thin wire carries its current in the whole section.
double MetalResistivity(int material) {
    const double a = 1e-3;
    const double pi = 4 * std::atan(1.0);
    return PieceLossResistance(SolidOf(material), 1.0, a, 1e-9) * pi * a * a;
}

}  // namespace

NetworkLoad LoadFromNetwork(const RlcNetwork& n, Load& out) {
    const bool r = n.R != 0, l = n.L != 0, c = n.C != 0;
    if (!r && !l && !c) return n.parallel ? NetworkLoad::Open : NetworkLoad::Short;
    out = Load{};
    if (!l && !c) {
        out.type = kLoadRX;
        out.A[0] = n.R;
        out.B[0] = 0;
        return NetworkLoad::Exact;
    }
    if (!r && (!l || !c || n.parallel)) {
        // A lone coil or capacitor, or an ideal parallel tank.
        out.type = kLoadLC;
        // Henries and farads into microhenries and picofarads, without the last-digit
        // noise of the scaling (what a deck holds has far fewer digits).
        out.L() = RoundDigits(n.L * 1e6, 15);
        out.C() = RoundDigits(n.C * 1e12, 15);
        out.Q() = 0;
        return NetworkLoad::Exact;
    }
    if (!n.parallel) {
        if (c)
            SetCoefficients(out, {1, n.R * n.C, n.L * n.C}, {0, n.C});
        else
            SetCoefficients(out, {n.R, n.L}, {1});
    } else {
        const double G = r ? 1 / n.R : 0;
        if (l)
            SetCoefficients(out, {0, n.L}, {1, n.L * G, n.L * n.C});
        else
            SetCoefficients(out, {1}, {G, n.C});
    }
    return NetworkLoad::Exact;
}

bool NetworkOfLoad(const Load& load, RlcNetwork& out) {
    out = RlcNetwork{};
    if (load.type == kLoadLC) {
        if (SlotValue(load.A[1]) != 0) return false;  // Q: a loss that grows with frequency
        const double L = SlotValue(load.A[0]) / 1e6, C = SlotValue(load.B[0]) / 1e12;
        if (L == 0 && C == 0) return false;
        out.parallel = L != 0 && C != 0;
        out.L = L;
        out.C = C;
        return NonNegative({L, C});
    }
    if (load.type != kLoadS) return false;
    const int n = std::clamp(load.pairCount, 0, kMaxPairs);
    double a[kMaxPairs] = {}, b[kMaxPairs] = {};
    int degA = -1, degB = -1;
    for (int i = 0; i < n; ++i) {
        a[i] = SlotValue(load.A[i]);
        b[i] = SlotValue(load.B[i]);
        if (a[i] != 0) degA = i;
        if (b[i] != 0) degB = i;
    }
    if (degA < 0 || degB < 0) return false;
    // Series: R + sL over a constant, or (1 + sRC + s^2 LC) over sC.
    if (degB == 0 && degA <= 1) {
        out = {false, a[0] / b[0], a[1] / b[0], 0};
        return NonNegative({out.R, out.L});
    }
    if (b[0] == 0 && degB == 1 && a[0] != 0 && degA <= 2) {
        out = {false, a[1] / b[1], a[2] / b[1], b[1] / a[0]};
        return NonNegative({out.R, out.L, out.C});
    }
    // Parallel: a constant over G + sC, or sL over 1 + sLG + s^2 LC.
    if (degA == 0 && degB <= 1) {
        const double G = b[0] / a[0];
        out = {true, G != 0 ? 1 / G : 0, 0, b[1] / a[0]};
        return NonNegative({G, out.C});
    }
    if (a[0] == 0 && degA == 1 && b[0] != 0 && degB <= 2) {
        const double G = b[1] / a[1];
        out = {true, G != 0 ? 1 / G : 0, a[1] / b[0], b[2] / a[1]};
        return NonNegative({G, out.L, out.C});
    }
    return false;
}

double DeckConductivity(int material, double D, double a, double f, bool& equivalent) {
    equivalent = false;
    const double loss = PieceLossResistance(material, D, a, f);
    if (!(loss > 0) || !(D > 0) || !(a > 0) || !(f > 0)) return 0;
    const double own = RoundDigits(1 / MetalResistivity(material), 9);
    if (std::abs(std::log(NonMagneticLoss(own, D, a, f) / loss)) <= std::log(1.1)) return own;
    // The non-magnetic wire with the same loss: the loss falls as sigma grows.
    double lo = std::log(1e-3), hi = std::log(1e12);
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        if (NonMagneticLoss(std::exp(mid), D, a, f) > loss)
            lo = mid;
        else
            hi = mid;
    }
    equivalent = true;
    return RoundDigits(std::exp((lo + hi) / 2), 9);
}

int NearestMaterial(double sigma, double D, double a, double f) {
    const double deck = NonMagneticLoss(sigma, D, a, f);
    int best = 1;
    double bestDistance = HUGE_VAL;
    for (int m : {1, 3, 5}) {
        const double distance = std::abs(std::log(PieceLossResistance(m, D, a, f) / deck));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = m;
        }
    }
    return best;
}

}  // namespace kavro
