// The fast matrix fill: the same elements, copies and skips as the literal
// fill of matrix_fill_literal.cpp, spread over the engine's threads.
//
// The literal fill decides element by element, in row order, whether an
// element is computed or was already filled by a symmetry or shift copy (its
// real part is non-zero). Copies only ever go to elements later in that order,
// so the order can be replayed without computing anything first:
//   1. plan    mark every element that some copy will reach (serial, cheap);
//   2. compute every unmarked element's real-structure pass (parallel, rows);
//   3. replay  the copies in row order, recomputing any marked element whose
//              copied real part came out exactly zero, as the literal fill
//              would (serial, cheap);
//   4. image   add the image pass of every element over a ground (parallel).
// Each element's value comes from one evaluation whose arithmetic is that of
// the literal fill, so the matrix is the same bit for bit whatever the number
// of threads (and the same as the literal fill's).
//
// Within a row the scalar-potential integrals are shared: the integral from an
// observation midpoint over a source segment is needed by the two pulses that
// share the segment, and the observation midpoint on the plus side of one
// pulse is the minus-side midpoint of the next pulse of the same wire. Each
// such integral is evaluated once per row pair and reused; it is the same
// function of the same numbers either way.

#include "engine/engine.h"

#include "model/context.h"
#include "model/message_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace kavro {

namespace {

// Rows per task: neighbouring rows share their midpoint integrals.
constexpr int kRowsPerTask = 16;
// Below this many pulses the fill stays on the calling thread: waking the
// workers would cost the optimiser's many small trials more than it saves.
constexpr int kParallelFillPulses = 100;

}  // namespace

// Per-thread cache of the scalar-potential integrals of the current row: the
// value from the plus-side and the minus-side observation midpoint over the
// segment that starts at break point q.
struct FillScratch {
    struct Entry {
        Psi psi;
        unsigned stamp = 0;
        bool fault = false;
    };
    std::vector<Entry> plus, minus;
    unsigned plusStamp = 0, minusStamp = 0, counter = 0;
    int lastRow = -1;  // the row whose plus side `plus` holds

    void resize(int points) {
        plus.assign(static_cast<size_t>(points) + 2, Entry{});
        minus.assign(static_cast<size_t>(points) + 2, Entry{});
        counter = 0;
        plusStamp = ++counter;
        minusStamp = ++counter;
        lastRow = -1;
    }
    // Moves to observation row I; the plus midpoint of the row before becomes
    // the minus midpoint of I when both pulses lie on one wire.
    void startRow(int I, bool sameWireAsPrevious) {
        if (lastRow == I - 1 && sameWireAsPrevious) {
            std::swap(plus, minus);
            minusStamp = plusStamp;
        } else {
            minusStamp = ++counter;
        }
        plusStamp = ++counter;
        lastRow = I;
    }
};

// Everything about observation pulse I that its row of elements shares.
struct Engine::FillRow {
    int I = 0;
    int point = 0;    // break point of pulse I
    int wire = 0;     // W(I)
    double T5 = 0, T6 = 0, T7 = 0;
    Vec3 R{};  // the pulse's break point
};

bool Engine::straightPulse(int j) const {
    const int j1 = std::abs(s_.C1[j]), j2 = std::abs(s_.C2[j]);
    return j1 == j2 && (s_.CA[j1] + s_.CB[j1] == 0 || s_.C1[j] == s_.C2[j]);
}

// Uses the flags that fillMatrixFast lays out first.
int Engine::straightClass(int I, int J) const {
    if (!straight_[static_cast<size_t>(I)] || !straight_[static_cast<size_t>(J)]) return 0;
    if (std::abs(s_.C1[J]) != std::abs(s_.C1[I])) return 0;
    return I == J ? 2 : 1;
}

Engine::FillRow Engine::fillRow(int I) const {
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& S = s_.S;
    FillRow r;
    r.I = I;
    r.wire = s_.W[I];
    r.point = 2 * s_.W[I] + I - 1;
    const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
    const double f4 = Sgn(C1[I]) * S[I1], f5 = Sgn(C2[I]) * S[I2];
    r.T5 = f4 * s_.CA[I1] + f5 * s_.CA[I2];
    r.T6 = f4 * s_.CB[I1] + f5 * s_.CB[I2];
    r.T7 = f4 * s_.CG[I1] + f5 * s_.CG[I2];
    if (C1[I] == -C2[I]) r.T7 = S[I1] * (s_.CG[I1] + s_.CG[I2]);
    r.R = {s_.X[r.point], s_.Y[r.point], s_.Z[r.point]};
    return r;
}

