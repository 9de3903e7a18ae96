#pragma once
// "Сделать стек (синфазную решетку)": the checks of a stack of identical copies
// of the antenna side by side (Y) and one above the other (Z), storing it in
// the description, and turning it into real wires. The stack dialog's fields
// (counts, the two distances in metres or wavelengths, "equal distances") are
// kept here so the dialog only shows them.

#include "model/antenna.h"

#include <optional>
#include <string>

namespace kavro {

struct CalcLog;

struct StackSettings {
    int HC = 1, VC = 1;   // copies side by side, one above the other
    double HW = 0, VW = 0;  // distances, metres
    int VT = 0;           // 0 centred, 1 upwards, 2 downwards
};

// The verdict on a stack for this description: accepted, refused silently
// (the dialog stays open as it is) or refused with the message shown.
struct StackCheck {
    bool ok = false;
    std::string message;  // empty for a silent refusal
};
StackCheck CheckStack(const AntennaDescription& d, const StackSettings& s);

// Stores the five stack fields.
void SetStack(AntennaDescription& d, const StackSettings& s);

// Replaces the description by its stacked expansion, exactly the working copy
// the calculation uses, and returns the stack to 1 x 1. False, with the reason
// in `log`, when the stack cannot be expanded; the description then stays.
bool MakeStackPermanent(AntennaDescription& d, CalcLog* log);

// The question before the stack becomes real wires.
inline constexpr const char* kStackExpandQuestion =
    "Создать  полное  описание  антенны  со всеми проводами?\r\n\r\nВыполнять?            ";

// The fields of TStackDlgBox.
class StackDialogState {
public:
    explicit StackDialogState(const AntennaDescription& d);

    double wavelength() const { return lambda_; }
    bool inWavelengths() const { return inWavelengths_; }
    bool same() const { return same_; }
    double hw() const { return hw_; }  // metres
    double vw() const { return vw_; }
    // Texts the edits show at opening and after a unit switch.
    std::string CountText(int count) const { return std::to_string(count); }
    std::string DistanceText(double metres) const;
    std::string UnitLabel() const { return inWavelengths_ ? "wl" : " м"; }

    // A count typed into HC or VC: nearest integer of its absolute value; nothing when it does not read.
    std::optional<int> ReadCount(const std::string& text) const;
    // AntNewBtn is enabled when the two counts do not both read as 1.
    bool CanExpand(const std::string& hcText, const std::string& vcText) const;

    // HW or VW typed; returns the text the other edit must take when the two are kept equal.
    std::optional<std::string> HorizontalTyped(const std::string& text);
    std::optional<std::string> VerticalTyped(const std::string& text);
    // CBSame checked: the vertical distance takes the horizontal one (and its text).
    void SetSame(bool on, const std::string& hwText);
    // CBRmdSel: distances in wavelengths or metres.
    void SetInWavelengths(bool on) { inWavelengths_ = on; }

    // OK or AntNewBtn: the checks in their order; the settings on success.
    struct Outcome {
        StackCheck check;
        StackSettings settings;
    };
    Outcome Accept(const AntennaDescription& d, const std::string& hcText, const std::string& vcText, int vt) const;

private:
    std::optional<double> ReadDistance(const std::string& text) const;
    // One distance typed: it is taken, and the other follows it while the two are kept equal.
    std::optional<std::string> DistanceTyped(const std::string& text, double& typed, double& other);

    double lambda_;
    bool inWavelengths_ = true;
    bool same_ = true;
    double hw_, vw_;
};

}  // namespace kavro
