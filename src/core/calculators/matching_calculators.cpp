#include "calculators/matching_calculators.h"

#include <cfloat>
#include <cmath>
#include <complex>
#include <numbers>

#include "calculators/entry_rules.h"

namespace kavro {

using namespace calc_detail;

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kNepersPerDb = 0.11512925;  // ln 10 / 20

bool IsImpedance(Impedance z) { return IsNumber(z.R) && IsNumber(z.X); }
Impedance FromComplex(Complex z) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return {kEmpty, kEmpty};
    return {z.real(), z.imag()};
}

// γℓ of a line: loss in nepers plus j·2π·length, the length taken modulo 1 wavelength.
Complex Propagation(double lengthWl, double lossDb) {
    // cosh and sinh repeat every 2πj, so dropping whole wavelengths changes no result; lengths
    // below 1, negative ones included, pass through unchanged.
    if (lengthWl >= 1) lengthWl = std::fmod(lengthWl, 1.0);
    return {lossDb * kNepersPerDb, 2 * kPi * lengthWl};
}

// An SWR a search can compare: a missing one counts as the worst.
double Comparable(double swr) { return IsEmpty(swr) ? kSwrNone : swr; }

// ---------------------------------------------------------------- line page

void UpperInputFromLoad(LinePage& p) {
    Impedance z = LineInputFromLoad({p.rl, p.xl}, p.zo, p.length, p.loss);
    p.ri = z.R;
    p.xi = z.X;
}

void UpperLoadFromInput(LinePage& p) {
    Impedance z = LineLoadFromInput({p.ri, p.xi}, p.zo, p.length, p.loss);
    p.rl = z.R;
    p.xl = z.X;
}

// The upper group shows line 1 of the lower group with line 2 folded into its load.
void MirrorLineOne(LinePage& p) {
    Impedance load = LineInputFromLoad({p.rl2, p.xl2}, p.zo2, p.l2, 0);
    p.rl = load.R;
    p.xl = load.X;
    p.zo = p.zo1;
    p.length = p.l1;
    UpperInputFromLoad(p);
}

double SectionsSwr(const LinePage& p, double l1, double l2) {
    Impedance z = LineInputFromLoad(LineInputFromLoad({p.rl2, p.xl2}, p.zo2, l2, 0), p.zo1, l1, 0);
    // The SWR is taken against ri2 as a pure resistance.
    return Comparable(SwrOf(z.R, z.X, p.ri2, 0));
}

// Both lengths equal to from + i·step (i = 0..n, at most 0.5): keeps the lowest SWR
// in best and bestT; stops when the SWR rises while the best is below stopBelow.
void ScanEqualLengths(const LinePage& p, double from, double step, int n, double stopBelow, double& best,
                      double& bestT) {
    // prev starts above any SWR, so the first point never counts as a rise.
    double prev = kSwrNone * 10;
    for (int i = 0; i <= n; ++i) {
        double t = std::min(0.5, from + i * step);
        double s = SectionsSwr(p, t, t);
        if (s < best) {
            best = s;
            bestT = t;
        } else if (s > prev && best < stopBelow) {
            break;
        }
        prev = s;
    }
}

// Walks one length away from `start` in steps of 0.0001 (within 0..0.5) while the
// SWR keeps falling below `best`; returns the best position.
double WalkWhileFalling(double start, double& best, const auto& swrAt) {
    double pos = start;
    // The upward walk goes first; the downward walk restarts at start and moves only if it beats
    // what the upward walk reached.
    for (int dir : {1, -1}) {
        for (int k = 1;; ++k) {
            double t = start + dir * k * 0.0001;
            if (t > 0.5 || t < 0) break;
            double s = swrAt(t);
            if (!(s < best)) break;
            best = s;
            pos = t;
        }
    }
    return pos;
}

// ---------------------------------------------------------------- stub match

std::string Fixed(double x, int decimals) { return FormatFixed(x, decimals); }

}  // namespace

// ---------------------------------------------------------------- "СУ на LC"

bool LMatchAccepts(LMatchField field, double value) {
    if (!IsNumber(value)) return false;
    // Xa may have any sign; frequency, Ra and Rf must be above 0.
    return field == LMatchField::Xa || value > 0;
}

bool EnterLMatch(LMatchPage& page, LMatchField field, double value) {
    // The fields in LMatchField order.
    static constexpr double LMatchPage::*kFields[] = {&LMatchPage::frequency, &LMatchPage::ra, &LMatchPage::xa,
                                                      &LMatchPage::rf};
    if (!LMatchAccepts(field, value) || !TakeEntry(page.*kFields[static_cast<int>(field)], value)) return false;
    DesignLMatch(page);
    return true;
}

