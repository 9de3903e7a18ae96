// Segmentation: the working copy becomes straight working wires, junctions,
// ground contacts, numbered pulses and break points; positions, loads and
// sources are resolved against the pulses.

#include "engine/engine.h"
#include "engine/phase_clock.h"

#include "model/antenna.h"
#include "model/combined.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace kavro {

namespace {

// Segment counts are computed in double and clamped here, so a huge wire or
// density never overflows an int; anything this large fails the pulse limit.
constexpr long long kCountCap = 1LL << 24;

// Truncates toward zero, returns 0 for non-positive input or NaN, and caps at kCountCap. For
// example, 3.9 gives 3 and 1e30 gives 2^24.
long long TruncCount(double x) {
    if (!(x > 0)) return 0;  // also NaN
    if (x >= static_cast<double>(kCountCap)) return kCountCap;
    return static_cast<long long>(x);
}

// This is the text of the information box raised when the working-wire count, or a taper's step
// count, passes kMaxWorkWires.
const char* const kMemoryText = "Не хватает памяти для расчета        ";

// Ends (raised by the antenna height) and a length the engine can compute
// with: a coordinate of 1e300 overflows the length and would collapse the
// pieces into zero-length wires.
bool FiniteGeometry(const Wire& w, double height) {
    const Vec3 a{w.X1, w.Y1, w.Z1 + height};
    const Vec3 b{w.X2, w.Y2, w.Z2 + height};
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(a[c]) || !std::isfinite(b[c])) return false;
    // The ends can be finite while their distance overflows, so the length is checked as well.
    return std::isfinite(Length(a, b));
}

}  // namespace

// ---------------------------------------------------------------------------
// Combined wires

