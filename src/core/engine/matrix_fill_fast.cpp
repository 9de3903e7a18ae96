// The fast matrix fill: the same elements, copies and skips as the literal
// fill of matrix_fill_literal.cpp, spread over the engine's threads, with the
// kernel integrals of neighbouring elements evaluated side by side.
//
// The literal fill decides element by element, in row order, whether an
// element is computed or was already filled by a symmetry or shift copy (its
// real part is non-zero). The copies go from an element (I, J), J >= I, of two
// pulses on one straight wire to (J, I) and one pulse down the wire to
// (J + 1, I + 1): always into the diagonal or below it. So the upper triangle
// is always computed, and an element (a, b) on or below the diagonal holds,
// when its row comes, the copy of (b, a) if that pair shares a straight wire,
// else the shift copy of (b - 1, a - 1) if there is one, else nothing. Hence:
//   1. real pass  every element that no copy reaches (parallel, row blocks);
//   2. diagonal   the diagonal's shift copies down the wire, in order, with
//                 any element whose copied real part is exactly zero computed
//                 after all, as the literal fill would (serial, cheap);
//   3. copies     every other element a copy reaches, from (b, a) or
//                 (b - 1, a - 1), likewise (parallel, tiles below the diagonal);
//   4. image      the image pass of every element over a ground (parallel).
// Each element's value comes from one evaluation whose arithmetic is that of
// the literal fill, so the matrix is the same bit for bit whatever the number
// of threads (and, with the library's sine and cosine, the literal fill's).
// Every element is written, so the matrix needs no clearing first.
//
// Within a row the kernel integrals are taken a run of neighbouring source
// pulses at a time: the two half segments of every pulse seen from the
// observation point, and the whole segments seen from the midpoints on either
// side of it, each kind as one array of intervals. Far intervals (nearly all)
// go through the lane kernels of fill_kernels.h; the few near ones, and the
// self terms, through the one-interval integral. A whole-segment integral is
// shared by the two pulses on the segment, and the plus-side midpoint of one
// observation pulse is the minus-side midpoint of the next on the same wire,
// so those integrals are kept per row pair and taken once.

#include "engine/engine.h"

#include "engine/fill_kernels.h"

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
// Rows and columns of a tile of the copy pass.
constexpr int kTile = 64;
// Source pulses within this many break points share one run of lanes.
constexpr int kRunGap = 8;
// Break points per run at most, so that a run's arrays stay in the cache.
constexpr int kRunPoints = 512;
// Padding of the lane arrays before index 0 and after the last point.
constexpr int kPad = 2 * kMaxFillLanes;

// A double array indexed by break point, padded for whole groups of lanes.
struct PointArray {
    std::vector<double> v;
    void assign(int points, double value = 0) { v.assign(static_cast<size_t>(points + 2 + 2 * kPad), value); }
    double* operator+(int p) { return v.data() + kPad + p; }
    const double* operator+(int p) const { return v.data() + kPad + p; }
    double& operator[](int p) { return v[static_cast<size_t>(kPad + p)]; }
    double operator[](int p) const { return v[static_cast<size_t>(kPad + p)]; }
};

template <class T>
struct FlagArray {
    std::vector<T> v;
    void assign(int points) { v.assign(static_cast<size_t>(points + 2 + 2 * kPad), 0); }
    T* operator+(int p) { return v.data() + kPad + p; }
    T& operator[](int p) { return v[static_cast<size_t>(kPad + p)]; }
};
// Far flags of the lane kernels: all ones where an interval is far.
using FarFlags = FlagArray<uint64_t>;

constexpr size_t kNone = SIZE_MAX;

}  // namespace