void SetLMatchKind(LMatchPage& page, LNetworkKind kind) {
    page.kind = kind;
    DesignLMatch(page);
}

void DesignLMatch(LMatchPage& page) {
    // With missing input or no design, the page keeps its previous network and designed flag.
    if (OmegaOfMHz(page.frequency) == 0 || !IsNumber(page.ra) || !IsNumber(page.xa) || !IsNumber(page.rf)) return;
    std::optional<LNetwork> n = DesignLNetwork(page.ra, page.xa, page.rf, page.kind);
    if (!n) return;
    page.network = *n;
    page.designed = true;
}

LumpedElement LMatchShuntElement(const LMatchPage& page) {
    if (!page.designed) return {};
    return ElementOfReactance(page.network.xp, OmegaOfMHz(page.frequency));
}

LumpedElement LMatchSeriesElement(const LMatchPage& page) {
    if (!page.designed) return {};
    return ElementOfReactance(page.network.xs, OmegaOfMHz(page.frequency));
}

std::string ElementValueText(const LumpedElement& element) {
    return FormatFixed(element.value, 3) + (element.type == 'C' ? "pF" : "uH");
}

std::string ReactanceText(double x) { return FormatFixed(x, 3) + "Om"; }

// ---------------------------------------------------------------- "СУ на линиях 1"

Impedance LineInputFromLoad(Impedance load, double zo, double lengthWl, double lossDb) {
    if (!IsImpedance(load) || !IsNumber(zo) || !IsNumber(lengthWl) || !IsNumber(lossDb)) return {kEmpty, kEmpty};
    Complex g = Propagation(lengthWl, lossDb);
    Complex zl(load.R, load.X), ch = std::cosh(g), sh = std::sinh(g);
    // Zin = Zo(ZL·cosh γℓ + Zo·sinh γℓ)/(Zo·cosh γℓ + ZL·sinh γℓ). Example: a lossless quarter
    // wave has cosh = 0 and sinh = j, so 100 ohm on a 50 ohm line gives 50²/100 = 25 ohm.
    return FromComplex(zo * (zl * ch + zo * sh) / (zo * ch + zl * sh));
}

Impedance LineLoadFromInput(Impedance input, double zo, double lengthWl, double lossDb) {
    if (!IsImpedance(input) || !IsNumber(zo) || !IsNumber(lengthWl) || !IsNumber(lossDb)) return {kEmpty, kEmpty};
    Complex g = Propagation(lengthWl, lossDb);
    Complex zi(input.R, input.X), ch = std::cosh(g), sh = std::sinh(g);
    // The same formula with the signs of the sinh terms flipped, which runs the line backwards
    // from input to load.
    return FromComplex(zo * (zi * ch - zo * sh) / (zo * ch - zi * sh));
}

bool EnterLine(LinePage& page, LineField field, double value) {
    // The fields in LineField order.
    static constexpr double LinePage::*kFields[] = {
        &LinePage::ri,  &LinePage::xi,  &LinePage::rl,  &LinePage::xl, &LinePage::zo,  &LinePage::length, &LinePage::loss,
        &LinePage::rl2, &LinePage::xl2, &LinePage::ri2, &LinePage::zo1, &LinePage::l1, &LinePage::zo2,   &LinePage::l2};
    // Line fields have no range check; any number other than the current value is taken.
    if (!TakeEntry(page.*kFields[static_cast<int>(field)], value)) return false;
    switch (field) {
    case LineField::Ri:
    case LineField::Xi:
        UpperLoadFromInput(page);
        break;
    case LineField::RL:
    case LineField::XL:
        UpperInputFromLoad(page);
        break;
    case LineField::Zo:
    case LineField::Length:
    case LineField::Loss:
        // With fixRi the input stays and the load is solved; otherwise the input is solved from
        // the load.
        if (page.fixRi)
            UpperLoadFromInput(page);
        else
            UpperInputFromLoad(page);
        break;
    case LineField::Zo1:
        // Equal impedances are avoided by switching the other section: entering 50 for Zo1 while
        // Zo2 is 50 makes Zo2 75, and entering 75 while Zo2 is 75 makes it 50.
        if (page.zo1 == page.zo2) page.zo2 = value <= 60 ? 75 : 50;
        MirrorLineOne(page);
        break;
    case LineField::Zo2:
        if (page.zo2 == page.zo1) page.zo1 = value <= 60 ? 75 : 50;
        MirrorLineOne(page);
        break;
    default:  // the rest of the lower group
        MirrorLineOne(page);
        break;
    }
    return true;
}

