/*
 * Checks stack settings against the wire, source and load limits and against overlap of the
 * copies, stores them, and expands a stack into real wires. StackDialogState keeps the dialog's
 * distances in metres whatever unit is shown, and reads typed texts against the wavelength of the
 * description's frequency. Accept reads the two counts and then runs CheckStack, so the dialog and
 * the direct checks refuse the same settings. A stack becomes permanent only through
 * MakeStackPermanent, which leaves the description untouched when the expansion fails.
 */
#include "editing/stack_builder.h"

#include "model/calc_log.h"
#include "model/context.h"
#include "model/numeric.h"

#include <algorithm>
#include <memory>

namespace kavro {

// A count below 1 gives a silent refusal (ok false, empty message) before any limit is looked at.
StackCheck CheckStack(const AntennaDescription& d, const StackSettings& s) {
    if (s.HC < 1 || s.VC < 1) return {};
    // The product is taken in long long so that HC*VC*count cannot overflow. For example, HC 3 and
    // VC 2 give 6 copies, so 100 wires need room for 600.
    const long long copies = static_cast<long long>(s.HC) * s.VC;
    if (copies * d.wireCount > kMaxWires) return {false, "Слишком много проводов!"};
    if (copies * d.sourceCount > kMaxSources) return {false, "Очень много источников!"};
    if (copies * d.loadCount > kMaxLoads) return {false, "Слишком много нагрузок!  "};
    // Written as !(x > 0) so that a NaN distance is refused silently as well.
    if (!(s.VW > 0) || !(s.HW > 0)) return {};
    // The antenna's extent over both ends of all wires.
    const int n = std::min(d.wireCount, kMaxWires);
    // The extent starts from wire 0's first end. With no wires it stays zero, and any positive
    // distance passes.
    double minY = n ? d.wires[0].Y1 : 0, maxY = minY, minZ = n ? d.wires[0].Z1 : 0, maxZ = minZ;
    for (int i = 0; i < n; ++i) {
        const Wire& w = d.wires[i];
        minY = std::min({minY, w.Y1, w.Y2});
        maxY = std::max({maxY, w.Y1, w.Y2});
        minZ = std::min({minZ, w.Z1, w.Z2});
        maxZ = std::max({maxZ, w.Z1, w.Z2});
    }
    // A single row or column needs no spacing. Otherwise the distance must exceed the extent
    // strictly: wires spanning Z 2..7 with VC 2 are refused at VW 5 and accepted at VW 5.1.
    const bool apartV = s.VC < 2 || s.VW > maxZ - minZ;
    const bool apartH = s.HC < 2 || s.HW > maxY - minY;
    if (!apartV || !apartH) return {false, "Очень малая дистанция!Этажи перекрываются"};
    return {true, {}};
}

void SetStack(AntennaDescription& d, const StackSettings& s) {
    d.HC = s.HC;
    d.VC = s.VC;
    d.HW = s.HW;
    d.VW = s.VW;
    d.VT = s.VT;
}

bool MakeStackPermanent(AntennaDescription& d, CalcLog* log) {
    if (d.HC == 1 && d.VC == 1) return true;
    // The expansion goes into a separate description, so a failing ExpandStack leaves d as it was.
    auto expanded = std::make_unique<AntennaDescription>();
    if (!ExpandStack(d, *expanded, log)) return false;
    // The counts are reset so that the wires, which now hold every copy, are not stacked a second
    // time.
    expanded->HC = expanded->VC = 1;
    d = *expanded;
    return true;
}

// ------------------------------------------------------------------ the dialog's fields

StackDialogState::StackDialogState(const AntennaDescription& d)
    : lambda_(WavelengthOf(d.frequency)), hw_(d.HW), vw_(d.VW) {}

std::string StackDialogState::DistanceText(double metres) const {
    return FormatTrimmed(inWavelengths_ ? metres / lambda_ : metres);
}

std::optional<int> StackDialogState::ReadCount(const std::string& text) const {
    const IntResult r = ReadInt(text, lambda_);
    if (!r.ok) return std::nullopt;
    return r.value;
}

bool StackDialogState::CanExpand(const std::string& hcText, const std::string& vcText) const {
    // A count that does not read is taken as 1. For example, "2" and "abc" enable the button (2 x
    // 1), while "1" and "" do not.
    return ReadCount(hcText).value_or(1) * static_cast<long long>(ReadCount(vcText).value_or(1)) != 1;
}

std::optional<double> StackDialogState::ReadDistance(const std::string& text) const {
    const EvalResult r = Evaluate(text, lambda_);
    if (!r.ok) return std::nullopt;
    // A distance typed in wavelengths is converted, so hw_ and vw_ are always metres.
    return inWavelengths_ ? r.value * lambda_ : r.value;
}

std::optional<std::string> StackDialogState::DistanceTyped(const std::string& text, double& typed, double& other) {
    const std::optional<double> v = ReadDistance(text);
    if (!v) return std::nullopt;
    typed = *v;
    // The typed text is returned only while the distances are kept equal, so the other edit can
    // show exactly the same text.
    if (!same_) return std::nullopt;
    other = typed;
    return text;
}

std::optional<std::string> StackDialogState::HorizontalTyped(const std::string& text) {
    return DistanceTyped(text, hw_, vw_);
}

std::optional<std::string> StackDialogState::VerticalTyped(const std::string& text) {
    return DistanceTyped(text, vw_, hw_);
}

void StackDialogState::SetSame(bool on, const std::string& hwText) {
    same_ = on;
    if (!on) return;
    // An unreadable horizontal text keeps hw_ at its last value; the vertical distance follows it
    // in either case.
    if (const std::optional<double> v = ReadDistance(hwText)) hw_ = *v;
    vw_ = hw_;
}

StackDialogState::Outcome StackDialogState::Accept(const AntennaDescription& d, const std::string& hcText,
                                                   const std::string& vcText, int vt) const {
    Outcome out;
    const std::optional<int> hc = ReadCount(hcText), vc = ReadCount(vcText);
    // An unreadable count ends in a silent refusal, because the default Outcome has ok false and
    // no message.
    if (!hc || !vc) return out;
    // The distances are the last ones read successfully while typing; they are not read again from
    // the edits here.
    out.settings = {*hc, *vc, hw_, vw_, vt};
    out.check = CheckStack(d, out.settings);
    return out;
}

}  // namespace kavro