struct Engine::FastFill {
    // The integrals of one kind of interval, by break point.
    struct IntervalKind {
        PointArray a2, scale, far2;
    };
    // The whole-segment integrals seen from one midpoint beside the observation
    // point, by the segment's first break point, valid where stamp == current.
    struct Side {
        PointArray re, im;
        FlagArray<uint8_t> fault;
        std::vector<unsigned> stamp;
        unsigned current = 0;
    };
    // Per thread.
    struct Scratch {
        PointArray h1re, h1im, h2re, h2im, tre, tim, x, y;
        FarFlags h1far, h2far, tfar;
        Side plus, minus;
        unsigned counter = 0;
        int lastRow = -1;
        std::vector<int> js;          // source pulses of the current row
        std::vector<uint8_t> jfault;  // per point: a half-segment integral of its pulse faulted
        size_t fault = kNone;         // first element whose integral faulted
        size_t nonFinite = kNone;    // first element stored non-finite
    };
    struct Pulse {
        int q = 0;     // break point
        int wire = 0;  // W(J)
        int J1 = 0, J2 = 0;
        double F4 = 0, F5 = 0, F6 = 1, F7 = 1;
        bool contact = false;   // C(J,1) = -C(J,2): a pulse at a ground contact
        bool straight = false;  // inside one straight wire
        bool shift = false;     // the shift copy of an element in column J goes one pulse down the wire
    };

    Engine& e;
    const EngineState& s;
    const FillKernels& kernels;
    const bool library;
    const int N;
    const int points;
    PointArray px, py, pz, mx, my, mz;  // break points and the midpoints of p and p + 1
    IntervalKind half1, half2, segment;  // [q, q + 1/2] and [q - 1/2, q] of pulse q; [p, p + 1]
    // By the segment's first break point: the wire of the pulses that use it
    // (0 if none) and the wire whose radius and segment length apply.
    std::vector<int> segmentWire, segmentOwner;
    std::vector<Pulse> pulse;      // 1..N
    // The source pulse at each break point, as the combine kernel reads it.
    PointArray F4, F5, F6, F7, ca1, cb1, cg1, s1, ca2, cb2, cg2, s2, wireOf, straightOf;
    std::vector<Scratch> scratch;

    FastFill(Engine& engine)
        : e(engine),
          s(engine.s_),
          kernels(engine.libraryTrig_ ? LibraryFillKernels()
                                      : engine.fillKernels_ ? *engine.fillKernels_ : BestFillKernels()),
          library(engine.libraryTrig_),
          N(engine.s_.N),
          points(engine.s_.pointCount) {}

    // Bytes of the tables below, for the memory check.
    size_t tableBytes(int threads) const {
        const size_t perPoint = static_cast<size_t>(points + 2 + 2 * kPad);
        const size_t shared = perPoint * (29 * sizeof(double) + 2 * sizeof(int)) + (N + 1) * sizeof(Pulse);
        const size_t perThread = perPoint * (15 * sizeof(double) + 3 * sizeof(uint64_t) + 3 + 2 * sizeof(unsigned));
        return shared + perThread * static_cast<size_t>(threads);
    }

