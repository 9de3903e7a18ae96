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
// self terms, through the one-interval integral (whose quadrature points the
// lanes take too). A run whose pulses all lie beyond the near distance of the
// observation point, by a box around each block of pulses, skips the lanes'
// far test. A whole-segment integral is shared by the two pulses on the
// segment, and the plus-side midpoint of one observation pulse is the
// minus-side midpoint of the next on the same wire, so those integrals are
// kept per row pair and taken once.

#include "engine/engine.h"

#include "engine/fill_kernels.h"

#include "model/context.h"
#include "model/message_format.h"

#include <algorithm>
#include <cfloat>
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
// Source pulses this close share one run of lanes.
constexpr int kRunGap = 8;
// Pulses per run at most, so that a run's arrays stay in the cache (and
// runs away from the observation point can be told far as a whole).
constexpr int kRunPulses = 128;
// Pulses per block of the far test.
constexpr int kBlock = 16;
// Padding of the lane arrays before index 0 and after the last point.
constexpr int kPad = 2 * kMaxFillLanes;

// A lane array: indices from -kPad to size + kPad, so that whole groups of
// lanes (and the neighbour below the first) stay inside.
template <class T>
struct Lanes {
    std::vector<T> v;
    void assign(int size, T value = T{}) { v.assign(static_cast<size_t>(size + 2 * kPad), value); }
    T* operator+(int i) { return v.data() + kPad + i; }
    const T* operator+(int i) const { return v.data() + kPad + i; }
    T& operator[](int i) { return v[static_cast<size_t>(kPad + i)]; }
    T operator[](int i) const { return v[static_cast<size_t>(kPad + i)]; }
};

constexpr size_t kNone = SIZE_MAX;

}  // namespace

struct Engine::FastFill {
    // One kind of interval in its own index space: its ends and constants.
    struct Intervals {
        Lanes<double> ax, ay, az, bx, by, bz, a2, scale, far2;
        void assign(int size) {
            for (Lanes<double>* a : {&ax, &ay, &az, &bx, &by, &bz, &a2, &scale}) a->assign(size);
            far2.assign(size, -1.0);  // padding lanes: always far
        }
        // Interval i from end a to end b of the wire P4 ((P3 - P2) = length).
        void set(const EngineState& s, int i, const double (&a)[3], const double (&b)[3], int P4, double length) {
            ax[i] = a[0], ay[i] = a[1], az[i] = a[2];
            bx[i] = b[0], by[i] = b[1], bz[i] = b[2];
            const double A = s.A[P4], Sw = s.S[P4];
            const double far = 10.000001 * Sw;
            a2[i] = A > s.SRM ? A * A : 0.0;
            scale[i] = length * Sw;
            far2[i] = far * far;
        }
        FarIntervals of(Lanes<double>& re, Lanes<double>& im, Lanes<uint64_t>& far, bool inRange,
                        bool allFar) const {
            return FarIntervals{ax + 0, ay + 0, az + 0, bx + 0, by + 0, bz + 0, a2 + 0,
                                scale + 0, far2 + 0, re + 0, im + 0, far + 0, inRange, allFar};
        }
    };
    // The whole-segment integrals seen from one midpoint beside the
    // observation point: held per segment where stamp == current, and laid out
    // per source pulse for the combine kernel (its plus segment [q, q + 1] and
    // the segment before it).
    struct Side {
        Lanes<double> re, im, beforeRe, beforeIm;  // by pulse
        std::vector<uint8_t> fault;                // by segment
        std::vector<unsigned> stamp;               // by segment
        unsigned current = 0;
        bool anyFault = false;  // some segment held now faulted
        int heldLo = 0, heldHi = -1;  // segments known held, one stretch of them
        void renew(unsigned stamp) {
            current = stamp;
            anyFault = false;
            heldLo = 0, heldHi = -1;
        }
    };
    // Per thread.
    struct Scratch {
        Lanes<double> h1re, h1im, h2re, h2im;  // the half segments, by pulse
        Lanes<uint64_t> h1far, h2far;
        Lanes<double> tre, tim;  // whole segments, by segment
        Lanes<uint64_t> tfar;
        Lanes<double> x, y;  // the elements' values, by pulse
        std::vector<uint8_t> hfault;  // by pulse
        Side plus, minus;
        unsigned counter = 0;
        int lastRow = -1;
        std::vector<int> js;        // source pulses of the current row
        size_t fault = kNone;       // first element whose integral faulted
        size_t nonFinite = kNone;   // first element stored non-finite
    };
    struct Pulse {
        int q = 0;            // break point
        int wire = 0;         // W(J)
        int J1 = 0, J2 = 0;   // |C(J,1)|, |C(J,2)|
        int gMinus = 0, gPlus = 0;  // its segments [q - 1, q] and [q, q + 1]
        bool contact = false;   // C(J,1) = -C(J,2): a pulse at a ground contact
        bool straight = false;  // inside one straight wire
        bool shift = false;     // the shift copy of an element in column J goes one pulse down the wire
    };
    struct Segment {
        int start = 0;  // first break point
        int wire = 0;   // W of the pulses on it
        int P4 = 0;     // the wire whose radius and segment length apply
        int plusOf = 0;   // the pulse whose plus segment it is, 0 if none
        int beforeOf = 0; // the pulse whose minus segment it is, 0 if none
    };

