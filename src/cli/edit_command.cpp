// edit: the geometry commands of the desktop program on an antenna file,
// applied in the order given; a step that cannot be applied ends the command
// and nothing is written.

#include "cli/commands.h"

#include "editing/stack_builder.h"
#include "editing/value_replace.h"
#include "editing/wire_commands.h"
#include "editing/wire_move.h"
#include "editing/wire_rotate.h"
#include "editing/wire_scale.h"
#include "model/antenna_file.h"
#include "model/calc_log.h"
#include "model/context.h"
#include "model/numeric.h"
#include "model/platform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace kavro::cli {

namespace {

// Declared ahead so that the command table below can name it as its run function.
int RunEdit(const CommandLine& args);

}  // namespace

// Every step option carries the trailing true and --out does not; RunEdit skips --out when it
// applies the steps.
const Command kEditCommand = {
    .name = "edit",
    .operands = "IN.kva [STEPS] --out OUT.kva",
    .summary = "scale, rotate, move, round, stack ... an antenna file",
    .description =
        "Applies the geometry commands of the desktop program to an antenna file, in the\n"
        "order the steps are given (each may be given more than once), and writes the\n"
        "result. Lengths are metres; AXES is any of x, y, z and r (the wire radius), as\n"
        "the scale dialog's switches, xyz when left out.\n",
    .options = {{"",
                 {
                     {"--scale", "F[:AXES]",
                      "multiply the chosen axes (and radii) by F; with an axis\n"
                      "both frequencies become the design frequency / F",
                      true},
                     {"--scale-to-freq", "MHZ[:AXES]", "scale to MHZ: F = design frequency / MHZ", true},
                     {"--rotate", "AXIS:DEG[:CX,CY,CZ]",
                      "turn by DEG degrees about the axis x, y or z through\n"
                      "the origin (or CX,CY,CZ); about z +X turns towards +Y",
                      true},
                     {"--move", "DX,DY,DZ", "move every wire by the vector", true},
                     {"--round", "DIGITS", "round coordinates, radii and loads to 2..5 decimals", true},
                     {"--swap-axes", "XY|XZ|YZ", "swap two coordinate axes of every wire", true},
                     {"--replace", "OLD=NEW",
                      "every coordinate equal to OLD becomes NEW and -OLD\n"
                      "becomes -NEW; both may be expressions such as R/4",
                      true},
                     {"--stack", "HC,VC,HW,VW[,VT]",
                      "HC copies side by side (Y) HW apart, VC one above the\n"
                      "other (Z) VW apart; VT 0 centred, 1 up, 2 down",
                      true},
                     {"--expand-stack", "", "turn the stack into real wires of the antenna", true},
                     {"--out", "OUT.kva", "the antenna file to write (may be IN)"},
                 }}},
    .notes = "Exit code: 0 written, 1 the file could not be written, 2 bad arguments, an\n"
             "unreadable file or a step refused (then nothing is written).\n",
    .run = RunEdit,
};

