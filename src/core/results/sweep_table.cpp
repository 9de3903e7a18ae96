/*
 * Serializes the sweep table field by field, and builds, checks and queries it. Each point is 44
 * bytes (an int32 state and five doubles) and each main record is 1676 bytes with its six pattern
 * sets; five records, the counts, grid values, 16 additional slots and the matching point sum to
 * the 9172 bytes asserted below. A table starts with SweepAround: grid frequencies first, then the
 * middle point, then the additional points laid between main frequencies. StoreGridPoint and
 * ForgetSweep keep `count` in step with the main states.
 */
#include "results/sweep_table.h"

#include "model/binary_io.h"
#include "model/numeric.h"
#include "results/cres.h"

#include <cmath>

namespace kavro {

static_assert(kSweepTableSize == kSweepTableBytes, "the result block carries the whole sweep table");

namespace {

void WritePoint(ByteWriter& w, const ExtraPoint& p) {
    w.I32(p.state);
    // 4 + 5 x 8 = 44 bytes, the size the header gives for a point's values.
    for (double v : {p.frequency, p.R, p.X, p.gain, p.frontBack}) w.F64(v);
}

// Doubles are read as they are stored, even when not finite: the table is
// checked as a whole afterwards (SweepTableUsable), so nothing is lost here.
void ReadPoint(ByteReader& in, ExtraPoint& p) {
    in.I32(p.state);
    for (double* v : {&p.frequency, &p.R, &p.X, &p.gain, &p.frontBack}) in.F64(*v);
}

// int16 values go out through uint16 and come back through the reverse cast in ReadSet, so
// negative values keep their bit pattern.
void WriteSet(ByteWriter& w, const int16_t* v, int n) {
    for (int i = 0; i < n; ++i) w.U16(static_cast<uint16_t>(v[i]));
}

void ReadSet(ByteReader& in, int16_t* v, int n) {
    for (int i = 0; i < n; ++i) {
        uint16_t u = 0;
        in.U16(u);
        v[i] = static_cast<int16_t>(u);
    }
}

// Gain in dB x 256, truncated; lower values than the field holds become -32767.
int16_t Db256(float gain) {
    // Example: -3.5 dB gives -896 and -12.34 dB gives trunc(-3159.04) = -3159; NaN and anything at
    // or below -32767 give -32767, so -32768 is never produced.
    const double v = std::trunc(static_cast<double>(gain) * 256.0);
    if (!(v > -32767)) return -32767;
    if (v > 32767) return 32767;
    return static_cast<int16_t>(v);
}

bool PointUsable(const ExtraPoint& p) {
    if (p.state < kPointNone || p.state > kPointTaken) return false;
    for (double v : {p.frequency, p.R, p.X, p.gain, p.frontBack})
        if (!std::isfinite(v)) return false;
    return true;
}

const ResultRow& NewestRow(const CRes& result) { return result.row(0); }

}  // namespace

void WriteSweepTable(ByteWriter& w, const SweepTable& t) {
    w.I32(t.count);
    w.I32(t.latest);
    for (double v : {t.centre, t.band, t.step}) w.F64(v);
    for (const GridPoint& g : t.main) {
        WritePoint(w, g.point);
        w.I32(g.shown);
        for (const auto& set : g.horiz) WriteSet(w, set.data(), kSweepHorizontalCount);
        for (const auto& set : g.vert) WriteSet(w, set.data(), kSweepVerticalCount);
        w.U16(g.fill);
    }
    w.I32(t.extraCount);
    w.I32(t.extrasComputed);
    for (const auto& interval : t.extra)
        for (const ExtraPoint& p : interval) WritePoint(w, p);
    w.I32(t.matchAtCentre);
    WritePoint(w, t.match);
}

bool ReadSweepTable(ByteReader& in, SweepTable& t) {
    // A short block fails before any field is read, so `t` stays unchanged.
    if (in.remaining() < static_cast<size_t>(kSweepTableSize)) {
        in.Fail();
        return false;
    }
    in.I32(t.count);
    in.I32(t.latest);
    for (double* v : {&t.centre, &t.band, &t.step}) in.F64(*v);
    for (GridPoint& g : t.main) {
        ReadPoint(in, g.point);
        in.I32(g.shown);
        for (auto& set : g.horiz) ReadSet(in, set.data(), kSweepHorizontalCount);
        for (auto& set : g.vert) ReadSet(in, set.data(), kSweepVerticalCount);
        in.U16(g.fill);
    }
    in.I32(t.extraCount);
    in.I32(t.extrasComputed);
    for (auto& interval : t.extra)
        for (ExtraPoint& p : interval) ReadPoint(in, p);
    in.I32(t.matchAtCentre);
    ReadPoint(in, t.match);
    return in.ok();
}

bool SweepTableEmpty(const SweepTable& t) { return t == SweepTable{}; }

bool SweepTableUsable(const SweepTable& t) {
    // A default-constructed table is accepted even though its extraCount of 0 would fail the check
    // below.
    if (SweepTableEmpty(t)) return true;
    if (t.count < 0 || t.count > kSweepMainPoints || t.latest < 0 || t.latest >= kSweepMainPoints) return false;
    if (t.extraCount < 1 || t.extraCount > kSweepExtraSlots || t.extrasComputed < 0 || t.extrasComputed > 1)
        return false;
    for (double v : {t.centre, t.band, t.step})
        if (!std::isfinite(v)) return false;
    for (const GridPoint& g : t.main)
        if (!PointUsable(g.point)) return false;
    for (const auto& interval : t.extra)
        for (const ExtraPoint& p : interval)
            if (!PointUsable(p)) return false;
    return PointUsable(t.match);
}

double RoundToKHz(double mhz) { return RoundToStep(mhz, 1000); }

double GridFrequency(double centre, double step, int i) { return RoundToKHz(centre - 2 * step + i * step); }

void LayExtraPoints(SweepTable& t, int n) {
    t.extraCount = n;
    t.extrasComputed = 0;
    for (int k = 0; k < kSweepIntervals; ++k) {
        for (int s = 0; s < kSweepExtraSlots; ++s) {
            ExtraPoint p;
            // Slot s splits interval k into n + 1 equal parts; with n = 1, main 14.06 and step
            // 0.07 it lies at 14.095. The main frequencies must already be laid, and slots from n
            // on stay default.
            if (s < n) p.frequency = RoundToKHz(t.main[k].point.frequency + (s + 1) * t.step / (n + 1));
            t.extra[k][s] = p;
        }
    }
}

GridPoint GridPointOf(const CRes& result) {
    const ResultRow& row = NewestRow(result);
    GridPoint g;
    g.point = ExtraPointOf(result, row.frequency);
    g.shown = 1;
    // Entries every 2 degrees: every second one of a 1-degree pattern.
    const int every = result.step() == 2 ? 1 : 2;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < kSweepHorizontalCount; ++i) g.horiz[k][i] = Db256(result.horiz[k][i * every]);
        for (int i = 0; i < kSweepVerticalCount; ++i) g.vert[k][i] = Db256(result.vert[k][i * every]);
    }
    return g;
}