    Engine& e;
    const EngineState& s;
    const FillKernels& kernels;
    const bool library;
    const int N;
    std::vector<Pulse> pulse;  // 1..N
    // Per pulse: its wire when it lies inside one straight wire, else 0; and
    // the same of the pulse before it when a shift copy leads from that
    // pulse's column into this row (index 0 holds 0 for both).
    std::vector<int> straightWire, shiftWire;
    std::vector<Segment> segments;
    // The half segments [q, q + 1/2] and [q - 1/2, q] of every pulse (by
    // pulse), the whole segments (by segment).
    Intervals half1, half2, whole;
    // The source pulses as the combine kernel reads them.
    Lanes<double> F4, F5, F6, F7, ca1, cb1, cg1, s1, ca2, cb2, cg2, s2, inv1, inv2, wireOf, straightOf;
    std::vector<Scratch> scratch;
    // No distance of the structure or its image reaches 1e6 / k (nor is any
    // coordinate non-finite): the lanes need no range test for sine and cosine.
    bool inRange = false;
    // Per block of kBlock pulses: the box around the ends of every interval
    // of its pulses, and the farthest an end may be for an interval to be
    // near. An observation point farther from a block's box is far from all
    // of its intervals, which then skip the lanes' test.
    struct Block {
        double lo[3], hi[3];
        double near;
    };
    std::vector<Block> blocks;

    FastFill(Engine& engine)
        : e(engine),
          s(engine.s_),
          kernels(engine.libraryTrig_ ? LibraryFillKernels()
                                      : engine.fillKernels_ ? *engine.fillKernels_ : BestFillKernels()),
          library(engine.libraryTrig_),
          N(engine.s_.N) {}

    // Bytes of the tables below, for the memory check (at most two segments per pulse).
    size_t tableBytes(int threads) const {
        const size_t n = static_cast<size_t>(N + 2 * kPad), g = 2 * n;
        const size_t shared = n * (sizeof(Pulse) + 34 * sizeof(double) + 2 * sizeof(int)) + g * (sizeof(Segment) + 9 * sizeof(double));
        const size_t perThread = n * (16 * sizeof(double) + 1) + g * (3 * sizeof(double) + 2 * sizeof(unsigned) + 2);
        return shared + perThread * static_cast<size_t>(threads);
    }