std::vector<WirePiece> SplitCombined(const Vec3& end1, const Vec3& end2, int seg, const CombinedWire& entry,
                                     double lambda, int DM2) {
    // Splits a combined wire into consecutive pieces using the ten section lengths L and radii R
    // of its description. Bit 1 of taper lays the sections from end 1. Otherwise section 0 sits at
    // the centre, and sections 1..n are mirrored on both sides of it. Each piece is then given a
    // segment code from seg and the automatic rules below.
    const double D = Length(end1, end2);
    const Vec3 u = Direction(end1, end2);
    const bool fromEnd1 = (entry.taper & 1) != 0;
    const bool uniformJoints = (entry.taper & 2) != 0;
    const auto& L = entry.length;
    const auto& R = entry.radius;

    // Lengths and radii of the pieces from end 1.
    std::vector<double> lens, radii;
    auto push = [&](double len, double radius) {
        lens.push_back(len);
        radii.push_back(radius);
    };
    // Radius of section k laid from the centre or from end 1: its own, or the
    // previous one's when its length is 0 (0.008 for the first).
    auto sectionRadius = [&](int k) {
        // A zero length means the section takes whatever length remains, so it reuses the previous
        // section's radius.
        if (k < 10 && L[k] != 0) return R[k];
        return k == 0 ? 0.008 : R[k - 1];
    };

    if (D == 0) {
        push(0, R[0]);  // one piece; the zero length is reported by the pulse numbering
    } else if (fromEnd1) {
        // A zero section length, or one longer than what remains, takes the rest. For example, D =
        // 10 and L = {3,4,0} give pieces 3, 4 and 3, with radii R[0], R[1] and R[1].
        double laid = 0;
        for (int k = 0; k < 10 && D - laid > 0; ++k) {
            double rem = D - laid;
            double len = (L[k] == 0 || L[k] > rem) ? rem : L[k];
            push(len, sectionRadius(k));
            laid += len;
        }
    } else {
        // Returns the length covered by the centre section plus sections 1..n on both sides. It
        // returns 1e20 when one of those sections has length zero, since that section would absorb
        // the rest. For example, L = {2,1,1} gives span(0)=2, span(1)=4 and span(2)=6.
        auto span = [&](int n) {
            double sum = L[0], side = 0;
            for (int k = 1; k <= n; ++k) {
                if (L[k] == 0) return 1e20;
                side += L[k];
            }
            return sum + 2 * side;
        };
        int n = 10;
        // n becomes the first number of side sections whose span reaches D. It stays 10 if none
        // does.
        for (int k = 0; k <= 9; ++k)
            if (span(k) >= D) {
                n = k;
                break;
            }
        if (n == 0) {
            push(D, R[0]);
        } else {
            // Outer remainder, then the inner sections towards the centre...
            push((D - span(n - 1)) / 2, (n < 10 && L[n] != 0) ? R[n] : R[n - 1]);
            for (int k = n - 1; k >= 1; --k) push(L[k], sectionRadius(k));
            double laid = 0;
            for (double len : lens) laid += len;
            // ... then from the centre outwards to the other end.
            for (int k = 0; k <= n && D - laid > 0; ++k) {
                double rem = D - laid;
                double Lk = k < 10 ? L[k] : 0;
                double len = (Lk == 0 || Lk > rem) ? rem : Lk;
                push(len, sectionRadius(k));
                laid += len;
            }
        }
    }

    // Segment code of every piece before the automatic rules.
    int code;
    // With uniform joints, every automatic code becomes uniform (0). Without them, only the
    // one-end tapers -2 and -3 do, and their taper is moved to a single outer piece below.
    if (uniformJoints)
        code = seg >= 0 ? seg : 0;
    else
        code = (seg == -2 || seg == -3) ? 0 : seg;

    const int count = static_cast<int>(lens.size());
    std::vector<int> codes(count, code);
    // e0 is one normal segment length, a wavelength divided by DM2.
    const double e0 = lambda / DM2;
    const int last = count - 1;
    // A last piece shorter than one normal segment cannot carry the end-2 taper. The taper then
    // moves to the piece before it, and the short piece is tapered at both ends.
    if (seg == -3) {
        if (count == 1 || lens[last] >= e0) {
            codes[last] = -3;
        } else {
            codes[last - 1] = -3;
            codes[last] = -1;
        }
    } else if (seg == -2) {
        if (lens[0] >= e0) {
            codes[0] = -2;
        } else {
            codes[0] = -1;
            if (count > 1) codes[1] = -2;
        }
    } else if (seg < 0) {
        if (count == 1) {
            codes[0] = seg;
        } else if (uniformJoints) {
            if (lens[0] >= e0) {
                codes[0] = -2;
            } else {
                codes[0] = -1;
                codes[1] = count <= 3 ? -1 : -2;
            }
            if (lens[last] >= e0) {
                codes[last] = -3;
            } else {
                codes[last] = -1;
                codes[last - 1] = count <= 3 ? -1 : -3;
            }
        }
    }
    // A centre-laid wire of three or more pieces gives each still-uniform piece, except the middle
    // one, an explicit count. The count is length/e0, at least 1, plus one when segments would
    // exceed e0 by more than 1/0.85. For example, 2.5 e0 gives 2, then 3.
    if (!fromEnd1 && count >= 3) {
        for (int i = 0; i < count; ++i) {
            if (i == count / 2 || codes[i] != 0) continue;
            long long m = std::max(1LL, TruncCount(lens[i] / e0));
            if (m <= 4 && 0.85 * lens[i] / m > e0) m += 1;
            codes[i] = static_cast<int>(m);
        }
    }

    std::vector<WirePiece> pieces(count);
    Vec3 start = end1;
    for (int i = 0; i < count; ++i) {
        WirePiece& p = pieces[i];
        p.end1 = start;
        // The last piece ends exactly at end2, so rounding in the summed lengths never moves the
        // far end.
        p.end2 = i == last ? end2 : Along(start, u, lens[i]);
        p.radius = radii[i];
        p.code = codes[i];
        start = p.end2;
    }
    return pieces;
}

// ---------------------------------------------------------------------------
// Segmentation steps

bool Engine::failLine(const std::string& text) {
    // Records the failure as a log line in the current outcome. fail then writes the text to the
    // log.
    outcome_->kind = SegmentOutcome::Kind::LogLine;
    outcome_->text = text;
    return fail(*log_, text);
}

// Writes nothing to the log. Because it only records the box, expandWires can call it, keep going,
// and fail later.
bool Engine::failInfo(const std::string& text) {
    failure_ = text;
    outcome_->kind = SegmentOutcome::Kind::InfoBox;
    outcome_->text = text;
    outcome_->boxes.push_back(text);
    return false;
}

void Engine::resetGeometry() {
    s_.solved = false;
    s_.segmented = false;
    s_.NW = 0;
    s_.N = 0;
    s_.pointCount = 0;
    // Each array keeps a placeholder at index 0, so wires, pulses and points are numbered from 1.
    s_.wires.assign(1, WorkWire{});
    s_.W.assign(1, 0);
    s_.C1.assign(1, 0);
    s_.C2.assign(1, 0);
    s_.X.assign(1, 0);
    s_.Y.assign(1, 0);
    s_.Z.assign(1, 0);
    s_.loads.clear();
    s_.sources.clear();
    s_.Pin = 0;
}