// One pass (K) of element (row.I, J) with the straight-wire class F8: the
// value the literal fill adds times K, i.e. D1 + U5 and D2 + U6.
void Engine::fillValue(const FillRow& row, int J, int K, int F8, FillScratch& scratch, bool& fault, double& x,
                       double& y) const {
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& CA = s_.CA;
    const auto& CB = s_.CB;
    const auto& CG = s_.CG;
    const auto& S = s_.S;
    const auto& A = s_.A;
    const int J1 = std::abs(C1[J]), J2 = std::abs(C2[J]);
    const double F4 = Sgn(C1[J]), F5 = Sgn(C2[J]);
    double F6 = 1, F7 = 1;
    if (C1[J] == -C2[J]) {
        F6 = F4;
        F7 = F5;
    }
    const int srcWire = s_.W[J];
    const int q = 2 * s_.W[J] + J - 1;  // break point of pulse J
    const double P2 = q;
    PsiProbe probe;

    // Vector-potential term: the two half segments of J seen from the break point of I.
    auto vectorPsi = [&](double from, double to, int P4) -> Psi {
        if (K == 1 && A[P4] < s_.SRM && row.I == J) return {std::log(S[P4] / A[P4]), -s_.k * S[P4] / 2};
        return libraryTrig_ ? psiEval(row.R, from, to, P4, K, 0, row.wire, srcWire, probe)
                            : psiEvalFast(row.R, from, to, P4, K, 0, row.wire, srcWire, probe);
    };
    Psi t;
    double U1, U2;
    if (!libraryTrig_ && F8 != 2 && row.I != J) {
        // Neither half takes the self-term shortcut: both together, with the
        // values of the two calls.
        Psi half[2];
        psiEvalFastPair(row.R, {P2, P2 - 0.5}, {P2 + 0.5, P2}, {J2, J1}, K, row.wire, srcWire, probe, half);
        U1 = F5 * half[0].re, U2 = F5 * half[0].im;
        t = half[1];
    } else {
        t = vectorPsi(P2, P2 + 0.5, J2);
        U1 = F5 * t.re, U2 = F5 * t.im;
        if (F8 != 2) t = vectorPsi(P2 - 0.5, P2, J1);
    }
    const double V1 = F4 * t.re, V2 = F4 * t.im;
    double X3 = U1 * CA[J2] + V1 * CA[J1];
    double Y3 = U1 * CB[J2] + V1 * CB[J1];
    double Z3 = (F7 * U1 * CG[J2] + F6 * V1 * CG[J1]) * K;
    const double D1 = s_.W2 * (X3 * row.T5 + Y3 * row.T6 + Z3 * row.T7);
    X3 = U2 * CA[J2] + V2 * CA[J1];
    Y3 = U2 * CB[J2] + V2 * CB[J1];
    Z3 = (F7 * U2 * CG[J2] + F6 * V2 * CG[J1]) * K;
    const double D2 = s_.W2 * (X3 * row.T5 + Y3 * row.T6 + Z3 * row.T7);

    // Scalar-potential term: whole segments seen from the midpoints beside I,
    // through the row cache. `plusSide` picks the midpoint after the break
    // point of I, else the one before; `start` is the segment's first point.
    auto scalarPsi = [&](bool plusSide, int start, int P4) -> Psi {
        FillScratch::Entry& e = (plusSide ? scratch.plus : scratch.minus)[static_cast<size_t>(start)];
        const unsigned stamp = plusSide ? scratch.plusStamp : scratch.minusStamp;
        if (e.stamp != stamp) {
            const int r = plusSide ? row.point : row.point - 1;
            if (K == 1 && A[P4] <= s_.SRM && r == start) {
                e.psi = {2 * std::log(S[P4] / A[P4]), -s_.k * S[P4]};
                e.fault = false;
            } else {
                const Vec3 R1{(s_.X[r] + s_.X[r + 1]) / 2, (s_.Y[r] + s_.Y[r + 1]) / 2,
                                               (s_.Z[r] + s_.Z[r + 1]) / 2};
                PsiProbe p;
                e.psi = libraryTrig_ ? psiEval(R1, start, start + 1, P4, K, 1, row.wire, srcWire, p)
                                     : psiEvalFast(R1, start, start + 1, P4, K, 1, row.wire, srcWire, p);
                e.fault = p.fault;
            }
            e.stamp = stamp;
        }
        if (e.fault) probe.fault = true;
        return e.psi;
    };
    double U5, U6;
    if (F8 == 2) {
        t = scalarPsi(false, q, J2);
        U5 = (2 * t.re - 4 * U1 * F5) / S[J1];
        U6 = (2 * t.im - 4 * U2 * F5) / S[J1];
    } else {
        double U3, U4;
        if (F8 == 1) {
            U3 = F5 * U1 + t.re;
            U4 = F5 * U2 + t.im;
        } else {
            const Psi u = scalarPsi(true, q, J2);
            U3 = u.re;
            U4 = u.im;
        }
        t = scalarPsi(false, q, J2);
        U5 = (t.re - U3) / S[J2];
        U6 = (t.im - U4) / S[J2];
        const Psi u78 = scalarPsi(true, q - 1, J1);
        if (F8 == 0) {
            t = scalarPsi(false, q - 1, J1);
        } else {
            t = {U3, U4};
        }
        U5 = U5 + (u78.re - t.re) / S[J1];
        U6 = U6 + (u78.im - t.im) / S[J1];
    }
    x = D1 + U5;
    y = D2 + U6;
    if (probe.fault) fault = true;
}

