#pragma once
// The frequency-sweep table that travels inside every calculation result and
// its pattern file: five main points on a regular grid around a centre
// frequency (with their patterns), up to four additional points between
// neighbouring main points, and the matching point of the L network. Every
// byte of the stored 9172 has a field here, so a table read and written again
// is the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavro {

class ByteReader;
class ByteWriter;
class CRes;

inline constexpr int kSweepMainPoints = 5;
inline constexpr int kSweepIntervals = 4;       // between neighbouring main points
inline constexpr int kSweepExtraSlots = 4;      // additional points per interval at most
inline constexpr int kSweepHorizontalCount = 180;  // every 2 degrees of azimuth from 0
inline constexpr int kSweepVerticalCount = 91;     // every 2 degrees from the back horizon
inline constexpr int kSweepTableSize = 9172;
inline constexpr int kSweepMiddle = 2;          // the main point of the latest calculation

// Point states.
inline constexpr int32_t kPointNone = 0;      // not computed (a main point may hold estimated values)
inline constexpr int32_t kPointComputed = 1;  // computed (a main point with its patterns)
inline constexpr int32_t kPointTaken = 2;     // a main point whose values came from another point, no patterns

// An additional point, the matching point, and the first 44 bytes of a main point.
struct ExtraPoint {
    int32_t state = kPointNone;
    double frequency = 0;  // MHz
    double R = 0;
    double X = 0;
    double gain = 0;       // dBi
    double frontBack = 0;  // dB
    bool operator==(const ExtraPoint&) const = default;
};

// A main point: values, whether its pattern is shown, and its patterns as
// gain in dB x 256 (Gv, Gh, Gt each).
struct GridPoint {
    ExtraPoint point;
    int32_t shown = 0;
    std::array<std::array<int16_t, kSweepHorizontalCount>, 3> horiz{};
    std::array<std::array<int16_t, kSweepVerticalCount>, 3> vert{};
    uint16_t fill = 0;  // the record's last two bytes
    bool operator==(const GridPoint&) const = default;
};

struct SweepTable {
    int32_t count = 0;    // main points computed, 0..5
    int32_t latest = 0;   // main point of the latest main-window calculation
    double centre = 0;    // MHz
    double band = 0;      // MHz, 4 x step
    double step = 0;      // MHz
    std::array<GridPoint, kSweepMainPoints> main{};
    int32_t extraCount = 0;      // additional points per interval, 1..4
    int32_t extrasComputed = 0;  // 1 when every additional point is computed
    std::array<std::array<ExtraPoint, kSweepExtraSlots>, kSweepIntervals> extra{};
    int32_t matchAtCentre = 0;   // 1: the matching frequency is the centre
    ExtraPoint match;            // state 1: valid
    bool operator==(const SweepTable&) const = default;
};

// The stored bytes of a table and back (every byte kept as it is).
void WriteSweepTable(ByteWriter& out, const SweepTable& t);
bool ReadSweepTable(ByteReader& in, SweepTable& t);

// Whether a table read from a file can be used: its counts, index and states in
// range and its numbers finite. A table of zero bytes (a result whose sweep was
// never started) is usable too: it holds no point.
bool SweepTableUsable(const SweepTable& t);
bool SweepTableEmpty(const SweepTable& t);

// A frequency rounded to 1 kHz.
double RoundToKHz(double mhz);

// The frequency of main point i of a grid around `centre` with `step`.
double GridFrequency(double centre, double step, int i);

// Lays out `n` (1..4) additional points per interval between the main points,
// all not computed; the slots beyond n are cleared.
void LayExtraPoints(SweepTable& t, int n);

// The gains of a result as a main point's values and patterns (state 1, shown).
GridPoint GridPointOf(const CRes& result);
// The values of a result's newest row as a computed additional point.
ExtraPoint ExtraPointOf(const CRes& result, double frequency);

// Starts the table of a result from its newest row: the grid around the row's
// frequency, main point 2 computed from the result, one additional point per
// interval, the matching frequency at the centre and no matching point.
void InitSweep(CRes& result);
// The same table around a point calculated at `mhz`.
SweepTable SweepAround(double mhz, const GridPoint& point);
// Main point i from a computed result (the count follows).
void StoreGridPoint(SweepTable& t, const GridPoint& point, int i);
// The computed main points, counted.
int ComputedMainPoints(const SweepTable& t);
// Forgets the points of a stale sweep: no main, additional or matching point
// computed any more; the main records keep their frequencies and values.
void ForgetSweep(SweepTable& t);

// Where FindPoint found a frequency.
struct PointRef {
    enum Kind { Main, Extra, Match } kind = Main;
    int index = 0;  // main point, or interval
    int slot = 0;   // additional point within its interval
};
// The first point of state non-zero at exactly `mhz`: main point 0, its
// interval's additional points, main point 1 and so on, then the matching
// point; none while the table counts no main point.
std::optional<PointRef> FindPoint(const SweepTable& t, double mhz);
// The values (first 44 bytes) of a found point.
const ExtraPoint& PointAt(const SweepTable& t, const PointRef& ref);

// A sampled pattern back in dB (entries every 2 degrees).
template <size_t N>
std::vector<float> PatternDb(const std::array<int16_t, N>& set) {
    std::vector<float> v(N);
    for (size_t i = 0; i < N; ++i) v[i] = static_cast<float>(set[i]) / 256.0f;
    return v;
}

}  // namespace kavro