// Runs the steps in order and stops at the first failure: constants, settings, wires, height,
// pulses, positions, loads, then sources. log_ and outcome_ point at this call's objects only
// while it runs, and the failure helpers need them. The result is marked segmented only if every
// step succeeded, and it is never marked solved.
SegmentOutcome Engine::segment(AntennaDescription& d, const GroundSettings& g, CalcLog& log) {
    times_ = PhaseTimes{};
    PhaseClock clock(times_.segmentation);
    if (log.on) log.ClearLog();
    failure_.clear();
    SegmentOutcome outcome;
    log_ = &log;
    outcome_ = &outcome;
    resetGeometry();
    bool ok = setRunConstants(d, g) && checkSegmentationSettings(d) && expandWires(d);
    if (ok) {
        // The height is applied before the pulses are numbered, because ground contacts are found
        // by testing the raised z against 0.
        applyHeight();
        ok = numberPulses() && finishPulses(d);
    }
    if (ok) {
        resolvePositions(d);
        ok = buildLoads(d, g) && buildSources(d);
    }
    log_ = nullptr;
    outcome_ = nullptr;
    s_.solved = false;
    s_.segmented = ok;
    return outcome;
}

// Step 1: wavelength and the constants of the run.
bool Engine::setRunConstants(AntennaDescription& d, const GroundSettings& g) {
    CalcLog& log = *log_;
    s_.pi = 4 * std::atan(1.0);
    s_.degree = s_.pi * (1.0 / 180);
    double f = d.calcFrequency;
    // A zero calculation frequency falls back to the working frequency, which is also written back
    // into the description.
    if (f == 0) {
        f = d.frequency;
        d.calcFrequency = f;
    }
    // A frequency of 0 (or one that did not evaluate and read as 0) has no wavelength.
    if (!(f > 0) || !std::isfinite(f)) return failLine("FREQUENCY IS NOT POSITIVE....");
    // The wavelength and the square of the wave number must be numbers the
    // matrix can use (1e-320 MHz has no finite wavelength, 1e308 MHz no finite k^2).
    const double lambda = 299.8 / f;
    const double k = 2 * s_.pi / lambda;
    if (!std::isfinite(lambda) || !std::isfinite(k * k)) return failLine("FREQUENCY IS OUT OF RANGE....");
    s_.frequency = f;
    s_.lambda = lambda;
    log.AppendLog("WAVE LENGTH = %f[m]", s_.lambda);
    d.workWavelength = s_.lambda;
    s_.k = 2 * s_.pi / s_.lambda;
    s_.W2 = s_.k * s_.k / 2;
    s_.M = 4.77783352 * s_.lambda;
    s_.SRM = 0.0001 * s_.lambda;
    // This is the finite-difference step of nearField; for example, a 20 m wavelength gives 0.02
    // m.
    s_.nearDistance = 0.001 * s_.lambda;
    s_.groundKind = g.groundKind;
    // Only ground kinds 1 and 2 raise the antenna; any other kind leaves every z unchanged.
    s_.height = (g.groundKind == 1 || g.groundKind == 2) ? g.height : 0.0;
    s_.refR = g.refR;
    s_.refX = g.refX;
    copyMediaToEngine(g);
    s_.solved = false;
    return true;
}

// Only ground kind 2 copies media, shifting them to 1-based indices with the count clamped to
// 0..kMaxMedia. An empty boundary reads as 1e6 and an empty surface height as 0. The last medium's
// boundary is raised to at least 1e6.
void Engine::copyMediaToEngine(const GroundSettings& g) {
    EngineMedia m;
    if (g.groundKind == 2) {
        m.count = std::clamp(g.mediaCount, 0, kMaxMedia);
        for (int i = 1; i <= m.count; ++i) {
            m.permittivity[i] = g.permittivity[i - 1];
            m.conductivity[i] = g.conductivity[i - 1];
            m.boundary[i] = IsEmpty(g.boundary[i - 1]) ? 1e6 : g.boundary[i - 1];
            m.height[i] = IsEmpty(g.surfaceHeight[i - 1]) ? 0.0 : g.surfaceHeight[i - 1];
        }
        if (m.count > 0 && m.boundary[m.count] < 1e6) m.boundary[m.count] = 1e6;
        if (g.zoneType != 0) {
            m.circular = true;
            m.radialCount = g.radialCount;
            m.radialRadius = g.radialRadius;
        }
    }
    s_.media = m;
}

