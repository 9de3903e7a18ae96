// info and convert: reading and writing antenna files without the desktop program.

#include "cli/commands.h"

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/context.h"
#include "model/numeric.h"
#include "model/platform.h"

#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {

// Names the rule for a wire's Seg value. Packed values are recognised first and a positive value
// is a segment count. 0 and -1 to -3 each have their own rule, and every other negative value
// falls to the last case.
const char* SegRule(int32_t seg) {
    if (IsPackedSeg(seg)) return "tapered, own densities";
    if (seg > 0) return "equal segments";
    switch (seg) {
        case 0: return "automatic";
        case -1: return "tapered";
        case -2: return "tapered at end 1";
        case -3: return "tapered at end 2";
        default: return "tapered, own dense density";
    }
}

}  // namespace

// Prints the antenna to standard output: one labelled line per setting and one indented line per
// wire, source and load.
void PrintInfo(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
               const std::string& comment) {
    std::printf("File:            %s\n", path.c_str());
    std::printf("Name:            %s\n", d.name.c_str());
    std::printf("Frequency:       %s MHz\n", FormatTrimmed(d.frequency).c_str());
    if (d.calcFrequency != 0) std::printf("Calc frequency:  %s MHz\n", FormatTrimmed(d.calcFrequency).c_str());
    if (d.frequency != 0) std::printf("Wavelength:      %s m\n", FormatTrimmed(WavelengthOf(d.frequency)).c_str());
    std::printf("Wires:           %d\n", d.wireCount);
    // Wires with a radius of exactly 0 are counted as insulated; their line appears only when
    // there is at least one.
    int insulated = 0;
    for (int i = 0; i < d.wireCount; ++i)
        if (d.wires[i].R == 0) ++insulated;
    if (insulated) std::printf("  insulated:     %d (left out of the calculation)\n", insulated);
    for (int i = 0; i < d.wireCount; ++i) {
        const Wire& w = d.wires[i];
        // Wire numbers start at 1, and the radius is multiplied by 1000 to show millimetres.
        std::printf("  %3d  (%s, %s, %s) - (%s, %s, %s)  R %s mm  Seg %s (%s)\n", i + 1, FormatTrimmed(w.X1).c_str(),
                    FormatTrimmed(w.Y1).c_str(), FormatTrimmed(w.Z1).c_str(), FormatTrimmed(w.X2).c_str(),
                    FormatTrimmed(w.Y2).c_str(), FormatTrimmed(w.Z2).c_str(), FormatTrimmed(w.R * 1000).c_str(),
                    SegText(w.Seg).c_str(), SegRule(w.Seg));
    }
    std::printf("Sources:         %d%s\n", d.sourceCount, d.identicalSources ? " (identical)" : "");
    for (int i = 0; i < d.sourceCount; ++i) {
        const Source& s = d.sources[i];
        std::printf("  %3d  %-8s  %s V  %s deg\n", i + 1, s.position.c_str(), FormatTrimmed(s.voltage).c_str(),
                    FormatTrimmed(s.phase).c_str());
    }
    std::printf("Loads:           %d%s\n", d.loadCount, d.loadsEnabled ? "" : " (disabled)");
    for (int i = 0; i < d.loadCount; ++i) {
        const Load& l = d.loads[i];
        std::printf("  %3d  %-8s  ", i + 1, l.position.c_str());
        // An LC load keeps L in A[0], C in B[0] and Q in A[1]; an R+jX load keeps R in A[0] and X
        // in B[0].
        if (l.type == kLoadLC)
            std::printf("LC  L %s uH  C %s pF  Q %s\n", FormatNumber(l.A[0]).c_str(), FormatNumber(l.B[0]).c_str(),
                        FormatNumber(l.A[1]).c_str());
        else if (l.type == kLoadRX)
            std::printf("R+jX  %s\n", FormatComplex2(l.A[0], l.B[0]).c_str());
        else if (l.type == kLoadS)
            std::printf("S  %d coefficient pairs\n", l.pairCount);
        else
            std::printf("unknown type %d (ignored)\n", l.type);
    }
    std::printf("Combined wires:  %d\n", d.combinedCount);
    // Stacking is reported only when either count exceeds 1, so a 1 x 1 stack prints as none.
    if (d.HC > 1 || d.VC > 1)
        std::printf("Stacking:        %d x %d, spacing %s m / %s m, vertical placement %d\n", d.HC, d.VC,
                    FormatTrimmed(d.HW).c_str(), FormatTrimmed(d.VW).c_str(), d.VT);
    else
        std::printf("Stacking:        none\n");
    std::printf("Segmentation:    DM1 %d  DM2 %d  SC %s  EC %d\n", d.DM1, d.DM2, FormatTrimmed(d.SC).c_str(), d.EC);
    // A ground kind outside 0..2 is shown as kind 0, which keeps the name lookup in range; the
    // height is shown only for kinds other than 0.
    int kind = g.groundKind >= 0 && g.groundKind <= 2 ? g.groundKind : 0;
    std::printf("Ground:          %s", kGroundKindNames[kind]);
    if (kind != 0) std::printf(", height %s m", FormatTrimmed(g.height).c_str());
    std::printf("\n");
    // A material outside 0..6 is shown as material 0.
    int material = g.material >= 0 && g.material <= 6 ? g.material : 0;
    std::printf("Material:        %s\n", kMaterialNames[material]);
    std::printf("Reference Z:     %s Ohm\n", FormatComplex2(g.refR, g.refX).c_str());
    std::printf("Back sector:     azimuth %u deg, elevation %u deg\n", g.backAzimuth, g.backElevation);
    if (!comment.empty()) {
        std::printf("Comment:\n");
        std::string text;
        // Carriage returns are dropped so a CR LF comment prints with plain line ends, and a final
        // newline is added when the comment lacks one.
        for (char c : comment)
            if (c != '\r') text.push_back(c);
        std::printf("%s", text.c_str());
        if (!text.empty() && text.back() != '\n') std::printf("\n");
    }
}

namespace {

// Exits 0 after printing, or 2 without calling PrintInfo when the file cannot be read.
int RunInfo(const CommandLine& args) {
    if (args.operands().size() != 1) return args.UsageError("expects one antenna file");
    const std::string& file = args.operands()[0];
    ConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    bool ok = LoadAntennaFile(file, *d, g, comment, platform);
    if (ok) PrintInfo(file, *d, g, comment);
    return ok ? 0 : 2;
}

// Loads and saves with nothing in between, so OUT becomes IN in the program's own form. Exits 2 on
// a read failure and 1 on a write failure.
int RunConvert(const CommandLine& args) {
    if (args.operands().size() != 2) return args.UsageError("expects an input and an output file");
    ConsolePlatform platform;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    if (!LoadAntennaFile(args.operands()[0], *d, g, comment, platform)) return 2;
    if (!SaveAntennaFile(args.operands()[1], *d, g, comment, platform)) return 1;
    return 0;
}

}  // namespace

const Command kInfoCommand = {
    .name = "info",
    .operands = "FILE.kva",
    .summary = "summary of an antenna file",
    .description = "Prints the name, frequencies, wavelength, wires, sources, loads, combined wires,\n"
                   "stacking, segmentation, ground and reference settings of an antenna file.\n",
    .run = RunInfo,
};

const Command kConvertCommand = {
    .name = "convert",
    .operands = "IN.kva OUT.kva",
    .summary = "read an antenna file and write it again",
    .description = "Reads an antenna file and writes it again in the program's own form\n"
                   "(Windows-1251, CR LF). OUT may be IN.\n",
    .run = RunConvert,
};

}  // namespace kavro::cli
