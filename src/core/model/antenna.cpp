/*
 * Keeps the editing rules for an antenna description and builds its stacked expansion. The wire,
 * source and load tables stay packed from index 0 up to their counts, and every row edit calls
 * MarkChanged. The load setters keep L, C and the resonant frequency consistent. A position text
 * is either a plain pulse number or a wire reference; ResolvePosition turns a reference into a
 * pulse once segmentation has filled firstPulse and pulseCount. WorkingCopy::Prepare picks the
 * description itself or an ExpandStack result, then runs the segmenter on that record.
 */
#include "model/antenna.h"

#include "model/calc_log.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace kavro {

// Display names indexed by the stored values: material 0..6, ground kind 0..2, load type 0..2 and
// combined-wire taper 0..3.
const char* const kMaterialNames[7] = {"Идеал ", "Cu  ", "Cu труба", "Al      ", "Al труба    ", "Fe  ", "Fe труба"};
const char* const kGroundKindNames[3] = {"Свободное пространство", "Идеальная", "Реальная"};
const char* const kLoadTypeNames[3] = {"LC", "R+jX", "S"};
const char* const kTaperNames[4] = {"<>", "->", "<> *", "-> *"};

// Inverse of PackedBack: the low 16 bits become the azimuth and the high 16 bits the elevation.
void GroundSettings::SetPackedBack(int32_t packed) {
    uint32_t u = static_cast<uint32_t>(packed);
    backAzimuth = static_cast<uint16_t>(u & 0xFFFF);
    backElevation = static_cast<uint16_t>(u >> 16);
}

void GroundSettings::ResetReference() {
    refR = 50.0;
    refX = 0.0;
    backAzimuth = 120;
    backElevation = 60;
}

// ---------------------------------------------------------------- Seg pairs

int32_t PackSeg(int n, int m) {
    // Bit 31 makes every packed value negative and no higher than -32769, so IsPackedSeg (below
    // -10000) always recognises it. Example: PackSeg(600, 60) puts 60 in bits 16..30 and 600 in
    // the low 15 bits; SegPairN and SegPairM give back 600 and 60.
    uint32_t packed = 0x80000000u | (static_cast<uint32_t>(m & 0x7FFF) << 16) | static_cast<uint32_t>(n & 0x7FFF);
    return static_cast<int32_t>(packed);
}

std::string SegText(int32_t seg) {
    if (IsPackedSeg(seg)) return std::to_string(SegPairN(seg)) + "," + std::to_string(SegPairM(seg));
    return std::to_string(seg);
}

bool ParseSegText(const std::string& text, double wavelength, int32_t& seg) {
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        IntResult n = ReadSignedInt(text.substr(0, comma), wavelength);
        IntResult m = ReadSignedInt(text.substr(comma + 1), wavelength);
        if (n.ok && m.ok) {
            // abs(INT_MIN) would overflow, so INT_MIN is read as INT_MAX first; signs are dropped,
            // so "-600,-60" packs like "600,60".
            int an = std::abs(n.value == INT_MIN ? INT_MAX : n.value);
            int am = std::abs(m.value == INT_MIN ? INT_MAX : m.value);
            // Example: "600,60" packs; "60,600" falls through and stores 60; "600,0" stores 600. N
            // must also fit in 15 bits, and M < N then fits too.
            if (an != 0 && am != 0 && an > am && an <= 0x7FFF) {
                seg = PackSeg(an, am);
                return true;
            }
        }
        // Not a valid pair: the first number alone is taken.
        if (!n.ok) return false;
        seg = n.value;
        return true;
    }
    IntResult r = ReadSignedInt(text, wavelength);
    if (!r.ok) return false;
    seg = r.value;
    return true;
}

// ---------------------------------------------------------------- description

void AntennaDescription::Reset() { *this = AntennaDescription(); }

void ResetDescription(AntennaDescription& d, GroundSettings& g) {
    d.Reset();
    g.ResetReference();
}