// The automatic segmentation loops only end for sane settings.
bool Engine::checkSegmentationSettings(const AntennaDescription& d) {
    if (d.DM1 < 1 || d.DM2 < 1) return failLine("DM1 OR DM2 IS LESS THAN 1....");
    // SC > 1 makes each division by SC shrink the density, so the taper loops reach the normal
    // density and end.
    if (!(d.SC > 1 && d.SC <= 3)) return failLine("SC IS OUT OF RANGE (1 < SC <= 3)....");
    if (d.EC < 1 || d.EC > 127) return failLine("EC IS OUT OF RANGE (1..127)....");
    return true;
}

// Step 2: description wires into working wires.
bool Engine::expandWires(AntennaDescription& d) {
    // With no wire laid, lowestZ stays at DBL_MAX. It is taken from the description z values,
    // before the height is added.
    d.lowestZ = DBL_MAX;
    bool missingCombined = false;
    for (int i = 0; i < d.wireCount && i < kMaxWires; ++i) {
        Wire& w = d.wires[i];
        // Pulse data is reset on every description wire, skipped ones included, so a stale count
        // never survives.
        w.firstPulse = 0;
        w.pulseCount = 0;
        if (w.R == 0) continue;
        if (s_.NW >= kMaxWorkWires) return failInfo(kMemoryText);
        if (!FiniteGeometry(w, s_.height))
            return failLine(FormatMessage("WIRE COORDINATES ARE OUT OF RANGE. (No.%d)", i + 1));
        d.lowestZ = std::min({d.lowestZ, w.Z1, w.Z2});
        WirePiece whole;
        whole.end1 = End1(w);
        whole.end2 = End2(w);
        whole.radius = w.R;
        whole.code = w.Seg;
        // A positive radius is a plain wire. A negative one names a combined-wire description,
        // which FindCombined looks up.
        if (w.R > 0) {
            if (!expandPiece(whole, i, d)) return false;
            continue;
        }
        const CombinedWire* entry = FindCombined(d, w.R);
        if (!entry) {
            // The wire is told about and laid with the radius's size; the
            // segmentation fails at the end of the wires.
            failInfo(FormatMessage("R = %s Нет описания этого R (комбин. провода)!", FormatTrimmed(w.R * 1000).c_str()));
            missingCombined = true;
            // Without a description, the wire is still laid as a plain wire of radius |R|, so
            // later wires get their own boxes.
            whole.radius = -w.R;
            if (!expandPiece(whole, i, d)) return false;
            continue;
        }
        for (const WirePiece& piece : SplitCombined(whole.end1, whole.end2, w.Seg, *entry, s_.lambda, d.DM2))
            if (!expandPiece(piece, i, d)) return false;
    }
    return !missingCombined;
}

// Step 4: a piece by its segment code.
bool Engine::expandPiece(const WirePiece& piece, int sourceWire, const AntennaDescription& d) {
    // Code meanings: positive is an explicit count, 0 is uniform at DM2, -1 tapers both ends from
    // DM1, and -2 and -3 taper end 1 or end 2. A code from -4 to -10000 tapers both ends with
    // density -c; for example, -40 gives 40 against DM2. Lower codes carry a density pair read by
    // SegPairN and SegPairM.
    const int c = piece.code;
    if (c > 0) return addWorkWire(piece.end1, piece.end2, piece.radius, c, sourceWire);
    if (c == 0) return layUniform(piece, d.DM2, sourceWire);
    if (c == -1) return layTaperBoth(piece, d.DM1, d.DM2, sourceWire, d);
    if (c == -2) return layTaperOne(piece, true, d.DM1, d.DM2, sourceWire, d);
    if (c == -3) return layTaperOne(piece, false, d.DM1, d.DM2, sourceWire, d);
    if (c >= -10000) return layTaperBoth(piece, -c, d.DM2, sourceWire, d);
    int dense = SegPairN(c), normal = SegPairM(c);
    if (dense < 1 || normal < 1) return failLine(FormatMessage("SEGMENT DENSITY IS LESS THAN 1. (No.%d)", sourceWire + 1));
    return layTaperBoth(piece, dense, normal, sourceWire, d);
}

bool Engine::addWorkWire(const Vec3& a, const Vec3& b, double radius, long long segments, int sourceWire) {
    if (s_.NW >= kMaxWorkWires) return failInfo(kMemoryText);
    WorkWire w;
    w.end1 = a;
    w.end2 = b;
    w.radius = radius;
    // The count is clamped to 1..kCountCap, so it always fits the int field.
    w.segments = static_cast<int>(std::clamp(segments, 1LL, kCountCap));
    w.sourceWire = sourceWire;
    s_.wires.push_back(w);
    ++s_.NW;
    return true;
}

