#pragma once
// The single-wire editor: one wire in two linked forms, its Cartesian form
// (both ends, radius, segment field) and its polar form (length, azimuth and
// zenith angle with one point of the wire held in place). Every typed value
// updates the other form at once; accepting writes the wire back, and the
// wires joined to a moved end can follow it. The dialog only shows the texts.

#include "model/antenna.h"
#include "model/numeric.h"

#include <string>

namespace kavro {

// Length (m), azimuth from +X towards +Y and zenith angle from +Z (degrees,
// each within [-180, 180]) of the direction from end 1 to end 2.
struct WirePolarForm {
    double length = 0, azimuth = 0, zenith = 0;
};
WirePolarForm WirePolar(const Wire& w);

// BaseSel "Удерживать на месте": "Начало", "Конец", "Середину".
enum class HeldPoint { Start = 0, End = 1, Middle = 2 };

// The wire `initial` laid anew from the polar form with the held point in
// place (radius and segment field kept).
Wire PlaceFromPolar(const Wire& initial, const WirePolarForm& polar, HeldPoint held);

// The point held when the editor opens: the middle of a wire that crosses a
// coordinate plane, else an end that lies on one.
HeldPoint InitialHeldPoint(const Wire& w);

class WireEditor {
public:
    enum Field { X1, Y1, Z1, X2, Y2, Z2, R, Seg, Len, HDeg, VDeg, kFieldCount };

    // Edits a copy of `wire`, number `index` + 1 of its table; lengths are
    // shown in `units`, whose wavelength is also "R" in typed values.
    WireEditor(const Wire& wire, int index, const LengthUnits& units);

    // "Описание  провода  - Wire No.%d"
    std::string Caption() const;
    // The text a field shows, in the display units.
    std::string Text(Field f) const;
    // Unit labels: " м" or "wl" for lengths, "мм" or "wl" for the radius.
    std::string LengthUnit() const;
    std::string RadiusUnit() const;

    // A field's text changed. False when it was not taken (it does not read,
    // or gives the value already held); otherwise the other fields must be
    // shown again.
    bool Type(Field f, const std::string& text);
    HeldPoint held() const { return held_; }
    // BaseSel: lays the wire from the current polar form with another held point.
    void SetHeld(HeldPoint h);
    // InitBtn "Сброс изменений", enabled while the wire differs from the one opened.
    void Reset();
    bool CanReset() const;
    // ChkRmd "в лямбдах".
    bool wavelengthDisplay() const { return units_.wavelengths; }
    void SetWavelengthDisplay(bool on) { units_.wavelengths = on; }

    const Wire& initial() const { return initial_; }
    const Wire& working() const { return working_; }
    const WirePolarForm& polar() const { return polar_; }

    // "Да": changed numbers are rounded to six decimals; each moved end drags
    // the wire ends that lay exactly on it when `follow` ("Не разрывать
    // соединения проводов") is set; the wire is written into the table. False,
    // and the table stays as it was, when nothing changed.
    bool Accept(AntennaDescription& d, bool follow) const;

private:
    void Place();

    Wire initial_;
    Wire working_;
    int index_;
    LengthUnits units_;
    WirePolarForm polar_;
    HeldPoint held_;
};

}  // namespace kavro