void AntennaDescription::SetFrequency(double mhz) {
    frequency = mhz;
    // With HC or VC above 1 the spacings are user values and stay; a zero frequency leaves them
    // unchanged.
    if (HC == 1 && VC == 1 && mhz != 0) HW = VW = WavelengthOf(mhz);
}

void AntennaDescription::ApplyIdenticalSources() {
    // Example: with 4 sources each voltage becomes 0.25.
    if (!identicalSources || sourceCount <= 0) return;
    for (int i = 0; i < sourceCount; ++i) sources[i].voltage = 1.0 / sourceCount;
}

namespace {
void ZeroLC(Load& l) {
    l.A[0] = 0;
    l.B[0] = 0;
    l.A[1] = 0;
}
}  // namespace

void AntennaDescription::AppendWire(int index) {
    if (index < 0 || index >= kMaxWires) return;
    // Any store marks a change, even into an existing row; only a store into the first free row
    // (index == wireCount) grows the table, so rows are never skipped.
    MarkChanged();
    if (index != wireCount) return;
    ++wireCount;
    Wire& w = wires[index];
    // A new wire left at 0 inherits radius and Seg from the wire above; the first wire gets 0.0008
    // m and keeps Seg 0.
    if (w.R == 0) w.R = index > 0 ? wires[index - 1].R : 0.0008;
    if (w.Seg == 0 && index > 0) w.Seg = wires[index - 1].Seg;
}

void AntennaDescription::AppendSource(int index) {
    if (index < 0 || index >= kMaxSources) return;
    MarkChanged();
    // The rule is reapplied on every store, so with identicalSources set a typed voltage is
    // overwritten by 1 / sourceCount.
    if (index == sourceCount) ++sourceCount;
    ApplyIdenticalSources();
}

void AntennaDescription::AppendLoad(int index) {
    if (index < 0 || index >= kMaxLoads) return;
    MarkChanged();
    if (index != loadCount) return;
    ++loadCount;
    Load& l = loads[index];
    if (l.type == kLoadLC || l.type == kLoadRX) {
        for (double* v : {&l.A[0], &l.B[0], &l.A[1]})
            if (IsEmpty(*v)) *v = 0;
    }
}

void AntennaDescription::InsertWire(int row) {
    // row is 1-based and must name an existing entry; the count limit keeps at least one slot
    // spare after the insert.
    if (row < 1 || row > wireCount || wireCount > kMaxWires - 2) return;
    int at = row - 1;
    for (int i = wireCount; i > at; --i) wires[i] = wires[i - 1];
    ++wireCount;
    // At the top (at == 0) the template is the old first wire, now shifted to at + 1; the new
    // wire's coordinates stay 0.
    const Wire& from = at > 0 ? wires[at - 1] : wires[at + 1];
    Wire fresh;
    fresh.R = from.R;
    fresh.Seg = from.Seg;
    wires[at] = fresh;
    MarkChanged();
}

void AntennaDescription::InsertSource(int row) {
    if (row < 1 || row > sourceCount || sourceCount > kMaxSources - 2) return;
    int at = row - 1;
    for (int i = sourceCount; i > at; --i) sources[i] = sources[i - 1];
    ++sourceCount;
    sources[at] = Source();
    MarkChanged();
    ApplyIdenticalSources();
}

void AntennaDescription::InsertLoad(int row) {
    if (row < 1 || row > loadCount || loadCount > kMaxLoads - 2) return;
    int at = row - 1;
    for (int i = loadCount; i > at; --i) loads[i] = loads[i - 1];
    ++loadCount;
    loads[at] = Load();
    ZeroLC(loads[at]);
    MarkChanged();
}

void AntennaDescription::DeleteWire(int row) {
    if (row < 1 || row > wireCount) return;
    for (int i = row - 1; i < wireCount - 1; ++i) wires[i] = wires[i + 1];
    --wireCount;
    wires[wireCount] = Wire();
    MarkChanged();
}

