// sweep: the antenna over a range of frequencies (the frequency table, with
// the L network matched at one frequency if asked), written as CSV and as a
// Touchstone file; or the resonance search of the graphs.

#include "cli/calc_options.h"
#include "cli/calc_run.h"
#include "cli/commands.h"
#include "cli/interrupt.h"
#include "cli/json_writer.h"

#include "model/antenna_file.h"
#include "model/file_io.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "sweep/freq_table.h"
#include "sweep/matching.h"
#include "sweep/resonance_fit.h"
#include "sweep/sweep_graphs.h"
#include "sweep/sweep_points.h"
#include "sweep/touchstone.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {

int RunSweep(const CommandLine& args);

}  // namespace

// Entry in the command table; run is RunSweep. The notes fix the exit codes that ReadSweepArgs,
// RunRange and RunResonance return: 2 for arguments, range and file loading, 1 for a failed point
// or write, and kInterruptedExit for Ctrl-C.
const Command kSweepCommand = {
    .name = "sweep",
    .operands = "FILE.kva --from MHZ --to MHZ --step KHZ [OPTIONS]",
    .summary = "frequency sweep: the frequency table, CSV and Touchstone",
    .usage = {"FILE.kva --from MHZ --to MHZ --step KHZ [--match off|centre|MHZ] [OPTIONS]",
              "FILE.kva --resonance [OPTIONS]"},
    .description =
        "Calculates the antenna at every frequency from --from to --to in steps of\n"
        "--step and prints the frequency table: frequency, R, jX, SWR, Ga and F/B,\n"
        "with the SWR through an L network that matches the antenna exactly to the\n"
        "reference resistance at the matching frequency when --match is given.\n"
        "Then the series-resonant model fitted through the two points nearest\n"
        "resonance (L, C, Q, f0 and its bandwidth) and the bandwidths where the\n"
        "SWR stays below 1.5 and 2.0. The points are calculated in parallel; the\n"
        "numbers are the same for any --threads.\n"
        "\n"
        "With --resonance, searches the nearest frequency where jX = 0 from the\n"
        "calculation frequency (or --freq) as the graphs' \"Поиск резонанса\" does,\n"
        "and prints it with the impedance there.\n",
    .options = {CalcOptionGroup(),
                {"sweep:",
                 {
                     {"--from", "MHZ", "first frequency"},
                     {"--to", "MHZ", "last frequency"},
                     {"--step", "KHZ", "step (rounded to 1 kHz); at most 10000 points"},
                     {"--match", "off|centre|MHZ",
                      "SWR through the L network matched at the middle of the range\n"
                      "(rounded to 1 kHz) or at MHZ (default off)"},
                     {"--csv", "OUT.csv", "write the frequency table (Windows-1251, CR LF)"},
                     {"--s1p", "OUT.s1p",
                      "write S11 as a Touchstone file on the reference resistance\n"
                      "(through the matching network with --match)"},
                     {"--resonance", "", "search the resonance instead of a range"},
                     {"--json", "", "print the points, the model and the bandwidths as one JSON object"},
                 }}},
    .notes = "Exit code: 0 success, 1 a point could not be calculated (the files hold the\n"
             "points before it) or a file could not be written, 2 bad arguments, a bad\n"
             "range or an unreadable file, 130 stopped by Ctrl-C (the points done are\n"
             "printed and written).\n",
    .run = RunSweep,
};