void SetLineFixRi(LinePage& page, bool fix) { page.fixRi = fix; }

void ShowLinePage(LinePage& page, double referenceR) {
    // Only a positive number replaces ri2; the upper group is then recomputed from its load.
    if (IsNumber(referenceR) && referenceR > 0) page.ri2 = referenceR;
    UpperInputFromLoad(page);
}

Impedance LineSectionsInput(const LinePage& page) {
    return LineInputFromLoad(LineInputFromLoad({page.rl2, page.xl2}, page.zo2, page.l2, 0), page.zo1, page.l1, 0);
}

void TuneLineSections(LinePage& page) {
    // 1. Both lengths equal, coarse; 2. both equal, fine, around the coarse best (within 0..0.5).
    double best = kSwrNone * 10, bestT = 0;
    // Coarse pass: lengths 0 to 0.5 wavelength at 51 points 0.01 apart, stopping early on a rise
    // once the SWR is under 1.5.
    ScanEqualLengths(page, 0, 0.01, 50, 1.5, best, bestT);
    const double lo = std::max(0.0, bestT - 0.01), hi = std::min(0.5, bestT + 0.01);
    // Fine pass: about 2000 steps of 0.00001 within ±0.01 of the coarse best, stopping on a rise
    // under 1.05.
    ScanEqualLengths(page, lo, 0.00001, static_cast<int>(std::lround((hi - lo) / 0.00001)), 1.05, best, bestT);
    // 3. Each length on its own, a step of 0.0001 at a time.
    double l1 = bestT, l2 = bestT;
    best = SectionsSwr(page, l1, l2);
    // Alternates between the two lengths for at most 30 rounds, until the SWR falls below 1.001.
    for (int round = 0; round < 30 && best >= 1.001; ++round) {
        l1 = WalkWhileFalling(l1, best, [&](double t) { return SectionsSwr(page, t, l2); });
        l2 = WalkWhileFalling(l2, best, [&](double t) { return SectionsSwr(page, l1, t); });
    }
    page.l1 = l1;
    page.l2 = l2;
    MirrorLineOne(page);
}

std::string LineSwrText(double reference, double r, double x) {
    // The integer part of the reference, with its sign should it be negative.
    std::string ref = IsNumber(reference) ? FormatFixed(std::trunc(reference) + 0.0, 0) : std::string();
    return "SWR(" + ref + ")=" + FormatShort3(SwrOf(r, x, reference, 0));
}

std::string LineInputSwrText(const LinePage& page) { return LineSwrText(page.zo, page.ri, page.xi); }
std::string LineLoadSwrText(const LinePage& page) { return LineSwrText(page.zo, page.rl, page.xl); }
std::string LineSectionsSwrText(const LinePage& page) {
    Impedance z = LineSectionsInput(page);
    return LineSwrText(page.ri2, z.R, z.X);
}

// ---------------------------------------------------------------- "СУ на линиях 2"

StubMatchPoint StubMatchAt(Impedance load, double zo, double zi, double x) {
    StubMatchPoint p;
    p.x = x;
    // z1 is the load seen through a lossless series line x wavelengths long.
    p.z1 = LineInputFromLoad(load, zo, x, 0);
    if (!IsImpedance(p.z1)) {
        // DBL_MAX marks the stub as infinite, which StubMatchStubElement's 1e10 test reports as no
        // element.
        p.xs = DBL_MAX;
        p.zs = p.z1;
        p.swr = kSwrNone;
        return p;
    }
    const double r1 = p.z1.R, x1 = p.z1.X;
    if (x1 != 0) {
        // The shunt reactance xs = −|z1|²/x1 cancels the susceptance of z1, leaving zs real at
        // |z1|²/r1.
        p.xs = -(r1 * r1 + x1 * x1) / x1;
        Complex z1(r1, x1);
        p.zs = FromComplex(1.0 / (1.0 / z1 + 1.0 / Complex(0, p.xs)));
    } else {
        // A real z1 needs no stub, so the stub reactance is infinite and zs equals z1.
        p.xs = DBL_MAX;
        p.zs = p.z1;
    }
    // Stub lengths in wavelengths: shorted X = Zo·tan(2πl), open X = −Zo/tan(2πl), with negative
    // results moved up half a wave; an infinite xs gives a quarter-wave shorted stub or an open
    // one of about half a wave.
    p.l2s = std::atan(p.xs / zo) / (2 * kPi);
    p.l2o = p.xs == 0 ? 0.5 : std::atan(-zo / p.xs) / (2 * kPi);
    if (p.l2s < 0) p.l2s += 0.5;
    if (p.l2o < 0) p.l2o += 0.5;
    p.swr = Comparable(SwrOf(p.zs.R, p.zs.X, zi, 0));
    return p;
}