void AntennaDescription::DeleteSource(int row) {
    if (row < 1 || row > sourceCount) return;
    for (int i = row - 1; i < sourceCount - 1; ++i) sources[i] = sources[i + 1];
    --sourceCount;
    sources[sourceCount] = Source();
    MarkChanged();
    ApplyIdenticalSources();
}

void AntennaDescription::DeleteLoad(int row) {
    if (row < 1 || row > loadCount) return;
    for (int i = row - 1; i < loadCount - 1; ++i) loads[i] = loads[i + 1];
    --loadCount;
    loads[loadCount] = Load();
    MarkChanged();
}

void AntennaDescription::SetLoadType(int index, int type) {
    if (index < 0 || index >= kMaxLoads || index > loadCount || type < 0 || type > 2) return;
    if (index == loadCount) AppendLoad(index);
    Load& l = loads[index];
    if (l.type == type) return;
    l.type = type;
    // LC zeroes L, C and Q; S empties every slot; R+jX keeps whatever A[0] and B[0] held as R and
    // X.
    if (type == kLoadLC) {
        ZeroLC(l);
    } else if (type == kLoadS) {
        l.A.fill(kEmpty);
        l.B.fill(kEmpty);
        l.pairCount = 0;
    }
    MarkChanged();
}

void AntennaDescription::SetLoadValue(int index, int slot, double value) {
    if (index < 0 || index >= loadCount || slot < 0 || slot >= 2 * kMaxPairs) return;
    Load& l = loads[index];
    // With kMaxPairs = 12, slot 12 is B[0], the C of an LC load; Q (slot 1) is not coupled.
    double& target = slot < kMaxPairs ? l.A[slot] : l.B[slot - kMaxPairs];
    if (l.type == kLoadLC && (slot == 0 || slot == kMaxPairs)) {
        // Keep the resonant frequency: a new L moves C (and a new C moves L) so
        // that L*C stays the same.
        double& other = slot == 0 ? l.B[0] : l.A[0];
        double oldProduct = l.A[0] * l.B[0];
        // Coupling needs both old values set and non-zero and a real, non-zero new value;
        // otherwise only the slot changes. Example: L=10 uH, C=100 pF, product 1000; typing L=20
        // sets C to 1000/20 = 50 pF.
        if (!IsEmpty(l.A[0]) && !IsEmpty(l.B[0]) && oldProduct != 0 && value != 0 && !IsEmpty(value) &&
            !IsEmpty(other)) {
            double moved = oldProduct / value;
            if (std::isfinite(moved)) other = moved;
        }
    }
    target = value;
    MarkChanged();
}

bool AntennaDescription::SetLoadResonance(int index, double mhz) {
    if (index < 0 || index >= loadCount || !(mhz > 0) || !std::isfinite(mhz)) return false;
    Load& l = loads[index];
    if (l.type != kLoadLC) return false;
    double L = IsEmpty(l.A[0]) ? 0 : l.A[0];
    double C = IsEmpty(l.B[0]) ? 0 : l.B[0];
    if (L == 0 && C == 0) return false;
    const double pi = 4 * std::atan(1.0);
    double w = 2 * pi * mhz * 1e6;
    // L is in uH and C in pF, so their product carries 1e-18. With C zero, C is solved from L;
    // otherwise L is solved from C even if L was set. Example: L=1 uH at 10 MHz gives w*w*L*1e-18
    // = 3.948e-3, so C = 253.3 pF.
    double v = C == 0 ? 1 / (w * w * L * 1e-18) : 1 / (w * w * C * 1e-18);
    if (!std::isfinite(v)) return false;
    if (C == 0)
        l.B[0] = v;
    else
        l.A[0] = v;
    MarkChanged();
    return true;
}

