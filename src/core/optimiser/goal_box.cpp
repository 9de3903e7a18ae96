// The goal details box's rules.

#include "optimiser/goal_box.h"

#include "calculators/settings_page.h"
#include "model/antenna.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "optimiser/cacal.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Truncation goes towards zero, so 12.7 shows as "12" and -0.5 as "0".
std::string Whole(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

// A not-given value shows as "*", which TargetValue reads back as kEmpty.
std::string NotGivenOr(double v) { return IsEmpty(v) ? std::string("*") : FormatTrimmed(v); }

std::optional<double> Number(const std::string& text, double wavelength) {
    // Text is read as an expression with the wavelength. Failure gives nothing, so callers keep
    // the old value.
    const EvalResult r = Evaluate(text, wavelength);
    return r.ok ? std::optional<double>(r.value) : std::nullopt;
}

// A whole number within lo..hi.
std::optional<int> Whole(const std::string& text, double wavelength, int lo, int hi) {
    // Unreadable text or a value outside lo..hi, both ends included, gives nothing.
    const IntResult r = ReadSignedInt(text, wavelength);
    if (!r.ok || r.value < lo || r.value > hi) return std::nullopt;
    return r.value;
}

// "*" leaves a component of the chosen Z not given.
std::optional<double> TargetValue(const std::string& text, double wavelength) {
    // Any text that begins with "*", such as "*5", counts as not given.
    if (!text.empty() && text[0] == '*') return kEmpty;
    return Number(text, wavelength);
}

template <class T>
bool Take(T& field, const std::optional<T>& v) {
    // Returns true only when there is a value and it differs, so storing an unchanged value is not
    // a change.
    if (!v || *v == field) return false;
    field = *v;
    return true;
}

}  // namespace

GoalBox OpenGoalBox(const CACal& cal, const GroundSettings& g, double wavelength) {
    GoalBox b;
    b.gain = Whole(cal.gainLimit);
    b.fb = Whole(cal.fbLimit);
    b.jx = Whole(cal.jxLimit);
    b.swr = FormatTrimmed(cal.swrLimit);
    // An out-of-range mode shows as the nearest of 0..2.
    b.matchMode = std::clamp(cal.matchMode, 0, 2);
    b.targetR = NotGivenOr(cal.matchR);
    b.targetX = NotGivenOr(cal.matchX);
    b.curPoint = cal.curPoint;
    b.curMinimise = cal.curMinimise != 0;
    b.backAzimuth = std::to_string(g.backAzimuth);
    b.backElevation = std::to_string(g.backElevation);
    b.refR = FormatTrimmed(g.refR);
    b.refX = FormatTrimmed(g.refX);
    b.wavelength = wavelength;
    return b;
}

std::string StepGoalField(GoalField field, const std::string& text, int direction, double wavelength) {
    const std::optional<double> v = Number(text, wavelength);
    const int dir = direction >= 0 ? 1 : -1;
    switch (field) {
        case GoalField::SWR: {
            // The value steps by 0.1 and is rounded to one decimal: "2" goes up to "2.1", and "1"
            // goes down to 0.9, which is raised to "1". Unreadable text starts from 1.
            const double s = std::round((v.value_or(1.0) + 0.1 * dir) * 10) / 10;
            return FormatTrimmed(std::max(s, 1.0));
        }
        case GoalField::Gain:
        // Unreadable text starts from 0, so Gain or F/B steps to "1" either way. A JX of "0"
        // stepped down stays "0".
        case GoalField::FB: return Whole(std::max(std::trunc(v.value_or(0)) + dir, 1.0));
        case GoalField::JX: return Whole(std::max(std::trunc(v.value_or(0)) + dir, 0.0));
        // The angles clamp rather than wrap, so an azimuth of 359 stepped up stays 359.
        case GoalField::BackAzimuth: return Whole(std::clamp(std::trunc(v.value_or(0)) + dir, 0.0, 359.0));
        case GoalField::BackElevation: return Whole(std::clamp(std::trunc(v.value_or(0)) + dir, 0.0, 179.0));
    }
    // Reached only for a value outside the enumerators, which returns the text unchanged.
    return text;
}

std::optional<double> HairpinStartOf(const GoalBox& box) {
    SettingsPage page;
    page.refR = box.refR;
    page.wavelength = box.wavelength;
    return HairpinStart(page);
}

void ApplyHairpin(GoalBox& box, double r0, std::string_view answer) {
    SettingsPage page;
    page.refR = box.refR;
    page.refX = box.refX;
    page.wavelength = box.wavelength;
    ApplyHairpinAnswer(page, r0, answer);
    box.refX = page.refX;
}

bool StoreGoalBox(const GoalBox& b, CACal& cal, GroundSettings& g) {
    const double wl = b.wavelength;
    // A value is kept only if it reads as a number and passes the field's check.
    auto within = [&](const std::string& text, auto ok) -> std::optional<double> {
        const std::optional<double> v = Number(text, wl);
        return v && ok(*v) ? v : std::nullopt;
    };
    Take(cal.gainLimit, within(b.gain, [](double x) { return x > 0; }));
    Take(cal.fbLimit, within(b.fb, [](double x) { return x > 0; }));
    Take(cal.jxLimit, within(b.jx, [](double x) { return x >= 0; }));
    Take(cal.swrLimit, within(b.swr, [](double x) { return x >= 1; }));
    cal.matchMode = std::clamp(b.matchMode, 0, 2);
    const std::optional<double> r = TargetValue(b.targetR, wl);
    // R takes only not-given or 0 or more. X takes any number or not-given.
    if (r && (IsEmpty(*r) || *r >= 0)) cal.matchR = *r;
    if (const std::optional<double> x = TargetValue(b.targetX, wl)) cal.matchX = *x;
    // The position is cut to kMaxPositionChars UTF-8 characters.
    cal.curPoint = CutUtf8Chars(b.curPoint, kMaxPositionChars);
    cal.curMinimise = b.curMinimise ? 1 : 0;

    bool changed = false;
    // The back sector is read as whole numbers within range and counts as a change only when it
    // differs.
    if (const std::optional<int> az = Whole(b.backAzimuth, wl, 0, 359); az && *az != g.backAzimuth) {
        g.backAzimuth = static_cast<uint16_t>(*az);
        changed = true;
    }
    if (const std::optional<int> el = Whole(b.backElevation, wl, 0, 179); el && *el != g.backElevation) {
        g.backElevation = static_cast<uint16_t>(*el);
        changed = true;
    }
    // changed reflects only the ground settings, never cal.
    changed |= Take(g.refR, within(b.refR, [](double x) { return x > 0; }));
    changed |= Take(g.refX, Number(b.refX, wl));
    return changed;
}

}  // namespace kavro
