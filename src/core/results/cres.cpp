/*
 * Holds one calculation's results and moves them in and out of the pattern file's result block.
 * newRow opens a slot in a 128-row ring that row(age) reads back. store fills the vertical and
 * horizontal patterns, or searches for the refined maximum, as storeMode selects.
 * coarseVerticalMax, elevationForHorizontal and summarise then write Ga, F/B and the elevation
 * into the newest row, so newRow must come first. Currents go through resetCurrents, then
 * storeCurrent and storeEndCurrent, then one signCurrents.
 */
#include "results/cres.h"

#include "model/antenna.h"
#include "model/binary_io.h"
#include "model/cp1251.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// The antenna name is written in CP1251 into a 128-byte field, cut to that length and padded with
// NULs.
constexpr int kNameBytes = 128;

// The 15 cells go out in struct order; ReadRow must read them back in exactly the same order.
void WriteRow(ByteWriter& w, const ResultRow& r) {
    w.I32(r.groundKind);
    for (float v : {r.height, r.frequency, r.R, r.X, r.swr, r.gain, r.frontBack, r.elevation}) w.F32(v);
    w.I32(r.backSector);
    for (float v : {r.refR, r.refX, r.hMaxGh, r.hMaxGv}) w.F32(v);
    w.I32(r.unused);
}

// No single read is checked. A failed read leaves the reader failed, so the one ok() test at the
// end covers them all.
bool ReadRow(ByteReader& in, ResultRow& r) {
    in.I32(r.groundKind);
    for (float* v : {&r.height, &r.frequency, &r.R, &r.X, &r.swr, &r.gain, &r.frontBack, &r.elevation})
        in.FiniteF32(*v);
    in.I32(r.backSector);
    for (float* v : {&r.refR, &r.refX, &r.hMaxGh, &r.hMaxGv}) in.FiniteF32(*v);
    in.I32(r.unused);
    // The ground kind names a table entry wherever the row is shown.
    if (in.ok() && (r.groundKind < 0 || r.groundKind > 2)) in.Fail();
    return in.ok();
}

}  // namespace

// Every slot starts as kNotComputed, so storeEndCurrent treats each slot as empty.
CRes::CRes() { current.fill(kNotComputed); }

ResultRow& CRes::row(int age) {
    // Non-negative modulo: a ring index never goes below 0.
    int index = ((ringPos - age) % kResultRows + kResultRows) % kResultRows;
    return rows[index];
}

const ResultRow& CRes::row(int age) const { return const_cast<CRes*>(this)->row(age); }

void CRes::newRow(const GroundSettings& g) {
    // The position advances before the slot is cleared. ringCount stops at 128, after which each
    // new row overwrites the oldest.
    ringPos = (ringPos + 1) % kResultRows;
    ringCount = std::min(ringCount + 1, kResultRows);
    ResultRow& r = rows[ringPos];
    r.height = r.frequency = r.R = r.X = r.swr = kNotComputed;
    r.gain = r.frontBack = r.elevation = kNotComputed;
    r.backSector = g.PackedBack();
    r.refR = static_cast<float>(g.refR);
    r.refX = static_cast<float>(g.refX);
    r.hMaxGh = r.hMaxGv = kNotComputed;
}

void CRes::resetCurrents(int maxPulses) {
    // maxPulses is clamped to 0..8192. Slots from n up keep their old values, while signs are
    // cleared for all slots.
    int n = std::clamp(maxPulses, 0, kCurrentSlots);
    std::fill(current.begin(), current.begin() + n, kNotComputed);
    currentSigns.fill(0);
    maxAbsRe = maxAbsIm = 0;
    lastCurrentSlot = 0;
}

void CRes::storeSlot(int slot, double re, double im, double magnitude) {
    if (slot < 0 || slot >= kCurrentSlots) return;
    uint8_t signs = 0;
    // Bit 1 marks a negative real part and bit 2 a negative imaginary part. signCurrents later
    // uses one of these bits.
    if (re < 0) signs |= 1;
    if (im < 0) signs |= 2;
    currentSigns[slot] = signs;
    maxAbsRe = std::max(maxAbsRe, std::fabs(re));
    maxAbsIm = std::max(maxAbsIm, std::fabs(im));
    current[slot] = static_cast<float>(magnitude);
    lastCurrentSlot = slot;
}

void CRes::storeEndCurrent(int firstPulse, double re, double im, double magnitude) {
    // Pulses are 1-based, so firstPulse 1 uses slot 0. A slot already holding a value keeps it,
    // whether it came from storeCurrent or from an earlier wire end.
    if (firstPulse < 1) return;
    int slot = firstPulse - 1;
    if (slot >= kCurrentSlots || current[slot] != kNotComputed) return;
    storeSlot(slot, re, im, magnitude);
}

// Unlike storeEndCurrent, this call overwrites whatever the slot holds.
void CRes::storeCurrent(int pulse, double re, double im, double magnitude) { storeSlot(pulse - 1, re, im, magnitude); }

