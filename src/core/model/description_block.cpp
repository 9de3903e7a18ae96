/*
 * Reads and writes the description block as one fixed run of fields: the name, the frequency, the
 * wire, source and load tables, the mode and step values, the ground settings, the combined-wire
 * table and a length-prefixed comment. WriteDescriptionBlock and ReadDescriptionBlock must walk
 * the same fields in the same order and with the same types, so a field added to one has to be
 * added to the other at the same place. Counts are clamped when writing and checked against their
 * tables when reading. The comment is converted between UTF-8 and Windows-1251 only at the edges.
 */
#include "model/description_block.h"

#include "model/antenna.h"
#include "model/binary_io.h"
#include "model/cp1251.h"
#include "model/read_ranges.h"

#include <algorithm>

namespace kavro {

namespace {

constexpr size_t kNameField = 129;
constexpr size_t kPositionField = 12;

// Reads a count and marks the reader failed when it is negative or above `limit`. The result is
// the reader's state, so it is also false when reading the count itself failed.
bool Count(ByteReader& in, int32_t& n, int limit) {
    if (!in.I32(n)) return false;
    if (n < 0 || n > limit) in.Fail();
    return in.ok();
}

}  // namespace

void WriteDescriptionBlock(std::string& out, const AntennaDescription& d, const GroundSettings& g,
                           const std::string& comment, bool* lossy) {
    // Gathers lossiness from every text field and from the comment; `lossy` is written only once,
    // at the end.
    bool l = false;
    ByteWriter w(out);
    w.Text(d.name, kNameField, kNameField, l);
    w.F64(d.frequency);
    // Counts are clamped to their tables so that the count written always matches the number of
    // records that follow it; a negative count writes 0 records.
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
        w.Text(s.position, kMaxPositionChars, kPositionField, l);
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
        w.Text(x.position, kMaxPositionChars, kPositionField, l);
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
    // Every combined-wire entry is written, not only the first combinedCount of them; the reader
    // reads the whole table back the same way.
    for (const CombinedWire& c : d.combined) {
        w.F64(c.code);
        for (double v : c.length) w.F64(v);
        for (double v : c.radius) w.F64(v);
        w.I32(c.taper);
    }
    bool lc = false;
    const std::string text = Utf8ToCp1251(comment, &lc);
    l = l || lc;
    // The comment goes out as a 32-bit byte length followed by its Windows-1251 bytes, with no
    // terminator.
    w.I32(static_cast<int32_t>(text.size()));
    w.Bytes(text.data(), text.size());
    if (lossy) *lossy = l;
}

bool ReadDescriptionBlock(ByteReader& in, AntennaDescription& d, GroundSettings& g, std::string& comment) {
    d.name = in.Text(kNameField, kMaxNameChars);
    in.FiniteF64(d.frequency);
    // Counts are kept in locals and stored into `d` only after the whole block has been read, so a
    // block that fails leaves the counts as they were.
    int32_t wires = 0;
    if (!Count(in, wires, kMaxWires)) return false;
    for (int i = 0; i < wires; ++i) {
        Wire& x = d.wires[i];
        for (double* v : {&x.X1, &x.Y1, &x.Z1, &x.X2, &x.Y2, &x.Z2, &x.R}) in.FiniteF64(*v);
        in.I32(x.Seg);
        in.I32(x.firstPulse);
        in.I32(x.pulseCount);
    }
    in.FiniteF64(d.calcFrequency);
    int32_t sources = 0;
    if (!Count(in, sources, kMaxSources)) return false;
    in.I32(d.identicalSources);
    for (int i = 0; i < sources; ++i) {
        Source& s = d.sources[i];
        s.position = in.Text(kPositionField, kMaxPositionChars);
        in.I32(s.pulse);
        in.FiniteF64(s.voltage);
        in.FiniteF64(s.phase);
    }
    in.I32(d.loadsEnabled);
    int32_t loads = 0;
    if (!Count(in, loads, kMaxLoads)) return false;
    for (int i = 0; i < loads; ++i) {
        Load& x = d.loads[i];
        in.I32(x.type);
        x.position = in.Text(kPositionField, kMaxPositionChars);
        in.I32(x.pulse);
        in.I32(x.pairCount);
        for (double& v : x.A) in.FiniteF64(v);
        for (double& v : x.B) in.FiniteF64(v);
    }
    in.I32(d.DM1);
    in.I32(d.DM2);
    in.FiniteF64(d.SC);
    in.I32(d.EC);
    in.I32(d.VT);
    in.I32(d.VC);
    in.I32(d.HC);
    in.FiniteF64(d.VW);
    in.FiniteF64(d.HW);
    in.I32(g.groundKind);
    in.FiniteF64(g.height);
    in.I32(g.material);
    in.FiniteF64(g.refR);
    in.FiniteF64(g.refX);
    int32_t back = 0;
    in.I32(back);
    int32_t combined = 0;
    if (!Count(in, combined, kMaxCombined)) return false;
    // The whole table is read whatever the count, mirroring the writer; entries past the count are
    // cleared further down.
    for (CombinedWire& c : d.combined) {
        in.FiniteF64(c.code);
        for (double& v : c.length) in.FiniteF64(v);
        for (double& v : c.radius) in.FiniteF64(v);
        in.I32(c.taper);
    }
    int32_t length = 0;
    if (!in.I32(length)) return false;
    // The length is checked against the bytes left before the string is allocated, so a corrupt
    // length cannot ask for a huge buffer.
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
    // Entries at or beyond the count are reset: with a count of 2, entries 2 onward become default
    // CombinedWire values.
    for (int i = combined; i < kMaxCombined; ++i) d.combined[i] = CombinedWire();
    // The packed value read earlier is applied only here, after every read has succeeded.
    g.SetPackedBack(back);
    // Values out of range fall back as the antenna file reader's do.
    FallBackOutOfRange(d, g);
    comment = Cp1251ToUtf8(text);
    return true;
}

}  // namespace kavro