namespace {

// Everything ReadSweepArgs parses. from and to are in MHz and stepKHz in kHz, as typed;
// CheckTableRange in RunRange validates them later. match holds kTableNoMatch, kTableMatchCentre
// or kTableMatchAt, and matchMHz is read only with kTableMatchAt.
struct SweepArgs {
    CalcOptions calc;
    bool resonance = false;
    double from = 0, to = 0, stepKHz = 0;
    int match = kTableNoMatch;
    double matchMHz = 0;
    std::string csv, s1p;
    bool json = false;
    const std::atomic<bool>* stop = nullptr;  // Ctrl-C: no further point starts
};

// Returns 0 when the arguments are usable, otherwise the code from UsageError or Error. The
// --resonance branch returns before any range option is required or parsed, so "a.kva --resonance"
// passes with from, to and step left at 0. "a.kva --resonance --csv x.csv" is rejected by the loop
// below.
int ReadSweepArgs(const CommandLine& args, SweepArgs& a) {
    if (args.operands().size() != 1) return args.UsageError("expects one antenna file");
    a.calc.file = args.operands()[0];
    if (int code = ReadCalcOptions(args, a.calc)) return code;
    a.resonance = args.Has("--resonance");
    a.json = args.Has("--json");
    a.csv = args.Value("--csv");
    a.s1p = args.Value("--s1p");
    // An empty --csv or --s1p value is refused here because RunRange tests csv.empty() and
    // s1p.empty() to decide whether to write a file at all.
    for (const char* name : {"--csv", "--s1p"})
        if (args.Has(name) && args.Value(name).empty()) return args.UsageError(std::string(name) + " needs a file name");
    if (a.resonance) {
        for (const char* name : {"--from", "--to", "--step", "--match", "--csv", "--s1p"})
            if (args.Has(name)) return args.UsageError(std::string(name) + " does not go with --resonance");
        return 0;
    }
    // In range mode each point carries its own frequency, so a single calculation frequency set by
    // the calc options is refused.
    if (a.calc.frequency) return args.UsageError("--freq does not go with a range (each point has its frequency)");
    for (const char* name : {"--from", "--to", "--step"})
        if (!args.Has(name)) return args.UsageError(std::string("needs ") + name);
    // Only the syntax of the three numbers is checked here. Ordering, step size and the point
    // limit are left to CheckTableRange.
    if (!ParseDouble(args.Value("--from"), a.from) || !ParseDouble(args.Value("--to"), a.to) ||
        !ParseDouble(args.Value("--step"), a.stepKHz))
        return args.Error("bad range: --from, --to and --step need numbers", 2);
    if (args.Has("--match")) {
        const std::string m = args.Value("--match");
        // Both spellings select the centre. "off" falls through both branches and leaves match at
        // its kTableNoMatch default.
        if (m == "centre" || m == "center") {
            a.match = kTableMatchCentre;
        } else if (m != "off") {
            // The negated comparison also rejects NaN, which a plain "matchMHz <= 0" test would
            // let through.
            if (!ParseDouble(m, a.matchMHz) || !(a.matchMHz > 0))
                return args.UsageError("--match is off, centre or a frequency above 0 in MHz");
            a.match = kTableMatchAt;
        }
    }
    return 0;
}

// Both modes build their PointRunner from this, so the ground loaded with the file, the pulse,
// thread and below-ground options, and the Ctrl-C flag set in RunSweep reach every point
// calculation.
SweepSetup SetupOf(const SweepArgs& a, const CalcRun& run) {
    SweepSetup s;
    s.ground = run.ground;
    s.pulseLimit = a.calc.pulseLimit;
    s.threads = a.calc.threads;
    s.belowGround = a.calc.belowGround;
    s.stop = a.stop;
    return s;
}

void PrintMessages(const std::vector<std::string>& messages) {
    for (const std::string& m : messages) std::fprintf(stderr, "%s\n", m.c_str());
}

// Writes the "fit" key as JSON null when there is no model, so the key is present in every output.
void FitJson(Json& j, const std::optional<ResonantFit>& fit) {
    j.Key("fit");
    if (!fit) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Member("l_uh", fit->fitL);
    j.Member("c_pf", fit->fitC);
    j.Member("q", fit->fitQ);
    j.Member("f0_mhz", fit->fitF0);
    j.Member("bandwidth_khz", fit->fitBW);
    j.EndObject();
}

// Text form of the same model that FitJson writes. An empty optional prints a fixed one-line
// message instead.
std::string FitLine(const std::optional<ResonantFit>& fit) {
    if (!fit) return "model: fewer than two points\n";
    return "model: f0 " + FormatShort3(fit->fitF0) + " MHz, L " + FormatShort2(fit->fitL) + " uH, C " +
           FormatShort2(fit->fitC) + " pF, Q " + FormatShort2(fit->fitQ) + ", bandwidth " +
           FormatOneDecimal(fit->fitBW) + " kHz\n";
}

// The series-resonant model through the two points with the smallest |X|.
std::optional<ResonantFit> FitOf(const std::vector<ExtraPoint>& points) {
    std::vector<double> x;
    for (const ExtraPoint& p : points) x.push_back(p.X);
    // Every point is marked usable, so the pair is chosen from all calculated points. The indices
    // returned refer to points, because x was filled in the same order.
    const auto pair = TwoSmallestReactances(x, std::vector<bool>(points.size(), true));
    if (!pair) return std::nullopt;
    const ExtraPoint& a = points[pair->first];
    const ExtraPoint& b = points[pair->second];
    // The model rests on these two points only; the rest of the sweep does not enter the fit.
    return FitSeriesResonance({a.frequency, a.R, a.X}, {b.frequency, b.R, b.X});
}

// The threshold is kept next to its band so that BandwidthLine can print it even when the band is
// absent.
struct Bandwidth {
    double threshold;
    std::optional<SwrBand> band;  // none: the SWR never gets below the threshold
};

void BandwidthJson(Json& j, const char* key, const Bandwidth& b) {
    j.Key(key);
    if (!b.band) {
        j.Null();
        return;
    }
    j.BeginObject();
    j.Member("width_khz", b.band->widthKHz);
    j.Member("lower_mhz", b.band->lower);
    j.Member("upper_mhz", b.band->upper);
    // True only when the band closes on both sides inside the swept range.
    j.Member("within_sweep", !b.band->openBelow && !b.band->openAbove);
    j.EndObject();
}

// For example, threshold 1.5 with no band gives "bandwidth SWR<1.5: none".
std::string BandwidthLine(const Bandwidth& b) {
    std::string line = "bandwidth SWR<" + FormatOneDecimal(b.threshold) + ": ";
    if (!b.band) return line + "none\n";
    line += FormatOneDecimal(b.band->widthKHz) + " kHz (" + FormatShort3(b.band->lower) + " to " +
            FormatShort3(b.band->upper) + " MHz)";
    if (b.band->openBelow || b.band->openAbove) line += ", reaching past the sweep";
    return line + "\n";
}

// SWR is passed in rather than read from p because it depends on the match point and the reference
// impedance, which RunRange applies.
void PointJson(Json& j, const ExtraPoint& p, double swr) {
    j.BeginObject();
    j.Member("frequency_mhz", p.frequency);
    // The values come from single-precision result cells and are written as such.
    j.Member("r_ohm", static_cast<float>(p.R));
    j.Member("jx_ohm", static_cast<float>(p.X));
    j.Member("swr", swr);
    j.Member("ga_dbi", static_cast<float>(p.gain));
    j.Member("fb_db", static_cast<float>(p.frontBack));
    j.EndObject();
}

// Order: validate the range and the output paths, calculate the table, derive the per-point SWR,
// the fit and the bands, print, then save the files. The files are written even when the sweep
// stopped early, holding the points done.
int RunRange(const CommandLine& args, const SweepArgs& a, CalcRun& run, Platform& platform) {
    const TableRange range = CheckTableRange(a.from, a.to, a.stepKHz);
    if (!range.ok) return args.Error("bad range: " + range.problem, 2);
    // Both output paths are checked before the sweep, so an unwritable path returns 1 before any
    // point is calculated. An empty name is passed as well when that file was not asked for.
    if (!CheckCanCreate(a.csv, platform) || !CheckCanCreate(a.s1p, platform)) return 1;

    // Without a match there is no value. With centre the middle of the range is used, e.g. 14.0 to
    // 14.35 MHz gives 14.175; with MHZ the given value is used.
    const std::optional<double> fm = TableMatchFrequency(a.match, a.from, a.to, a.matchMHz);
    PointRunner runner(*run.description, SetupOf(a, run));
    SweepTable table;
    // The last flag is true only for an explicit --match MHZ.
    TableRequest request{range.frequencies, fm, a.match == kTableMatchAt};
    // The outcome may be partial: out.points then holds only the points before the failure or the
    // stop, and out.complete is false.
    const TableOutcome out = CalculateTable(table, request, runner);
    PrintMessages(out.messages);
    if (out.belowGround) SayBelowGroundComputed(args);

    const double refR = run.ground.refR, refX = run.ground.refX;
    std::vector<SwrSample> swr;
    // swr stays index-aligned with out.points, and PointJson below relies on swr[i] belonging to
    // out.points[i]. The match point passed here is the same one handed to TouchstoneText below.
    for (const ExtraPoint& p : out.points) swr.push_back({p.frequency, TableSwr(p, out.matchPoint, refR, refX)});
    const std::optional<ResonantFit> fit = FitOf(out.points);
    // A negative result means there is no minimum; the loop below checks for it before indexing
    // swr.
    const int m = SwrMinimum(swr);
    Bandwidth bands[2] = {{1.5, std::nullopt}, {2.0, std::nullopt}};
    // A band is searched only when it can exist. For example, with a minimum SWR of 1.7 the 1.5
    // band stays null and prints as none, while the 2.0 band is searched.
    for (Bandwidth& b : bands)
        if (m >= 0 && swr.size() >= 2 && swr[m].swr < b.threshold) b.band = SwrBandwidth(swr, m, b.threshold);

    // Built once. It goes to stdout with the CRs removed and to the CSV file unchanged.
    const std::string text = TableText(out, fm, refR, refX);
    std::string error;
    // When a point failed, out.points.size() is the index of the failing frequency. With 5 points
    // done, range.frequencies[5] is the one reported.
    if (!out.complete)
        error = out.stopped ? "stopped"
                            : "the point at " + FormatTrimmed(range.frequencies[out.points.size()]) +
                                  " MHz could not be calculated" + (out.reason.empty() ? "" : ": " + out.reason);
    if (a.json) {
        Json j;
        j.BeginObject();
        j.Member("file", a.calc.file);
        j.Member("ok", error.empty());
        if (!error.empty()) j.Member("error", error);
        j.Member("antenna_name", run.description->name);
        j.Member("reference_r_ohm", refR);
        j.Member("reference_x_ohm", refX);
        j.Key("match_frequency_mhz");
        if (fm)
            j.Number(*fm);
        else
            j.Null();
        j.Member("point_count", static_cast<int>(out.points.size()));
        j.Key("points");
        j.BeginArray();
        for (size_t i = 0; i < out.points.size(); ++i) PointJson(j, out.points[i], swr[i].swr);
        j.EndArray();
        FitJson(j, fit);
        BandwidthJson(j, "bandwidth_swr_1_5", bands[0]);
        BandwidthJson(j, "bandwidth_swr_2_0", bands[1]);
        j.EndObject();
        std::printf("%s\n", j.Text().c_str());
    } else {
        std::string shown = text;
        // The CRs are removed only for the terminal; the saved text keeps its CR LF line ends.
        std::erase(shown, '\r');
        std::fputs(shown.c_str(), stdout);
        std::fputs(("\n" + FitLine(fit) + BandwidthLine(bands[0]) + BandwidthLine(bands[1])).c_str(), stdout);
    }
    // The table and summary are flushed before any save-failure output and before the error
    // message from args.Error.
    std::fflush(stdout);

    bool saved = true;
    // The call comes before "&& saved", so each file is attempted even after an earlier save
    // failed, and any failure is kept.
    if (!a.csv.empty()) saved = SaveTableFile(a.csv, text, platform) && saved;
    if (!a.s1p.empty())
        saved = SaveTableFile(a.s1p, TouchstoneText(out.points, out.matchPoint, refR, run.description->name,
                                                    TodayText()),
                              platform) &&
                saved;
    // A failed point or a stop decides the exit code ahead of the save result. The files were
    // still written with the points done.
    if (!error.empty()) return args.Error(error, out.stopped ? kInterruptedExit : 1);
    return saved ? 0 : 1;
}

// A first point at the start frequency supplies the grid that SweepAround builds the graph sweep
// from. ResonanceSearch then moves that sweep, and the answer is read from its middle point.
int RunResonance(const CommandLine& args, const SweepArgs& a, CalcRun& run) {
    AntennaDescription& d = *run.description;
    // A calcFrequency of 0 falls back to the description's frequency.
    const double start = d.calcFrequency != 0 ? d.calcFrequency : d.frequency;
    PointRunner runner(d, SetupOf(a, run));
    // If this single point fails, the search is never started and the exit code is 1.
    const PointResult first = runner.Run({start}).front();
    PrintMessages(first.messages);
    if (!first.ok()) return args.Error("calculation failed at " + FormatTrimmed(start) + " MHz: " + first.reason, 1);
    // Matching is off, so the SWR computed below is measured directly against the reference
    // impedance.
    SweepGraphs graphs(SweepAround(start, first.grid), kMatchOff, run.ground.refR, run.ground.refX, start);
    const bool found = graphs.ResonanceSearch(runner);
    PrintMessages(graphs.messages);
    // After a stop nothing is printed, unlike RunRange, which prints the points done.
    if (runner.StopRequested()) return args.Error("stopped", kInterruptedExit);

    const ExtraPoint& at = graphs.table().main[kSweepMiddle].point;
    // When the middle point is not computed, SWR stays 0 and is neither printed nor written, and
    // the exit code is 1 after the output.
    const bool known = at.state == kPointComputed;
    const double swr = known ? SwrOf(at.R, at.X, run.ground.refR, run.ground.refX) : 0;
    if (a.json) {
        Json j;
        j.BeginObject();
        j.Member("file", a.calc.file);
        j.Member("ok", known);
        j.Member("antenna_name", d.name);
        j.Member("converged", found);
        j.Key("f0_mhz");
        if (graphs.fit())
            j.Number(graphs.fit()->fitF0);
        else
            j.Null();
        j.Member("frequency_mhz", at.frequency);
        if (known) {
            j.Member("r_ohm", static_cast<float>(at.R));
            j.Member("jx_ohm", static_cast<float>(at.X));
            j.Member("swr", swr);
        }
        j.Member("reference_r_ohm", run.ground.refR);
        j.Member("reference_x_ohm", run.ground.refX);
        FitJson(j, graphs.fit());
        j.EndObject();
        std::printf("%s\n", j.Text().c_str());
    } else {
        // Without a fit this prints an empty string, so the f0 line is simply absent.
        std::printf("%s", graphs.fit() ? ("f0: " + FormatShort3(graphs.fit()->fitF0) + " MHz\n").c_str() : "");
        if (known)
            std::printf("at %s MHz: R %s, jX %s, SWR(%sOm) %s\n", FormatShort3(at.frequency).c_str(),
                        FormatShort2(at.R).c_str(), FormatShort2(at.X).c_str(),
                        FormatComplex1(run.ground.refR, run.ground.refX).c_str(), FormatShort2(swr).c_str());
        // A search that did not settle still prints whatever point and model it reached; found
        // only adds this line and the "converged" member.
        if (!found) std::printf("the search ended before the model settled at the centre\n");
        std::fputs(FitLine(graphs.fit()).c_str(), stdout);
    }
    std::fflush(stdout);
    if (!known) return args.Error("the point at the centre could not be calculated", 1);
    return 0;
}

// The arguments are read before the file is loaded, so a bad option fails without touching the
// file. ApplyCalcOptions runs after LoadAntennaFile because it works on the loaded run.
int RunSweep(const CommandLine& args) {
    SweepArgs a;
    if (int code = ReadSweepArgs(args, a)) return code;
    ConsolePlatform platform;
    CalcRun run;
    if (!LoadAntennaFile(a.calc.file, *run.description, run.ground, run.comment, platform)) return 2;
    ApplyCalcOptions(a.calc, run);
    // The handler lives until RunSweep returns, so the flag pointer stored in a.stop stays valid
    // through both run functions.
    StopOnInterrupt interrupt;
    a.stop = interrupt.flag();
    return a.resonance ? RunResonance(args, a, run) : RunRange(args, a, run, platform);
}

}  // namespace

}  // namespace kavro::cli