void CRes::signCurrents() {
    // The component with the larger peak decides the signs, and a tie picks the imaginary one.
    // With maxAbsRe 3 and maxAbsIm 1, slots whose real part was negative become negative. A second
    // call would flip them back.
    const uint8_t bit = maxAbsRe > maxAbsIm ? 1 : 2;
    for (int slot = 0; slot <= lastCurrentSlot && slot < kCurrentSlots; ++slot)
        if (currentSigns[slot] & bit) current[slot] = -current[slot];
}

}  // namespace kavro

namespace kavro {

// ---------------------------------------------------------------------------
// Patterns

void CRes::store(double Gv, double Gh, double Gt) {
    // storeCount is the index, and it advances on every call whatever the mode. A sweep must
    // therefore begin with storeCount at its first index.
    const int i = storeCount;
    switch (storeMode) {
        case kStoreHorizontal:
            if (i >= 0 && i < 360) {
                horiz[0][i] = static_cast<float>(Gv);
                horiz[1][i] = static_cast<float>(Gh);
                horiz[2][i] = static_cast<float>(Gt);
            }
            break;
        case kStoreVertical:
            if (i >= 0 && i <= 180) {
                vert[0][i] = static_cast<float>(Gv);
                vert[1][i] = static_cast<float>(Gh);
                vert[2][i] = static_cast<float>(Gt);
            }
            break;
        case kStoreMaxSearch:
            // Only Gv and Gh of the vMaxIndex slot are replaced; its Gt stays. Each call is taken
            // as 0.1° of elevation, so storeCount 453 gives 45.3°.
            if (Gt > refinedMaxGt) {
                if (vMaxIndex >= 0 && vMaxIndex <= 180) {
                    vert[0][vMaxIndex] = static_cast<float>(Gv);
                    vert[1][vMaxIndex] = static_cast<float>(Gh);
                }
                refinedMaxGt = static_cast<float>(Gt);
                maxElevation = static_cast<float>(i * 0.1);
            }
            break;
        default:
            break;
    }
    ++storeCount;
}

int CRes::coarseVerticalMax() {
    const int s = step();
    // Step 2 gives last 90, so indices 0..90 are scanned. The return is in degrees: index 30 gives
    // 60.
    const int last = 180 / s;
    float best = -999999.0f;
    int index = 0;
    for (int i = 0; i <= last; ++i) {
        const float v = vert[2][i];
        // Equal values: the front half wins, so a symmetric pattern reports the front.
        if (v > best || (v == best && i > last / 2)) {
            best = v;
            index = i;
        }
    }
    vMaxIndex = index;
    vMaxGt = best;
    return index * s;
}

double CRes::elevationForHorizontal(int groundKind, bool fixFreeAngle) {
    double e = maxElevation;
    // An elevation past the zenith is folded back, so 120° becomes 60°.
    if (e >= 90) {
        e = 180 - e;
        maxElevation = static_cast<float>(e);
    }
    double h = 0;
    // Ground kind 0 with fixFreeAngle takes the horizontal pattern at 0°. Otherwise an elevation
    // of 87° or more, for example 88°, is replaced by 45°.
    if (groundKind != 0 || !fixFreeAngle) h = e >= 87 ? 45.0 : e;
    horizElevation = static_cast<float>(h);
    return h;
}

void CRes::summariseHorizontalMaxima() {
    const int n = 360 / step();
    float mv = -999999.0f, mh = -999999.0f, mt = -999999.0f;
    int index = 0;
    for (int i = 0; i < n; ++i) {
        mv = std::max(mv, horiz[0][i]);
        mh = std::max(mh, horiz[1][i]);
        // Strict > keeps the first of equal Gt values as the maximum.
        if (horiz[2][i] > mt) {
            mt = horiz[2][i];
            index = i;
        }
    }
    hMaxGv = mv;
    hMaxGh = mh;
    hMaxGt = mt;
    hMaxIndex = index;
    // Ga is the largest of the coarse vertical, refined and horizontal maxima.
    gain = std::max({vMaxGt, refinedMaxGt, hMaxGt});
    ResultRow& r = newest();
    r.gain = gain;
    r.frontBack = frontBack();
    r.hMaxGv = hMaxGv;
    r.hMaxGh = hMaxGh;
}

float CRes::frontBack() const {
    const int s = step();
    const int n = 360 / s;
    // Indices wrap, so no sector reads past the pattern.
    auto H = [&](int i) { return horiz[2][((i % n) + n) % n]; };
    // Without a sector the back is the single direction opposite index 0. The result is H(0) −
    // back, in dB.
    float back = H(180 / s);
    const uint32_t packed = static_cast<uint32_t>(row(0).backSector);
    if (packed != 0) {
        const int W = std::min<int>(packed & 0xFFFF, 359);
        const int E = std::min<int>((packed >> 16) & 0xFFFF, 179);
        // At step 1 with W 60, the scan starts at 150 and covers 150..210. The elevation scan
        // covers the vertical entries up to E degrees.
        const int start = (180 - W / 2) / s;
        for (int k = 0; k <= W / s; ++k) back = std::max(back, H(start + k));
        for (int i = 0; i <= 180 / s && i * s <= E; ++i) back = std::max(back, vert[2][i]);
    }
    return H(0) - back;
}

void CRes::summarise() {
    summariseHorizontalMaxima();
    // The fold is repeated here because summarise does not depend on elevationForHorizontal having
    // run.
    if (maxElevation >= 90) maxElevation = 180 - maxElevation;
    newest().elevation = maxElevation;
}

void CRes::summariseHorizontal() { summariseHorizontalMaxima(); }

int CRes::horizontalMaxAzimuth() const {
    const int s = step();
    float best = -999999.0f;
    int index = 0;
    for (int i = 0; i < 360 / s; ++i)
        if (horiz[2][i] > best) {
            best = horiz[2][i];
            index = i;
        }
    return index * s;
}

// ---------------------------------------------------------------------------
// Copies

void CRes::copyPatterns(const CRes& other) {
    // The ring, antennaName, refinedMaxGt, maxElevation and sweep are not copied.
    valid = other.valid;
    angleStep = other.angleStep;
    storeCount = other.storeCount;
    storeMode = other.storeMode;
    vMaxIndex = other.vMaxIndex;
    hMaxIndex = other.hMaxIndex;
    vert = other.vert;
    horiz = other.horiz;
    hMaxGt = other.hMaxGt;
    vMaxGt = other.vMaxGt;
    gain = other.gain;
    hMaxGv = other.hMaxGv;
    hMaxGh = other.hMaxGh;
    horizElevation = other.horizElevation;
    current = other.current;
    lastCurrentSlot = other.lastCurrentSlot;
    currentSigns = other.currentSigns;
    maxAbsRe = other.maxAbsRe;
    maxAbsIm = other.maxAbsIm;
}

void CRes::copyFrom(const CRes& other) {
    if (!other.valid) return;
    // The row is copied out before the ring is reset. This still holds when other is this object,
    // whose row(0) would otherwise move to slot 0.
    const ResultRow latest = other.row(0);
    antennaName = other.antennaName;
    ringPos = 0;
    ringCount = 1;
    rows[0] = latest;
    copyPatterns(other);
}

void CRes::copyLatest(const CRes& other) {
    if (!other.valid) return;
    const ResultRow latest = other.row(0);
    // The newest slot is overwritten rather than a new one added; the name and older rows stay.
    newest() = latest;
    copyPatterns(other);
}

// ---------------------------------------------------------------------------
// Binary block

void CRes::write(std::string& out) const {
    ByteWriter w(out);
    w.I32(valid);
    // A result that is not valid takes only its four-byte valid cell. The order after it must
    // match read.
    if (!valid) return;
    w.Field(Utf8ToCp1251(antennaName), kNameBytes);
    WriteRow(w, row(0));
    for (int32_t v : {angleStep, storeCount, storeMode, vMaxIndex, hMaxIndex}) w.I32(v);
    w.F32(hMaxGt);
    w.F32(vMaxGt);
    w.F32(gain);
    for (const auto& set : vert)
        for (float v : set) w.F32(v);
    for (const auto& set : horiz)
        for (float v : set) w.F32(v);
    for (float v : current) w.F32(v);
    WriteSweepTable(w, sweep);
    w.F32(horizElevation);
}

bool CRes::read(ByteReader& in) {
    if (!in.I32(valid)) return false;
    if (!valid) return true;  // no result: the block ends here
    ringPos = 0;
    ringCount = 1;
    // The size check covers the whole block up front, so a short block fails before any field is
    // taken.
    if (in.remaining() < static_cast<size_t>(kResultBlockBytes)) {
        in.Fail();
        return false;
    }
    std::string name;
    in.Field(kNameBytes, name);
    antennaName = Cp1251ToUtf8(name);
    ResultRow r;
    if (!ReadRow(in, r)) return false;
    rows[0] = r;
    for (int32_t* v : {&angleStep, &storeCount, &storeMode, &vMaxIndex, &hMaxIndex}) in.I32(*v);
    in.FiniteF32(hMaxGt);
    in.FiniteF32(vMaxGt);
    in.FiniteF32(gain);
    for (auto& set : vert)
        for (float& v : set) in.FiniteF32(v);
    for (auto& set : horiz)
        for (float& v : set) in.FiniteF32(v);
    for (float& v : current) in.FiniteF32(v);
    ReadSweepTable(in, sweep);
    in.FiniteF32(horizElevation);
    if (!in.ok()) return false;
    // Values that index the patterns must lie within them.
    if ((angleStep != 1 && angleStep != 2) || storeMode < 0 || storeMode > 2 || vMaxIndex < 0 || vMaxIndex > 180 ||
        hMaxIndex < 0 || hMaxIndex > 359) {
        in.Fail();
        return false;
    }
    // hMaxGv and hMaxGh come from the row, because the block stores them nowhere else. Signs and
    // peaks are not stored, so they start out cleared.
    hMaxGv = r.hMaxGv;
    hMaxGh = r.hMaxGh;
    currentSigns.fill(0);
    maxAbsRe = maxAbsIm = 0;
    lastCurrentSlot = 0;
    return true;
}

}  // namespace kavro