    void build(int threads) {
        const auto& X = s.X;
        const auto& Y = s.Y;
        const auto& Z = s.Z;
        for (PointArray* a : {&px, &py, &pz, &mx, &my, &mz}) a->assign(points);
        for (int p = 1; p <= points; ++p) {
            px[p] = X[p], py[p] = Y[p], pz[p] = Z[p];
            if (p < points) mx[p] = (X[p] + X[p + 1]) / 2, my[p] = (Y[p] + Y[p + 1]) / 2, mz[p] = (Z[p] + Z[p + 1]) / 2;
        }
        // Unused break points take far2 = -1: always far, never fixed up.
        for (IntervalKind* k : {&half1, &half2, &segment}) {
            k->a2.assign(points);
            k->scale.assign(points);
            k->far2.assign(points, -1.0);
        }
        segmentWire.assign(static_cast<size_t>(points + 2), 0);
        segmentOwner.assign(static_cast<size_t>(points + 2), 0);
        auto setInterval = [&](IntervalKind& k, int p, int wire, double length) {
            const double A = s.A[wire], Sw = s.S[wire];
            const double far = 10.000001 * Sw;
            k.a2[p] = A > s.SRM ? A * A : 0.0;
            k.scale[p] = length * Sw;
            k.far2[p] = far * far;
        };
        for (PointArray* a : {&F4, &F5, &F6, &F7, &ca1, &cb1, &cg1, &s1, &ca2, &cb2, &cg2, &s2, &wireOf, &straightOf})
            a->assign(points);
        pulse.assign(static_cast<size_t>(N) + 1, Pulse{});
        const auto& C1 = s.C1;
        const auto& C2 = s.C2;
        for (int j = 1; j <= N; ++j) {
            Pulse& u = pulse[static_cast<size_t>(j)];
            u.q = 2 * s.W[j] + j - 1;
            u.wire = s.W[j];
            u.J1 = std::abs(C1[j]), u.J2 = std::abs(C2[j]);
            u.F4 = Sgn(C1[j]), u.F5 = Sgn(C2[j]);
            u.contact = C1[j] == -C2[j];
            if (u.contact) u.F6 = u.F4, u.F7 = u.F5;
            u.straight = u.J1 == u.J2 && (s.CA[u.J1] + s.CB[u.J1] == 0 || C1[j] == C2[j]);
            const int P = j + 1;
            u.shift = P <= N && C1[P] == C2[P] &&
                      (C2[P] == C2[j] || (C2[P] == -C2[j] && s.CA[u.J2] + s.CB[u.J2] == 0));
            setInterval(half1, u.q, u.J2, 0.5);
            setInterval(half2, u.q, u.J1, 0.5);
            setInterval(segment, u.q, u.J2, 1.0);
            setInterval(segment, u.q - 1, u.J1, 1.0);
            segmentWire[static_cast<size_t>(u.q)] = segmentWire[static_cast<size_t>(u.q - 1)] = u.wire;
            segmentOwner[static_cast<size_t>(u.q)] = u.J2;
            segmentOwner[static_cast<size_t>(u.q - 1)] = u.J1;
            const int q = u.q;
            F4[q] = u.F4, F5[q] = u.F5, F6[q] = u.F6, F7[q] = u.F7;
            ca1[q] = s.CA[u.J1], cb1[q] = s.CB[u.J1], cg1[q] = s.CG[u.J1], s1[q] = s.S[u.J1];
            ca2[q] = s.CA[u.J2], cb2[q] = s.CB[u.J2], cg2[q] = s.CG[u.J2], s2[q] = s.S[u.J2];
            wireOf[q] = u.wire;
            straightOf[q] = u.straight ? 1.0 : 0.0;
        }
        scratch.resize(static_cast<size_t>(threads));
        for (Scratch& sc : scratch) {
            for (PointArray* a : {&sc.h1re, &sc.h1im, &sc.h2re, &sc.h2im, &sc.tre, &sc.tim, &sc.x, &sc.y})
                a->assign(points);
            sc.jfault.assign(static_cast<size_t>(points + 2), 0);
            for (FarFlags* a : {&sc.h1far, &sc.h2far, &sc.tfar}) a->assign(points);
            for (Side* side : {&sc.plus, &sc.minus}) {
                side->re.assign(points);
                side->im.assign(points);
                side->fault.assign(points);
                side->stamp.assign(static_cast<size_t>(points + 2), 0);
            }
            sc.counter = 0;
        }
    }

    // Straight-wire class of a pair: 1 for two pulses inside one straight
    // wire, 2 for one such pulse with itself, else 0.
    int straightClass(int I, int J) const {
        const Pulse& a = pulse[static_cast<size_t>(I)];
        const Pulse& b = pulse[static_cast<size_t>(J)];
        if (!a.straight || !b.straight || a.wire != b.wire) return 0;
        return I == J ? 2 : 1;
    }

    // (I, J), I >= J, receives a copy before its row comes: from (J, I), or
    // from (J - 1, I - 1) down the wire (never from itself).
    bool copied(int I, int J) const {
        if (J < I && straightClass(J, I) != 0) return true;
        return J >= 2 && pulse[static_cast<size_t>(I - 1)].shift && straightClass(J - 1, I - 1) != 0;
    }

