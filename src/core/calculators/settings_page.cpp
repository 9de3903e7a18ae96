/*
 * Moves the program and ground settings into the text fields of the settings page, and back again.
 * FillSettingsPage formats the current values as text. StoreSettingsPage parses each field with
 * Number or Integer, which evaluate it as an expression in which the wavelength is a constant, and
 * writes only the fields that parse. The only exception is the back sector, which falls back to 0.
 * The page also keeps the reference resistance it was filled with, so readers of R0 and the
 * hairpin question have a valid resistance even while the field holds text that is not a number.
 */
#include "calculators/settings_page.h"

#include <climits>
#include <cmath>

#include "calculators/matching_network.h"
#include "model/numeric.h"

namespace kavro {

namespace {

// Only spaces and tabs count as blank; an empty view is blank too, since the search returns npos.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A number typed into a field; a blank field is no number (the evaluator would read it as 0).
std::optional<double> Number(std::string_view text, double wavelength) {
    if (IsBlank(text)) return std::nullopt;
    EvalResult r = Evaluate(text, wavelength);
    if (!r.ok) return std::nullopt;
    return r.value;
}

// An integer field: the number rounded half away from zero, within [lo, hi].
std::optional<int> Integer(std::string_view text, double wavelength, int lo, int hi) {
    std::optional<double> v = Number(text, wavelength);
    if (!v) return std::nullopt;
    // The value is rounded before the range test. For example, 359.4 becomes 359 and is taken for
    // the azimuth, while 359.5 becomes 360 and is refused.
    int n = RoundHalfAway(*v);
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

// The value is clamped before the cast, because converting a double outside int's range is
// undefined. For example, 12.9 becomes 12, -1.5 becomes -1, and 1e12 becomes INT_MAX.
int TruncatedInt(double v) {
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

SettingsPage FillSettingsPage(const ProgramSettings& settings, const GroundSettings& ground, double wavelength) {
    SettingsPage p;
    p.backAzimuth = std::to_string(ground.backAzimuth);
    p.backElevation = std::to_string(ground.backElevation);
    p.refR = FormatTrimmed(ground.refR);
    p.refX = FormatTrimmed(ground.refX);
    p.curDir = settings.curDir != 0;
    // Any nonzero stored value is shown as choice 1 (fixed).
    p.fixFreeAngle = settings.fixFreeAngle != 0 ? 1 : 0;
    p.pulseLimit = std::to_string(settings.pmax);
    p.recentMax = std::to_string(settings.recentMax);
    p.onlyKVA = settings.onlyKVA != 0;
    p.fontSize = std::to_string(settings.fontSize);
    p.wavelength = wavelength;
    // The fallback for SettingsPageReferenceR when the field is later edited into something that
    // is not a positive number.
    p.openingRefR = ground.refR;
    return p;
}

double SettingsPageReferenceR(const SettingsPage& page) {
    std::optional<double> r = Number(page.refR, page.wavelength);
    return r && *r > 0 ? *r : page.openingRefR;
}

std::optional<double> HairpinStart(const SettingsPage& page) {
    std::optional<double> r = Number(page.refR, page.wavelength);
    if (r && *r > 0) return r;
    return std::nullopt;
}

void ApplyHairpinAnswer(SettingsPage& page, double r0, std::string_view answer) {
    std::optional<double> zc = Number(answer, page.wavelength);
    std::optional<double> x = zc ? HairpinReactance(r0, *zc) : std::nullopt;
    if (!x)
        page.refX.clear();
    else if (*x == 0)
        page.refX = std::string(1, '0');  // not "-0.0"
    else
        page.refX = FormatTrimmed(*x);
}

SettingsStoreResult StoreSettingsPage(const SettingsPage& page, ProgramSettings& settings, GroundSettings& ground,
                                      const std::function<int(int)>& allocatePulses, Platform& platform) {
    const double wl = page.wavelength;
    SettingsStoreResult out;
    settings.curDir = page.curDir ? 1 : 0;
    settings.fixFreeAngle = page.fixFreeAngle != 0 ? 1 : 0;

    // Unlike the other fields, an unparsable or out-of-range azimuth or elevation stores 0 instead
    // of keeping the old value.
    ground.backAzimuth = static_cast<uint16_t>(Integer(page.backAzimuth, wl, 0, 359).value_or(0));
    ground.backElevation = static_cast<uint16_t>(Integer(page.backElevation, wl, 0, 179).value_or(0));

    // A reference resistance of 0 or below leaves the stored one unchanged.
    if (std::optional<double> r = Number(page.refR, wl); r && *r > 0) ground.refR = *r;
    if (std::optional<double> x = Number(page.refX, wl)) ground.refX = *x;
    if (std::optional<int> n = Integer(page.recentMax, wl, 0, kMaxRecentFiles)) settings.recentMax = *n;
    settings.onlyKVA = page.onlyKVA ? 1 : 0;
    if (std::optional<double> f = Number(page.fontSize, wl)) {
        int size = TruncatedInt(*f);
        // The comparison is made before the overwrite, so the caller learns whether the layout
        // must be redone.
        out.fontSizeChanged = size != settings.fontSize;
        settings.fontSize = size;
    }

    std::optional<int> pulses = Integer(page.pulseLimit, wl, 1, kMaxPulseLimit);
    // Only a valid limit that differs from PMAX triggers allocation. Without an allocator, the
    // requested count is taken as achieved.
    if (pulses && *pulses != settings.pmax) {
        int achieved = allocatePulses ? allocatePulses(*pulses) : *pulses;
        settings.pmax = achieved;
        // PMAX keeps the reduced count, and the result still reports a changed limit.
        if (achieved < *pulses) platform.ShowInfo(kPulseShortageMessage, achieved);
        out.result = kToolsPulseLimitChanged;
    }
    return out;
}

}  // namespace kavro