double AntennaDescription::LoadResonance(int index) const {
    if (index < 0 || index >= kMaxLoads) return kEmpty;
    const Load& l = loads[index];
    if (l.type != kLoadLC || IsEmpty(l.A[0]) || IsEmpty(l.B[0]) || l.A[0] == 0 || l.B[0] == 0) return kEmpty;
    const double pi = 4 * std::atan(1.0);
    // Hertz scaled to MHz: L=1 uH with C=253.3 pF gives 10.
    double f = 1 / (2 * pi * std::sqrt(l.A[0] * l.B[0] * 1e-18)) * 1e-6;
    return std::isfinite(f) ? f : kEmpty;
}

void AntennaDescription::CountPairs(int index) {
    if (index < 0 || index >= kMaxLoads) return;
    Load& l = loads[index];
    if (l.type != kLoadS) return;
    int count = 0;
    for (int i = 0; i < kMaxPairs; ++i)
        if (!IsEmpty(l.A[i]) || !IsEmpty(l.B[i])) count = i + 1;
    l.pairCount = count;
}

// ---------------------------------------------------------------- positions

namespace {
// Reads unsigned decimal digits at `i`, saturating.
long long ReadDigits(const std::string& s, size_t& i) {
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        // Digits after the value reaches 1e9 are consumed but not added, so the value stays below
        // about 1e10 and the index still passes every digit.
        if (v < 1000000000LL) v = v * 10 + (s[i] - '0');
        ++i;
    }
    return v;
}
int ClampInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }
}  // namespace

int ResolvePosition(const AntennaDescription& copy, const std::string& text) {
    std::string s;
    for (char c : text) s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (s.empty()) return 0;
    size_t i = 0;
    if (std::isdigit(static_cast<unsigned char>(s[0]))) return ClampInt(ReadDigits(s, i));
    if (s[0] != 'W') return 0;
    i = 1;
    long long n = ReadDigits(s, i);
    if (n == 0) n = 1;
    char letter = i < s.size() ? s[i++] : 'C';
    long long k = 0;
    if (i < s.size()) {
        bool negative = false;
        if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
        k = ReadDigits(s, i);
        if (negative) k = -k;
    }
    // A wire beyond the table names nothing.
    if (n > copy.wireCount) return 0;
    const Wire& w = copy.wires[n - 1];
    long long f = w.firstPulse, c = w.pulseCount;
    switch (letter) {
        // With firstPulse 10 and pulseCount 7: "W2B+2" gives 12, "W2C" 10+3 = 13, "W2E" 17 and
        // "W2E1" 16, because E counts back from the end. Any other letter names nothing.
        case 'B': return ClampInt(f + k);
        case 'C': return ClampInt(f + c / 2 + k);
        case 'E': return ClampInt(f + c - k);
        default: return 0;
    }
}

bool IsPulsePosition(const std::string& position) {
    return !(!position.empty() && (position[0] == 'w' || position[0] == 'W'));
}

std::string ShiftPosition(const std::string& position, int d) {
    if (d == 0) return position;
    if (!IsPulsePosition(position)) {
        size_t i = 1;
        long long n = ReadDigits(position, i);
        // Only the wire number changes; the leading character keeps its case and the text after
        // the digits is kept, so "W2E1" shifted by 3 becomes "W5E1".
        return position.substr(0, 1) + std::to_string(n + d) + position.substr(i);
    }
    // A pulse position is a plain number: no wavelength to read it with.
    IntResult r = ReadSignedInt(position, 1.0);
    return std::to_string(static_cast<long long>(r.value) + d);
}

// ---------------------------------------------------------------- working copy