// Uniform segmentation at `density` segments per wavelength.
bool Engine::layUniform(const WirePiece& piece, double density, int sourceWire) {
    // Lays an even count of at least 2. A count of 4 or fewer gains 2 when the segments would
    // exceed e by more than 1/0.85. For example, a length of 3e gives 2, and since e < 1.275e, the
    // result is 4.
    const double len = Length(piece.end1, piece.end2);
    const double e = s_.lambda / density;
    long long m = TruncCount(len / e);
    m -= m % 2;
    if (m == 0) m = 2;
    if (m <= 4 && e < 0.85 * len / m) m += 2;
    return addWorkWire(piece.end1, piece.end2, piece.radius, m, sourceWire);
}

// Total length of one taper (dense towards normal by the ratio SC) and its
// number of steps. A taper longer than the working-wire limit fails.
bool Engine::taperSum(double dense, double normal, double EC, double SC, double& sum, int& steps) {
    // Densities run d, d/SC and so on while they stay above normal. The first step is EC segments
    // of λ/t, and each later step is one segment. For example, d = 40, n = 10, SC = 2 and EC = 1
    // give λ/40 + λ/20 = 0.075λ in 2 steps.
    sum = 0;
    steps = 0;
    for (double t = dense; t > normal; t = t / SC) {
        sum += (steps == 0 ? EC * s_.lambda : s_.lambda) / t;
        if (++steps > kMaxWorkWires) return failInfo(kMemoryText);
    }
    return true;
}

// Step 5: tapered towards both ends.
bool Engine::layTaperBoth(const WirePiece& piece, double d, double n, int sourceWire, const AntennaDescription& desc) {
    // Tapers from d at both ends down to n, with an even uniform middle at about n. When the
    // tapers leave no room for two middle segments, n doubles and the layout is retried. Once n
    // reaches d, the whole piece is laid uniformly at d.
    const double D = Length(piece.end1, piece.end2);
    const Vec3 u = Direction(piece.end1, piece.end2);
    const double EC = desc.EC, SC = desc.SC;
    const double lambda = s_.lambda;
    for (;;) {
        if (n >= d) return layUniform(piece, d, sourceWire);
        double sum;
        int steps;
        if (!taperSum(d, n, EC, SC, sum, steps)) return false;
        double r = D - 2 * sum;
        long long m = TruncCount(r / (lambda / n));
        m -= m % 2;
        if (r <= 0 || m < 2) {
            n = 2 * n;
            continue;
        }
        // g is the actual middle segment length, r split into m equal parts.
        double g = r / m;
        Vec3 pos = piece.end1;
        double t = d;
        for (int step = 0; t > n; ++step) {
            double len = step == 0 ? EC * lambda / t : lambda / t;
            Vec3 next = Along(pos, u, len);
            if (!addWorkWire(pos, next, piece.radius, step == 0 ? desc.EC : 1, sourceWire)) return false;
            pos = next;
            t = t / SC;
        }
        long long middle = m;
        if (m <= 4 && lambda / n < 0.85 * g) middle = m + 2;
        Vec3 next = Along(pos, u, m * g);
        if (!addWorkWire(pos, next, piece.radius, middle, sourceWire)) return false;
        pos = next;
        // The loop stopped one division past the last density laid, so multiplying by SC returns
        // to it. The end-2 side then repeats the end-1 steps in reverse.
        t = t * SC;
        for (int step = steps - 1; step >= 0; --step) {
            bool lastPiece = step == 0;
            // The final step ends exactly at end2 and takes EC segments, matching the first step
            // at end 1.
            next = lastPiece ? piece.end2 : Along(pos, u, lambda / t);
            if (!addWorkWire(pos, next, piece.radius, lastPiece ? desc.EC : 1, sourceWire)) return false;
            pos = next;
            t = t * SC;
        }
        return true;
    }
}