    // The one-interval integral for what the lanes leave: near intervals.
    Psi single(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire, int srcWire,
               bool& fault) const {
        PsiProbe probe;
        const Psi psi = library ? e.psiEval(R1, P2, P3, P4, K, F5, obsWire, srcWire, probe)
                                : e.psiEvalFast(R1, P2, P3, P4, K, F5, obsWire, srcWire, probe);
        if (probe.fault) fault = true;
        return psi;
    }

    FarIntervals intervals(const IntervalKind& k, const PointArray& ax, const PointArray& ay, const PointArray& az,
                           int aShift, const PointArray& bx, const PointArray& by, const PointArray& bz, int bShift,
                           PointArray& re, PointArray& im, FarFlags& far) const {
        return FarIntervals{ax + aShift, ay + aShift, az + aShift, bx + bShift, by + bShift, bz + bShift,
                            k.a2 + 0,    k.scale + 0, k.far2 + 0,  re + 0,      im + 0,      far + 0};
    }

    // The whole-segment integrals of segments [first, last] from the midpoint
    // of break points r and r + 1 that the side does not hold yet.
    void fillSide(Side& side, Scratch& sc, int first, int last, int r, int obsWire, int K) {
        const double R[3] = {mx[r], my[r], mz[r]};
        const Vec3 R1{R[0], R[1], R[2]};
        const FarIntervals in = intervals(segment, px, py, pz, 0, px, py, pz, 1, sc.tre, sc.tim, sc.tfar);
        int p = first;
        while (p <= last) {
            if (side.stamp[static_cast<size_t>(p)] == side.current) {
                ++p;
                continue;
            }
            int end = p;
            while (end <= last && side.stamp[static_cast<size_t>(end)] != side.current) ++end;
            kernels.far(in, p, end, R, K, s.k);
            for (int q = p; q < end; ++q) {
                side.re[q] = sc.tre[q];
                side.im[q] = sc.tim[q];
                side.fault[q] = 0;
                side.stamp[static_cast<size_t>(q)] = side.current;
                const int wire = segmentWire[static_cast<size_t>(q)];
                if (sc.tfar[q] || wire == 0) continue;
                const int P4 = segmentOwner[static_cast<size_t>(q)];
                bool fault = false;
                Psi psi;
                if (K == 1 && s.A[P4] <= s.SRM && q == r) {
                    psi = {2 * std::log(s.S[P4] / s.A[P4]), -s.k * s.S[P4]};
                } else {
                    psi = single(R1, q, q + 1, P4, K, 1, obsWire, wire, fault);
                }
                side.re[q] = psi.re;
                side.im[q] = psi.im;
                side.fault[q] = fault;
            }
            p = end;
        }
    }

    // Moves the scratch to observation row I of pass K: the plus side of the
    // row before becomes the minus side when both pulses lie on one wire.
    void startRow(Scratch& sc, int I) {
        if (sc.lastRow == I - 1 && I > 1 && s.W[I] == s.W[I - 1]) {
            std::swap(sc.plus, sc.minus);
        } else {
            sc.minus.current = ++sc.counter;
        }
        sc.plus.current = ++sc.counter;
        sc.lastRow = I;
    }

