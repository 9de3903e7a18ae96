// rf: the radio-engineering calculators of "Сервис и установки" from the
// command line: the LC tank, the coil, the line stub, the L network, the line
// sections and the stub match. Each takes the page's inputs as options and
// prints the page's results; the formulas are the core's.

#include "cli/commands.h"
#include "cli/json_writer.h"

#include "calculators/calculator_pages.h"
#include "calculators/lc_calculators.h"
#include "calculators/line_types.h"
#include "calculators/matching_calculators.h"
#include "model/numeric.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavro::cli {

namespace {

// ---------------------------------------------------------------- the inputs

// A calculator's inputs as given: numbers parsed, ranges checked; the first
// problem is kept and ends the run as one line with exit code 2.
class Inputs {
public:
    // Keeps a reference to the command line, so the command line has to outlive this object.
    explicit Inputs(const CommandLine& args) : args_(args) {}

    bool Has(const char* name) const { return args_.Has(name); }
    // The number given for `name`; nullopt when absent or refused.
    std::optional<double> Number(const char* name) {
        // An absent option gives nullopt and records no problem. A present but unparsable one
        // records "--x: 'abc' is not a number" and also gives nullopt.
        if (!args_.Has(name)) return std::nullopt;
        double v = 0;
        const std::string text = args_.Value(name);
        if (!ParseDouble(text, v)) return Refuse(std::string(name) + ": '" + text + "' is not a number");
        return v;
    }
    // The number, checked by `accepts`; `rule` says what is accepted.
    std::optional<double> Number(const char* name, const std::function<bool(double)>& accepts, const char* rule) {
        std::optional<double> v = Number(name);
        // The range is checked only on a parsed number, and the message quotes the raw text, e.g.
        // "--freq: -3 is out of range (above 0)".
        if (v && !accepts(*v)) return Refuse(std::string(name) + ": " + args_.Value(name) + " is out of range (" + rule + ")");
        return v;
    }
    double NumberOr(const char* name, double otherwise, const std::function<bool(double)>& accepts, const char* rule) {
        // A refused value also falls back to `otherwise`, so callers still have to check problem()
        // before using the result.
        return Number(name, accepts, rule).value_or(otherwise);
    }
    std::string Text(const char* name) const { return args_.Value(name); }
    std::nullopt_t Refuse(const std::string& why) {
        // Only the first refusal is kept; returning nullopt lets Number return this call directly.
        if (problem_.empty()) problem_ = why;
        return std::nullopt;
    }
    const std::string& problem() const { return problem_; }

private:
    const CommandLine& args_;
    std::string problem_;
};

// General range rules for inputs that have no field-specific check.
bool Positive(double v) { return v > 0; }
bool NotNegative(double v) { return v >= 0; }
bool Any(double) { return true; }

// ---------------------------------------------------------------- the output

// Results as aligned text lines or as one JSON object.
class Output {
public:
    explicit Output(bool json) : json_(json) {
        // The object stays open for the whole run; Finish closes and prints it, so every value a
        // calculator writes lands inside it.
        if (json_) j_.BeginObject();
    }
    // A number with its unit: "label   = 2.265501 uH" or "key_unit": 2.265501;
    // the empty value is an empty text or null.
    void Value(const char* label, const char* key, double v, const char* unit = "") {
        // JSON drops the label and the unit; the key names the unit instead, e.g. "l_uh".
        if (json_) {
            j_.Key(key);
            Number(v);
            return;
        }
        std::string text = CalculatorFieldText(v);
        // The unit is added only to a non-empty text, so an empty field prints just "L         =
        // ".
        if (!text.empty() && *unit) text += std::string(" ") + unit;
        Line(label, text);
    }
    void Text(const char* label, const char* key, const std::string& text) {
        if (json_)
            j_.Member(key, text);
        else
            Line(label, text);
    }
    // Lines that only the text output shows (the pages' labels).
    void Plain(const std::string& text) {
        if (json_ || text.empty()) return;
        std::string t;
        // Carriage returns are dropped and trailing newlines trimmed, so each block ends with
        // exactly one newline.
        for (char c : text)
            if (c != '\r') t += c;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        std::printf("%s\n", t.c_str());
    }
    Json& json() { return j_; }
    bool isJson() const { return json_; }
    // A value table K and Zo are single precision: written as the float they are.
    void Number(double v) {
        // Empty markers, infinities and NaN become null. A double that came from a float survives
        // the round trip unchanged, so it is written as that float: a K held as 0.66f is not
        // printed with its widened digits.
        if (IsEmpty(v) || !std::isfinite(v))
            j_.Null();
        else if (static_cast<double>(static_cast<float>(v)) == v)
            j_.Number(static_cast<float>(v));
        else
            j_.Number(v);
    }
    // Returns 0 in both modes; text output has already been printed line by line.
    int Finish() {
        if (json_) {
            j_.EndObject();
            std::printf("%s\n", j_.Text().c_str());
        }
        return 0;
    }

private:
    // Labels are padded to ten columns: "F" becomes "F         = ".
    static void Line(const char* label, const std::string& text) { std::printf("%-10s= %s\n", label, text.c_str()); }
    bool json_;
    Json j_;
};

// ---------------------------------------------------------------- the calculators

struct Calculator {
    const char* name;
    // Forms shows each of these usage forms after "rf NAME".
    std::vector<const char*> forms;  // after "rf NAME"
    const char* heading;  // the help's heading of its inputs
    // Serves both as this calculator's help group and as the list RunRf uses to refuse options
    // meant for other calculators.
    std::vector<Option> inputs;
    // Returns the exit code: 2 means `in` holds the problem to print, and any other non-zero code
    // is returned as it stands.
    int (*run)(Inputs& in, Output& out);
};

int Bad(Inputs& in, const std::string& why) {
    // Records the message (only if none is kept yet) and returns 2, which RunRf turns into one
    // error line.
    in.Refuse(why);
    return 2;
}

// "Контур": L and C for X at F, X and C for L, X and L for C, or F and X at the
// resonance of L and C.
int RunTank(Inputs& in, Output& out) {
    // Wraps each field's own accept rule as a predicate for Inputs::Number.
    auto range = [](TankField f) { return [f](double v) { return TankAccepts(f, v); }; };
    const char* const rule = "above 0, below 100000";
    // All four are parsed before the check, so the first bad value in this order is the one
    // reported.
    const std::optional<double> f = in.Number("--freq", range(TankField::Frequency), rule);
    const std::optional<double> x = in.Number("--x", range(TankField::X), "any number");
    const std::optional<double> l = in.Number("--l", range(TankField::L), rule);
    const std::optional<double> c = in.Number("--c", range(TankField::C), rule);
    if (!in.problem().empty()) return 2;
    TankPage t;
    // Resonance needs neither --freq nor --x and needs both --l and --c parsed; "--l 2 --c 100"
    // gives F and X.
    if (!in.Has("--freq") && !in.Has("--x") && l && c) {
        t = OpenTank(0, 0, *l, *c);
    } else if (f && (x.has_value() + l.has_value() + c.has_value()) == 1) {
        // Otherwise --freq must come with exactly one of the other three, and the sum of has_value
        // counts them, so "--freq 7 --l 2 --c 100" is refused. The frequency is stored before
        // EnterTank, which receives only the page and the entered field.
        t.frequency = *f;
        if (x) EnterTank(t, TankField::X, *x);
        if (l) EnterTank(t, TankField::L, *l);
        if (c) EnterTank(t, TankField::C, *c);
    } else {
        return Bad(in, "give --freq with one of --x, --l and --c, or --l and --c alone");
    }
    out.Value("F", "freq_mhz", t.frequency, "MHz");
    out.Value("X", "x_ohm", t.x, "ohm");
    out.Value("L", "l_uh", t.l, "uH");
    out.Value("C", "c_pf", t.c, "pF");
    if (out.isJson()) {
        out.json().Key("wavelength_m");
        // The wavelength is a JSON member only; the text form shows it through Plain, which is
        // silent in JSON mode.
        out.Number(TankWavelength(t));
    }
    out.Plain(TankWavelengthText(t));
    return 0;
}

// "    L": the one of L, the turns and the coil's diameter that is left out.
int RunCoil(Inputs& in, Output& out) {
    auto range = [](CoilField f) { return [f](double v) { return CoilAccepts(f, v); }; };
    CoilPage k;
    const std::optional<double> l = in.Number("--l", range(CoilField::L), "above 0, below 100000");
    const std::optional<double> n = in.Number("--turns", range(CoilField::Turns), "above 0");
    const std::optional<double> d = in.Number("--d", range(CoilField::Diameter), "above 0");
    // When --wire and --gap are absent they keep the values CoilPage starts with.
    k.wire = in.NumberOr("--wire", k.wire, range(CoilField::Wire), "above 0");
    k.gap = in.NumberOr("--gap", k.gap, range(CoilField::Gap), "0 or more");
    if (!in.problem().empty()) return 2;
    // Exactly two of the three are required; the one left out is the one computed.
    if (l.has_value() + n.has_value() + d.has_value() != 2)
        return Bad(in, "give two of --l, --turns and --d; the third is computed");
    if (l) k.l = *l;
    if (n) k.turns = *n;
    if (d) k.diameter = *d;
    // A missing --l means the inductance is solved; otherwise a missing --turns means the turns;
    // otherwise the diameter.
    ComputeCoil(k, !l ? CoilUnknown::Inductance : !n ? CoilUnknown::Turns : CoilUnknown::Diameter);
    out.Value("L", "l_uh", k.l, "uH");
    out.Value("turns", "turns", k.turns);
    out.Value("D", "diameter_cm", k.diameter, "cm");
    out.Value("wire", "wire_mm", k.wire, "mm");
    out.Value("gap", "gap_mm", k.gap, "mm");
    out.Value("length", "length_cm", CoilLength(k), "cm");
    return 0;
}

// The names of the line types, in lines of at most `width` characters.
std::string LineTypeList(size_t width = 1000) {
    std::string names, line;
    for (const LineType& t : kLineTypes) {
        const std::string n(WithoutBlanks(t.name));
        // Greedy wrap: a name starts a new line when adding ", " and the name would pass `width`,
        // and the broken line keeps a trailing comma. With width 10 and names AB, CDEF, GHIJ: "AB,
        // CDEF" is 8 characters, adding GHIJ makes 14, so the result is "AB, CDEF,\nGHIJ". A
        // single longer name still stands alone on its line.
        if (!line.empty() && line.size() + n.size() + 2 > width) {
            names += line + ",\n";
            line.clear();
        }
        line += (line.empty() ? "" : ", ") + n;
    }
    return names + line;
}

// "L, C из линии": the length of a stub for a reactance (or L, or C), or the
// reactance of a length.
int RunStub(Inputs& in, Output& out) {
    StubInput s;
    const std::optional<double> f = in.Number("--freq", Positive, "above 0");
    if (in.Has("--line")) {
        const std::optional<int> type = FindLineType(in.Text("--line"));
        // An unknown name stops the run at once with the full list of names, before any number is
        // checked.
        if (!type) return Bad(in, "--line: unknown line type '" + in.Text("--line") + "' (" + LineTypeList() + ")");
        s.lineType = *type;
    }
    // When absent, --k and --zo go to SolveStub as kEmpty.
    s.K = in.NumberOr("--k", kEmpty, Positive, "above 0");
    s.Zo = in.NumberOr("--zo", kEmpty, Positive, "above 0");
    if (in.Has("--end")) {
        const std::string end = in.Text("--end");
        // Only the exact words "open" and "short" are accepted; an absent --end leaves StubInput's
        // own end.
        if (end != "open" && end != "short") return Bad(in, "--end: '" + end + "' is neither open nor short");
        s.end = end == "short" ? StubEnd::Short : StubEnd::Open;
    }
    struct Given {
        const char* option;
        StubGiven given;
        bool (*accepts)(double);
        const char* rule;
    };
    // Each option names what is given; only --length must be 0 or more, while the reactance, L and
    // C may have either sign.
    const Given kinds[] = {{"--x", StubGiven::X, Any, "any number"},
                           {"--length", StubGiven::Length, NotNegative, "0 or more"},
                           {"--l", StubGiven::Inductance, Any, "any number"},
                           {"--c", StubGiven::Capacitance, Any, "any number"}};
    int count = 0;
    for (const Given& g : kinds) {
        // Every given option overwrites s.given and s.value; the count rejects more than one
        // afterwards, so --x with --l gives a count of 2.
        if (const std::optional<double> v = in.Number(g.option, g.accepts, g.rule)) {
            s.given = g.given;
            s.value = *v;
            ++count;
        }
    }
    if (!in.problem().empty()) return 2;
    // Number problems are reported before a missing --freq or a wrong count.
    if (!f) return Bad(in, "needs --freq");
    if (count != 1) return Bad(in, "give one of --x, --length, --l and --c");
    s.frequency = *f;
    const StubPage p = SolveStub(s);
    // The line name comes from the solved page's type, not from the input.
    std::string line = kLineTypes[p.lineType].name;
    out.Text("line", "line", line);
    out.Value("K", "k", p.K);
    out.Value("Zo", "zo_ohm", p.Zo, "ohm");
    out.Text("end", "end", p.end == StubEnd::Short ? "short" : "open");
    out.Value("F", "freq_mhz", p.frequency, "MHz");
    out.Value("X", "x_ohm", p.x, "ohm");
    out.Value("length", "length_cm", p.length, "cm");
    // A negative reactance is shown as a capacitance, zero or positive as an inductance; both
    // values come from p.value.
    if (p.x < 0)
        out.Value("C", "c_pf", p.value, "pF");
    else
        out.Value("L", "l_uh", p.value, "uH");
    if (out.isJson()) {
        out.json().Key("fo_mhz");
        // fo is a JSON number; the text form gets it through StubFoText.
        out.Number(p.fo);
    }
    out.Plain(StubFoText(p));
    return 0;
}

// One element of a network: "L 0.283uH (25.000Om)", or in JSON its type, its
// value and its reactance (null for the open circuit of no shunt element).
void Element(Output& out, const char* label, const char* key, const LumpedElement& e, double x) {
    // Text prints "none" for an element of value 0; JSON always writes the object.
    if (!out.isJson()) {
        // An element of value 0 is not fitted (an open shunt, or no series part).
        if (e.value == 0)
            std::printf("%-10s= none\n", label);
        else
            std::printf("%-10s= %c %s (%s)\n", label, e.type, ElementValueText(e).c_str(), ReactanceText(x).c_str());
        return;
    }
    Json& j = out.json();
    j.Key(key);
    j.BeginObject();
    j.Member("type", std::string(1, e.type));
    // The key follows the type: 'C' gives c_pf, any other letter gives l_uh.
    j.Key(e.type == 'C' ? "c_pf" : "l_uh");
    out.Number(e.value);
    j.Key("x_ohm");
    // A reactance of -DBL_MAX maps to kEmpty, which Number writes as null.
    out.Number(x == -DBL_MAX ? kEmpty : x);
    j.EndObject();
}

// "СУ на LC": the L network that matches the antenna to the feeder.
int RunLMatch(Inputs& in, Output& out) {
    auto range = [](LMatchField f) { return [f](double v) { return LMatchAccepts(f, v); }; };
    LMatchPage m;
    const std::optional<double> f = in.Number("--freq", range(LMatchField::Frequency), "above 0");
    const std::optional<double> r = in.Number("--r", range(LMatchField::Ra), "above 0");
    // Antenna X defaults to 0 and the feeder resistance to 50 ohm; a missing --capacitor keeps
    // LMatchPage's kind.
    m.xa = in.NumberOr("--x", 0, range(LMatchField::Xa), "any number");
    m.rf = in.NumberOr("--ref", 50, range(LMatchField::Rf), "above 0");
    if (in.Has("--capacitor")) {
        const std::string kind = in.Text("--capacitor");
        if (kind != "parallel" && kind != "series")
            return Bad(in, "--capacitor: '" + kind + "' is neither parallel nor series");
        m.kind = kind == "series" ? LNetworkKind::SeriesCapacitor : LNetworkKind::ShuntCapacitor;
    }
    if (!in.problem().empty()) return 2;
    if (!f || !r) return Bad(in, "needs --freq and --r");
    m.frequency = *f;
    m.ra = *r;
    DesignLMatch(m);
    if (!m.designed) {
        // Exit 1, not 2: RunRf returns it without calling Finish, so in JSON mode no object is
        // printed.
        std::fprintf(stderr, "kavro-cli rf: no L network matches these values\n");
        return 1;
    }
    // The topology comes from the designed network and changes only the wording in text, or one
    // key in JSON.
    const bool shuntAtAntenna = m.network.topology == LNetworkTopology::ShuntAtAntenna;
    out.Value("F", "freq_mhz", m.frequency, "MHz");
    out.Value("R", "r_ohm", m.ra, "ohm");
    out.Value("jX", "jx_ohm", m.xa, "ohm");
    out.Value("Rfeeder", "reference_r_ohm", m.rf, "ohm");
    out.Text("capacitor", "capacitor", m.kind == LNetworkKind::SeriesCapacitor ? "series" : "parallel");
    if (out.isJson())
        out.json().Member("topology", shuntAtAntenna ? "shunt_at_antenna" : "series_at_antenna");
    else
        std::printf("%s\n", shuntAtAntenna ? "shunt element across the antenna, then the series element"
                                           : "series element at the antenna, shunt element across the feeder");
    const LumpedElement series = LMatchSeriesElement(m), shunt = LMatchShuntElement(m);
    // Text only; the two elements still follow as "none" lines.
    if (!out.isJson() && series.value == 0 && shunt.value == 0) std::printf("no network needed\n");
    Element(out, "series", "series", series, m.network.xs);
    Element(out, "shunt", "shunt", shunt, m.network.xp);
    // The SWR is computed from the antenna's ra and xa and the feeder's rf, not from the elements.
    out.Value("SWR", "swr", SwrOf(m.ra, m.xa, m.rf, 0));
    return 0;
}

// "СУ на линиях 1": a line with loss between a load and an input, or two
// lossless series sections (tuned with --tune) matching a load to --ref.
int RunLine(Inputs& in, Output& out) {
    // Any two-section option switches to two-section mode; --r and --x are parsed first because
    // both modes use them.
    const bool sections = in.Has("--zo1") || in.Has("--zo2") || in.Has("--l1") || in.Has("--l2") || in.Has("--tune");
    const bool fromInput = in.Has("--ri") || in.Has("--xi");
    const std::optional<double> r = in.Number("--r", Any, "any number");
    const double x = in.NumberOr("--x", 0, Any, "any number");
    if (sections) {
        LinePage p;
        p.ri2 = in.NumberOr("--ref", p.ri2, Positive, "above 0");
        p.zo1 = in.NumberOr("--zo1", p.zo1, Positive, "above 0");
        p.l1 = in.NumberOr("--l1", p.l1, NotNegative, "0 or more");
        p.zo2 = in.NumberOr("--zo2", p.zo2, Positive, "above 0");
        p.l2 = in.NumberOr("--l2", p.l2, NotNegative, "0 or more");
        if (!in.problem().empty()) return 2;
        // Two-section mode needs --r and refuses the single-line options, so no given input is
        // silently ignored.
        if (!r || fromInput || in.Has("--zo") || in.Has("--length") || in.Has("--loss"))
            return Bad(in, "two sections take the load (--r, --x), --ref, --zo1, --l1, --zo2, --l2 and --tune");
        p.rl2 = *r;
        p.xl2 = x;
        // --tune replaces l1 and l2 before the input impedance is computed from them.
        if (in.Has("--tune")) TuneLineSections(p);
        // The input impedance is taken from the page after any tuning.
        const Impedance z = LineSectionsInput(p);
        out.Value("RL", "load_r_ohm", p.rl2, "ohm");
        out.Value("jXL", "load_x_ohm", p.xl2, "ohm");
        out.Value("Ri", "reference_r_ohm", p.ri2, "ohm");
        out.Value("Zo1", "zo1_ohm", p.zo1, "ohm");
        out.Value("L1", "l1_wl", p.l1, "wl");
        out.Value("Zo2", "zo2_ohm", p.zo2, "ohm");
        out.Value("L2", "l2_wl", p.l2, "wl");
        out.Value("Rin", "input_r_ohm", z.R, "ohm");
        out.Value("jXin", "input_x_ohm", z.X, "ohm");
        out.Value("SWR", "swr", SwrOf(z.R, z.X, p.ri2, 0));
        return 0;
    }
    const std::optional<double> ri = in.Number("--ri", Any, "any number");
    const double xi = in.NumberOr("--xi", 0, Any, "any number");
    LinePage p;
    // The single-line values accept any number; absent ones keep LinePage's defaults.
    p.zo = in.NumberOr("--zo", p.zo, Any, "any number");
    p.length = in.NumberOr("--length", p.length, Any, "any number");
    p.loss = in.NumberOr("--loss", p.loss, Any, "any number");
    if (!in.problem().empty()) return 2;
    // Exactly one of --r and --ri must be given: both or neither is refused.
    if (r.has_value() == ri.has_value()) return Bad(in, "give the load (--r, --x) or the input (--ri, --xi)");
    if (r) {
        p.rl = *r;
        p.xl = x;
        const Impedance z = LineInputFromLoad({p.rl, p.xl}, p.zo, p.length, p.loss);
        p.ri = z.R;
        p.xi = z.X;
    } else {
        p.ri = *ri;
        p.xi = xi;
        const Impedance z = LineLoadFromInput({p.ri, p.xi}, p.zo, p.length, p.loss);
        p.rl = z.R;
        p.xl = z.X;
    }
    out.Value("Zo", "zo_ohm", p.zo, "ohm");
    out.Value("length", "length_wl", p.length, "wl");
    out.Value("loss", "loss_db", p.loss, "dB");
    out.Value("RL", "load_r_ohm", p.rl, "ohm");
    out.Value("jXL", "load_x_ohm", p.xl, "ohm");
    out.Value("Rin", "input_r_ohm", p.ri, "ohm");
    out.Value("jXin", "input_x_ohm", p.xi, "ohm");
    if (out.isJson()) {
        out.json().Key("input_swr");
        // Both SWRs are taken against zo, once at the input and once at the load.
        out.Number(SwrOf(p.ri, p.xi, p.zo, 0));
        out.json().Key("load_swr");
        out.Number(SwrOf(p.rl, p.xl, p.zo, 0));
    }
    out.Plain("input " + LineInputSwrText(p) + "\nload  " + LineLoadSwrText(p));
    return 0;
}

// "СУ на линиях 2": a series section and a parallel stub.
int RunStubMatch(Inputs& in, Output& out) {
    auto range = [](StubMatchField f) { return [f](double v) { return StubMatchAccepts(f, v); }; };
    StubMatchPage s;
    // Only --r and --freq are required; the other inputs fall back to the page's defaults.
    const std::optional<double> r = in.Number("--r", range(StubMatchField::R), "above 0");
    s.x = in.NumberOr("--x", 0, range(StubMatchField::X), "any number");
    s.zo = in.NumberOr("--zo", s.zo, range(StubMatchField::Zo), "above 0");
    s.factor = in.NumberOr("--k", s.factor, range(StubMatchField::Factor), "above 0");
    const std::optional<double> f = in.Number("--freq", range(StubMatchField::Frequency), "above 0");
    s.zi = in.NumberOr("--ref", s.zi, range(StubMatchField::Zi), "above 0");
    if (!in.problem().empty()) return 2;
    if (!r || !f) return Bad(in, "needs --r and --freq");
    s.r = *r;
    s.frequency = *f;
    // The results read afterwards are solutionCount and the two optional variants.
    ScanStubMatch(s);
    out.Value("R", "load_r_ohm", s.r, "ohm");
    out.Value("jX", "load_x_ohm", s.x, "ohm");
    out.Value("Zo", "zo_ohm", s.zo, "ohm");
    out.Value("K", "k", s.factor);
    out.Value("F", "freq_mhz", s.frequency, "MHz");
    out.Value("Zi", "reference_r_ohm", s.zi, "ohm");
    if (!out.isJson()) {
        std::printf("solutions = %d\n", s.solutionCount);
        // Text always prints both variant headings, whatever solutionCount says.
        for (int i = 0; i < 2; ++i) {
            std::printf("variant %d:\n", i + 1);
            out.Plain(StubMatchSolutionText(i == 0 ? s.variant1 : s.variant2));
        }
        return 0;
    }
    Json& j = out.json();
    j.Member("solution_count", s.solutionCount);
    j.Key("solutions");
    j.BeginArray();
    for (const std::optional<StubMatchSolution>& v : {s.variant1, s.variant2}) {
        // JSON skips an absent variant, so the array can hold fewer than two objects.
        if (!v) continue;
        const StubMatchPoint& p = v->point;
        const std::optional<LumpedElement> stub = StubMatchStubElement(*v);
        auto member = [&](const char* key, double value) {
            j.Key(key);
            out.Number(value);
        };
        j.BeginObject();
        member("series_length_wl", p.x);
        member("series_length_cm", v->lengthCm);
        member("z1_r_ohm", p.z1.R);
        member("z1_x_ohm", p.z1.X);
        // Without a stub element the stub reactance and lengths are null and the L or C member is
        // left out.
        member("stub_x_ohm", stub ? p.xs : kEmpty);
        if (stub) member(stub->type == 'C' ? "stub_c_pf" : "stub_l_uh", stub->value);
        member("short_stub_length_wl", stub ? p.l2s : kEmpty);
        member("short_stub_length_cm", stub ? v->l2sCm : kEmpty);
        member("open_stub_length_wl", stub ? p.l2o : kEmpty);
        member("open_stub_length_cm", stub ? v->l2oCm : kEmpty);
        member("input_r_ohm", p.zs.R);
        member("input_x_ohm", p.zs.X);
        member("swr", p.swr);
        j.EndObject();
    }
    j.EndArray();
    return 0;
}

// Listed in every calculator's inputs, so RunRf never refuses --json.
const Option kJson = {"--json", "", "the results as one JSON object"};

const std::vector<Calculator>& Calculators() {
    // Built once on the first call; its order sets the order of the help groups, of the usage
    // forms and of CalculatorNames.
    static const std::vector<Calculator> calculators = {
        {"tank", {"--freq MHZ (--x OHM | --l UH | --c PF) [--json]", "--l UH --c PF [--json]"},
         "tank: the LC tank; F with X, L or C gives the other two, L and C alone their resonance",
         {{"--freq", "MHZ", "frequency (above 0, below 100000)"},
          {"--x", "OHM", "reactance of the coil and of the capacitor at F (its magnitude counts)"},
          {"--l", "UH", "inductance, uH (above 0, below 100000)"},
          {"--c", "PF", "capacitance, pF (above 0, below 100000)"},
          kJson},
         RunTank},
        {"coil", {"[--l UH] [--turns N] [--d CM] [--wire MM] [--gap MM] [--json]"},
         "coil: a single-layer coil; give two of L, the turns and the diameter",
         {{"--l", "UH", "inductance, uH (above 0, below 100000)"},
          {"--turns", "N", "number of turns (above 0)"},
          {"--d", "CM", "coil diameter, cm (above 0)"},
          {"--wire", "MM", "wire diameter, mm (above 0; 1 when not given)"},
          {"--gap", "MM", "gap between the turns, mm (0 or more; 1 when not given)"},
          kJson},
         RunCoil},
        {"stub",
         {"--freq MHZ [--line NAME | --k K --zo OHM] [--end open|short]\n"
          "                   (--x OHM | --length CM | --l UH | --c PF) [--json]"},
         "stub: the length of a line stub for a reactance, or the reactance of a length",
         {{"--freq", "MHZ", "frequency (above 0)"},
          {"--line", "NAME", "line type (RG58 when not given):\n" + LineTypeList(56)},
          {"--k", "K", "velocity factor (above 0); with --k or --zo the line is \"User\""},
          {"--zo", "OHM", "line impedance (above 0)"},
          {"--end", "open|short", "the far end of the stub (open when not given)"},
          {"--x", "OHM", "reactance at the stub's input"},
          {"--length", "CM", "length of the stub, cm (0 or more)"},
          {"--l", "UH", "the inductance the stub stands for, uH"},
          {"--c", "PF", "the capacitance the stub stands for, pF"},
          kJson},
         RunStub},
        {"lmatch", {"--freq MHZ --r OHM [--x OHM] [--ref OHM] [--capacitor parallel|series] [--json]"},
         "lmatch: the L network of one inductor and one capacitor matching the antenna to the feeder",
         {{"--freq", "MHZ", "frequency (above 0)"},
          {"--r", "OHM", "antenna resistance (above 0)"},
          {"--x", "OHM", "antenna reactance (0 when not given)"},
          {"--ref", "OHM", "feeder resistance (above 0; 50 when not given)"},
          {"--capacitor", "parallel|series", "which of the two networks (parallel when not given)"},
          kJson},
         RunLMatch},
        {"line",
         {"(--r OHM [--x OHM] | --ri OHM [--xi OHM]) [--zo OHM] [--length WL] [--loss DB] [--json]",
          "--r OHM [--x OHM] [--ref OHM] [--zo1 OHM] [--l1 WL] [--zo2 OHM] [--l2 WL] [--tune] [--json]"},
         "line: a line with loss (the input for a load, or the load for an input), or two series sections",
         {{"--r", "OHM", "load resistance"},
          {"--x", "OHM", "load reactance (0 when not given)"},
          {"--ri", "OHM", "input resistance: the load is computed"},
          {"--xi", "OHM", "input reactance (0 when not given)"},
          {"--zo", "OHM", "line impedance (50 when not given)"},
          {"--length", "WL", "length in wavelengths (0.5 when not given)"},
          {"--loss", "DB", "loss of the line, dB (0 when not given)"},
          {"--ref", "OHM", "two sections: the resistance to match (above 0; 50)"},
          {"--zo1", "OHM", "two sections: impedance of line 1, next to the input (75)"},
          {"--l1", "WL", "two sections: length of line 1 in wavelengths (0)"},
          {"--zo2", "OHM", "two sections: impedance of line 2, next to the load (50)"},
          {"--l2", "WL", "two sections: length of line 2 in wavelengths (0)"},
          {"--tune", "", "two sections: search L1 and L2 (0 to 0.5) for the lowest SWR"},
          kJson},
         RunLine},
        {"stubmatch", {"--r OHM [--x OHM] --freq MHZ [--zo OHM] [--k K] [--ref OHM] [--json]"},
         "stubmatch: a series section and a parallel stub matching the load to --ref",
         {{"--r", "OHM", "load resistance (above 0)"},
          {"--x", "OHM", "load reactance (0 when not given)"},
          {"--freq", "MHZ", "frequency (above 0)"},
          {"--zo", "OHM", "impedance of the matching line (above 0; 600 when not given)"},
          {"--k", "K", "velocity factor of the line (above 0; 0.95 when not given)"},
          {"--ref", "OHM", "the resistance to match (above 0; 50 when not given)"},
          kJson},
         RunStubMatch},
    };
    return calculators;
}

std::string CalculatorNames() {
    std::string names;
    // Joins the names in table order: "tank, coil, stub, lmatch, line, stubmatch".
    for (const Calculator& c : Calculators()) names += (names.empty() ? "" : ", ") + std::string(c.name);
    return names;
}

int RunRf(const CommandLine& args) {
    // Exactly one operand is expected, the calculator name; the options are read from the command
    // line.
    if (args.operands().size() != 1) return args.UsageError("expects one calculator: " + CalculatorNames());
    const std::string& name = args.operands()[0];
    for (const Calculator& calc : Calculators()) {
        if (name != calc.name) continue;
        // Inputs of another calculator would be silently ignored: refuse them.
        std::set<std::string> own;
        for (const Option& o : calc.inputs) own.insert(o.name);
        // Any option from the command's groups that is given but is missing from this calculator's
        // inputs ends the run with exit 2: "rf coil --freq 7" is refused.
        for (const OptionGroup& g : args.command().options)
            for (const Option& o : g.options)
                if (!own.count(o.name) && args.Has(o.name))
                    return args.Error(o.name + " is not an input of 'rf " + name + "'", 2);
        // Inputs parses nothing up front, so each run function decides which options it reads.
        Inputs in(args);
        // Output opens its JSON object here, so Finish must run for the object to be printed.
        Output out(args.Has("--json"));
        const int code = calc.run(in, out);
        // Code 2 prints the kept problem, e.g. "coil: give two of --l, --turns and --d; the third
        // is computed".
        if (code == 2) return args.Error(name + ": " + in.problem(), 2);
        // Other non-zero codes, such as lmatch's 1, return without any JSON being printed.
        if (code != 0) return code;
        return out.Finish();
    }
    return args.UsageError("unknown calculator '" + name + "' (" + CalculatorNames() + ")");
}

std::vector<std::string> Forms() {
    std::vector<std::string> forms;
    // One usage line per form, e.g. "tank --l UH --c PF [--json]".
    for (const Calculator& c : Calculators())
        for (const char* form : c.forms) forms.push_back(std::string(c.name) + " " + form);
    return forms;
}

std::vector<OptionGroup> Groups() {
    std::vector<OptionGroup> groups;
    // One option group per calculator, headed by its heading line.
    for (const Calculator& c : Calculators()) groups.push_back({c.heading, c.inputs});
    return groups;
}

}  // namespace

// Usage and options are filled by calling Forms and Groups while this object is initialised, so
// they carry the calculator table's text.
const Command kRfCommand = {
    .name = "rf",
    .operands = "CALCULATOR [OPTIONS]",
    .summary = "radio calculators: LC tank, coil, stub, L network, lines",
    .usage = Forms(),
    .description = "Computes one page of the calculators of the program's \"Сервис и установки\"\n"
                   "window. Numbers use \".\" as the decimal point.\n",
    .options = Groups(),
    .notes = "Exit code: 0 success, 1 no network matches (lmatch), 2 a missing, unparsable or\n"
             "out-of-range input.\n",
    .run = RunRf,
};

}  // namespace kavro::cli
