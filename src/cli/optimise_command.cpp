// optimise: runs the optimiser without the window, either on a saved
// optimisation table (.kvo) or on an antenna file with the variables and goals
// given on the command line. Ctrl-C asks for a stop: the trial under way ends,
// the best point so far is restored and written out.

#include "cli/calc_options.h"
#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/result_output.h"

#include "engine/calculation.h"
#include "engine/engine.h"
#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/file_names.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "optimiser/engine_trial.h"
#include "optimiser/table_file.h"
#include "optimiser/variable_table.h"
#include "results/cres.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kavro::cli {

namespace {

int RunOptimise(const CommandLine& args);

// The variables and goals of the antenna form; a table brings its own.
const OptionGroup& GoalOptions() {
    // The group is built once and shared. RunOptimise walks these same options to refuse them with
    // a table file, so an option added here is automatically refused in the table form.
    static const OptionGroup group = {
        "",
        {
            {.name = "--vary",
             .value = "VAR",
             .help = "a variable, KIND:OBJECT:PARAM[:STEP[:MIN:MAX]], objects from 1:\n"
                     "  wire:N:X1|Y1|Z1|X2|Y2|Z2|R\n"
                     "  element:N:interval|width|height|length|radius|position|\n"
                     "            width-all|height-all|length-all\n"
                     "    (elements are numbered along X, the rearmost first)\n"
                     "  load:N:first|second\n"
                     "  polar:N:len-start|len-end|len-mid|az-start|az-end|az-mid|\n"
                     "          zen-start|zen-end|zen-mid\n"
                     "  source:N:phase|voltage\n"
                     "  height[:STEP[:MIN:MAX]]   freq[:STEP[:MIN:MAX]]\n"
                     "  stack:both|horizontal|vertical[:STEP[:MIN:MAX]]\n"
                     "an empty field keeps the default step or limits; instead of\n"
                     "STEP, link=ROW[op CONST] ties the variable to row ROW (1-based,\n"
                     "in --vary order): 3, -3, 3*2, 3/2, 3+0.5, -3+1 (1 minus row 3),\n"
                     "3*= (the factor that keeps the current value)",
             .repeatable = true},
            {"--weights", "LIST",
             "gain=G,fb=F,jx=J,swr=S,elev=E,match=M,cur=C, each 0..100;\n"
             "weights not named are 0 (default gain=50,fb=50,jx=50)"},
            {"--gain-limit", "X", "acceptable gain maximum in dBi (default 100)"},
            {"--fb-limit", "X", "acceptable F/B maximum in dB (default 25)"},
            {"--jx-limit", "X", "acceptable |jX| in ohm (default 0)"},
            {"--swr-limit", "X", "acceptable SWR, 1 or more (default 1.0)"},
            {"--match", "MODE", "cap, ind or z:R,X (R or X may be * for not given)"},
            {"--current", "POS[:min]", "current goal at a position text (default w1c, maximised)"},
            {.name = "--band",
             .value = "FREQ",
             .help = "a band in MHz with the antenna's sources (repeat for up to 10)",
             .repeatable = true},
            {"--full", "", "1-degree patterns in every trial (default 2 degrees)"},
            {"--percent-steps", "", "steps are per cent of the starting value"},
            {"--scan", "", "no goal: step every variable over its range"},
        },
    };
    return group;
}

}  // namespace

// The two usage lines correspond to the two branches of RunOptimise: the first form is chosen from
// the file name, and the second needs --vary and --out.
const Command kOptimiseCommand = {
    .name = "optimise",
    .operands = "TABLE.kvo | ANT.kva --vary VAR ... --out BEST.kva",
    .summary = "run the optimiser on a table or on an antenna",
    .usage = {"TABLE.kvo [--out BEST.kva] [--table OUT.kvo] [--log] [--json]",
              "ANT.kva --vary VAR [--vary VAR ...] [--weights LIST]\n"
              "                 [--gain-limit X] [--fb-limit X] [--jx-limit X] [--swr-limit X] [--match MODE]\n"
              "                 [--current POS[:min]] [--band FREQ ...] [--full] [--percent-steps] [--scan]\n"
              "                 --out BEST.kva [--table OUT.kvo] [--log] [--json]"},
    .description = "Runs the optimiser: a coordinate search that moves the variables one at a time\n"
                   "towards the best weighted score over up to 10 bands, then restores the best point.\n"
                   "\n",
    .options = {GoalOptions(),
                {"",
                 {
                     {"--out", "BEST.kva", "write the antenna at the best point"},
                     {"--table", "OUT.kvo", "write the optimisation table with its step history"},
                     {"--log", "", "print the optimiser's log lines"},
                     BelowGroundOption(),
                     {"--json", "", "print the summary as one JSON object"},
                 }}},
    .notes = "Ctrl-C stops after the trial under way; the best point so far is written out.\n"
             "Exit code: 0 finished, 1 a trial or a save failed, 2 bad arguments, a refused\n"
             "table or an unreadable file, 130 stopped by Ctrl-C.\n",
    .run = RunOptimise,
};