// Step 6: tapered towards one end only.
bool Engine::layTaperOne(const WirePiece& piece, bool atEnd1, double d, double n, int sourceWire,
                         const AntennaDescription& desc) {
    // Same as layTaperBoth, but with a single taper. When no middle segment fits, n grows by 1.25
    // instead of doubling. The middle count gains one when its segments would exceed λ/DM2 by more
    // than 1/0.85.
    const double D = Length(piece.end1, piece.end2);
    const Vec3 u = Direction(piece.end1, piece.end2);
    const double EC = desc.EC, SC = desc.SC;
    const double lambda = s_.lambda;
    for (;;) {
        if (n >= d) return layUniform(piece, d, sourceWire);
        double sum;
        int steps;
        if (!taperSum(d, n, EC, SC, sum, steps)) return false;
        double r = D - sum;
        long long m = TruncCount(r / (lambda / n));
        if (r <= 0 || m == 0) {
            n = 1.25 * n;
            continue;
        }
        long long middle = m;
        if (lambda / desc.DM2 < 0.85 * r / m) middle = m + 1;
        Vec3 pos = piece.end1;
        if (atEnd1) {
            double t = d;
            for (int step = 0; t > n; ++step) {
                double len = step == 0 ? EC * lambda / t : lambda / t;
                Vec3 next = Along(pos, u, len);
                if (!addWorkWire(pos, next, piece.radius, step == 0 ? desc.EC : 1, sourceWire)) return false;
                pos = next;
                t = t / SC;
            }
            return addWorkWire(pos, piece.end2, piece.radius, middle, sourceWire);
        }
        // For a taper at end 2, the uniform middle comes first. The loop below then finds the last
        // density the taper reaches and lays the steps from there back up to d.
        Vec3 next = Along(pos, u, r);
        if (!addWorkWire(pos, next, piece.radius, middle, sourceWire)) return false;
        pos = next;
        double t = d;
        while (t > n) t = t / SC;
        t = t * SC;
        for (int step = steps - 1; step >= 0; --step) {
            bool lastPiece = step == 0;
            next = lastPiece ? piece.end2 : Along(pos, u, lambda / t);
            if (!addWorkWire(pos, next, piece.radius, lastPiece ? desc.EC : 1, sourceWire)) return false;
            pos = next;
            t = t * SC;
        }
        return true;
    }
}

// Step 7: over a ground every z is raised by the antenna height.
void Engine::applyHeight() {
    for (int w = 1; w <= s_.NW; ++w) {
        s_.wires[w].end1[2] += s_.height;
        s_.wires[w].end2[2] += s_.height;
    }
}

// Step 8.2: what each end of wire w touches (earlier wires or the ground).
void Engine::findEndConnections(int w, int& e1, int& e2) {
    // End codes: 0 means a free end, and -w means the end touches the ground. -v means the end
    // meets the like end of an earlier wire v, and +v means it meets v's opposite end. Ends match
    // only by exact equality, and the first earlier wire found wins. J1 and J2 hold -w for an open
    // end and the neighbour's index for a joined one, and a joined neighbour's own entry is
    // updated too. Only one end can be grounded, and end 1 is tested first.
    const WorkWire& ww = s_.wires[w];
    e1 = e2 = 0;
    s_.J1[w] = s_.J2[w] = -w;
    s_.groundMark[w] = 0;
    bool end1Grounded = false, end2Grounded = false;
    if (s_.groundKind != 0) {
        if (ww.end1[2] == 0) {
            e1 = -w;
            s_.groundMark[w] = -1;
            end1Grounded = true;
        } else if (ww.end2[2] == 0) {
            e2 = -w;
            s_.groundMark[w] = +1;
            end2Grounded = true;
        }
    }
    if (!end1Grounded) {
        for (int v = 1; v < w; ++v) {
            const WorkWire& wv = s_.wires[v];
            if (ww.end1 == wv.end1) {
                e1 = -v;
                s_.J1[w] = v;
                if (s_.J1[v] == -v) s_.J1[v] = v;
                break;
            }
            if (ww.end1 == wv.end2) {
                e1 = v;
                s_.J1[w] = v;
                if (s_.J2[v] == -v) s_.J2[v] = v;
                break;
            }
        }
    }
    if (!end2Grounded) {
        for (int v = 1; v < w; ++v) {
            const WorkWire& wv = s_.wires[v];
            if (ww.end2 == wv.end2) {
                e2 = -v;
                if (s_.J2[v] == -v) s_.J2[v] = v;
                s_.J2[w] = v;
                break;
            }
            if (ww.end2 == wv.end1) {
                e2 = v;
                if (s_.J1[v] == -v) s_.J1[v] = v;
                s_.J2[w] = v;
                break;
            }
        }
    }
}