// Walks the copies of the real pass in the literal order: every element
// (I, J) with J >= I of two pulses on one straight wire is copied to (J, I),
// and shifted one pulse down the wire to (J + 1, I + 1) where the next pulse
// continues that wire.
// `copy(J, toI, toJ)` for each copy of (I, J), in the literal order.
template <typename Copy>
void Engine::forEachCopy(int I, Copy&& copy) const {
    const int N = s_.N;
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    if (!straight_[static_cast<size_t>(I)]) return;
    // Only pulses of the same wire can share a straight wire with I (a pulse
    // of another wire that touches it has a different wire on each side).
    for (int J = I; J <= N && s_.W[J] == s_.W[I]; ++J) {
        if (straightClass(I, J) == 0) continue;
        copy(J, J, I);
        const int P = J + 1, Q = I + 1;
        const int J2 = std::abs(C2[J]);
        if (P <= N && C1[P] == C2[P] && (C2[P] == C2[J] || (C2[P] == -C2[J] && s_.CA[J2] + s_.CB[J2] == 0)) &&
            Q <= N)
            copy(J, P, Q);
    }
}

bool Engine::fillMatrixFast(CalcLog& log) {
    const int N = s_.N;
    const bool ground = s_.groundKind != 0;
    const size_t n = static_cast<size_t>(N);
    const size_t words = (n + 63) / 64;  // bitmap words per row
    std::vector<uint64_t> marks;
    std::vector<FillScratch> scratch;
    const int tasks = (N + kRowsPerTask - 1) / kRowsPerTask;
    std::vector<long long> firstFault;
    const bool allocated = allocateMatrix(log, [&] {
        marks.assign(n * words, 0);
        scratch.resize(static_cast<size_t>(threads()));
        for (FillScratch& sc : scratch) sc.resize(s_.pointCount);
        firstFault.assign(static_cast<size_t>(tasks), LLONG_MAX);
        straight_.assign(n + 1, 0);
        for (int j = 1; j <= N; ++j) straight_[static_cast<size_t>(j)] = straightPulse(j);
    });
    if (!allocated) return false;
    auto cell = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + static_cast<size_t>(J - 1); };
    auto marked = [&](int I, int J) {
        return (marks[static_cast<size_t>(I - 1) * words + static_cast<size_t>(J - 1) / 64] >> ((J - 1) % 64)) & 1u;
    };
    auto linear = [](int I, int J) { return static_cast<long long>(I) * (1LL << 31) + J; };

    // 1. Plan: every element a copy reaches is skipped by the literal fill
    //    (as long as the copied real part is non-zero; see the replay).
    for (int I = 1; I <= N; ++I)
        forEachCopy(I, [&](int, int toI, int toJ) {
            marks[static_cast<size_t>(toI - 1) * words + static_cast<size_t>(toJ - 1) / 64] |= uint64_t{1}
                                                                                            << ((toJ - 1) % 64);
        });

    // One pass (K) over all rows, a block of rows per task.
    auto runPass = [&](int K) {
        forEachTask(N >= kParallelFillPulses, tasks, [&](int task, int worker) {
            FillScratch& sc = scratch[static_cast<size_t>(worker)];
            const int first = task * kRowsPerTask + 1, last = std::min(N, first + kRowsPerTask - 1);
            long long fault = LLONG_MAX;
            for (int I = first; I <= last; ++I) {
                if (stopRequested()) break;  // the run ends after the pass
                const FillRow row = fillRow(I);
                sc.startRow(I, I > first && s_.W[I] == s_.W[I - 1]);
                float* rowRe = s_.matRe.data() + cell(I, 1);
                float* rowIm = s_.matIm.data() + cell(I, 1);
                for (int J = 1; J <= N; ++J) {
                    int F8 = 0;
                    if (K == 1) {
                        if (marked(I, J)) continue;
                        F8 = straightClass(I, J);
                    } else if (s_.C1[J] == -s_.C2[J]) {
                        continue;  // a source pulse at a ground contact holds its own image
                    }
                    bool bad = false;
                    double x, y;
                    fillValue(row, J, K, F8, sc, bad, x, y);
                    rowRe[J - 1] = static_cast<float>(rowRe[J - 1] + K * x);
                    rowIm[J - 1] = static_cast<float>(rowIm[J - 1] + K * y);
                    if (bad) fault = std::min(fault, linear(I, J));
                }
            }
            // Each task writes its own slot.
            firstFault[static_cast<size_t>(task)] = std::min(firstFault[static_cast<size_t>(task)], fault);
        });
    };

    // 2. The real-structure pass of every element no copy reaches.
    runPass(+1);
    if (stopRequested()) return fail(log, kStoppedLine);

    // 3. Replay the copies in row order.
    FillScratch& sc = scratch[0];
    sc.lastRow = -1;
    long long replayFault = LLONG_MAX;
    for (int I = 1; I <= N; ++I) {
        if (stopRequested()) return fail(log, kStoppedLine);
        const size_t rowWords = static_cast<size_t>(I - 1) * words;
        bool rowStarted = false;
        FillRow row;
        for (size_t w = 0; w < words; ++w) {
            uint64_t bits = marks[rowWords + w];
            while (bits) {
                const int J = static_cast<int>(w * 64) + __builtin_ctzll(bits) + 1;
                bits &= bits - 1;
                const size_t c = cell(I, J);
                if (s_.matRe[c] != 0) continue;  // filled by a copy, as planned
                // The copy carried an exactly zero real part: the literal fill computes the element after all.
                if (!rowStarted) {
                    row = fillRow(I);
                    sc.startRow(I, false);
                    rowStarted = true;
                }
                bool bad = false;
                double x, y;
                fillValue(row, J, +1, straightClass(I, J), sc, bad, x, y);
                s_.matRe[c] = static_cast<float>(s_.matRe[c] + x);
                s_.matIm[c] = static_cast<float>(s_.matIm[c] + y);
                if (bad) replayFault = std::min(replayFault, linear(I, J));
            }
        }
        forEachCopy(I, [&](int J, int toI, int toJ) {
            const size_t from = cell(I, J), to = cell(toI, toJ);
            s_.matRe[to] = s_.matRe[from];
            s_.matIm[to] = s_.matIm[from];
        });
    }
    ReleaseTable(marks);

    // 4. The image pass adds to every element, copied or computed.
    if (ground) {
        for (FillScratch& s : scratch) s.lastRow = -1;
        runPass(-1);
        if (stopRequested()) return fail(log, kStoppedLine);
    }

    long long fault = replayFault;
    for (long long f : firstFault) fault = std::min(fault, f);
    if (fault != LLONG_MAX) {
        const int I = static_cast<int>(fault >> 31), J = static_cast<int>(fault & ((1LL << 31) - 1));
        return fail(log, FormatMessage("SOURCE POINT COINCIDES WITH OBSERVATION POINT (PULSES %d, %d)...", I, J));
    }
    return true;
}

}  // namespace kavro
