// The pattern file and the binary description block.

#include "model/file_report.h"
#include "results/pattern_file.h"

#include "model/antenna.h"
#include "model/context.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "results/binary_io.h"
#include "results/cres.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kavro {

namespace {

constexpr size_t kNameField = 129;
constexpr size_t kPositionField = 12;
constexpr char kHeaderTag[] = "KAVRO Res";

// Text of a binary field: Windows-1251 bytes cut to `maxChars` (one byte each).
std::string FieldText(const std::string& utf8, size_t maxChars, bool& lossy) {
    bool l = false;
    std::string bytes = Utf8ToCp1251(utf8, &l);
    lossy = lossy || l;
    if (bytes.size() > maxChars) bytes.resize(maxChars);
    return bytes;
}

// A stored number: non-finite values never come from the program and would
// poison every later calculation, so they make the file malformed.
bool Num(ByteReader& in, double& v) {
    if (!in.F64(v)) return false;
    if (!std::isfinite(v)) in.Fail();
    return in.ok();
}

bool Count(ByteReader& in, int32_t& n, int limit) {
    if (!in.I32(n)) return false;
    if (n < 0 || n > limit) in.Fail();
    return in.ok();
}

std::string ReadText(ByteReader& in, size_t field, size_t maxChars) {
    std::string raw;
    in.Field(field, raw);
    return CutUtf8Chars(Cp1251ToUtf8(raw), maxChars);
}

}  // namespace

std::string PatternHeader() {
    std::string h = "KAVRO Res1.16";
    h += '\x1A';
    h += '\0';
    h += '\x2E';
    return h;
}

