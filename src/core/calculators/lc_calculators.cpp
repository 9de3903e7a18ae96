/*
 * Implements the tank, coil and line-stub pages. Each Enter function checks the value against the
 * field's range, stores it through TakeEntry, which refuses a repeat of the current value, and
 * then calls a rule from the anonymous namespace. That rule rewrites the dependent fields of the
 * same page in place. Tank and stub rules convert MHz, uH, pF and cm to SI units, and any result
 * that is not finite becomes kEmpty. On the stub page the sign of x decides whether value is read
 * as uH (x >= 0) or pF (x < 0).
 */
#include "calculators/lc_calculators.h"

#include <cmath>
#include <numbers>

#include "calculators/entry_rules.h"
#include "calculators/matching_network.h"
#include "model/numeric.h"

namespace kavro {

using namespace calc_detail;

namespace {

constexpr double kPi = std::numbers::pi;
// Used for the tank's free-space wavelength and the stub's line wavelength; StubUpdateFo writes
// the same constant as 299.8 (metres per microsecond), so a length in metres yields MHz.
constexpr double kLightSpeed = 2.998e8;  // m/s, the wavelength constant of these pages

// ---------------------------------------------------------------- tank rules
// Values are taken into hertz, henry and farad for the formulas.

// Rule 1: L and C whose reactance is X at F.
void TankFromReactance(TankPage& p) {
    // Example: F = 10 MHz and X = 100 ohm give ω = 6.283e7 rad/s, L = 100/ω = 1.592 uH and C =
    // 1/(ω·100) = 159.2 pF.
    double w = OmegaOfMHz(p.frequency);
    if (w == 0 || !IsNumber(p.x)) {
        p.l = p.c = kEmpty;
        return;
    }
    p.l = OrEmpty(p.x / w * 1e6);
    // X = 0 would divide by zero, so C becomes empty while L comes out as 0.
    p.c = w * p.x != 0 ? OrEmpty(1 / (w * p.x) * 1e12) : kEmpty;
}

// Rule 2: X and C from L at a fixed F.
void TankFromInductance(TankPage& p) {
    double w = OmegaOfMHz(p.frequency);
    if (w == 0 || !IsNumber(p.l)) {
        p.x = p.c = kEmpty;
        return;
    }
    p.x = OrEmpty(w * (p.l * 1e-6));
    // C is taken from the X just computed, because coil and capacitor share that reactance; L = 0
    // gives X = 0 and so an empty C.
    p.c = w * p.x != 0 ? OrEmpty(1 / (w * p.x) * 1e12) : kEmpty;
}

// Rule 3: X and L from C at a fixed F.
void TankFromCapacitance(TankPage& p) {
    double w = OmegaOfMHz(p.frequency);
    if (w == 0 || !HasValue(p.c)) {
        p.x = p.l = kEmpty;
        return;
    }
    p.x = OrEmpty(1 / (w * (p.c * 1e-12)));
    // X can be kEmpty after OrEmpty, and IsNumber rejects it so that L is not computed from the
    // empty value.
    p.l = IsNumber(p.x) ? OrEmpty(p.x / w * 1e6) : kEmpty;
}

// Rule 4: F moves to the resonance of L and C. A missing L or C counts as 0.
void TankToResonance(TankPage& p) {
    if (!HasValue(p.l) || !HasValue(p.c)) {
        p.frequency = p.x = kEmpty;
        return;
    }
    // Example: L = 1 uH and C = 100 pF give √(LC) = 1e-8 s, F = 15.92 MHz and X = 2π·F·L = 100
    // ohm.
    double L = p.l * 1e-6, C = p.c * 1e-12;
    double f = 1 / (2 * kPi * std::sqrt(L * C));
    p.frequency = OrEmpty(f / 1e6);
    p.x = OrEmpty(2 * kPi * f * L);
}

// ---------------------------------------------------------------- stub rules

bool StubComputable(const StubPage& p) {
    // Every stub rule starts here because F, K and Zo are divisors in the wavelength and reactance
    // formulas; when this fails the rule returns and the stored entry stays beside the old
    // results.
    return IsNumber(p.frequency) && p.frequency > 0 && IsNumber(p.K) && p.K > 0 && IsNumber(p.Zo) && p.Zo > 0;
}

// The line wavelength in cm.
double StubLambdaCm(const StubPage& p) { return p.K * kLightSpeed / (p.frequency * 1e6) * 100; }

// Rule 2 and rule 5: the length for X, then Fo.
void StubLengthFromReactance(StubPage& p) {
    // θ is the electrical length in degrees: a shorted stub has X = Zo·tan θ and an open one X =
    // −Zo/tan θ, so X = 0 on an open stub is a quarter wave (90°).
    double theta;
    if (p.end == StubEnd::Short)
        theta = std::atan(p.x / p.Zo) * 180 / kPi;
    else
        theta = p.x == 0 ? 90.0 : std::atan(-p.Zo / p.x) * 180 / kPi;
    // Example: K = 0.67 at 10 MHz gives λ = 0.67·2.998e8/1e7·100 = 2008.7 cm.
    double lambda = StubLambdaCm(p);
    double length = theta * lambda / 360;
    // tan repeats every 180°, so a negative θ is moved up by half a wavelength; a shorted stub
    // with X = −Zo has θ = −45° and a length of 3λ/8.
    if (length < 0) length += lambda / 2;
    p.length = OrEmpty(length);
}

void StubUpdateFo(StubPage& p) {
    // Fo = K·299.8/(4·length in m) in MHz, so 100 cm with K = 1 gives 74.95 MHz; lengths under
    // 0.00001 cm give empty instead of a huge Fo.
    p.fo = IsNumber(p.length) && p.length >= 0.00001 ? OrEmpty(p.K * 299.8 / (p.length * 0.01 * 4)) : kEmpty;
}

// Rule 1: X from the value (an inductance while X >= 0, else a capacitance), then the length.
void StubFromValue(StubPage& p) {
    if (!StubComputable(p)) return;
    double w = OmegaOfMHz(p.frequency);
    // The sign of x before this step picks the unit of value, and the new x keeps that sign for
    // the next call; 0 pF maps to the open stub's reactance instead of dividing by zero.
    if (p.x >= 0)
        p.x = p.value * w * 1e-6;
    else
        p.x = p.value != 0 ? -1 / (p.value * w * 1e-12) : kOpenStubReactance;
    if (!IsNumber(p.x)) {  // a value beyond any reactance
        p.x = p.length = p.fo = kEmpty;
        return;
    }
    StubLengthFromReactance(p);
    StubUpdateFo(p);
}

// The value for X (rule 3's first half).
void StubValueFromReactance(StubPage& p) {
    double w = OmegaOfMHz(p.frequency);
    if (!IsNumber(p.x))
        p.value = kEmpty;
    else
        p.value = OrEmpty(ElementOfReactance(p.x, w).value);
}

// Rule 3: X entered.
void StubFromReactance(StubPage& p) {
    if (!StubComputable(p)) return;
    StubValueFromReactance(p);
    StubLengthFromReactance(p);
    StubUpdateFo(p);
}

// Rule 4: the length entered or the end type changed.
void StubFromLength(StubPage& p) {
    if (!StubComputable(p)) return;
    double t = std::tan(2 * kPi * p.length / StubLambdaCm(p));
    if (p.end == StubEnd::Short) {
        p.x = OrEmpty(p.Zo * t);
    } else {
        // t = 0 (length 0 or a half wave) would divide by zero, so the open stub gets
        // kOpenStubReactance.
        p.x = t == 0 ? kOpenStubReactance : -p.Zo / t;
        if (!IsNumber(p.x)) p.x = kOpenStubReactance;  // a length too short to tell from 0
    }
    StubValueFromReactance(p);
    StubUpdateFo(p);
}

}  // namespace

// ---------------------------------------------------------------- tank

TankPage OpenTank(double mhz, double x, double uh, double pf) {
    TankPage p;
    // Any non-number becomes 0, which HasValue treats as not given.
    p.frequency = IsNumber(mhz) ? mhz : 0;
    p.x = IsNumber(x) ? std::fabs(x) : 0;
    p.l = IsNumber(uh) ? uh : 0;
    p.c = IsNumber(pf) ? pf : 0;
    // With both L and C given, the page follows their resonance, and L or C entries keep doing so
    // while fixFrequency stays false.
    if (HasValue(p.l) && HasValue(p.c)) {
        p.fixFrequency = false;
        TankToResonance(p);
        return p;
    }
    p.fixFrequency = true;
    // Only the first given of X, L and C is used: X and L both given completes the tank from X and
    // recomputes L.
    if (HasValue(p.x))
        TankFromReactance(p);
    else if (HasValue(p.l))
        TankFromInductance(p);
    else if (HasValue(p.c))
        TankFromCapacitance(p);
    return p;
}

bool TankAccepts(TankField field, double value) {
    if (!IsNumber(value)) return false;
    // X may be negative because EnterTank stores only its magnitude.
    if (field == TankField::X) return true;
    return value > 0 && value < 1e5;
}

bool EnterTank(TankPage& page, TankField field, double value) {
    if (!TankAccepts(field, value)) return false;
    switch (field) {
    case TankField::Frequency:
        if (!TakeEntry(page.frequency, value)) return false;
        TankFromReactance(page);
        break;
    case TankField::X:
        // Entering −100 while X is 100 stores nothing and returns false, since the magnitude is
        // unchanged.
        if (!TakeEntry(page.x, std::fabs(value))) return false;
        TankFromReactance(page);
        break;
    case TankField::L:
        if (!TakeEntry(page.l, value)) return false;
        if (page.fixFrequency)
            TankFromInductance(page);
        else
            TankToResonance(page);
        break;
    case TankField::C:
        if (!TakeEntry(page.c, value)) return false;
        if (page.fixFrequency)
            TankFromCapacitance(page);
        else
            TankToResonance(page);
        break;
    }
    return true;
}

double TankWavelength(const TankPage& page) {
    if (!IsNumber(page.frequency) || !(page.frequency > 0)) return kEmpty;
    return OrEmpty(kLightSpeed / (page.frequency * 1e6));
}

std::string TankWavelengthText(const TankPage& page) {
    double wl = TankWavelength(page);
    if (IsEmpty(wl)) return std::string();
    return "wl  = " + FormatShort3(wl) + "m\r\n" + "1/2 = " + FormatShort3(wl / 2) + "m\r\n" + "1/4 = " +
           FormatShort3(wl / 4) + "m\r\n" + "5/8 = " + FormatShort3(wl * 5 / 8) + "m";
}

// ---------------------------------------------------------------- coil

double CoilInductance(double turns, double diameterCm, double pitchCm) {
    // Example: the default page (N = 10, D = 10 cm, pitch 0.2 cm) gives 10000/(204 + 450) = 15.29
    // uH.
    double den = 102 * turns * pitchCm + 45 * diameterCm;
    return den != 0 ? OrEmpty(turns * turns * diameterCm * diameterCm / den) : kEmpty;
}

double CoilTurns(double uh, double diameterCm, double pitchCm) {
    if (diameterCm == 0) return kEmpty;
    // Positive root of D²N² − 102·L·p·N − 45·D·L = 0, the inductance formula solved for N, with
    // numerator and denominator divided by D.
    double b = 102 * uh * pitchCm / diameterCm;
    return OrEmpty((b + std::sqrt(b * b + 180 * diameterCm * uh)) / (2 * diameterCm));
}

double CoilDiameter(double uh, double turns, double pitchCm) {
    if (turns == 0) return kEmpty;
    // Positive root of N²D² − 45·L·D − 102·L·N·p = 0, the inductance formula solved for D.
    return OrEmpty((45 * uh + std::sqrt(2025 * uh * uh + 408 * uh * turns * turns * turns * pitchCm)) /
                   (2 * turns * turns));
}

// Both fields are in mm, so dividing by 10 gives cm: a 1 mm wire and a 1 mm gap give 0.2 cm.
double CoilPitch(const CoilPage& page) { return page.wire / 10 + page.gap / 10; }

double CoilLength(const CoilPage& page) { return OrEmpty(page.turns * CoilPitch(page)); }

CoilPage OpenCoil(double uh) {
    CoilPage p;
    // The given uh is not stored; the page gets the default geometry's 15.29 uH.
    if (HasValue(uh)) ComputeCoil(p, CoilUnknown::Inductance);
    return p;
}

void ComputeCoil(CoilPage& page, CoilUnknown what) {
    const double pitch = CoilPitch(page);
    switch (what) {
    case CoilUnknown::Inductance:
        page.l = CoilInductance(page.turns, page.diameter, pitch);
        break;
    case CoilUnknown::Turns:
        if (HasValue(page.l)) page.turns = CoilTurns(page.l, page.diameter, pitch);
        break;
    case CoilUnknown::Diameter:
        if (HasValue(page.l)) page.diameter = CoilDiameter(page.l, page.turns, pitch);
        break;
    }
}

bool CoilAccepts(CoilField field, double value) {
    if (!IsNumber(value)) return false;
    switch (field) {
    case CoilField::L:
        return value > 0 && value < 1e5;
    case CoilField::Gap:
        return value >= 0;
    default:
        return value > 0;
    }
}

bool EnterCoil(CoilPage& page, CoilField field, double value) {
    // The fields in CoilField order.
    static constexpr double CoilPage::*kFields[] = {&CoilPage::l, &CoilPage::wire, &CoilPage::gap, &CoilPage::turns,
                                                    &CoilPage::diameter};
    // The table must list the members in CoilField order, because the enum value indexes it.
    if (!CoilAccepts(field, value) || !TakeEntry(page.*kFields[static_cast<int>(field)], value)) return false;
    const bool inductance = page.unknown == CoilUnknown::Inductance;
    switch (field) {
    case CoilField::L:
        // L cannot be both the entry and the unknown, so with Inductance selected the turns are
        // solved instead.
        ComputeCoil(page, inductance ? CoilUnknown::Turns : page.unknown);
        break;
    case CoilField::Turns:
        ComputeCoil(page, inductance ? CoilUnknown::Inductance : CoilUnknown::Diameter);
        ComputeCoil(page, CoilUnknown::Turns);  // gives the entered N back
        break;
    case CoilField::Diameter:
        ComputeCoil(page, inductance ? CoilUnknown::Inductance : CoilUnknown::Turns);
        break;
    case CoilField::Wire:
    case CoilField::Gap:
        ComputeCoil(page, page.unknown);
        break;
    }
    return true;
}

// ---------------------------------------------------------------- line stub

StubPage OpenStub(const TankPage& tank) {
    StubPage p;
    p.frequency = tank.frequency;
    if (HasValue(tank.c)) {
        p.end = StubEnd::Open;
        p.x = -1;  // the sign tells that the value is a capacitance
        p.value = tank.c;
    } else if (HasValue(tank.l)) {
        p.end = StubEnd::Short;
        p.x = 1;
        p.value = tank.l;
    } else {
        p.end = StubEnd::Open;
        // x keeps its default 0, so value 0 is read as 0 uH; an open stub with X = 0 then gets a
        // quarter-wave length when F, K and Zo allow computing.
        p.value = 0;
    }
    StubFromValue(p);
    return p;
}

bool StubAccepts(const StubPage& page, StubField field, double value) {
    if (!IsNumber(value)) return false;
    switch (field) {
    case StubField::Frequency:
        return value > 0;
    case StubField::K:
    case StubField::Zo:
        return value > 0 && page.lineType == kUserLineType;
    case StubField::Length:
        return value >= 0;
    default:
        return true;
    }
}

bool EnterStub(StubPage& page, StubField field, double value) {
    // The fields in StubField order.
    static constexpr double StubPage::*kFields[] = {&StubPage::frequency, &StubPage::K,     &StubPage::Zo,
                                                    &StubPage::x,         &StubPage::length, &StubPage::value};
    if (!StubAccepts(page, field, value) || !TakeEntry(page.*kFields[static_cast<int>(field)], value)) return false;
    if (field == StubField::X)
        StubFromReactance(page);
    else if (field == StubField::Length)
        StubFromLength(page);
    else
        StubFromValue(page);
    return true;
}

bool SelectStubLineType(StubPage& page, int index) {
    if (index < 0 || index >= kLineTypeCount) return false;
    page.lineType = index;
    page.K = kLineTypes[index].K;
    page.Zo = kLineTypes[index].Zo;
    StubFromValue(page);
    return true;
}

bool SelectStubLineName(StubPage& page, std::string_view name) {
    // An unknown name selects User, which takes that entry's table K and Zo (0.98, 600 ohm) and
    // replaces any typed ones.
    return SelectStubLineType(page, FindLineType(name).value_or(kUserLineType));
}

bool SetStubEnd(StubPage& page, StubEnd end) {
    if (end == page.end) return false;
    page.end = end;
    // The length is kept, and X follows from it for the new end.
    StubFromLength(page);
    return true;
}

const char* StubValueType(const StubPage& page) { return page.x < 0 ? "C" : "L"; }
const char* StubValueUnit(const StubPage& page) { return page.x < 0 ? "pF" : "uH"; }

std::string StubFoText(const StubPage& page) {
    if (IsEmpty(page.fo)) return std::string();
    return "Fo=" + FormatShort3(page.fo) + "MHz (1/4wl)";
}

StubPage SolveStub(const StubInput& input) {
    StubPage p;
    p.frequency = input.frequency;
    int type = input.lineType >= 0 && input.lineType < kLineTypeCount ? input.lineType : kDefaultLineType;
    p.lineType = type;
    p.K = kLineTypes[type].K;
    p.Zo = kLineTypes[type].Zo;
    // A given K or Zo makes the type User; whichever one is not given stays from the chosen type.
    if (IsNumber(input.K) || IsNumber(input.Zo)) {
        p.lineType = kUserLineType;
        if (IsNumber(input.K)) p.K = input.K;
        if (IsNumber(input.Zo)) p.Zo = input.Zo;
    }
    p.end = input.end;
    switch (input.given) {
    case StubGiven::X:
        p.x = input.value;
        StubFromReactance(p);
        break;
    case StubGiven::Length:
        p.length = input.value;
        StubFromLength(p);
        break;
    case StubGiven::Inductance:
        // x = 0 or −1 only sets the sign that StubFromValue reads: uH for the inductance, pF for
        // the capacitance.
        p.x = 0;
        p.value = input.value;
        StubFromValue(p);
        break;
    case StubGiven::Capacitance:
        p.x = -1;
        p.value = input.value;
        StubFromValue(p);
        break;
    }
    return p;
}

}  // namespace kavro