    // Elements (I, J) of pass K for the sorted source pulses sc.js;
    // store(J, x, y, fault) receives D1 + U5 and D2 + U6.
    template <class Store>
    void row(int I, int K, Scratch& sc, Store&& store) {
        const auto& C1 = s.C1;
        const auto& C2 = s.C2;
        const auto& S = s.S;
        const int point = pulse[static_cast<size_t>(I)].q;
        const int obsWire = s.W[I];
        const double R[3] = {px[point], py[point], pz[point]};
        const Vec3 R1{R[0], R[1], R[2]};
        const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
        const double f4 = Sgn(C1[I]) * S[I1], f5 = Sgn(C2[I]) * S[I2];
        RowConstants rc;
        rc.T5 = f4 * s.CA[I1] + f5 * s.CA[I2];
        rc.T6 = f4 * s.CB[I1] + f5 * s.CB[I2];
        rc.T7 = f4 * s.CG[I1] + f5 * s.CG[I2];
        if (C1[I] == -C2[I]) rc.T7 = S[I1] * (s.CG[I1] + s.CG[I2]);
        rc.W2 = s.W2;
        rc.K = K;
        rc.wire = obsWire;
        rc.point = point;
        rc.straight = K == 1 && pulse[static_cast<size_t>(I)].straight;
        startRow(sc, I);
        const RowTerms t{sc.h1re + 0,  sc.h1im + 0,    sc.h2re + 0,     sc.h2im + 0,     sc.plus.re + 0, sc.plus.im + 0,
                         sc.minus.re + 0, sc.minus.im + 0, F4 + 0,      F5 + 0,          F6 + 0,         F7 + 0,
                         ca1 + 0,      cb1 + 0,        cg1 + 0,         s1 + 0,          ca2 + 0,        cb2 + 0,
                         cg2 + 0,      s2 + 0,         wireOf + 0,      straightOf + 0,  sc.x + 0,       sc.y + 0};

        const std::vector<int>& js = sc.js;
        size_t a = 0;
        while (a < js.size()) {
            // A run of neighbouring source pulses.
            size_t b = a + 1;
            const int qa = pulse[static_cast<size_t>(js[a])].q;
            while (b < js.size()) {
                const int q = pulse[static_cast<size_t>(js[b])].q;
                if (q - pulse[static_cast<size_t>(js[b - 1])].q > kRunGap || q - qa >= kRunPoints) break;
                ++b;
            }
            const int qb = pulse[static_cast<size_t>(js[b - 1])].q;
            kernels.far(intervals(half1, px, py, pz, 0, mx, my, mz, 0, sc.h1re, sc.h1im, sc.h1far), qa, qb + 1, R,
                        K, s.k);
            kernels.far(intervals(half2, mx, my, mz, -1, px, py, pz, 0, sc.h2re, sc.h2im, sc.h2far), qa, qb + 1, R,
                        K, s.k);
            fillSide(sc.plus, sc, qa - 1, qb, point, obsWire, K);
            fillSide(sc.minus, sc, qa - 1, qb, point - 1, obsWire, K);
            // The half segments the lanes leave: self terms and near intervals.
            for (size_t i = a; i < b; ++i) {
                const int J = js[i];
                const Pulse& u = pulse[static_cast<size_t>(J)];
                const int q = u.q;
                bool fault = false;
                auto half = [&](PointArray& re, PointArray& im, FarFlags& far, double from, double to, int P4) {
                    if (K == 1 && I == J && s.A[P4] < s.SRM) {
                        re[q] = std::log(S[P4] / s.A[P4]);
                        im[q] = -s.k * S[P4] / 2;
                    } else if (!far[q]) {
                        const Psi psi = single(R1, from, to, P4, K, 0, obsWire, u.wire, fault);
                        re[q] = psi.re;
                        im[q] = psi.im;
                    }
                };
                half(sc.h1re, sc.h1im, sc.h1far, q, q + 0.5, u.J2);
                if (!(rc.straight && I == J)) half(sc.h2re, sc.h2im, sc.h2far, q - 0.5, q, u.J1);
                sc.jfault[static_cast<size_t>(q)] = fault;
            }
            kernels.combine(t, rc, qa, qb + 1);
            for (size_t i = a; i < b; ++i) {
                const int J = js[i];
                const int q = pulse[static_cast<size_t>(J)].q;
                // A fault of any integral the element's form takes.
                const int F8 = rc.straight ? straightClass(I, J) : 0;
                bool fault = sc.jfault[static_cast<size_t>(q)] || sc.minus.fault[q];
                if (F8 != 2) fault = fault || sc.plus.fault[q - 1];
                if (F8 == 0) fault = fault || sc.plus.fault[q] || sc.minus.fault[q - 1];
                store(J, sc.x[q], sc.y[q], fault);
            }
            a = b;
        }
    }
};