// Step 8.5: connection codes and break points of wire w, whose pulses are b0..N.
void Engine::layBreakPoints(int w, int b0, int e1, int e2) {
    const WorkWire& ww = s_.wires[w];
    const int N = s_.N;
    auto setPoint = [&](int p, const Vec3& v) {
        s_.X[p] = v[0];
        s_.Y[p] = v[1];
        s_.Z[p] = v[2];
    };
    // p0 is the point index of end 1. Each wire adds two points beyond its pulses, so wire 1 with
    // first pulse 1 starts at point 1.
    const int p0 = 2 * w + b0 - 2;
    // A single-segment wire with both ends free has no pulses; only its two ends are stored.
    if (N < b0) {
        setPoint(p0, ww.end1);
        setPoint(p0 + 1, ww.end2);
        return;
    }
    // Every pulse belongs to wire w. Only the first pulse's minus side and the last pulse's plus
    // side carry the end connections.
    for (int j = b0; j <= N; ++j) s_.C1[j] = s_.C2[j] = s_.W[j] = w;
    s_.C1[b0] = e1;
    s_.C2[N] = e2;
    setPoint(p0, ww.end1);
    int base = p0;
    int c = s_.C1[b0];
    if (c != 0) {
        // Extension point: the first break point of the neighbouring wire, or the
        // mirror image of the wire's own first break point at a ground contact.
        int v = std::abs(c);
        double f = (c < 0 ? -1.0 : 1.0) * s_.S[v];
        s_.X[p0] -= f * s_.CA[v];
        s_.Y[p0] -= f * s_.CB[v];
        // At a ground contact the z step is reversed, so the extension point mirrors the wire's
        // first break point below the ground.
        if (c == -w) f = -f;
        s_.Z[p0] -= f * s_.CG[v];
        base = p0 + 1;
    }
    const double segs = ww.segments;
    const double dx = (ww.end2[0] - ww.end1[0]) / segs;
    const double dy = (ww.end2[1] - ww.end1[1]) / segs;
    const double dz = (ww.end2[2] - ww.end1[2]) / segs;
    // Points are spaced one segment apart from end 1; base is the point that sits exactly on end
    // 1. For example, 4 segments with free ends give 3 pulses and 5 points, running from end 1 to
    // end 2.
    for (int p = p0 + 1; p <= 2 * w + N; ++p) {
        double k = p - base;
        s_.X[p] = ww.end1[0] + k * dx;
        s_.Y[p] = ww.end1[1] + k * dy;
        s_.Z[p] = ww.end1[2] + k * dz;
    }
    c = s_.C2[N];
    if (c != 0) {
        int v = std::abs(c);
        double f = (c < 0 ? -1.0 : 1.0) * s_.S[v];
        int q = 2 * w + N;
        // This overwrites the point the loop placed one own-segment past end 2 with one segment
        // along the neighbour instead.
        s_.X[q] = s_.X[q - 1] + f * s_.CA[v];
        s_.Y[q] = s_.Y[q - 1] + f * s_.CB[v];
        if (c == -w) f = -f;
        s_.Z[q] = s_.Z[q - 1] + f * s_.CG[v];
    }
}

// Step 8: junctions, ground contacts, pulses and break points, wire by wire.
bool Engine::numberPulses() {
    const int NW = s_.NW;
    // The arrays are sized NW + 1 for 1-based wire indices, and all of them start at zero.
    for (auto* v : {&s_.CA, &s_.CB, &s_.CG, &s_.S, &s_.A}) v->assign(NW + 1, 0.0);
    for (auto* v : {&s_.N1, &s_.N2, &s_.J1, &s_.J2, &s_.groundMark}) v->assign(NW + 1, 0);
    s_.N = 0;
    for (int w = 1; w <= NW; ++w) {
        WorkWire& ww = s_.wires[w];
        // Numbered as the user knows the wire: a tapered wire before it makes
        // many working wires, a combined wire several.
        if (ww.end1 == ww.end2) return failLine(FormatMessage("ZERO LENGTH WIRE. (No.%d)", ww.sourceWire + 1));
        if (!(ww.radius > 0) || !std::isfinite(ww.radius))
            return failLine(FormatMessage("WIRE RADIUS IS NOT POSITIVE. (No.%d)", ww.sourceWire + 1));
        int e1, e2;
        findEndConnections(w, e1, e2);
        const double len = Length(ww.end1, ww.end2);
        s_.CA[w] = (ww.end2[0] - ww.end1[0]) / len;
        s_.CB[w] = (ww.end2[1] - ww.end1[1]) / len;
        s_.CG[w] = (ww.end2[2] - ww.end1[2]) / len;
        s_.S[w] = len / ww.segments;
        s_.A[w] = ww.radius;

        const int b0 = s_.N + 1;
        // A wire has segments - 1 pulses, plus one for each joined or grounded end. For example, 4
        // segments with end 1 joined give 4 pulses. N1 and N2 are 0 when a single segment leaves
        // that end free.
        s_.N1[w] = (ww.segments == 1 && e1 == 0) ? 0 : b0;
        long long next = static_cast<long long>(b0) + ww.segments;
        if (e1 == 0) --next;
        if (e2 == 0) --next;
        // The limit is checked in long long before N or the arrays grow, since segments alone can
        // reach 2^24.
        if (next > s_.maxPulses) return failLine(FormatMessage("PULSE NUMBER EXCEEDS DIMENSION (MAX=%d)", s_.maxPulses));
        s_.N = static_cast<int>(next);
        s_.N2[w] = (ww.segments == 1 && e2 == 0) ? 0 : s_.N;

        const size_t pulses = static_cast<size_t>(s_.N) + 1;
        s_.W.resize(pulses, 0);
        s_.C1.resize(pulses, 0);
        s_.C2.resize(pulses, 0);
        const size_t points = static_cast<size_t>(2 * w + s_.N) + 1;
        s_.X.resize(points, 0);
        s_.Y.resize(points, 0);
        s_.Z.resize(points, 0);
        layBreakPoints(w, b0, e1, e2);
        if (s_.N >= b0) {
            ww.firstPulse = b0;
            ww.lastPulse = s_.N;
        }
    }
    return true;
}