void WriteDescriptionBlock(std::string& out, const AntennaDescription& d, const GroundSettings& g,
                           const std::string& comment, bool* lossy) {
    bool l = false;
    ByteWriter w(out);
    w.Field(FieldText(d.name, kNameField, l), kNameField);
    w.F64(d.frequency);
    const int wires = std::clamp(d.wireCount, 0, kMaxWires);
    w.I32(wires);
    for (int i = 0; i < wires; ++i) {
        const Wire& x = d.wires[i];
        for (double v : {x.X1, x.Y1, x.Z1, x.X2, x.Y2, x.Z2, x.R}) w.F64(v);
        w.I32(x.Seg);
        w.I32(x.firstPulse);
        w.I32(x.pulseCount);
    }
    w.F64(d.calcFrequency);
    const int sources = std::clamp(d.sourceCount, 0, kMaxSources);
    w.I32(sources);
    w.I32(d.identicalSources);
    for (int i = 0; i < sources; ++i) {
        const Source& s = d.sources[i];
        w.Field(FieldText(s.position, kMaxPositionChars, l), kPositionField);
        w.I32(s.pulse);
        w.F64(s.voltage);
        w.F64(s.phase);
    }
    w.I32(d.loadsEnabled);
    const int loads = std::clamp(d.loadCount, 0, kMaxLoads);
    w.I32(loads);
    for (int i = 0; i < loads; ++i) {
        const Load& x = d.loads[i];
        w.I32(x.type);
        w.Field(FieldText(x.position, kMaxPositionChars, l), kPositionField);
        w.I32(x.pulse);
        w.I32(x.pairCount);
        for (double v : x.A) w.F64(v);
        for (double v : x.B) w.F64(v);
    }
    w.I32(d.DM1);
    w.I32(d.DM2);
    w.F64(d.SC);
    w.I32(d.EC);
    w.I32(d.VT);
    w.I32(d.VC);
    w.I32(d.HC);
    w.F64(d.VW);
    w.F64(d.HW);
    w.I32(g.groundKind);
    w.F64(g.height);
    w.I32(g.material);
    w.F64(g.refR);
    w.F64(g.refX);
    w.I32(g.PackedBack());
    w.I32(std::clamp(d.combinedCount, 0, kMaxCombined));
    for (const CombinedWire& c : d.combined) {
        w.F64(c.code);
        for (double v : c.length) w.F64(v);
        for (double v : c.radius) w.F64(v);
        w.I32(c.taper);
    }
    bool lc = false;
    const std::string text = Utf8ToCp1251(comment, &lc);
    l = l || lc;
    w.I32(static_cast<int32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    if (lossy) *lossy = l;
}

bool ReadDescriptionBlock(ByteReader& in, AntennaDescription& d, GroundSettings& g, std::string& comment) {
    d.name = ReadText(in, kNameField, kMaxNameChars);
    Num(in, d.frequency);
    int32_t wires = 0;
    if (!Count(in, wires, kMaxWires)) return false;
    for (int i = 0; i < wires; ++i) {
        Wire& x = d.wires[i];
        for (double* v : {&x.X1, &x.Y1, &x.Z1, &x.X2, &x.Y2, &x.Z2, &x.R}) Num(in, *v);
        in.I32(x.Seg);
        in.I32(x.firstPulse);
        in.I32(x.pulseCount);
    }
    Num(in, d.calcFrequency);
    int32_t sources = 0;
    if (!Count(in, sources, kMaxSources)) return false;
    in.I32(d.identicalSources);
    for (int i = 0; i < sources; ++i) {
        Source& s = d.sources[i];
        s.position = ReadText(in, kPositionField, kMaxPositionChars);
        in.I32(s.pulse);
        Num(in, s.voltage);
        Num(in, s.phase);
    }
    in.I32(d.loadsEnabled);
    int32_t loads = 0;
    if (!Count(in, loads, kMaxLoads)) return false;
    for (int i = 0; i < loads; ++i) {
        Load& x = d.loads[i];
        in.I32(x.type);
        x.position = ReadText(in, kPositionField, kMaxPositionChars);
        in.I32(x.pulse);
        in.I32(x.pairCount);
        for (double& v : x.A) Num(in, v);
        for (double& v : x.B) Num(in, v);
        x.pairCount = std::clamp(x.pairCount, 0, kMaxPairs);
    }
    in.I32(d.DM1);
    in.I32(d.DM2);
    Num(in, d.SC);
    in.I32(d.EC);
    in.I32(d.VT);
    in.I32(d.VC);
    in.I32(d.HC);
    Num(in, d.VW);
    Num(in, d.HW);
    in.I32(g.groundKind);
    Num(in, g.height);
    in.I32(g.material);
    Num(in, g.refR);
    Num(in, g.refX);
    int32_t back = 0;
    in.I32(back);
    int32_t combined = 0;
    if (!Count(in, combined, kMaxCombined)) return false;
    for (CombinedWire& c : d.combined) {
        Num(in, c.code);
        for (double& v : c.length) Num(in, v);
        for (double& v : c.radius) Num(in, v);
        in.I32(c.taper);
    }
    int32_t length = 0;
    if (!in.I32(length)) return false;
    if (length < 0 || static_cast<size_t>(length) > in.remaining()) {
        in.Fail();
        return false;
    }
    std::string text(static_cast<size_t>(length), '\0');
    in.Bytes(text.data(), text.size());
    if (!in.ok()) return false;

    d.wireCount = wires;
    d.sourceCount = sources;
    d.loadCount = loads;
    d.combinedCount = combined;
    for (int i = combined; i < kMaxCombined; ++i) d.combined[i] = CombinedWire();
    // Values out of range fall back as the antenna file reader's do.
    d.identicalSources = d.identicalSources != 0 ? 1 : 0;
    d.loadsEnabled = d.loadsEnabled != 0 ? 1 : 0;
    if (d.DM1 <= 0) d.DM1 = 400;
    if (d.DM2 <= 0) d.DM2 = 40;
    if (!(d.SC > 1 && d.SC <= 3)) d.SC = 2.0;
    if (d.EC <= 0) d.EC = 1;
    if (d.HC <= 0 || d.VC <= 0) d.HC = d.VC = 1;
    for (CombinedWire& c : d.combined)
        if (c.taper < 0 || c.taper > 3) c.taper = 0;
    if (g.groundKind < 0 || g.groundKind > 2) g.groundKind = 0;
    if (g.material < 0 || g.material > 6) g.material = 0;
    g.SetPackedBack(back);
    g.backAzimuth = std::min<uint16_t>(g.backAzimuth, 359);
    g.backElevation = std::min<uint16_t>(g.backElevation, 179);
    comment = Cp1251ToUtf8(text);
    return true;
}

std::string PatternBytes(const AntennaDescription& d, const GroundSettings& g, const std::string& comment,
                         const CRes& result, bool* lossy) {
    std::string bytes = PatternHeader();
    WriteDescriptionBlock(bytes, d, g, comment, lossy);
    result.write(bytes);
    return bytes;
}

int ReadPatternBytes(std::string_view bytes, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result) {
    if (bytes.size() < kPatternHeaderBytes || bytes.substr(0, 9) != kHeaderTag) return 0;
    auto digit = [&](size_t i) { return static_cast<unsigned char>(bytes[i]) - '0'; };
    for (size_t i : {9, 11, 12})
        if (digit(i) > 9) return 0;
    const int version = digit(9) * 100 + digit(11) * 10 + digit(12);
    if (version != kPatternVersion && version != kPatternVersionOld) return 0;
    ByteReader in(bytes.substr(kPatternHeaderBytes));
    if (!ReadDescriptionBlock(in, d, g, comment)) return 0;
    if (version == kPatternVersion && !result.read(in)) return 0;
    return version;
}

bool SavePatternFile(const std::string& path, const AntennaDescription& d, const GroundSettings& g,
                     const std::string& comment, const CRes& result, Platform& platform) {
    bool lossy = false;
    const std::string bytes = PatternBytes(d, g, comment, result, &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

bool LoadPatternFile(const std::string& path, AntennaDescription& d, GroundSettings& g, std::string& comment,
                     CRes& result, Platform& platform, int* version) {
    const std::optional<std::string> bytes = ReadFileReporting(path, platform);
    if (!bytes) return false;
    // Everything is read and checked into scratch objects first.
    auto scratch = std::make_unique<AntennaDescription>();
    GroundSettings ground = g;
    ground.ResetReference();
    std::string text;
    auto stored = std::make_unique<CRes>();
    const int v = ReadPatternBytes(*bytes, *scratch, ground, text, *stored);
    if (v == 0) {
        platform.ShowError("'%s'Этот файл неправильного формата", path.c_str());
        return false;
    }
    AdoptDescription(*scratch, ground, std::move(text), d, g, comment);
    if (version) *version = v;
    if (v == kPatternVersion) {
        result = *stored;
    } else {
        platform.ShowInfo(
            "'%s'\u201A Старый формат!         \r\n\r\nТолько описание антенны загружено    \r\n"
            "Результаты птотеряны! Рассчитайте снова.     ",
            path.c_str());
    }
    return true;
}

std::string PatternAntennaFileName(const std::string& patternPath) { return WithExtension(patternPath, ".kva"); }

std::string ProposedPatternFileName(const std::string& antennaPath) {
    return antennaPath.empty() ? "    " : ProposedFileName(antennaPath, ".kvb");
}

}  // namespace kavro