    void build(int threads) {
        const auto& X = s.X;
        const auto& Y = s.Y;
        const auto& Z = s.Z;
        const auto& C1 = s.C1;
        const auto& C2 = s.C2;
        auto point = [&](int p, double (&v)[3]) { v[0] = X[p], v[1] = Y[p], v[2] = Z[p]; };
        // The midpoint of p and p + 1, as a real point index p + 1/2 is read.
        auto middle = [&](int p, double (&v)[3]) {
            v[0] = (X[p] + X[p + 1]) / 2, v[1] = (Y[p] + Y[p + 1]) / 2, v[2] = (Z[p] + Z[p + 1]) / 2;
        };
        pulse.assign(static_cast<size_t>(N) + 1, Pulse{});
        segments.clear();
        half1.assign(N + 1);
        half2.assign(N + 1);
        for (Lanes<double>* a :
             {&F4, &F5, &F6, &F7, &ca1, &cb1, &cg1, &s1, &ca2, &cb2, &cg2, &s2, &inv1, &inv2, &wireOf, &straightOf})
            a->assign(N + 1);
        for (int j = 1; j <= N; ++j) {
            Pulse& u = pulse[static_cast<size_t>(j)];
            const int q = u.q = 2 * s.W[j] + j - 1;
            u.wire = s.W[j];
            u.J1 = std::abs(C1[j]), u.J2 = std::abs(C2[j]);
            u.contact = C1[j] == -C2[j];
            u.straight = u.J1 == u.J2 && (s.CA[u.J1] + s.CB[u.J1] == 0 || C1[j] == C2[j]);
            const int P = j + 1;
            u.shift = P <= N && C1[P] == C2[P] &&
                      (C2[P] == C2[j] || (C2[P] == -C2[j] && s.CA[u.J2] + s.CB[u.J2] == 0));
            // Neighbouring pulses of one wire share the segment between them.
            if (j > 1 && s.W[j - 1] == u.wire) {
                u.gMinus = pulse[static_cast<size_t>(j - 1)].gPlus;
            } else {
                u.gMinus = static_cast<int>(segments.size());
                segments.push_back({q - 1, u.wire, u.J1, 0, 0});
            }
            segments[static_cast<size_t>(u.gMinus)].beforeOf = j;
            u.gPlus = static_cast<int>(segments.size());
            segments.push_back({q, u.wire, u.J2, j, 0});
            double pq[3], mPlus[3], mMinus[3];
            point(q, pq);
            middle(q, mPlus);
            middle(q - 1, mMinus);
            half1.set(s, j, pq, mPlus, u.J2, 0.5);
            half2.set(s, j, mMinus, pq, u.J1, 0.5);
            F4[j] = Sgn(C1[j]), F5[j] = Sgn(C2[j]);
            F6[j] = u.contact ? F4[j] : 1.0, F7[j] = u.contact ? F5[j] : 1.0;
            ca1[j] = s.CA[u.J1], cb1[j] = s.CB[u.J1], cg1[j] = s.CG[u.J1], s1[j] = s.S[u.J1];
            ca2[j] = s.CA[u.J2], cb2[j] = s.CB[u.J2], cg2[j] = s.CG[u.J2], s2[j] = s.S[u.J2];
            inv1[j] = 1 / s1[j], inv2[j] = 1 / s2[j];
            wireOf[j] = u.wire;
            straightOf[j] = u.straight ? 1.0 : 0.0;
        }
        straightWire.assign(static_cast<size_t>(N) + 1, 0);
        shiftWire.assign(static_cast<size_t>(N) + 1, 0);
        for (int j = 1; j <= N; ++j) {
            const Pulse& u = pulse[static_cast<size_t>(j)];
            if (u.straight) straightWire[static_cast<size_t>(j)] = u.wire;
            if (j >= 2 && pulse[static_cast<size_t>(j - 1)].shift)
                shiftWire[static_cast<size_t>(j)] = straightWire[static_cast<size_t>(j - 1)];
        }
        // The box of every break point (and of the images), and the thickest wire.
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300}, thickest = 0;
        bool finite = true;
        for (int p = 1; p <= s.pointCount; ++p) {
            const double v[3] = {X[p], Y[p], Z[p]};
            for (int c = 0; c < 3; ++c) {
                finite = finite && std::isfinite(v[c]);
                lo[c] = std::min(lo[c], v[c]), hi[c] = std::max(hi[c], v[c]);
            }
        }
        for (int w = 1; w <= s.NW; ++w) thickest = std::max(thickest, s.A[w]);
        const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
        const double dz = std::max(hi[2] - lo[2], 2 * std::max(std::fabs(lo[2]), std::fabs(hi[2])));
        const double reach = std::sqrt(dx * dx + dy * dy + dz * dz + thickest * thickest);
        inRange = finite && std::isfinite(reach) && s.k * reach * 1.000001 < 1e6;
        blocks.assign(static_cast<size_t>((N + kBlock - 1) / kBlock), Block{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, 0});
        for (int j = 1; j <= N; ++j) {
            const Pulse& u = pulse[static_cast<size_t>(j)];
            Block& b = blocks[static_cast<size_t>((j - 1) / kBlock)];
            for (int p = u.q - 1; p <= u.q + 1; ++p) {
                const double v[3] = {X[p], Y[p], Z[p]};
                for (int c = 0; c < 3; ++c) b.lo[c] = std::min(b.lo[c], v[c]), b.hi[c] = std::max(b.hi[c], v[c]);
            }
            b.near = std::max({b.near, 10.000001 * s.S[u.J1], 10.000001 * s.S[u.J2]});
        }
        const int G = static_cast<int>(segments.size());
        whole.assign(G);
        for (int g = 0; g < G; ++g) {
            double a[3], b[3];
            point(segments[static_cast<size_t>(g)].start, a);
            point(segments[static_cast<size_t>(g)].start + 1, b);
            whole.set(s, g, a, b, segments[static_cast<size_t>(g)].P4, 1.0);
        }
        scratch.resize(static_cast<size_t>(threads));
        for (Scratch& sc : scratch) {
            for (Lanes<double>* a : {&sc.h1re, &sc.h1im, &sc.h2re, &sc.h2im, &sc.x, &sc.y}) a->assign(N + 1);
            for (Lanes<uint64_t>* a : {&sc.h1far, &sc.h2far}) a->assign(N + 1);
            sc.hfault.assign(static_cast<size_t>(N) + 1, 0);
            sc.tre.assign(G);
            sc.tim.assign(G);
            sc.tfar.assign(G);
            for (Side* side : {&sc.plus, &sc.minus}) {
                for (Lanes<double>* a : {&side->re, &side->im, &side->beforeRe, &side->beforeIm}) a->assign(N + 1);
                side->fault.assign(static_cast<size_t>(G), 0);
                side->stamp.assign(static_cast<size_t>(G), 0);
            }
            sc.counter = 0;
            sc.lastRow = -1;
        }
    }

    // Straight-wire class of a pair: 1 for two pulses inside one straight
    // wire, 2 for one such pulse with itself, else 0.
    int straightClass(int I, int J) const {
        const int w = straightWire[static_cast<size_t>(I)];
        if (w == 0 || straightWire[static_cast<size_t>(J)] != w) return 0;
        return I == J ? 2 : 1;
    }

    // (I, J), I >= J, receives a copy before its row comes: from (J, I), or
    // from (J - 1, I - 1) down the wire (never from itself).
    bool copied(int I, int J) const {
        const int w = straightWire[static_cast<size_t>(I)], v = shiftWire[static_cast<size_t>(I)];
        return (J < I && w != 0 && straightWire[static_cast<size_t>(J)] == w) ||
               (v != 0 && straightWire[static_cast<size_t>(J - 1)] == v);
    }

    // The one-interval integral for what the lanes leave: near intervals.
    Psi single(const Vec3& R1, double P2, double P3, int P4, int K, int F5, int obsWire, int srcWire,
               bool& fault) const {
        PsiProbe probe;
        const Psi psi = library ? e.psiEval(R1, P2, P3, P4, K, F5, obsWire, srcWire, probe)
                                : e.psiEvalFast(R1, P2, P3, P4, K, F5, obsWire, srcWire, probe, kernels);
        if (probe.fault) fault = true;
        return psi;
    }

    // The whole-segment integrals of the segments of pulses [Ja, Jb] from the
    // midpoint of break points r and r + 1 that the side does not hold yet.
    void fillSide(Side& side, Scratch& sc, int Ja, int Jb, int r, int obsWire, int K) {
        const int g0 = pulse[static_cast<size_t>(Ja)].gMinus, g1 = pulse[static_cast<size_t>(Jb)].gPlus;
        if (g0 >= side.heldLo && g1 <= side.heldHi) return;  // the row before took them all
        if (g0 <= side.heldHi + 1 && g1 >= side.heldLo - 1) {
            side.heldLo = std::min(side.heldLo, g0), side.heldHi = std::max(side.heldHi, g1);
        } else if (g1 - g0 > side.heldHi - side.heldLo) {
            side.heldLo = g0, side.heldHi = g1;
        }
        const double R[3] = {(s.X[r] + s.X[r + 1]) / 2, (s.Y[r] + s.Y[r + 1]) / 2, (s.Z[r] + s.Z[r + 1]) / 2};
        const Vec3 R1{R[0], R[1], R[2]};
        const FarIntervals in = whole.of(sc.tre, sc.tim, sc.tfar, inRange, allFar(R, K, Ja, Jb));
        unsigned* stamp = side.stamp.data();
        const unsigned current = side.current;
        int g = g0;
        while (g <= g1) {
            if (stamp[g] == current) {
                ++g;
                continue;
            }
            int end = g;
            while (end <= g1 && stamp[end] != current) stamp[end++] = current;
            const bool anyNear = kernels.far(in, g, end, R, K, s.k);
            if (anyNear)
                for (int h = g; h < end; ++h) {
                    side.fault[static_cast<size_t>(h)] = 0;
                    if (sc.tfar[h]) continue;
                    const Segment& seg = segments[static_cast<size_t>(h)];
                    const int p = seg.start, P4 = seg.P4;
                    bool fault = false;
                    Psi psi;
                    if (K == 1 && s.A[P4] <= s.SRM && p == r) {
                        psi = {2 * std::log(s.S[P4] / s.A[P4]), -s.k * s.S[P4]};
                    } else {
                        psi = single(R1, p, p + 1, P4, K, 1, obsWire, seg.wire, fault);
                    }
                    sc.tre[h] = psi.re;
                    sc.tim[h] = psi.im;
                    side.fault[static_cast<size_t>(h)] = fault;
                    side.anyFault = side.anyFault || fault;
                }
            else
                std::fill(side.fault.begin() + g, side.fault.begin() + end, 0);
            // Each segment to the pulses that take it.
            const double* __restrict tre = sc.tre + 0;
            const double* __restrict tim = sc.tim + 0;
            double* __restrict re = side.re + 0;
            double* __restrict im = side.im + 0;
            double* __restrict beforeRe = side.beforeRe + 0;
            double* __restrict beforeIm = side.beforeIm + 0;
            const Segment* seg = segments.data();
            for (; g < end; ++g) {
                const int plusOf = seg[g].plusOf, beforeOf = seg[g].beforeOf;
                const double vr = tre[g], vi = tim[g];
                if (plusOf) re[plusOf] = vr, im[plusOf] = vi;
                if (beforeOf) beforeRe[beforeOf] = vr, beforeIm[beforeOf] = vi;
            }
        }
    }

    // Every interval of pulses [Ja, Jb] is far from the point R of pass K (z
    // mirrored for the image): R lies farther from each block's box than an
    // end of a near interval can be, with room for the rounding of the lanes'
    // own distances. False when that cannot be told (a non-finite point).
    bool allFar(const double (&R)[3], int K, int Ja, int Jb) const {
        for (int b = (Ja - 1) / kBlock; b <= (Jb - 1) / kBlock; ++b) {
            const Block& box = blocks[static_cast<size_t>(b)];
            const double lo[3] = {box.lo[0], box.lo[1], K < 0 ? -box.hi[2] : box.lo[2]};
            const double hi[3] = {box.hi[0], box.hi[1], K < 0 ? -box.lo[2] : box.hi[2]};
            double d2 = 0;
            for (int c = 0; c < 3; ++c) {
                const double d = std::max({lo[c] - R[c], R[c] - hi[c], 0.0});
                d2 += d * d;
            }
            const double near = box.near * (1 + 1e-9);
            if (!(d2 > near * near)) return false;
        }
        return true;
    }

    // Moves the scratch to observation row I of pass K: the plus side of the
    // row before becomes the minus side when both pulses lie on one wire.
    void startRow(Scratch& sc, int I) {
        if (sc.lastRow == I - 1 && I > 1 && s.W[I] == s.W[I - 1]) {
            std::swap(sc.plus, sc.minus);
        } else {
            sc.minus.renew(++sc.counter);
        }
        sc.plus.renew(++sc.counter);
        sc.lastRow = I;
    }

    // Elements (I, J) of pass K for the sorted source pulses sc.js;
    // store(J0, J1, x, y, fault) receives D1 + U5 and D2 + U6 of the pulses
    // [J0, J1), x[J] and y[J], and whether one of their integrals faulted.
    template <class Store>
    void row(int I, int K, Scratch& sc, Store&& store) {
        const auto& C1 = s.C1;
        const auto& C2 = s.C2;
        const auto& S = s.S;
        const int point = pulse[static_cast<size_t>(I)].q;
        const int obsWire = s.W[I];
        const double R[3] = {s.X[point], s.Y[point], s.Z[point]};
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
        rc.pulse = I;
        rc.straight = K == 1 && pulse[static_cast<size_t>(I)].straight;
        startRow(sc, I);
        const RowTerms t{sc.h1re + 0, sc.h1im + 0, sc.h2re + 0, sc.h2im + 0,
                         sc.plus.re + 0, sc.plus.im + 0, sc.plus.beforeRe + 0, sc.plus.beforeIm + 0,
                         sc.minus.re + 0, sc.minus.im + 0, sc.minus.beforeRe + 0, sc.minus.beforeIm + 0,
                         F4 + 0, F5 + 0, F6 + 0, F7 + 0,
                         ca1 + 0, cb1 + 0, cg1 + 0, s1 + 0, ca2 + 0, cb2 + 0, cg2 + 0, s2 + 0, inv1 + 0, inv2 + 0,
                         wireOf + 0, straightOf + 0, sc.x + 0, sc.y + 0};

        const std::vector<int>& js = sc.js;
        size_t a = 0;
        while (a < js.size()) {
            // A run of neighbouring source pulses.
            size_t b = a + 1;
            while (b < js.size() && js[b] - js[b - 1] <= kRunGap && js[b] - js[a] < kRunPulses) ++b;
            const int Ja = js[a], Jb = js[b - 1];
            const bool far = allFar(R, K, Ja, Jb);
            const bool near1 = kernels.far(half1.of(sc.h1re, sc.h1im, sc.h1far, inRange, far), Ja, Jb + 1, R, K, s.k);
            const bool near2 = kernels.far(half2.of(sc.h2re, sc.h2im, sc.h2far, inRange, far), Ja, Jb + 1, R, K, s.k);
            fillSide(sc.plus, sc, Ja, Jb, point, obsWire, K);
            fillSide(sc.minus, sc, Ja, Jb, point - 1, obsWire, K);
            // What the lanes leave: the self terms and the near intervals.
            bool runFault = false;
            if (near1 || near2 || (K == 1 && I >= Ja && I <= Jb)) {
                for (size_t i = a; i < b; ++i) {
                    const int J = js[i];
                    const Pulse& u = pulse[static_cast<size_t>(J)];
                    const int q = u.q;
                    bool fault = false;
                    auto half = [&](Lanes<double>& re, Lanes<double>& im, const Lanes<uint64_t>& far, double from,
                                    double to, int P4) {
                        if (K == 1 && I == J && s.A[P4] < s.SRM) {
                            re[J] = std::log(S[P4] / s.A[P4]);
                            im[J] = -s.k * S[P4] / 2;
                        } else if (!far[J]) {
                            const Psi psi = single(R1, from, to, P4, K, 0, obsWire, u.wire, fault);
                            re[J] = psi.re;
                            im[J] = psi.im;
                        }
                    };
                    half(sc.h1re, sc.h1im, sc.h1far, q, q + 0.5, u.J2);
                    // The same pulse inside a straight wire reuses the first half.
                    if (!(rc.straight && I == J)) half(sc.h2re, sc.h2im, sc.h2far, q - 0.5, q, u.J1);
                    sc.hfault[static_cast<size_t>(J)] = fault;
                    runFault = runFault || fault;
                }
            }
            kernels.combine(t, rc, Ja, Jb + 1);
            if (!runFault && !sc.plus.anyFault && !sc.minus.anyFault) {
                // Neighbouring pulses together.
                for (size_t i = a; i < b;) {
                    size_t e = i + 1;
                    while (e < b && js[e] == js[e - 1] + 1) ++e;
                    store(js[i], js[e - 1] + 1, sc.x + 0, sc.y + 0, false);
                    i = e;
                }
            } else {
                for (size_t i = a; i < b; ++i) {
                    const int J = js[i];
                    const Pulse& u = pulse[static_cast<size_t>(J)];
                    // A fault of any integral that the element's form takes.
                    auto plusFault = [&](int g) { return sc.plus.fault[static_cast<size_t>(g)] != 0; };
                    auto minusFault = [&](int g) { return sc.minus.fault[static_cast<size_t>(g)] != 0; };
                    const int F8 = rc.straight ? straightClass(I, J) : 0;
                    bool fault = (runFault && sc.hfault[static_cast<size_t>(J)]) || minusFault(u.gPlus);
                    if (F8 != 2) fault = fault || plusFault(u.gMinus);
                    if (F8 == 0) fault = fault || plusFault(u.gPlus) || minusFault(u.gMinus);
                    store(J, J + 1, sc.x + 0, sc.y + 0, fault);
                }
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

    // Stores computed values of row I: each element plus K times its value
    // (a fresh element counts as zero), noting faults and non-finite values by
    // the element's row-major index.
    auto storeInto = [&](FastFill::Scratch& sc, int I, int K, bool fresh) {
        return [&sc, I, K, fresh, mRe, mIm, &cell](int J0, int J1, const double* x, const double* y, bool fault) {
            // Column J at index J - 1.
            float* __restrict re = mRe + cell(I, 1);
            float* __restrict im = mIm + cell(I, 1);
            const double k = K;
            if (fresh) {
                for (int J = J0; J < J1; ++J) {
                    re[J - 1] = static_cast<float>(0.0 + k * x[J]);
                    im[J - 1] = static_cast<float>(0.0 + k * y[J]);
                }
            } else {
                for (int J = J0; J < J1; ++J) {
                    re[J - 1] = static_cast<float>(re[J - 1] + k * x[J]);
                    im[J - 1] = static_cast<float>(im[J - 1] + k * y[J]);
                }
            }
            // Infinity or NaN anywhere (two simple loops that the compiler
            // takes several elements at a time).
            int bad = 0;
            for (int J = J0; J < J1; ++J)
                bad |= !(std::fabs(re[J - 1]) <= FLT_MAX) | !(std::fabs(im[J - 1]) <= FLT_MAX);
            if (fault) sc.fault = std::min(sc.fault, cell(I, J0));
            if (bad)
                for (int J = J0; J < J1; ++J)
                    if (!std::isfinite(re[J - 1]) || !std::isfinite(im[J - 1])) {
                        sc.nonFinite = std::min(sc.nonFinite, cell(I, J));
                        break;
                    }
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
        float* const re = mRe;
        float* const im = mIm;
        const int* const straightWire = f.straightWire.data();
        const int* const shiftWire = f.shiftWire.data();
        for (int b0 = lo; b0 <= hi; b0 += kTile) {
            const int b1 = std::min(hi, b0 + kTile - 1);
            for (int a = a0; a <= a1; ++a) {
                // As copied(a, b), with the row's part taken out of the loop.
                const int w = straightWire[a], v = shiftWire[a];
                for (int b = b0; b <= std::min(b1, a - 1); ++b) {
                    size_t from;
                    if (w != 0 && straightWire[b] == w)
                        from = cell(b, a);
                    else if (v != 0 && straightWire[b - 1] == v)
                        from = cell(b - 1, a - 1);
                    else
                        continue;
                    const size_t to = cell(a, b);
                    re[to] = re[from];
                    im[to] = im[from];
                }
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