// Step 9: pulse totals, open connection codes, pulses per description wire.
bool Engine::finishPulses(AntennaDescription& d) {
    CalcLog& log = *log_;
    if (s_.N == 0) return failLine("NUMBER OF PULSES IS ZERO....");
    for (int w = 1; w <= s_.NW; ++w) {
        WorkWire& ww = s_.wires[w];
        if (ww.firstPulse == 0) continue;
        // The centre of pulse j on wire w is point 2w + j - 1, which is the P2 used by the field
        // kernels.
        ww.firstCentre = 2 * w + ww.firstPulse - 1;
        ww.lastCentre = 2 * w + ww.lastPulse - 1;
    }
    for (int j = 1; j <= s_.N; ++j) {
        // A free end's code becomes the pulse's own wire, so std::abs on C1 and C2 always yields a
        // valid wire index.
        if (s_.C1[j] == 0) s_.C1[j] = s_.W[j];
        if (s_.C2[j] == 0) s_.C2[j] = s_.W[j];
    }
    s_.pointCount = 2 * s_.NW + s_.N;
    log.AppendLog("TOTAL PULSE = %d", s_.N);
    for (int w = 1; w <= s_.NW; ++w) {
        const WorkWire& ww = s_.wires[w];
        if (ww.firstPulse == 0) continue;
        Wire& dw = d.wires[ww.sourceWire];
        if (dw.firstPulse == 0) dw.firstPulse = ww.firstPulse;
        // A description wire sums the pulses of all its working wires and keeps the first working
        // wire's first pulse.
        dw.pulseCount += ww.lastCentre - ww.firstCentre + 1;
    }
    return true;
}

// Step 10: position texts into pulse numbers.
void Engine::resolvePositions(AntennaDescription& d) {
    // At least one source is resolved even when the description lists none; loads are capped at
    // kMaxLoads.
    const int NS = std::max(1, std::min(d.sourceCount, kMaxSources));
    for (int s = 0; s < NS; ++s) d.sources[s].pulse = ResolvePosition(d, d.sources[s].position);
    for (int l = 0; l < d.loadCount && l < kMaxLoads; ++l) d.loads[l].pulse = ResolvePosition(d, d.loads[l].position);
}

// Step 11: the source table; at least one source record is always used.
bool Engine::buildSources(AntennaDescription& d) {
    const int NS = std::max(1, std::min(d.sourceCount, kMaxSources));
    if (NS > s_.maxPulses) return failLine("NO. OF SOURCES EXCEEDS DIMENSION ...");
    s_.sources.clear();
    for (int i = 0; i < NS; ++i) {
        const Source& src = d.sources[i];
        if (src.pulse > s_.N) return failLine("PULSE NUMBER EXCEEDS NUMBER OF PULSES...");
        if (src.pulse < 1) return failLine("PULSE NUMBER IS LESS THAN 1...");
        SourceEntry e;
        e.pulse = src.pulse;
        // Voltage and phase in degrees become rectangular parts; for example, 1 V at 90° gives Vr
        // ≈ 0 and Vi = 1.
        e.Vr = src.voltage * std::cos(src.phase * s_.degree);
        e.Vi = src.voltage * std::sin(src.phase * s_.degree);
        e.position = src.position;
        s_.sources.push_back(e);
    }
    return true;
}

}  // namespace kavro