namespace {

// The value of an option split at its first `separator`.
std::pair<std::string, std::string> SplitOnce(const std::string& text, char separator) {
    // Only the first separator splits: "z:90:1,2,3" gives ("z", "90:1,2,3"). Without a separator
    // the second part is empty, so callers that must tell "2" from "2:" look for the separator
    // themselves.
    const size_t at = text.find(separator);
    if (at == std::string::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

// Reads the AXES letters of a scale step, in either case. When given is false, axes keeps its
// constructed value. An empty list is refused, and any other letter refuses the whole list.
// Repeats are harmless, so "xxr" sets only x and radius.
bool ReadAxes(const std::string& text, bool given, ScaleAxes& axes) {
    if (!given) return true;
    if (text.empty()) return false;
    axes = ScaleAxes{false, false, false, false};
    for (char c : text) switch (std::tolower(static_cast<unsigned char>(c))) {
            case 'x': axes.x = true; break;
            case 'y': axes.y = true; break;
            case 'z': axes.z = true; break;
            case 'r': axes.radius = true; break;
            default: return false;
        }
    return true;
}

// Exactly one letter x, y or z in either case; "xy" or an empty text is refused.
bool ReadAxis(const std::string& text, Axis& axis) {
    if (text.size() != 1) return false;
    switch (std::tolower(static_cast<unsigned char>(text[0]))) {
        case 'x': axis = Axis::X; return true;
        case 'y': axis = Axis::Y; return true;
        case 'z': axis = Axis::Z; return true;
        default: return false;
    }
}

// One step; an empty text when it was applied, else why it was refused.
std::string ApplyStep(AntennaDescription& d, const std::string& name, const std::string& value) {
    // The prefix of every refusal, such as "--round 7: " followed by the reason, so the user sees
    // which step failed.
    const std::string refused = name + " " + value + ": ";
    if (name == "--scale" || name == "--scale-to-freq") {
        const bool toFrequency = name == "--scale-to-freq";
        const auto [number, axesText] = SplitOnce(value, ':');
        double v = 0;
        ScaleAxes axes;
        // !(v > 0) refuses 0, negatives and NaN alike.
        if (!ParseDouble(number, v) || !(v > 0))
            return refused + (toFrequency ? "the frequency" : "the factor") + " must be a number above 0";
        // The colon test, not an empty axesText, decides whether AXES was given, so "2:" is
        // refused while "2" keeps the default axes.
        if (!ReadAxes(axesText, value.find(':') != std::string::npos, axes))
            return refused + "AXES is any of x, y, z and r";
        if (toFrequency && !(d.frequency > 0)) return refused + "the antenna has no design frequency";
        // With a design frequency of 14 MHz, --scale-to-freq 28 gives a factor of 0.5 and a new
        // frequency of 28. --scale 2 gives a factor of 2 and passes 14 / 2 = 7 as the frequency.
        const double factor = toFrequency ? d.frequency / v : v;
        ScaleWires(d, factor, axes, toFrequency ? v : d.frequency / v);
        return {};
    }
    if (name == "--rotate") {
        // "z:90" leaves centreText empty and the centre at the origin; "z:90:1,2,3" puts the
        // centre at (1, 2, 3).
        const auto [axisText, rest] = SplitOnce(value, ':');
        const auto [degreesText, centreText] = SplitOnce(rest, ':');
        Axis axis;
        double degrees = 0;
        std::vector<double> centre = {0, 0, 0};
        if (!ReadAxis(axisText, axis)) return refused + "AXIS is x, y or z";
        if (!ParseDouble(degreesText, degrees)) return refused + "DEG must be a number of degrees";
        // Only a second colon makes the centre required, and then it must be exactly three
        // numbers.
        if (rest.find(':') != std::string::npos && !ParseList(centreText, centre, 3))
            return refused + "the centre is three numbers CX,CY,CZ";
        RotateWires(d, axis, degrees, {centre[0], centre[1], centre[2]});
        return {};
    }
    if (name == "--move") {
        std::vector<double> v;
        if (!ParseList(value, v, 3)) return refused + "the move is three numbers DX,DY,DZ";
        for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) MoveWires(d, axis, v[static_cast<int>(axis)], -1, false);
        return {};
    }
    if (name == "--round") {
        int digits = 0;
        if (!ParseInt(value, digits) || digits < 2 || digits > 5) return refused + "DIGITS is 2, 3, 4 or 5";
        RoundGeometry(d, digits, LengthUnits{false, DesignWavelength(d.frequency, 1.0)});
        return {};
    }
    if (name == "--swap-axes") {
        Axis a, b;
        // Two letters, each read by ReadAxis and different from each other: "xz" and "ZX" pass,
        // while "xx", "x" and "xyz" are refused.
        if (value.size() != 2 || !ReadAxis(value.substr(0, 1), a) || !ReadAxis(value.substr(1), b) || a == b)
            return refused + "the axes are XY, XZ or YZ";
        SwapAxes(d, a, b);
        return {};
    }
    if (name == "--replace") {
        const auto [oldText, newText] = SplitOnce(value, '=');
        const double wavelength = DesignWavelength(d.frequency, 1.0);
        // Both sides are evaluated first, with the design wavelength. The check below then covers
        // a missing '=', an empty side and a failed expression in one test.
        const EvalResult from = Evaluate(oldText, wavelength), to = Evaluate(newText, wavelength);
        if (value.find('=') == std::string::npos || oldText.empty() || newText.empty() || !from.ok || !to.ok)
            return refused + "OLD and NEW must be numbers or expressions, as OLD=NEW";
        ReplaceRequest r;
        r.search = from.value;
        r.replacement = to.value;
        // Equal values, such as 0.5=0.5 or two expressions with the same result, leave the wires
        // untouched.
        if (from.value != to.value) ReplaceWireValues(d, r);
        return {};
    }
    if (name == "--stack") {
        std::vector<double> v;
        // Four numbers are tried first, then five; three or six numbers are refused.
        if (!ParseList(value, v, 4) && !ParseList(value, v, 5))
            return refused + "the stack is HC,VC,HW,VW or HC,VC,HW,VW,VT";
        // VT is 0 (centred) when only four numbers were given.
        const double vt = v.size() == 5 ? v[4] : 0;
        // HC and VC must be whole numbers from 1 to 512: 2.5 and 0 are refused, while 3 passes.
        if (v[0] != static_cast<int>(v[0]) || v[1] != static_cast<int>(v[1]) || v[0] < 1 || v[1] < 1 || v[0] > 512 ||
            v[1] > 512)
            return refused + "HC and VC are whole numbers from 1";
        if (vt != 0 && vt != 1 && vt != 2) return refused + "VT is 0, 1 or 2";
        const StackSettings s{static_cast<int>(v[0]), static_cast<int>(v[1]), v[2], v[3], static_cast<int>(vt)};
        const StackCheck check = CheckStack(d, s);
        if (!check.ok) return refused + (check.message.empty() ? "the distances must be above 0" : check.message);
        SetStack(d, s);
        return {};
    }
    if (name == "--expand-stack") {
        // With on set, MakeStackPermanent writes its reasons into why.lines, and the last line
        // becomes the refusal. With no lines the refusal is just "refused".
        CalcLog why;
        why.on = true;
        if (!MakeStackPermanent(d, &why)) return name + ": " + (why.lines.empty() ? "refused" : why.lines.back());
        return {};
    }
    // A name not matched above changes nothing and is reported as applied.
    return {};
}

// What an edit may write: finite coordinates and radii, and a design frequency
// that the file, with its six decimals, keeps above 0 when it was (a factor of
// 1e300 leaves 1e-299 MHz, written as 0).
bool Representable(const AntennaDescription& d, bool hadFrequency) {
    // The frequency test applies only when the file had a frequency. A file at 0 MHz may stay at
    // 0, but 14 MHz divided by 1e300 rounds to 0 at six decimals and is refused.
    if (!std::isfinite(d.frequency) || (hadFrequency && !(RoundTo6(d.frequency) > 0))) return false;
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        const Wire& w = d.wires[i];
        for (double v : {w.X1, w.Y1, w.Z1, w.X2, w.Y2, w.Z2, w.R})
            if (!std::isfinite(v)) return false;
    }
    return true;
}

// Loads IN once and applies every step, in command-line order, to that one description. OUT is
// written only after all steps and the range check succeed, so a refusal at any point leaves OUT
// untouched.
int RunEdit(const CommandLine& args) {
    if (args.operands().size() != 1) return args.UsageError("expects one antenna file");
    const std::string out = args.Value("--out");
    if (out.empty()) return args.UsageError("--out OUT.kva is needed");
    ConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    if (!LoadAntennaFile(args.operands()[0], *d, g, comment, platform)) return 2;
    // Taken before any step, so that Representable can tell a frequency the steps drove to 0 from
    // one the file never had.
    const bool hadFrequency = d->frequency > 0;
    for (const auto& [name, value] : args.Given()) {
        if (name == "--out") continue;
        const std::string refusal = ApplyStep(*d, name, value);
        // The first refused step ends the command with exit 2; later steps are not tried.
        if (!refusal.empty()) return args.Error(refusal, 2);
    }
    if (!Representable(*d, hadFrequency))
        return args.Error("the edited antenna has numbers out of range (a design frequency that would be "
                          "written as 0, or a coordinate beyond the largest number); nothing was written",
                          2);
    d->modified = 1;
    if (!SaveAntennaFile(out, *d, g, comment, platform)) return 1;
    std::printf("%s: %d wires, %s MHz\n", out.c_str(), d->wireCount, FormatTrimmed(d->frequency).c_str());
    return 0;
}

}  // namespace

}  // namespace kavro::cli
