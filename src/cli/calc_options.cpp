/*
 * Declares the options shared by every calculating command and reads their values into a
 * CalcOptions, checking each and stopping at the first bad one with a usage error (exit code 2).
 * ReadCalcOptions reads --below-ground first, then each other option only when it was given, so
 * absent ones keep the CalcOptions defaults (-1 or an empty optional, meaning "as in the file").
 * The option group embeds BelowGroundOption(), so any command that lists the group has
 * --below-ground declared. This matters because CommandLine::Has throws std::logic_error for an
 * undeclared name.
 */
#include "cli/calc_options.h"

#include <cstdio>

namespace kavro::cli {

const OptionGroup& CalcOptionGroup() {
    // Built once, on the first call. The returned reference stays valid for the rest of the
    // program.
    static const OptionGroup group = {
        "",
        {
            {"--freq", "MHZ", "calculation frequency (default: the file's)"},
            {"--ground", "KIND", "free, perfect or real ground (default: the file's)"},
            {"--height", "M", "antenna height over ground in metres"},
            {"--material", "NAME", "wire material: ideal, cu, cu-tube, al, al-tube, fe, fe-tube (or 0..6)"},
            {"--pmax", "N", "pulse limit, 1..8192 (default 1280)"},
            {"--media", "LIST",
             "real-ground media \"EPS,SIGMA[,BOUNDARY[,HEIGHT]];...\", up to 15:\n"
             "relative permittivity, conductivity in S/m, outer zone boundary\n"
             "and surface height in metres (default: one medium 5, 0.001)"},
            {"--zones", "x|r", "stepped zones along x (default) or circular zones with radials"},
            {"--radials", "N,R",
             "radial screen in zone 1 (circular zones only): count and wire\n"
             "radius in metres (default 100,5.0)"},
            {"--threads", "N",
             "threads for the matrix and the patterns (default: all cores);\n"
             "the results are the same for any count"},
            BelowGroundOption(),
        },
    };
    return group;
}

const Option& BelowGroundOption() {
    // Kept apart from the group so a command can declare this option alone. The group holds its
    // own copy of it.
    static const Option option = {"--below-ground", "compute|stop",
                                  "an antenna that reaches below the ground: calculate it anyway\n"
                                  "(default; said on stderr) or stop"};
    return option;
}

int ReadBelowGround(const CommandLine& args, BelowGround& rule) {
    // When the option is absent, `rule` is left as it is, so the caller's default (Compute in
    // CalcOptions) stands.
    if (!args.Has("--below-ground")) return 0;
    const std::string v = args.Value("--below-ground");
    if (v == "compute")
        rule = BelowGround::Compute;
    else if (v == "stop")
        rule = BelowGround::Stop;
    else
        return args.UsageError("--below-ground is compute or stop");
    return 0;
}

void SayBelowGroundComputed(const CommandLine& args) {
    std::fprintf(stderr, "kavro-cli %s: part of the antenna lies below ground; calculated anyway\n",
                 args.command().name.c_str());
}

namespace {

// Exact, case-sensitive match giving 0, 1 or 2. Any other name gives -1, which ReadCalcOptions
// reports as a usage error.
int GroundKindOf(const std::string& name) {
    if (name == "free") return 0;
    if (name == "perfect") return 1;
    if (name == "real") return 2;
    return -1;
}

int MaterialOf(const std::string& name) {
    // A name's position in this table is its material code, so "cu" gives 1 and "fe-tube" gives 6.
    static const char* const names[7] = {"ideal", "cu", "cu-tube", "al", "al-tube", "fe", "fe-tube"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return i;
    int index;
    // Numbers are accepted too: "3" gives 3, the same as "al", while "7" or "-1" give -1.
    if (ParseInt(name, index) && index >= 0 && index <= 6) return index;
    return -1;
}

// Each ';'-separated entry needs 2 to 4 comma fields. For example, "5,0.001;15,0.005,30" gives two
// media, the second with boundary 30 and height left kEmpty. Empty third or fourth fields keep
// their defaults, so "5,0.001,,2" sets only the height.
bool ParseMedia(const std::string& text, std::vector<MediumOption>& media) {
    // Cleared first so no earlier entries mix in. On a false return the vector may still hold the
    // entries parsed before the bad one.
    media.clear();
    for (const std::string& entry : Split(text, ';')) {
        if (entry.empty()) continue;  // a trailing ";" is harmless
        const std::vector<std::string> f = Split(entry, ',');
        // "5" alone, or five fields, rejects the whole list.
        if (f.size() < 2 || f.size() > 4) return false;
        MediumOption m;
        if (!ParseDouble(f[0], m.permittivity) || !ParseDouble(f[1], m.conductivity)) return false;
        // A ground has no negative permittivity or conductivity.
        if (m.permittivity < 0 || m.conductivity < 0) return false;
        if (f.size() > 2 && !f[2].empty() && !ParseDouble(f[2], m.boundary)) return false;
        if (f.size() > 3 && !f[3].empty() && !ParseDouble(f[3], m.height)) return false;
        media.push_back(m);
    }
    // Text made only of separators, such as ";", yields no media and fails, as does a list longer
    // than kMaxMedia.
    return !media.empty() && media.size() <= static_cast<size_t>(kMaxMedia);
}

}  // namespace

// Returns at the first bad option, so fields read before it may already be changed in `o`. The
// caller gets 0 or 2.
int ReadCalcOptions(const CommandLine& args, CalcOptions& o) {
    if (int code = ReadBelowGround(args, o.belowGround)) return code;
    if (args.Has("--freq")) {
        double f;
        // Written as !(f > 0) so that 0 and negative frequencies are rejected.
        if (!ParseDouble(args.Value("--freq"), f) || !(f > 0))
            return args.UsageError("--freq needs a frequency above 0 in MHz");
        o.frequency = f;
    }
    if (args.Has("--ground")) {
        o.groundKind = GroundKindOf(args.Value("--ground"));
        if (o.groundKind < 0) return args.UsageError("--ground is free, perfect or real");
    }
    if (args.Has("--height")) {
        double h;
        // Any finite number is accepted, including negative and zero heights.
        if (!ParseDouble(args.Value("--height"), h)) return args.UsageError("--height needs a number in metres");
        o.height = h;
    }
    if (args.Has("--material")) {
        o.material = MaterialOf(args.Value("--material"));
        if (o.material < 0) return args.UsageError("--material is ideal, cu, cu-tube, al, al-tube, fe or fe-tube");
    }
    if (args.Has("--pmax")) {
        int n;
        if (!ParseInt(args.Value("--pmax"), n) || n < 1 || n > 8192)
            return args.UsageError("--pmax needs a whole number from 1 to 8192");
        o.pulseLimit = n;
    }
    if (args.Has("--threads")) {
        int n;
        // When absent, threads keeps 0, meaning every core.
        if (!ParseInt(args.Value("--threads"), n) || n < 1 || n > 256)
            return args.UsageError("--threads needs a whole number from 1 to 256");
        o.threads = n;
    }
    // On failure `o.media` may be left holding a partial list, but 2 is returned.
    if (args.Has("--media") && !ParseMedia(args.Value("--media"), o.media))
        return args.UsageError(
            "--media needs 1 to 15 entries EPS,SIGMA[,BOUNDARY[,HEIGHT]] separated by ';' (EPS, SIGMA 0 or more)");
    if (args.Has("--zones")) {
        const std::string z = args.Value("--zones");
        if (z == "x")
            o.zoneType = 0;
        else if (z == "r")
            o.zoneType = 1;
        else
            return args.UsageError("--zones is x (stepped) or r (circular with radials)");
    }
    if (args.Has("--radials")) {
        // Exactly two fields: "100,5.0" gives 100 radials of radius 5.0. "100" alone, a negative
        // count or a radius of 0 fails. A count of 0 is allowed.
        const std::vector<std::string> f = Split(args.Value("--radials"), ',');
        int n;
        double r;
        if (f.size() != 2 || !ParseInt(f[0], n) || n < 0 || !ParseDouble(f[1], r) || !(r > 0))
            return args.UsageError("--radials needs COUNT,RADIUS: a count of 0 or more and a radius above 0 m");
        o.radialCount = n;
        o.radialRadius = r;
    }
    return 0;
}

}  // namespace kavro::cli
