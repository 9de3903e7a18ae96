#pragma once
// The goal details box ("Детальные установки цели") without its widgets: the
// acceptable maxima, the matching and current goals, the back sector of F/B
// and the system reference impedance as the box's fields show them, the
// up/down steps of its fields, the hairpin command, and what "Да" stores.

#include <optional>
#include <string>
#include <string_view>

namespace kavro {

class CACal;
struct GroundSettings;

struct GoalBox {
    std::string gain;           // EditGain: gainLimit, dBi, above 0
    std::string fb;             // EditFB: fbLimit, dB, above 0
    std::string jx;             // EditJX: jxLimit, ohm, 0 or more
    std::string swr;            // EditSWR: swrLimit, 1 or more
    int matchMode = 0;          // MatchSel: 0 "Емкостью", 1 "Индуктивностью", 2 "Под выбранное Z"
    std::string targetR;        // EditTergR: matchR, 0 or more; "*" not given
    std::string targetX;        // EditTergJX: matchX; "*" not given
    std::string curPoint;       // EditCur "Ток в точке", up to 8 characters
    bool curMinimise = false;   // RBIMIN "Минимум" (else RBIMAX "Максимум")
    std::string backAzimuth;    // EditFBH "Азимут:", 0..359
    std::string backElevation;  // EditFBV "Элевация:", 0..179
    std::string refR;           // EditSWRZ, above 0
    std::string refX;           // EditSWRJX
    double wavelength = 1.0;    // the constant R of typed numbers
};

// The fields when the box opens: the limits as whole numbers, the SWR limit as
// it is, a component of the chosen Z that is not given as "*".
GoalBox OpenGoalBox(const CACal& cal, const GroundSettings& g, double wavelength);

// The fields with up/down buttons.
enum class GoalField { Gain, FB, JX, SWR, BackAzimuth, BackElevation };
// The field's text after one step up (+1) or down (-1): whole numbers, the SWR
// limit by 0.1 and never below 1 (a field that is not a number counts as 1).
std::string StepGoalField(GoalField field, const std::string& text, int direction, double wavelength);

// "Установить Z для  hairpin-согласования": the resistance to start from, or
// nothing (nothing happens) unless the reference field holds a number above 0.
std::optional<double> HairpinStartOf(const GoalBox& box);
// The feed cable's resistance the user answered, into the reference reactance field.
void ApplyHairpin(GoalBox& box, double r0, std::string_view answer);

// "Да": every field within its range is stored; others leave their value.
// Returns whether the antenna's own values (back sector, reference
// impedance, which its file keeps) changed.
bool StoreGoalBox(const GoalBox& box, CACal& cal, GroundSettings& g);

}  // namespace kavro