bool ExpandStack(const AntennaDescription& d, AntennaDescription& out, CalcLog* log) {
    const long long copies = static_cast<long long>(d.HC) * d.VC;
    const int n = d.wireCount, s = d.sourceCount, l = d.loadCount;
    if (d.HC < 1 || d.VC < 1 || n * copies > kMaxWires || s * copies > kMaxSources || l * copies > kMaxLoads) {
        if (log)
            log->AppendLog("STACK EXCEEDS TABLE LIMITS (%lld WIRES, %lld SOURCES, %lld LOADS)", n * copies,
                           s * copies, l * copies);
        return false;
    }
    // A plain pulse number cannot follow its copy (the pulse numbering of a copy
    // is only known after segmentation), so a stack needs wire positions.
    for (int i = 0; i < s; ++i)
        if (IsPulsePosition(d.sources[i].position)) {
            if (log) log->AppendLog("STACK NEEDS WIRE POSITIONS (SOURCE No.%d)", i + 1);
            return false;
        }
    if (d.loadsEnabled)
        for (int i = 0; i < l; ++i)
            if (IsPulsePosition(d.loads[i].position)) {
                if (log) log->AppendLog("STACK NEEDS WIRE POSITIONS (LOAD No.%d)", i + 1);
                return false;
            }

    out = d;
    int count = n;
    if (d.HC > 1) {
        for (int i = 0; i < d.HC; ++i) {
            // Horizontal copies are centred on the original along Y. Example: HC=3, HW=10 gives
            // offsets -10, 0 and 10; copy i takes rows i*n to i*n+n-1.
            double y = -(d.HC - 1) * d.HW / 2 + i * d.HW;
            for (int w = 0; w < n; ++w) {
                Wire wire = d.wires[w];
                wire.Y1 += y;
                wire.Y2 += y;
                out.wires[i * n + w] = wire;
            }
        }
        count = n * d.HC;
    }
    if (d.VC > 1) {
        // VT 0 centres the layers on the original, 1 stacks them upward from it, and any other
        // value stacks them downward. Example: VC=2, VW=5, VT=0 gives -2.5 and 2.5.
        double z0 = d.VT == 0 ? -(d.VC - 1) * d.VW / 2 : d.VT == 1 ? 0.0 : -(d.VC - 1) * d.VW;
        std::array<Wire, kMaxWires> layer;
        // The horizontal row is set aside first because layer 0 writes back over the rows being
        // read.
        for (int w = 0; w < count; ++w) layer[w] = out.wires[w];
        for (int j = 0; j < d.VC; ++j) {
            double z = z0 + j * d.VW;
            for (int w = 0; w < count; ++w) {
                Wire wire = layer[w];
                wire.Z1 += z;
                wire.Z2 += z;
                out.wires[j * count + w] = wire;
            }
        }
        count *= d.VC;
    }
    out.wireCount = count;

    const int k = static_cast<int>(copies);
    // Copy c (horizontal i in layer j has c = j*HC + i) holds its wires from row c*n, so shifting
    // each wire position by c*n points it at the same wire of that copy. Voltages are divided so
    // that all copies add up to the original. Loads are copied even when disabled.
    for (int c = 0; c < k; ++c) {
        for (int i = 0; i < s; ++i) {
            Source src = d.sources[i];
            src.position = ShiftPosition(src.position, c * n);
            src.voltage /= copies;
            out.sources[c * s + i] = src;
        }
        for (int i = 0; i < l; ++i) {
            Load ld = d.loads[i];
            ld.position = ShiftPosition(ld.position, c * n);
            out.loads[c * l + i] = ld;
        }
    }
    out.sourceCount = s * k;
    out.loadCount = l * k;
    return true;
}

bool WorkingCopy::Prepare(AntennaDescription& d, const Segmenter& segment, CalcLog* log) {
    AntennaDescription* target = &d;
    if (d.HC == 1 && d.VC == 1) {
        UseDescription(d);
    } else {
        // The separate copy is reused between calls; current_ points to it even if the expansion
        // fails.
        if (!own_) own_ = std::make_unique<AntennaDescription>();
        current_ = own_.get();
        if (!ExpandStack(d, *own_, log)) return false;
        target = own_.get();
    }
    // Segmentation fills the derived pulse fields in the record actually in use; with no
    // segmenter, preparation succeeds as it is.
    return segment ? segment(*target) : true;
}

}  // namespace kavro