bool StubMatchAccepts(StubMatchField field, double value) {
    if (!IsNumber(value)) return false;
    return field == StubMatchField::X || value > 0;
}

bool EnterStubMatch(StubMatchPage& page, StubMatchField field, double value) {
    // The fields in StubMatchField order.
    static constexpr double StubMatchPage::*kFields[] = {&StubMatchPage::r,      &StubMatchPage::x,
                                                         &StubMatchPage::zo,     &StubMatchPage::factor,
                                                         &StubMatchPage::frequency, &StubMatchPage::zi};
    // This only stores the entry; the variants stay as they were until ScanStubMatch runs.
    return StubMatchAccepts(field, value) && TakeEntry(page.*kFields[static_cast<int>(field)], value);
}

void ScanStubMatch(StubMatchPage& page) {
    page.variant1.reset();
    page.variant2.reset();
    page.solutionCount = 0;
    // The wavelength on the line in cm is 29980/F(MHz) times the factor, so 10 MHz and 0.67 give
    // 2008.7 cm.
    const double cmPerWl = 29980 * page.factor / page.frequency;
    StubMatchPoint prev;
    bool falling = false;
    // 5001 points from 0 to 0.5 wavelength, in steps of 0.0001.
    for (int i = 0; i <= 5000; ++i) {
        StubMatchPoint pt = StubMatchAt({page.r, page.x}, page.zo, page.zi, i * 0.0001);
        if (i > 0) {
            if (pt.swr > prev.swr) {
                // A rise after a fall marks prev as a local minimum, which counts only below an
                // SWR of 1.5; the first one fills variant1 and each later one overwrites variant2.
                if (falling && prev.swr < 1.5) {
                    StubMatchSolution s{prev, prev.x * cmPerWl, prev.l2s * cmPerWl, prev.l2o * cmPerWl, page.frequency};
                    (++page.solutionCount == 1 ? page.variant1 : page.variant2) = s;
                }
                falling = false;
            } else if (pt.swr < prev.swr) {
                falling = true;
            }
        }
        prev = pt;
    }
}

void ShowStubMatchPage(StubMatchPage& page, double referenceR) {
    if (IsNumber(referenceR) && referenceR > 0) page.zi = referenceR;
    ScanStubMatch(page);
}

std::optional<LumpedElement> StubMatchStubElement(const StubMatchSolution& solution) {
    const double xs = solution.point.xs, f = solution.frequency;
    // |xs| >= 1e10 includes DBL_MAX and means there is no stub element.
    if (std::fabs(xs) >= 1e10) return std::nullopt;
    // 0.1591549 is 1/(2π), so X = 100 ohm at 10 MHz gives 1.592 uH; 159154.9 is 1e6/(2π), so X =
    // −100 ohm gives 159.2 pF.
    if (xs >= 0) return LumpedElement{'L', xs * 0.1591549 / f};
    return LumpedElement{'C', -159154.9 / (xs * f)};
}

std::string StubMatchSolutionText(const std::optional<StubMatchSolution>& solution) {
    if (!solution) return "None";
    const StubMatchPoint& p = solution->point;
    const std::optional<LumpedElement> stub = StubMatchStubElement(*solution);
    const bool infinite = !stub;
    std::string t = "L1 :" + Fixed(p.x, 4) + "wl (" + Fixed(solution->lengthCm, 1) + " cm)\n";
    // The ZS line shows z1, the series line's input, while the Zi line shows zs after the stub.
    t += "ZS :" + FormatComplex2(p.z1.R, p.z1.X) + "\r\n";
    if (infinite)
        t += "XS :Беск\r\n";
    else
        t += "XS :" + Fixed(p.xs, 2) + "Om (" + Fixed(stub->value, 3) + (stub->type == 'L' ? " uH" : " pF") + ")\r\n";
    if (infinite) {
        t += "L2 :None\n\n";
    } else {
        t += "L2s:" + Fixed(p.l2s, 4) + "wl (" + Fixed(solution->l2sCm, 1) + " cm)\n";
        t += "L2o:" + Fixed(p.l2o, 4) + "wl (" + Fixed(solution->l2oCm, 1) + " cm)\n";
    }
    t += "Zi :" + FormatComplex2(p.zs.R, p.zs.X) + " SWR:" + Fixed(p.swr, 2) + "\n";
    return t;
}

}  // namespace kavro
