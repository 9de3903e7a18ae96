/*
 * Scales the antenna's wires by a factor and keeps the scale dialog's new frequency and factor
 * consistent. The dialog state stores both values, and typing one recomputes the other as the
 * design frequency divided by it. ScaleWires then applies the result to the description.
 */
#include "editing/wire_scale.h"

#include "model/numeric.h"

namespace kavro {

bool ScaleWires(AntennaDescription& d, double factor, const ScaleAxes& axes, double newFrequency) {
    // The comparison is exact, and it comes before the frequency update, so a factor of 1 leaves
    // the frequencies untouched too.
    if (factor == 1) return false;
    if (axes.anyAxis()) {
        // A radius-only scale keeps both frequencies.
        d.SetFrequency(newFrequency);
        d.calcFrequency = newFrequency;
    }
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
        if (axes.x) w.X1 *= factor, w.X2 *= factor;
        if (axes.y) w.Y1 *= factor, w.Y2 *= factor;
        if (axes.z) w.Z1 *= factor, w.Z2 *= factor;
        // Zero and negative radii keep their meaning unscaled.
        if (axes.radius && w.R > 0) w.R *= factor;
    }
    return true;
}

std::string ScaleDialogState::DesignFrequencyLabel() const { return FormatTrimmed(design_) + " MHz"; }
std::string ScaleDialogState::FrequencyText() const { return FormatTrimmed(frequency_); }
std::string ScaleDialogState::FactorText() const { return FormatTrimmed(factor_); }

std::optional<std::string> ScaleDialogState::Linked(const std::string& text, double wavelength, double& typed,
                                                    double& other) {
    const EvalResult r = Evaluate(text, wavelength);
    // Unreadable, non-positive or unchanged values leave both fields as they were.
    if (!r.ok || r.value <= 0 || r.value == typed) return std::nullopt;
    typed = r.value;
    // With a design frequency of 14, typing a frequency of 28 gives a factor of 0.5, and typing a
    // factor of 2 gives a frequency of 7.
    other = design_ / r.value;  // factor and frequency: each is F over the other
    return FormatTrimmed(other);
}

std::optional<std::string> ScaleDialogState::FrequencyTyped(const std::string& text, double wavelength) {
    return Linked(text, wavelength, frequency_, factor_);
}

std::optional<std::string> ScaleDialogState::FactorTyped(const std::string& text, double wavelength) {
    return Linked(text, wavelength, factor_, frequency_);
}

}  // namespace kavro
