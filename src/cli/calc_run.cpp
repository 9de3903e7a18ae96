#include "cli/calc_run.h"

#include "cli/options.h"
#include "model/message_format.h"
#include "model/platform.h"

#include <charconv>
#include <chrono>
#include <cmath>

namespace kavro::cli {

const std::vector<std::string> kCalcValuedOptions = {"--freq",  "--ground", "--height",  "--material", "--pmax",
                                                     "--media", "--zones",  "--radials", "--threads"};

const char* const kCalcOptionsHelp =
    "  --freq MHZ        calculation frequency (default: the file's)\n"
    "  --ground KIND     free, perfect or real ground (default: the file's)\n"
    "  --height M        antenna height over ground in metres\n"
    "  --material NAME   wire material: ideal, cu, cu-tube, al, al-tube, fe, fe-tube (or 0..6)\n"
    "  --pmax N          pulse limit, 1..8192 (default 1280)\n"
    "  --media LIST      real-ground media \"EPS,SIGMA[,BOUNDARY[,HEIGHT]];...\", up to 15:\n"
    "                    relative permittivity, conductivity in S/m, outer zone boundary\n"
    "                    and surface height in metres (default: one medium 5, 0.001)\n"
    "  --zones x|r       stepped zones along x (default) or circular zones with radials\n"
    "  --radials N,R     radial screen in zone 1 (circular zones only): count and wire\n"
    "                    radius in metres (default 100,5.0)\n"
    "  --threads N       threads for the matrix and the patterns (default: all cores);\n"
    "                    the results are the same for any count\n";

namespace {

int GroundKindOf(const std::string& name) {
    if (name == "free") return 0;
    if (name == "perfect") return 1;
    if (name == "real") return 2;
    return -1;
}

int MaterialOf(const std::string& name) {
    static const char* const names[7] = {"ideal", "cu", "cu-tube", "al", "al-tube", "fe", "fe-tube"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return i;
    int index;
    if (ParseInt(name, index) && index >= 0 && index <= 6) return index;
    return -1;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool ParseMedia(const std::string& text, std::vector<MediumOption>& media) {
    media.clear();
    for (const std::string& entry : Split(text, ';')) {
        if (entry.empty()) continue;  // a trailing ";" is harmless
        const std::vector<std::string> f = Split(entry, ',');
        if (f.size() < 2 || f.size() > 4) return false;
        MediumOption m;
        if (!ParseDouble(f[0], m.permittivity) || !ParseDouble(f[1], m.conductivity)) return false;
        if (f.size() > 2 && !f[2].empty() && !ParseDouble(f[2], m.boundary)) return false;
        if (f.size() > 3 && !f[3].empty() && !ParseDouble(f[3], m.height)) return false;
        media.push_back(m);
    }
    return !media.empty() && media.size() <= static_cast<size_t>(kMaxMedia);
}

}  // namespace

bool ParseDouble(const std::string& text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseList(const std::string& text, std::vector<double>& values, size_t n) {
    values.clear();
    for (const std::string& part : Split(text, ',')) {
        double v;
        if (!ParseDouble(part, v)) return false;
        values.push_back(v);
    }
    return values.size() == n;
}

int ReadCalcOptions(const Args& args, CalcOptions& o, const char* command, const char* usage) {
    if (args.Has("--freq")) {
        double f;
        if (!ParseDouble(args.Value("--freq"), f) || !(f > 0))
            return UsageError(command, "--freq needs a frequency above 0 in MHz", usage);
        o.frequency = f;
    }
    if (args.Has("--ground")) {
        o.groundKind = GroundKindOf(args.Value("--ground"));
        if (o.groundKind < 0) return UsageError(command, "--ground is free, perfect or real", usage);
    }
    if (args.Has("--height")) {
        double h;
        if (!ParseDouble(args.Value("--height"), h)) return UsageError(command, "--height needs a number in metres", usage);
        o.height = h;
    }
    if (args.Has("--material")) {
        o.material = MaterialOf(args.Value("--material"));
        if (o.material < 0)
            return UsageError(command, "--material is ideal, cu, cu-tube, al, al-tube, fe or fe-tube", usage);
    }
    if (args.Has("--pmax")) {
        int n;
        if (!ParseInt(args.Value("--pmax"), n) || n < 1 || n > 8192)
            return UsageError(command, "--pmax needs a whole number from 1 to 8192", usage);
        o.pulseLimit = n;
    }
    if (args.Has("--threads")) {
        int n;
        if (!ParseInt(args.Value("--threads"), n) || n < 1 || n > 256)
            return UsageError(command, "--threads needs a whole number from 1 to 256", usage);
        o.threads = n;
    }
    if (args.Has("--media") && !ParseMedia(args.Value("--media"), o.media))
        return UsageError(command, "--media needs 1 to 15 entries EPS,SIGMA[,BOUNDARY[,HEIGHT]] separated by ';'",
                          usage);
    if (args.Has("--zones")) {
        const std::string z = args.Value("--zones");
        if (z == "x")
            o.zoneType = 0;
        else if (z == "r")
            o.zoneType = 1;
        else
            return UsageError(command, "--zones is x (stepped) or r (circular with radials)", usage);
    }
    if (args.Has("--radials")) {
        const std::vector<std::string> f = Split(args.Value("--radials"), ',');
        int n;
        double r;
        if (f.size() != 2 || !ParseInt(f[0], n) || n < 0 || !ParseDouble(f[1], r) || !(r > 0))
            return UsageError(command, "--radials needs COUNT,RADIUS: a count of 0 or more and a radius above 0 m",
                              usage);
        o.radialCount = n;
        o.radialRadius = r;
    }
    return 0;
}

void ApplyCalcOptions(const CalcOptions& o, CalcRun& run) {
    if (o.frequency) run.description->calcFrequency = *o.frequency;
    if (o.groundKind >= 0) run.ground.groundKind = o.groundKind;
    if (o.height) run.ground.height = *o.height;
    if (o.material >= 0) run.ground.material = o.material;
    if (!o.media.empty()) {
        GroundSettings& g = run.ground;
        g.mediaCount = static_cast<int32_t>(o.media.size());
        for (size_t i = 0; i < o.media.size(); ++i) {
            g.permittivity[i] = o.media[i].permittivity;
            g.conductivity[i] = o.media[i].conductivity;
            g.boundary[i] = o.media[i].boundary;
            g.surfaceHeight[i] = o.media[i].height;
        }
    }
    if (o.zoneType >= 0) run.ground.zoneType = o.zoneType;
    if (o.radialCount) run.ground.radialCount = *o.radialCount;
    if (o.radialRadius) run.ground.radialRadius = *o.radialRadius;
    run.fast = o.fast;
    run.fixFreeAngle = o.fixFreeAngle;
    run.engine.allocateEngine(o.pulseLimit);
    run.engine.setThreads(o.threads);
    run.engine.setReference(o.reference);
}

CalcOutcome PrepareRun(CalcRun& run, Platform& platform, bool logOn) {
    run.log.on = logOn;
    run.log.ClearLog();
    bool infoShown = false;
    const Segmenter segmenter = [&](AntennaDescription& copy) {
        const SegmentOutcome outcome = run.engine.segment(copy, run.ground, run.log);
        ShowSegmentBoxes(outcome, platform);
        // A reason told in an information box is not repeated.
        infoShown = outcome.kind == SegmentOutcome::Kind::InfoBox;
        return outcome.ok();
    };
    if (!run.workingCopy.Prepare(*run.description, segmenter, &run.log)) {
        run.reason = run.engine.failure();
        if (run.reason.empty() && !run.log.lines.empty()) run.reason = run.log.lines.back();
        run.reasonShown = infoShown && logOn;
        return CalcOutcome::SegmentationFailed;
    }
    return CalcOutcome::Done;
}

CalcOutcome RunCalculation(CalcRun& run, Platform& platform) {
    const CalcOutcome prepared = PrepareRun(run, platform, true);
    if (prepared != CalcOutcome::Done) return prepared;
    CRes& result = *run.result;
    result.newRow(run.ground);
    ResultRow& row = result.newest();
    row.groundKind = run.ground.groundKind;
    row.height = static_cast<float>(run.ground.height);
    row.backSector = run.ground.PackedBack();

    const auto start = std::chrono::steady_clock::now();
    const bool ok = run.fast ? run.engine.runFast(run.log, result, run.fixFreeAngle)
                             : run.engine.runFull(run.log, result, run.fixFreeAngle);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    run.log.AppendLog("%.2f(s)", elapsed.count());
    if (!ok) {
        run.reason = run.engine.failure();
        return CalcOutcome::SolutionFailed;
    }
    result.antennaName = CutUtf8Chars(run.description->name, 128);
    result.valid = 1;
    return CalcOutcome::Done;
}

}  // namespace kavro::cli
