// Excitation and currents: the right-hand side from the sources, the
// substitutions with the factorised matrix, the source report with input
// impedance and SWR, and the current distribution along the wires.

#include "engine/engine.h"

#include "engine/dense_lu.h"
#include "engine/phase_clock.h"

#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "results/cres.h"

#include <cmath>
#include <cstdlib>

namespace kavro {

namespace {

// "%.2lf%cj%.2lf": real part, sign of the imaginary part, its magnitude.
std::string ComplexText(double re, double im) {
    // Prints the imaginary part's sign and magnitude apart, so re=1.5, im=-0.25 becomes
    // "1.50-j0.25"; an imaginary part of -0 compares >= 0 and prints with '+'.
    return FormatMessage("%.2f%cj%.2f", re, im >= 0 ? '+' : '-', std::fabs(im));
}

}  // namespace

CurrentPolarValue currentPolar(double re, double im) {
    CurrentPolarValue v;
    const double sq = re * re + im * im;
    // A zero current returns magnitude 0 and phase 0 without calling atan2.
    if (sq == 0) return v;
    v.magnitude = std::sqrt(sq);
    // 45 / atan(1) is 180 / pi, the radians-to-degrees factor.
    const double deg = 45.0 / std::atan(1.0);
    v.phase = std::atan2(im, re) * deg;
    // atan2(-0, negative) gives -pi, i.e. -180 degrees. Folding it to 180 keeps every phase in
    // (-180, 180]; re=-2, im=-0 yields phase 180.
    if (v.phase <= -180.0) v.phase = 180.0;  // -0 imaginary part of a negative real current
    return v;
}

// Right-hand side: -j F V on each source pulse (F doubled at a ground contact).
void Engine::buildRightHandSide() {
    // The current tables are indexed from 1, hence N+1 entries. assign zeroes every pulse, so only
    // source pulses carry excitation. These same vectors receive the solution in place.
    const size_t size = static_cast<size_t>(s_.N) + 1;
    s_.curRe.assign(size, 0.0);
    s_.curIm.assign(size, 0.0);
    for (const SourceEntry& src : s_.sources) {
        const int P = src.pulse;
        // When a pulse's minus-side code is the negative of its plus-side code, F is doubled. With
        // M=4.78 that gives 0.419 instead of 0.209.
        const double F = (s_.C1[P] == -s_.C2[P] ? 2.0 : 1.0) / s_.M;
        // -j F (Vr + j Vi) = F Vi - j F Vr. A source on an already-set pulse overwrites it rather
        // than adding; Vr=1, Vi=0 gives re 0, im -F.
        s_.curRe[P] = F * src.Vi;
        s_.curIm[P] = -F * src.Vr;
    }
}

bool Engine::substitute(CalcLog& log) {
    PhaseClock clock(times_.solve);
    buildRightHandSide();
    // Needs the matrix filled and factored with its pivots. The right-hand side in curRe/curIm is
    // replaced by the pulse currents.
    SolveFactored(s_.matRe.data(), s_.matIm.data(), s_.N, s_.pivot.data(), s_.curRe.data(), s_.curIm.data());
    // The first non-finite pulse current fails the step, and solved is left as it was; it becomes
    // true only when every current is finite.
    for (int j = 1; j <= s_.N; ++j)
        if (!std::isfinite(s_.curRe[j]) || !std::isfinite(s_.curIm[j]))
            return fail(log, FormatMessage("CURRENT IS NOT FINITE (PULSE %d)...", j));
    s_.solved = true;
    return true;
}

namespace {

SourceResult ResultOf(const SourceEntry& src, double Ir, double Ii, double refR, double refX) {
    SourceResult r;
    r.position = src.position;
    r.pulse = src.pulse;
    r.voltageRe = src.Vr;
    r.voltageIm = src.Vi;
    r.currentRe = Ir;
    r.currentIm = Ii;
    const double I2 = Ir * Ir + Ii * Ii;
    // A zero current leaves R, X and SWR at 0.
    if (I2 == 0) return r;
    // Z = V conj(I) / |I|^2; for example V=1+j0 and I=0.02+j0 give R=50, X=0.
    r.R = (src.Vr * Ir + src.Vi * Ii) / I2;
    r.X = (src.Vi * Ir - src.Vr * Ii) / I2;
    r.swr = SwrOf(r.R, r.X, refR, refX);
    return r;
}

}  // namespace

std::vector<SourceResult> Engine::sourceResults() const {
    std::vector<SourceResult> results;
    // Nothing is reported before a solution; afterwards there is one entry per source in table
    // order, read at its pulse.
    if (!s_.solved) return results;
    for (const SourceEntry& src : s_.sources)
        results.push_back(ResultOf(src, s_.curRe[src.pulse], s_.curIm[src.pulse], s_.refR, s_.refX));
    return results;
}

// One log line per source; the first source's values into the newest result row.
bool Engine::sourceReport(CalcLog& log, CRes* result) {
    log.AppendLog("PULSE VOLTAGE[V]    CURRENT[mA]      IMPEDANCE(Om)  SWR");
    double Pin = 0;
    bool first = true;
    for (const SourceEntry& src : s_.sources) {
        const double Ir = s_.curRe[src.pulse], Ii = s_.curIm[src.pulse];
        // A zero source current ends the whole report, and s_.Pin keeps its earlier value because
        // it is stored only after the loop.
        if (Ir * Ir + Ii * Ii == 0) return fail(log, FormatMessage("ZERO CURRENT AT SOURCE (PULSE %d)...", src.pulse));
        const SourceResult r = ResultOf(src, Ir, Ii, s_.refR, s_.refX);
        // Sums half of Re(V conj(I)) over the sources; V=1, I=0.02 adds 0.01 W.
        Pin += (src.Vr * Ir + src.Vi * Ii) / 2;
        if (log.on) {
            std::string line = FormatMessage("%-5s ", src.position.c_str());
            line += FormatMessage("%-13s ", ComplexText(src.Vr, src.Vi).c_str());
            // The current column is in mA, hence the factor 1000.
            line += FormatMessage("%-16s ", ComplexText(Ir * 1000, Ii * 1000).c_str());
            line += FormatMessage("%-14s ", ComplexText(r.R, r.X).c_str());
            line += FormatMessage("%.2f", r.swr);
            log.AppendLog("%s", line.c_str());
        }
        // Only the first source writes the newest result row, and a null result writes nothing.
        if (first && result) {
            ResultRow& row = result->newest();
            row.frequency = static_cast<float>(s_.frequency);
            row.R = static_cast<float>(r.R);
            row.X = static_cast<float>(r.X);
            row.swr = static_cast<float>(r.swr);
        }
        first = false;
    }
    s_.Pin = Pin;
    return true;
}

bool Engine::computeCurrents(CalcLog& log, CRes& result) {
    if (!solve(log, &result)) return false;
    log.AppendLog("CURRENT DATA...");
    currentPass(&result, nullptr);
    return true;
}

// Current at end `end` of wire w: the end pulse's own current at a junction
// plus what the other wires carry into that point. `c` is the connection code
// of the end pulse (w when the wire has no pulse there).
double Engine::endCurrent(int w, int end, int c, int endPulse, bool& junction, double& im) const {
    double re = 0;
    im = 0;
    junction = false;
    // c==w marks a wire with no pulse at that end and c==0 an unconnected end. Any other code
    // starts the sum with the end pulse's own current and counts as a junction.
    if (c != w && c != 0) {
        re = s_.curRe[endPulse];
        im = s_.curIm[endPulse];
        junction = true;
    }
    // Each other wire whose first or last pulse is coded onto this end adds its current. At end 1
    // a joining first pulse is subtracted and a joining last pulse added; at end 2 the roles swap.
    for (int v = 1; v <= s_.NW; ++v) {
        if (v == w) continue;
        const int m1 = s_.N1[v], m2 = s_.N2[v];
        const bool m1Joins = m1 != 0 && s_.C1[m1] == (end == 1 ? -w : w);
        const bool m2Joins = m2 != 0 && s_.C2[m2] == (end == 1 ? w : -w);
        if (end == 1) {
            if (m1Joins) re -= s_.curRe[m1], im -= s_.curIm[m1], junction = true;
            if (m2Joins) re += s_.curRe[m2], im += s_.curIm[m2], junction = true;
        } else {
            if (m2Joins) re -= s_.curRe[m2], im -= s_.curIm[m2], junction = true;
            if (m1Joins) re += s_.curRe[m1], im += s_.curIm[m1], junction = true;
        }
    }
    // The imaginary part returns through im, and junction tells whether any current was taken in.
    return re;
}

void Engine::currentPass(CRes* result, std::vector<CurrentRecord>* table) {
    PhaseClock clock(times_.currents);
    if (table) {
        // Export: one zeroed record per pulse, slot j-1. Otherwise the result's current table is
        // reset to the pulse limit.
        table->assign(static_cast<size_t>(s_.N), CurrentRecord{});
    } else {
        result->resetCurrents(s_.maxPulses);
    }
    const bool ground = s_.groundKind != 0;
    // Export record of pulse j with the position of the break point `centre`.
    auto record = [&](int w, int j, int centre, double re, double im, const CurrentPolarValue& v) {
        CurrentRecord& r = (*table)[static_cast<size_t>(j - 1)];
        const Vec3 p = enginePoint(centre);
        r.used = 1;
        r.wire = s_.wires[w].sourceWire + 1;
        r.x = static_cast<float>(p[0]);
        r.y = static_cast<float>(p[1]);
        r.z = static_cast<float>(p[2]);
        r.re = static_cast<float>(re);
        r.im = static_cast<float>(im);
        r.magnitude = static_cast<float>(v.magnitude);
        r.phase = static_cast<float>(v.phase);
    };
    auto emitPulse = [&](int w, int j) {
        const CurrentPolarValue v = currentPolar(s_.curRe[j], s_.curIm[j]);
        if (table)
            record(w, j, 2 * s_.W[j] + j - 1, s_.curRe[j], s_.curIm[j], v);
        else
            result->storeCurrent(j, s_.curRe[j], s_.curIm[j], v.magnitude);
    };
    for (int w = 1; w <= s_.NW; ++w) {
        const WorkWire& ww = s_.wires[w];
        const bool hasPulses = ww.firstPulse != 0;
        int a1 = s_.N1[w], a2 = s_.N2[w];
        // A single-segment wire free at end 1 has its one pulse at end 2 only.
        int s = hasPulses ? ww.firstPulse : 0;
        if (ground && s_.groundMark[w] == -1) {
            if (a2 < a1) a2 = a1;
        } else {
            const int c = (hasPulses && a1 != 0) ? s_.C1[a1] : w;
            bool junction;
            double im;
            const double re = endCurrent(w, 1, c, a1, junction, im);
            const CurrentPolarValue v = currentPolar(re, im);
            if (!table) {
                result->storeEndCurrent(ww.firstPulse, re, im, v.magnitude);
            } else if (hasPulses && !(*table)[static_cast<size_t>(ww.firstPulse - 1)].used) {
                record(w, ww.firstPulse, ww.firstCentre, re, im, v);
            }
            // At a junction the first pulse already went out as the end current, so the interior
            // run starts one pulse later.
            if (hasPulses && c != w && junction) s = a1 + 1;
        }
        if (hasPulses)
            for (int j = s; j <= a2 - 1; ++j) emitPulse(w, j);
        if (ground && s_.groundMark[w] == 1) {
            if (a2 != 0) emitPulse(w, a2);
        } else {
            const int c = (hasPulses && a2 != 0) ? s_.C2[a2] : w;
            bool junction;
            double im;
            // Only the junction flag is used here; the end-2 current itself is discarded.
            endCurrent(w, 2, c, a2, junction, im);
            // The last pulse goes out unless end 2 is a junction, and s <= a2 keeps it from going
            // out when the run has started beyond it.
            if (hasPulses && a2 != 0 && s <= a2 && (c == w || !junction)) emitPulse(w, a2);
        }
    }
    if (!table) result->signCurrents();
}

bool Engine::currentsOnly(CalcLog& log, std::vector<CurrentRecord>& table) {
    // A null result keeps the source report out of every result row.
    if (!solve(log, nullptr)) return false;
    log.AppendLog("CURRENT DATA...");
    currentPass(nullptr, &table);
    return true;
}

}  // namespace kavro