namespace {

// ------------------------------------------------------------ arguments

std::string Lower(std::string s) {
    // Each byte is cast to unsigned char before tolower, because passing a negative char to
    // tolower is undefined. Bytes are lowered one at a time, so text outside ASCII is compared
    // byte for byte.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ------------------------------------------------------------ kinds and parameters

struct KindName {
    // The spelling used on the command line, matched case-insensitively by AddVary.
    const char* name;
    // The kVar constant stored in VarRow::kind; KindOf maps it back to this entry.
    int kind;
    // When true, an object number field follows the kind.
    bool hasObject;
    // A name's position in this vector is the number stored in VarRow::param, so reordering it
    // changes what every row's param means.
    std::vector<const char*> params;  // by param value; empty: no parameter field
};

// This table is searched both ways: by name when a --vary is read, and by kind when results are
// printed. For example, wire param 0 is "y1" and wire param 5 is "x1".
const std::vector<KindName>& Kinds() {
    static const std::vector<KindName> kinds = {
        {"wire", kVarWire, true, {"y1", "z1", "y2", "z2", "r", "x1", "x2"}},
        {"element",
         kVarElement,
         true,
         {"interval", "width", "height", "length", "radius", "position", "width-all", "height-all", "length-all"}},
        {"load", kVarLoad, true, {"first", "second"}},
        {"height", kVarHeight, false, {}},
        {"freq", kVarFreq, false, {}},
        {"polar",
         kVarPolar,
         true,
         {"len-start", "len-end", "len-mid", "az-start", "az-end", "az-mid", "zen-start", "zen-end", "zen-mid"}},
        {"source", kVarSource, true, {"phase", "voltage"}},
        {"stack", kVarStack, false, {"both", "horizontal", "vertical"}},
    };
    return kinds;
}

// Linear search over the table. It returns nullptr for a kind that is not listed, and the printers
// show such a kind as "?".
const KindName* KindOf(int kind) {
    for (const KindName& k : Kinds())
        if (k.kind == kind) return &k;
    return nullptr;
}

// Kinds without parameters give an empty name, and a param outside the list is printed as its
// number. Wire names get their first letter raised, so param 5 "x1" becomes "X1" and "r" becomes
// "R".
std::string ParamName(const VarRow& r) {
    const KindName* k = KindOf(r.kind);
    if (!k || k->params.empty()) return std::string();
    if (r.param < 0 || r.param >= static_cast<int>(k->params.size())) return std::to_string(r.param);
    std::string p = k->params[r.param];
    if (r.kind == kVarWire && p != "r") p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
    if (r.kind == kVarWire && p == "r") p = "R";
    return p;
}

// This is the noun used in the "there is no ... N" refusal. Polar variables are counted against
// wires, so they share "wire".
const char* ObjectName(int kind) {
    switch (kind) {
        case kVarWire:
        case kVarPolar: return "wire";
        case kVarElement: return "element";
        case kVarLoad: return "load";
        case kVarSource: return "source";
        default: return "";
    }
}

// One --vary: the row it adds, or the reason it is refused.
struct VaryRow {
    // Stays -1 unless AddVary appends a row.
    int row = -1;
    std::string link;  // the link text, applied once every row exists
};

// The text is read field by field after splitting on ':'. First comes the kind, then the object
// number if the kind has one, then the parameter if the kind has any. What remains is
// STEP[:MIN:MAX] or a single link=. For example, "wire:2:z1:0.01:1:3" gives index 1, param 1, step
// 0.01, min 1 and max 3.
std::string AddVary(CACal& cal, const std::string& varText, VaryRow& out) {
    std::vector<std::string> f = Split(varText, ':');
    const std::string kindName = Lower(f[0]);
    const KindName* kind = nullptr;
    for (const KindName& k : Kinds())
        if (kindName == k.name) kind = &k;
    if (!kind)
        return "unknown kind '" + f[0] + "' in --vary " + varText +
               " (wire, element, load, polar, source, height, freq or stack)";
    size_t next = 1;
    int object = 1;
    if (kind->hasObject) {
        // The object number is checked against the antenna already attached to cal, so Attach must
        // run before any AddVary.
        if (f.size() < 2 || !ParseInt(f[1], object))
            return "--vary " + varText + ": " + kind->name + " needs an object number";
        const int count = ObjectCount(cal, kind->kind);
        if (object < 1 || object > count)
            return "--vary " + varText + ": there is no " + ObjectName(kind->kind) + " " + f[1] + " (the antenna has " +
                   std::to_string(count) + ")";
        // The parameter field, if the kind has one, comes right after the object number.
        next = 2;
    }
    int param = 0;
    if (!kind->params.empty()) {
        if (f.size() <= next) return "--vary " + varText + ": " + kind->name + " needs a parameter";
        const std::string p = Lower(f[next]);
        // -1 marks "not found" until a name matches.
        param = -1;
        for (size_t k = 0; k < kind->params.size(); ++k)
            if (p == kind->params[k]) param = static_cast<int>(k);
        if (param < 0) {
            std::string known;
            for (const char* k : kind->params) known += std::string(known.empty() ? "" : ", ") + k;
            return "--vary " + varText + ": unknown parameter '" + f[next] + "' of " + kind->name + " (" + known + ")";
        }
        ++next;
    }
    // Clamping to f.size() keeps the slice empty rather than out of range when no fields remain.
    std::vector<std::string> rest(f.begin() + static_cast<std::ptrdiff_t>(std::min(next, f.size())), f.end());
    std::string link;
    // link= is recognised only as the last field and with any letter case. The 5 characters of
    // "link=" are cut off and the rest is kept for ApplyLink.
    if (!rest.empty() && Lower(rest.back()).rfind("link=", 0) == 0) {
        link = rest.back().substr(5);
        rest.pop_back();
        if (!rest.empty()) return "--vary " + varText + ": a linked variable has no step or limits of its own";
        if (link.empty()) return "--vary " + varText + ": link= needs a row number";
    }
    // Only 0, 1 or 3 trailing fields are allowed: two fields would give MIN without MAX.
    if (rest.size() > 3 || rest.size() == 2) return "--vary " + varText + ": expected [:STEP[:MIN:MAX]]";

    // AppendRow returns a negative index when the table is full.
    const int row = AppendRow(cal);
    if (row < 0) return "at most 128 variables";
    VarRow& r = cal.rows[row];
    r.kind = kind->kind;
    // Object numbers are 1-based on the command line and 0-based in the row. Kinds without an
    // object keep object 1, so their index is 0.
    r.index = static_cast<int32_t>(object - 1);
    r.param = param;
    // Defaults are filled before the overrides so that empty fields keep them. A later refusal
    // leaves the row appended, but RunOptimise stops on any refusal anyway.
    ApplyRowDefaults(cal, row);
    double v = 0;
    if (!rest.empty() && !rest[0].empty()) {
        // The negated test also refuses NaN, which would pass a plain v <= 0 check.
        if (!ParseDouble(rest[0], v) || !(v > 0)) return "--vary " + varText + ": the step must be a number above 0";
        r.stepOrConst = v;
    }
    if (rest.size() == 3) {
        if (!rest[1].empty()) {
            if (!ParseDouble(rest[1], v)) return "--vary " + varText + ": MIN must be a number";
            r.minValue = v;
        }
        if (!rest[2].empty()) {
            if (!ParseDouble(rest[2], v)) return "--vary " + varText + ": MAX must be a number";
            r.maxValue = v;
        }
        // The bounds are compared after the defaults are applied. In "height:0.1::5", the default
        // minimum is checked against the maximum of 5.
        if (!(r.minValue < r.maxValue)) return "--vary " + varText + ": MIN must be below MAX";
    }
    out.row = row;
    out.link = link;
    return std::string();
}

// This runs only after every --vary has added its row, so a link may name a later row. The row
// count passed in is the total used for the range check.
std::string ApplyLink(CACal& cal, const VaryRow& v, const std::string& varText, int rows) {
    if (v.link.empty()) return std::string();
    // The master number is the text before the operator, as the link entry reads it.
    const size_t op = v.link.size() > 1 ? v.link.find_first_of("*+-/", 1) : std::string::npos;
    int n = 0;
    if (!ParseInt(v.link.substr(0, op), n) || n == 0)
        return "--vary " + varText + ": link=" + v.link + " needs a row number other than 0";
    // A negative row number stands for "minus that row"; only its magnitude names the master.
    const long long m = n < 0 ? -static_cast<long long>(n) : n;
    if (m > rows) return "--vary " + varText + ": link to row " + std::to_string(m) + ", but there are " +
                         std::to_string(rows) + " variables";
    // m is 1-based and v.row is 0-based, so m - 1 equal to v.row means the row points to itself.
    if (m - 1 == v.row) return "--vary " + varText + ": a variable cannot be linked to itself";
    // EnterLinkText reads the whole link text into the row and returns false when it cannot.
    if (!EnterLinkText(cal, v.row, v.link)) return "--vary " + varText + ": cannot read link=" + v.link;
    return std::string();
}

// Only options that are present change cal; every goal not named keeps the value cal already
// holds.
std::string ReadGoals(const CommandLine& args, CACal& cal) {
    double v = 0;
    if (args.Has("--weights")) {
        static const char* const names[7] = {"gain", "fb", "jx", "swr", "elev", "match", "cur"};
        // The array starts at zero and replaces all the weights at once, so names left out become
        // 0. "gain=80,swr=20" gives {80,0,0,20,0,0,0}, and a repeated name keeps its last value.
        std::array<int, 7> w{};
        for (const std::string& item : Split(args.Value("--weights"), ',')) {
            const size_t eq = item.find('=');
            const std::string name = Lower(item.substr(0, eq));
            int k = 0;
            while (k < 7 && name != names[k]) ++k;
            int n = 0;
            // The check that '=' exists comes first, so substr(eq + 1) is never reached with npos.
            if (eq == std::string::npos || k == 7 || !ParseInt(item.substr(eq + 1), n) || n < 0 || n > 100)
                return "--weights takes gain=G,fb=F,jx=J,swr=S,elev=E,match=M,cur=C with whole numbers 0..100";
            w[k] = n;
        }
        cal.SetWeights(w);
    }
    if (args.Has("--gain-limit")) {
        // The negated comparisons used in these limits also refuse NaN.
        if (!ParseDouble(args.Value("--gain-limit"), v) || !(v > 0)) return "--gain-limit needs a number above 0";
        cal.gainLimit = v;
    }
    if (args.Has("--fb-limit")) {
        if (!ParseDouble(args.Value("--fb-limit"), v) || !(v > 0)) return "--fb-limit needs a number above 0";
        cal.fbLimit = v;
    }
    if (args.Has("--jx-limit")) {
        if (!ParseDouble(args.Value("--jx-limit"), v) || !(v >= 0)) return "--jx-limit needs a number of 0 or more";
        cal.jxLimit = v;
    }
    if (args.Has("--swr-limit")) {
        if (!ParseDouble(args.Value("--swr-limit"), v) || !(v >= 1)) return "--swr-limit needs a number of 1 or more";
        cal.swrLimit = v;
    }
    if (args.Has("--match")) {
        const std::string m = Lower(args.Value("--match"));
        // matchMode 0 is capacitive, 1 is inductive and 2 is a target impedance.
        if (m == "cap") {
            cal.matchMode = 0;
        } else if (m == "ind") {
            cal.matchMode = 1;
        } else if (m.rfind("z:", 0) == 0) {
            const std::vector<std::string> z = Split(m.substr(2), ',');
            if (z.size() != 2) return "--match z:R,X needs two values (* for one not given)";
            // kEmpty stands for a value given as "*". R must not be negative, while X may take
            // either sign.
            double r = kEmpty, x = kEmpty;
            if (z[0] != "*" && (!ParseDouble(z[0], r) || r < 0)) return "--match z:R,X needs R of 0 or more or *";
            if (z[1] != "*" && !ParseDouble(z[1], x)) return "--match z:R,X needs a number or * for X";
            cal.matchMode = 2;
            cal.matchR = r;
            cal.matchX = x;
        } else {
            return "--match is cap, ind or z:R,X";
        }
    }
    if (args.Has("--current")) {
        std::string pos = args.Value("--current");
        // Each --current starts from maximising. Only the text after the last ':' is read as the
        // mode, so "w1c:min" minimises at "w1c".
        cal.curMinimise = 0;
        const size_t colon = pos.rfind(':');
        if (colon != std::string::npos) {
            const std::string mode = Lower(pos.substr(colon + 1));
            if (mode != "min" && mode != "max") return "--current takes POS or POS:min";
            cal.curMinimise = mode == "min" ? 1 : 0;
            pos = pos.substr(0, colon);
        }
        // The length is counted in UTF-8 characters rather than bytes.
        if (pos.empty() || Utf8Length(pos) > static_cast<size_t>(kMaxPositionChars))
            return "--current needs a position text of 1 to 8 characters";
        cal.curPoint = pos;
    }
    // Each of these flags only switches a setting off: 2-degree patterns, absolute steps, and goal
    // mode respectively.
    if (args.Has("--full")) cal.fastRun = 0;
    if (args.Has("--percent-steps")) cal.absSteps = 0;
    if (args.Has("--scan")) cal.goalMode = 0;
    return std::string();
}

// Every band receives a copy of the antenna's sources (position, pulse, voltage and phase) and
// differs only in frequency.
std::string ReadBands(const std::vector<std::string>& bands, CACal& cal, const AntennaDescription& d) {
    if (bands.empty()) return std::string();
    if (bands.size() > static_cast<size_t>(kMaxBands)) return "at most 10 bands";
    if (d.sourceCount > kBandSources) return "--band needs an antenna with at most 4 sources";
    if (d.sourceCount == 0) return "--band needs an antenna with a source";
    // Any bands cal already held are cleared before the new ones are written.
    cal.bands = {};
    for (size_t j = 0; j < bands.size(); ++j) {
        double f = 0;
        if (!ParseDouble(bands[j], f) || !(f > 1.5) || !(f < 999999.9))
            return "--band needs a frequency above 1.5 MHz";
        cal.bands[j].frequency = f;
        for (int k = 0; k < d.sourceCount; ++k) {
            BandSource& s = cal.bands[j].sources[k];
            s.position = d.sources[k].position;
            s.pulse = d.sources[k].pulse;
            s.voltage = d.sources[k].voltage;
            s.phase = d.sources[k].phase;
        }
    }
    // The count is set only after every band parses. An earlier refusal leaves bandCount as it
    // was, and RunOptimise stops anyway.
    cal.bandCount = static_cast<int32_t>(bands.size());
    return std::string();
}

// Linked rows take the values of their masters, as the setup dialog does when
// asked "Установить правильную величину кооперации?" and answered Yes.
void AlignLinkedRows(CACal& cal) {
    // rowCount passes let chains settle whatever their order. If row 1 follows row 2 and row 2
    // follows row 3, the first pass gives row 1 the stale value of row 2; the second pass corrects
    // it.
    for (int pass = 0; pass < cal.rowCount; ++pass)
        for (int i = 0; i < cal.rowCount; ++i) {
            // A negative master means the row is unlinked, and a master outside the table is
            // skipped.
            const int m = LinkMaster(cal.rows[i].link);
            if (m < 0 || m >= cal.rowCount) continue;
            cal.SetValue(i, LinkedValue(cal.rows[i].link, cal.rows[i].stepOrConst, cal.GetValue(m)));
        }
    // Written back once, after all the passes, rather than once per row.
    cal.elements.WriteBack();
}

// A scan steps every variable from its minimum to its maximum: a step far
// below the range would run for ever in practice.
constexpr double kMaxScanTrials = 1e6;

// The check applies only in scan mode. Each row is judged on its own: a step of 0.001 over 0 to
// 2000 needs 2e6 trials and is refused. The negated test also catches infinite or NaN counts.
std::string ScanTooLong(const CACal& cal) {
    if (cal.goalMode != 0) return {};
    for (int i = 0; i < cal.rowCount; ++i) {
        const VarRow& v = cal.rows[i];
        // Linked rows follow their masters and are not stepped, so they add no trials of their
        // own.
        if (v.Linked() || !(v.baseStep > 0)) continue;  // a zero step is not stepped
        const double trials = (v.maxValue - v.minValue) / v.baseStep;
        if (!(trials <= kMaxScanTrials))
            return FormatMessage("the scan of row %d needs more than a million trials: step %s over %s .. %s", i + 1,
                                 FormatTrimmed(v.baseStep).c_str(), FormatTrimmed(v.minValue).c_str(),
                                 FormatTrimmed(v.maxValue).c_str());
    }
    return {};
}

// ------------------------------------------------------------ running

// Shows each message once: the same question comes back at every trial.
class OnceConsolePlatform : public ConsolePlatform {
public:
    OnceConsolePlatform() : ConsolePlatform(Answer::No) {}
    void ShowErrorText(const std::string& text) override {
        // The error, info and question messages share one set of texts, so a given text is shown
        // only once whichever kind of message it arrives as.
        if (seen_.insert(text).second) ConsolePlatform::ShowErrorText(text);
    }
    void ShowInfoText(const std::string& text) override {
        if (seen_.insert(text).second) ConsolePlatform::ShowInfoText(text);
    }
    bool AskYesNoText(const std::string& text) override {
        if (seen_.insert(text).second) return ConsolePlatform::AskYesNoText(text);
        // A question seen before is not asked again and is answered false.
        return false;
    }

private:
    std::set<std::string> seen_;
};

std::string Fixed(double v, int decimals) { return FormatFixed(v, decimals); }

// A cell that holds kNotComputed prints as empty instead of a number.
std::string Cell(float v, int decimals) { return v == kNotComputed ? std::string() : FormatFixed(v, decimals); }

struct Outcome {
    // 1 means the run finished and 0 means a trial failed; the printers and the exit code read it
    // that way.
    int result = 0;          // what Run returned
    bool stopped = false;    // Ctrl-C
    std::string failure;     // why a trial failed
    double seconds = 0;
    // Each row's value before the run, printed as "start -> end".
    std::vector<double> start;
    std::vector<std::string> log;
};

void PrintText(const CACal& cal, const Outcome& o) {
    std::printf("trials computed: %d\n", cal.trialsComputed);
    std::printf("points reused from the history: %d\n", cal.pointsReused);
    // Without any computed trial, bestScore has no meaning, so "none" is printed.
    if (cal.trialsComputed > 0)
        std::printf("best score: %s\n", Fixed(cal.bestScore, 4).c_str());
    else
        std::printf("best score: none\n");
    std::printf("goal: %s\n", cal.GoalSummary().c_str());
    if (cal.bestResult.valid) {
        const ResultRow& r = cal.bestResult.row(0);
        std::printf("best: F %s MHz  R %s  jX %s  SWR %s  Ga %s dBi  F/B %s dB  elevation %s\n",
                    Cell(r.frequency, 4).c_str(), Cell(r.R, 2).c_str(), Cell(r.X, 2).c_str(), Cell(r.swr, 2).c_str(),
                    Cell(r.gain, 2).c_str(), Cell(r.frontBack, 2).c_str(), Cell(r.elevation, 1).c_str());
    }
    std::printf("variables:\n");
    for (int i = 0; i < cal.rowCount; ++i) {
        const VarRow& r = cal.rows[i];
        const KindName* k = KindOf(r.kind);
        std::string what = k ? k->name : "?";
        if (k && k->hasObject) what += FormatMessage(" %d", r.index + 1);
        const std::string p = ParamName(r);
        if (!p.empty()) what += FormatMessage(" %s", p.c_str());
        const std::string link = r.Linked() ? FormatMessage("  (link %s)", LinkText(r).c_str()) : std::string();
        std::printf("  %2d %-24s %s -> %s%s\n", i + 1, what.c_str(), FormatTrimmed(o.start[i]).c_str(),
                    FormatTrimmed(r.value).c_str(), link.c_str());
    }
    // A stop is reported before a failure: after Ctrl-C, a result of 0 is not shown as a failed
    // trial.
    if (o.stopped)
        std::printf("stopped: the best point so far is restored\n");
    else if (o.result == 0)
        std::printf("trial failed: %s\n", o.failure.c_str());
    std::printf("%s\n", FormatMessage("%.2lf(s)", o.seconds).c_str());
}

void PrintJson(const CACal& cal, const Outcome& o, const std::string& file, bool withLog) {
    Json j;
    j.BeginObject();
    j.Member("file", file);
    // Status precedence is stopped, then finished for result 1, then failed. Only a failed run
    // gets an "error" member.
    j.Member("status", o.stopped ? "stopped" : o.result == 1 ? "finished" : "failed");
    if (!o.stopped && o.result == 0) j.Member("error", o.failure);
    j.Member("trial_count", cal.trialsComputed);
    j.Member("reused_point_count", cal.pointsReused);
    j.Key("best_score");
    if (cal.trialsComputed > 0)
        j.Number(cal.bestScore);
    else
        j.Null();
    j.Member("goal", cal.GoalSummary());
    j.Key("best");
    if (cal.bestResult.valid) {
        j.BeginObject();
        RowJson(j, cal.bestResult.row(0));
        j.EndObject();
    } else {
        j.Null();
    }
    j.Key("variables");
    j.BeginArray();
    for (int i = 0; i < cal.rowCount; ++i) {
        const VarRow& r = cal.rows[i];
        const KindName* k = KindOf(r.kind);
        j.BeginObject();
        j.Member("row", i + 1);
        j.Member("kind", k ? k->name : "?");
        if (k && k->hasObject) j.Member("object", r.index + 1);
        if (k && !k->params.empty()) j.Member("param", ParamName(r));
        // "link" is written for every row, linked or not.
        j.Member("link", LinkText(r));
        j.Member("start_value", o.start[i]);
        j.Member("end_value", r.value);
        j.EndObject();
    }
    j.EndArray();
    j.Member("elapsed_s", o.seconds);
    j.Member("elapsed_text", FormatMessage("%.2lf(s)", o.seconds));
    // The log lines are included only with --log.
    if (withLog) LogJson(j, o.log);
    j.EndObject();
    std::printf("%s\n", j.Text().c_str());
}

// The order of steps matters. The file is loaded, then cal is attached, then the rows, links,
// goals and bands are read, and linked rows are aligned. Validation follows, then the output paths
// are checked, then the current position. Only then does the run start, followed by the saves and
// the summary.
int RunOptimise(const CommandLine& args) {
    if (args.operands().size() != 1) return args.UsageError("expects one table (.kvo) or antenna (.kva) file");
    const std::string file = args.operands()[0];
    // The form is chosen from the file name alone; any name that is not an optimisation table is
    // loaded as an antenna file.
    const bool tableForm = FileKindOf(file) == FileKind::OptimisationTable;
    const std::vector<std::string> vary = args.Values("--vary");
    const std::vector<std::string> bands = args.Values("--band");
    const std::string out = args.Value("--out"), table = args.Value("--table");
    const bool log = args.Has("--log"), json = args.Has("--json");
    BelowGround belowGround = BelowGround::Compute;
    if (int code = ReadBelowGround(args, belowGround)) return code;
    if (tableForm) {
        // Any goal option given with a table is a usage error, because the table carries its own
        // goals.
        for (const Option& goal : GoalOptions().options)
            if (args.Has(goal.name))
                return args.UsageError(
                    "a table file brings its own variables and goals; only --out, --table, --log and --json apply");
    } else {
        if (vary.empty()) return args.UsageError("an antenna file needs at least one --vary");
        if (out.empty()) return args.UsageError("an antenna file needs --out BEST.kva");
    }

    OnceConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    auto cal = std::make_unique<CACal>();
    if (tableForm) {
        if (!LoadOptimisationTable(file, *d, g, comment, *cal, platform)) return 2;
        // A table without variables would have nothing to vary, so it is refused with exit 2.
        if (cal->rowCount == 0) return args.Error("the table '" + file + "' has no variables", 2);
    } else {
        if (!LoadAntennaFile(file, *d, g, comment, platform)) return 2;
        // Create and Attach come before AddVary, which counts objects on the attached antenna.
        cal->Create(g.refR);
        cal->Attach(*d, g);
    }
    // As the window's fields are taken: a calculation frequency of 0 is the design frequency.
    if (d->calcFrequency == 0) d->calcFrequency = d->frequency;

    if (!tableForm) {
        // A variable the antenna cannot take is an error about the job, shown without the usage.
        std::vector<VaryRow> rows(vary.size());
        // All rows are added in a first loop and the links are applied in a second, so a link may
        // name a row added after it.
        for (size_t k = 0; k < vary.size(); ++k)
            if (std::string why = AddVary(*cal, vary[k], rows[k]); !why.empty()) return args.Error(why, 2);
        for (size_t k = 0; k < vary.size(); ++k)
            if (std::string why = ApplyLink(*cal, rows[k], vary[k], cal->rowCount); !why.empty())
                return args.Error(why, 2);
        if (std::string why = ReadGoals(args, *cal); !why.empty()) return args.UsageError(why);
        if (std::string why = ReadBands(bands, *cal, *d); !why.empty()) return args.UsageError(why);
        // With --band, the first band's frequency becomes the calculation frequency.
        if (!bands.empty()) d->calcFrequency = cal->bands[0].frequency;
    }
    // One band or none means the bands are taken from the description itself.
    if (cal->bandCount <= 1) cal->SetBandsFromDescription();
    // An antenna with more sources than a band can hold is run on a single band.
    if (d->sourceCount > kBandSources) cal->bandCount = 1;
    cal->logOn = log;

    AlignLinkedRows(*cal);
    // Validate and Prepare report their own messages through the platform; the command only exits
    // 2.
    if (!cal->Validate(platform) || !cal->Prepare(platform)) return 2;
    if (std::string why = ScanTooLong(*cal); !why.empty()) return args.Error(why, 2);
    // Both output paths are checked before any trial, so a long run cannot end with nowhere to
    // save.
    if (!CheckCanCreate(out, platform) || !CheckCanCreate(table, platform)) return 1;

    Engine engine;
    engine.allocateEngine(kDefaultPulseLimit);
    auto result = std::make_unique<CRes>();
    StartResultRow(*result, g);

    // The working copy is segmented quietly, with its log and boxes recorded, only to resolve the
    // position to a pulse. If segmentation fails, the check is skipped and the run goes ahead.
    if (cal->wCur != 0 && !cal->curPoint.empty()) {
        // A current goal at a place the antenna does not have would count
        // nothing in every trial: refused before the run.
        WorkingCopy copy;
        CalcLog quiet;
        RecordingPlatform boxes;
        CalculationParts parts{*d, g, copy, engine, *result, quiet};
        if (SegmentWorkingCopy(parts, boxes).ok() && copy.get() != nullptr) {
            const int pulse = ResolvePosition(*copy.get(), cal->curPoint);
            if (pulse < 1 || pulse > engine.pulseTotal())
                return args.Error("the current position '" + cal->curPoint + "' names no pulse of the antenna", 2);
        }
    }

    Outcome outcome;
    // The values are taken before Run changes them, for the start column of the summary.
    for (int i = 0; i < cal->rowCount; ++i) outcome.start.push_back(cal->rows[i].value);
    EngineTrialHost host(engine, *d, g, *result, platform);
    host.belowGround = belowGround;
    // With --log and without --json, each line is printed and flushed as it arrives, so it shows
    // during a long run. Every line is also kept for the JSON log.
    const bool stream = log && !json;
    auto emit = [&](const std::string& line) {
        outcome.log.push_back(line);
        if (stream) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
    };
    host.onLog = emit;
    if (log) emit(cal->GoalSummary());

    {
        // Ctrl-C is caught only inside this block. The flag is detached from the host before
        // StopOnInterrupt is destroyed, so the host never holds a flag that no longer exists.
        StopOnInterrupt interrupt;
        host.SetStopFlag(interrupt.flag());
        const auto start = std::chrono::steady_clock::now();
        outcome.result = cal->Run(host);
        // The timing covers Run alone, on the steady clock.
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outcome.stopped = interrupt.stopped();
        host.SetStopFlag(nullptr);
    }
    outcome.failure = host.failure;
    // The below-ground notice is printed only when the antenna did go below ground and the run was
    // allowed to compute.
    if (host.belowGroundReached && belowGround == BelowGround::Compute) SayBelowGroundComputed(args);
    d->MarkChanged();

    bool saved = true;
    // Both saves are attempted even when the first one fails; saved records whether either failed.
    if (!out.empty()) saved = SaveAntennaFile(out, *d, g, comment, platform) && saved;
    if (!table.empty()) saved = SaveOptimisationTable(table, *d, g, comment, *cal, platform) && saved;

    // The summary is printed even when a save failed.
    if (json)
        PrintJson(*cal, outcome, file, log);
    else
        PrintText(*cal, outcome);
    std::fflush(stdout);
    // A failed save returns 1 ahead of Ctrl-C's kInterruptedExit. Otherwise a stop wins, and only
    // a finished run returns 0.
    if (!saved) return 1;
    if (outcome.stopped) return kInterruptedExit;
    return outcome.result == 1 ? 0 : 1;
}

}  // namespace

}  // namespace kavro::cli
