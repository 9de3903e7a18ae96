#pragma once
// "Масштабирование": scaling the antenna to another band. The factor is the
// ratio of the design frequency to the new one; the chosen axes (and, when
// asked, the radii) are multiplied by it and the frequencies move to the new
// one. The scale dialog's two linked fields (new frequency and factor) are kept
// here too, so the dialog only shows them.

#include "model/antenna.h"

#include <optional>
#include <string>

namespace kavro {

// "Что масштабировать": "ось X ", "ось Y ", "ось Z" (checked) and "Радиус провода".
struct ScaleAxes {
    bool x = true, y = true, z = true;
    bool radius = false;
    bool anyAxis() const { return x || y || z; }
};

// Multiplies the chosen coordinates of every wire by `factor`, and the radii
// when `axes.radius` is set (only positive ones: insulated wires and
// combined-wire codes stay). With at least one axis chosen, the design and the
// calculation frequency both become `newFrequency`. A factor of exactly 1
// changes nothing; false then.
bool ScaleWires(AntennaDescription& d, double factor, const ScaleAxes& axes, double newFrequency);

// The new frequency and the factor of TWireScaleDlg, each following the other.
class ScaleDialogState {
public:
    explicit ScaleDialogState(double designFrequency)
        : design_(designFrequency), frequency_(designFrequency) {}

    double designFrequency() const { return design_; }
    double newFrequency() const { return frequency_; }
    double factor() const { return factor_; }
    // DFreq: "%s MHz" with the design frequency.
    std::string DesignFrequencyLabel() const;
    std::string FrequencyText() const;  // TFreq
    std::string FactorText() const;     // TSC

    // TFreqChange: a positive new frequency sets the factor; returns the text
    // TSC must show, or nothing when the text was not taken.
    std::optional<std::string> FrequencyTyped(const std::string& text, double wavelength);
    // TSCChange: a positive factor sets the new frequency; returns the text TFreq must show.
    std::optional<std::string> FactorTyped(const std::string& text, double wavelength);

private:
    // One of the two typed; the other becomes the design frequency over it. Returns its new text.
    std::optional<std::string> Linked(const std::string& text, double wavelength, double& typed, double& other);

    double design_;
    double frequency_;
    double factor_ = 1;
};

}  // namespace kavro