ExtraPoint ExtraPointOf(const CRes& result, double frequency) {
    const ResultRow& row = NewestRow(result);
    ExtraPoint p;
    p.state = kPointComputed;
    p.frequency = frequency;
    p.R = row.R;
    p.X = row.X;
    p.gain = row.gain;
    p.frontBack = row.frontBack;
    return p;
}

int ComputedMainPoints(const SweepTable& t) {
    int n = 0;
    for (const GridPoint& g : t.main)
        if (g.point.state == kPointComputed) ++n;
    return n;
}

void StoreGridPoint(SweepTable& t, const GridPoint& point, int i) {
    if (i < 0 || i >= kSweepMainPoints) return;
    const double frequency = t.main[i].point.frequency;  // the grid's exact frequency stays
    t.main[i] = point;
    t.main[i].point.state = kPointComputed;
    t.main[i].point.frequency = frequency;
    t.main[i].shown = 1;
    // Counted rather than incremented, so a point computed again never
    // pushes the count out of its range.
    t.count = ComputedMainPoints(t);
}

void InitSweep(CRes& result) { result.sweep = SweepAround(NewestRow(result).frequency, GridPointOf(result)); }

SweepTable SweepAround(double mhz, const GridPoint& point) {
    SweepTable t;
    t.centre = RoundToKHz(mhz);
    t.step = StepOf(0.005 * t.centre);
    t.band = 4 * t.step;
    for (int i = 0; i < kSweepMainPoints; ++i) t.main[i].point.frequency = GridFrequency(t.centre, t.step, i);
    t.latest = kSweepMiddle;
    StoreGridPoint(t, point, kSweepMiddle);
    LayExtraPoints(t, 1);
    t.matchAtCentre = 1;
    // The matching frequency is the centre, but its state stays 0, so FindPoint does not report it
    // yet.
    t.match.frequency = t.centre;
    return t;
}

void ForgetSweep(SweepTable& t) {
    t.count = 0;
    // The main records keep their grid and values, but none counts as computed
    // any more: a later count of computed points must not bring them back.
    for (GridPoint& g : t.main) g.point.state = kPointNone;
    t.extrasComputed = 0;
    for (auto& interval : t.extra)
        for (ExtraPoint& p : interval) p.state = kPointNone;
    t.match.state = kPointNone;
}

std::optional<PointRef> FindPoint(const SweepTable& t, double mhz) {
    // With no computed main point nothing is found, even if additional or matching points still
    // carry a state.
    if (t.count == 0) return std::nullopt;
    // Frequencies are compared exactly; stored ones come from RoundToKHz, so a lookup hits only
    // when `mhz` was rounded the same way.
    auto hit = [mhz](const ExtraPoint& p) { return p.state != kPointNone && p.frequency == mhz; };
    for (int i = 0; i < kSweepMainPoints; ++i) {
        if (hit(t.main[i].point)) return PointRef{PointRef::Main, i, 0};
        // Main point 4 has no interval after it, so the search stops before reading extra[4].
        if (i == kSweepIntervals) break;
        for (int s = 0; s < kSweepExtraSlots; ++s)
            if (hit(t.extra[i][s])) return PointRef{PointRef::Extra, i, s};
    }
    if (hit(t.match)) return PointRef{PointRef::Match, 0, 0};
    return std::nullopt;
}

// index and slot index the arrays directly, so they must come from FindPoint or already be in
// range.
const ExtraPoint& PointAt(const SweepTable& t, const PointRef& ref) {
    switch (ref.kind) {
        case PointRef::Main: return t.main[ref.index].point;
        case PointRef::Extra: return t.extra[ref.index][ref.slot];
        case PointRef::Match: break;
    }
    return t.match;
}

}  // namespace kavro