bool Engine::fillMatrixFast(CalcLog& log) {
    const int N = s_.N;
    const bool ground = s_.groundKind != 0;
    const size_t n = static_cast<size_t>(N);
    const int threads = this->threads();
    FastFill f(*this);
    const bool allocated = allocateMatrix(log, false, f.tableBytes(threads), [&] { f.build(threads); });
    if (!allocated) return false;
    float* const mRe = s_.matRe.data();
    float* const mIm = s_.matIm.data();
    auto cell = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + static_cast<size_t>(J - 1); };
    const bool parallel = N >= kParallelFillPulses;

    // Stores a computed value: the element plus K times it, noting faults and
    // non-finite values by the element's row-major index.
    auto storeInto = [&](FastFill::Scratch& sc, int I, int K, bool fresh) {
        return [&sc, I, K, fresh, mRe, mIm, &cell](int J, double x, double y, bool fault) {
            const size_t c = cell(I, J);
            const double baseRe = fresh ? 0.0 : mRe[c], baseIm = fresh ? 0.0 : mIm[c];
            const float re = static_cast<float>(baseRe + K * x), im = static_cast<float>(baseIm + K * y);
            mRe[c] = re;
            mIm[c] = im;
            if (fault) sc.fault = std::min(sc.fault, c);
            if (!std::isfinite(re) || !std::isfinite(im)) sc.nonFinite = std::min(sc.nonFinite, c);
        };
    };

    // The columns below the diagonal of row a that can receive a copy lie on
    // the wires of pulses a and a - 1.
    std::vector<int> wireFirst(static_cast<size_t>(s_.NW) + 2, 0), wireLast(static_cast<size_t>(s_.NW) + 2, 0);
    for (int j = N; j >= 1; --j) wireFirst[static_cast<size_t>(s_.W[j])] = j;
    for (int j = 1; j <= N; ++j) wireLast[static_cast<size_t>(s_.W[j])] = j;
    auto candidates = [&](int a, int& lo, int& hi) {
        const int w = s_.W[a];
        lo = wireFirst[static_cast<size_t>(w)];
        hi = std::min(a - 1, wireLast[static_cast<size_t>(w)]);
        if (a >= 2) {
            const int v = s_.W[a - 1];
            lo = std::min(lo, wireFirst[static_cast<size_t>(v)] + 1);
            hi = std::max(hi, std::min(a - 1, wireLast[static_cast<size_t>(v)] + 1));
        }
    };

    // 1. The real-structure pass of every element that no copy reaches (the
    //    literal fill adds it to a cleared element).
    // 4. The image pass adds to every element but the columns of pulses at a
    //    ground contact, which hold their own image.
    const int tasks = (N + kRowsPerTask - 1) / kRowsPerTask;
    std::vector<int> imageSources;
    if (ground)
        for (int J = 1; J <= N; ++J)
            if (!f.pulse[static_cast<size_t>(J)].contact) imageSources.push_back(J);
    auto runPass = [&](int K) {
        for (FastFill::Scratch& sc : f.scratch) sc.lastRow = -1;
        forEachTask(parallel, tasks, [&](int task, int worker) {
            FastFill::Scratch& sc = f.scratch[static_cast<size_t>(worker)];
            const int first = task * kRowsPerTask + 1, last = std::min(N, first + kRowsPerTask - 1);
            for (int I = first; I <= last; ++I) {
                if (stopRequested()) break;  // the run ends after the pass
                if (K == 1) {
                    int lo, hi;
                    candidates(I, lo, hi);
                    sc.js.clear();
                    for (int J = 1; J <= N; ++J)
                        if (!((J >= lo && J <= hi) || J == I) || !f.copied(I, J)) sc.js.push_back(J);
                } else {
                    sc.js = imageSources;
                }
                f.row(I, K, sc, storeInto(sc, I, K, K == 1));
            }
        });
    };
    runPass(+1);
    if (stopRequested()) return fail(log, kStoppedLine);

    // Computes the elements of row I in sc.js whose copied real part is zero.
    auto computeZeroCopies = [&](FastFill::Scratch& sc, int I) {
        sc.js.erase(std::remove_if(sc.js.begin(), sc.js.end(), [&](int J) { return mRe[cell(I, J)] != 0; }),
                    sc.js.end());
        if (sc.js.empty()) return;
        sc.lastRow = -1;
        f.row(I, +1, sc, storeInto(sc, I, +1, false));
    };

    // 2. The diagonal, in order: each shift copy carries the value the element
    //    above it ended with.
    {
        FastFill::Scratch& sc = f.scratch[0];
        for (int I = 2; I <= N; ++I) {
            if (!f.copied(I, I)) continue;
            const size_t from = cell(I - 1, I - 1), to = cell(I, I);
            mRe[to] = mRe[from];
            mIm[to] = mIm[from];
            sc.js.assign(1, I);
            computeZeroCopies(sc, I);
        }
    }

    // 3. Below the diagonal, in tiles of rows: the copy of (b, a) where that
    //    pair shares a straight wire (the later copy of the literal order),
    //    else the shift copy of (b - 1, a - 1).
    const int tileTasks = (N + kTile - 1) / kTile;
    forEachTask(parallel, tileTasks, [&](int task, int worker) {
        FastFill::Scratch& sc = f.scratch[static_cast<size_t>(worker)];
        if (stopRequested()) return;
        const int a0 = task * kTile + 1, a1 = std::min(N, a0 + kTile - 1);
        int lo = INT_MAX, hi = 0;
        for (int a = a0; a <= a1; ++a) {
            int l, h;
            candidates(a, l, h);
            if (l <= h) lo = std::min(lo, l), hi = std::max(hi, h);
        }
        for (int b0 = lo; b0 <= hi; b0 += kTile) {
            const int b1 = std::min(hi, b0 + kTile - 1);
            for (int a = a0; a <= a1; ++a)
                for (int b = b0; b <= std::min(b1, a - 1); ++b) {
                    if (!f.copied(a, b)) continue;
                    const size_t from = f.straightClass(b, a) != 0 ? cell(b, a) : cell(b - 1, a - 1);
                    const size_t to = cell(a, b);
                    mRe[to] = mRe[from];
                    mIm[to] = mIm[from];
                }
        }
        // Copies whose real part came out exactly zero: computed after all.
        for (int a = a0; a <= a1; ++a) {
            int l, h;
            candidates(a, l, h);
            sc.js.clear();
            for (int b = l; b <= h; ++b)
                if (f.copied(a, b) && mRe[cell(a, b)] == 0) sc.js.push_back(b);
            if (!sc.js.empty()) computeZeroCopies(sc, a);
        }
    });
    if (stopRequested()) return fail(log, kStoppedLine);

    if (ground) {
        runPass(-1);
        if (stopRequested()) return fail(log, kStoppedLine);
    }

    size_t fault = kNone, nonFinite = kNone;
    for (const FastFill::Scratch& sc : f.scratch) {
        fault = std::min(fault, sc.fault);
        nonFinite = std::min(nonFinite, sc.nonFinite);
    }
    if (fault != kNone) {
        const int I = static_cast<int>(fault / n) + 1, J = static_cast<int>(fault % n) + 1;
        return fail(log, FormatMessage("SOURCE POINT COINCIDES WITH OBSERVATION POINT (PULSES %d, %d)...", I, J));
    }
    if (nonFinite != kNone) noteNonFinite(static_cast<int>(nonFinite / n) + 1, static_cast<int>(nonFinite % n) + 1);
    return true;
}

}  // namespace kavro
