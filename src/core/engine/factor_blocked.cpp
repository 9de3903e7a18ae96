// Blocked factorisation of the single-precision matrix: Gaussian elimination
// with the same partial pivoting rule as FactorMatrix, reorganised so that
// nearly all the work is a matrix product on cache-sized blocks.
//
// The matrix is factored a panel of kNB columns at a time (right-looking).
// A panel is split in halves recursively down to kLeaf columns; a leaf runs
// the plain column steps (pivot search over the whole column, multipliers,
// updates of the leaf's own columns), and the halves are joined by a
// triangular solve and a matrix product. After each panel the rows to its
// right are solved against the panel's unit lower triangle and the trailing
// matrix gets the panel's product in one go.
//
// Row exchanges are applied to a column range only when something is about to
// read it (a permutation moves values and computes nothing, so the factors are
// those of exchanging whole rows at once). That lets the next panel be
// factored while the rest of the trailing matrix still takes the previous
// panel's product: its columns get that product first, then one thread
// factors it while the others update the remaining columns, and its row
// exchanges reach the other columns once both are done.
//
// The products and row updates run on the engine's threads in tiles through
// the kernels of factor_kernels.h; the tiles depend on the sizes only, each
// element is updated by one thread with a fixed sequence of operations, so the
// factors do not depend on the thread count.

#include "engine/dense_lu.h"
#include "engine/factor_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

namespace kavro {

namespace {

constexpr int kNB = 128;    // outer panel width, also the largest inner dimension of a product
constexpr int kLeaf = 16;   // columns factored step by step
constexpr int kSolveLeaf = 16;  // rows of a triangular solve done row by row
constexpr int kSolveNC = 128;   // columns per task of a triangular solve
constexpr int kSolveBlock = 128;  // columns per task of the solve after a panel
static_assert(kSolveBlock % 32 == 0);
constexpr int kMC = 120;    // rows of a product tile
constexpr int kNC = 256;    // columns of a product tile (narrower while a product has few tiles)
constexpr int kMinNC = 128;
constexpr int kTiles = 64;  // tiles a product is cut into at least, where the columns allow
// Tiles start on whole micro-tiles of every kernel set (6 or 4 rows; 32, 8 or 4 columns).
static_assert(kMC % 12 == 0 && kMinNC % 32 == 0 && kNB % 32 == 0);
// Above about this many packed floats the packing is spread over the threads.
constexpr double kParallelPacking = 1.0e5;
// Below about this many multiply-adds a product or solve stays on one thread.
constexpr double kParallelWork = 2.0e5;
// A step that may hand its work to the pool (rather than run as one task on a
// given worker).
constexpr int kPool = -1;

class Blocked {
public:
    Blocked(float* re, float* im, int n, int* pivots, WorkerPool& pool, const DenseKernels& kernels,
            const std::atomic<bool>* stop)
        : re_(re), im_(im), n_(n), ld_(static_cast<size_t>(n)), pivots_(pivots), pool_(pool), k_(kernels),
          stop_(stop), inner_(static_cast<size_t>(pool.threads())) {}

    int run() {
        const int n = n_;
        if (stopped()) return kFactorStopped;
        int kb = std::min(kNB, n);
        if (int step = panel(0, kb, kPool)) return step;
        packPanel(0, kb, outer_[0]);
        int buffer = 0;  // which of outer_ holds this step's packed operands
        for (int k0 = 0;; k0 += kb) {
            kb = std::min(kNB, n - k0);
            const int next = k0 + kb, rest = n - next;
            if (rest <= 0) break;
            if (stopped()) return kFactorStopped;
            const Packed packed = prepare(k0, kb, outer_[buffer]);
            // The next panel's columns take this panel's product first (the
            // first tasks); then one task factors them, gives the columns to
            // their left its row exchanges and packs its rows for the next
            // step, while the others update the rest. Tasks are handed out in
            // order, so the panel's task only waits for product tiles already
            // being computed.
            const int nb = std::min(kNB, rest);
            int zeroStep = 0;
            const Tiles first = tilesOf(rest, nb), tiles = tilesOf(rest, rest - nb);
            const int firstTasks = first.count();
            std::atomic<int> firstDone{0};
            const int tasks = firstTasks + 1 + (rest > nb ? tiles.count() : 0);
            Packing& following = outer_[1 - buffer];
            auto body = [&](int task, int worker) {
                if (task < firstTasks) {
                    tile(packed, first, task, 0);
                    firstDone.fetch_add(1, std::memory_order_release);
                } else if (task == firstTasks) {
                    while (firstDone.load(std::memory_order_acquire) < firstTasks) std::this_thread::yield();
                    zeroStep = panel(next, nb, worker);
                    if (zeroStep) return;
                    swapRows(next, nb, 0, next);
                    packPanel(next, nb, following);
                } else {
                    tile(packed, tiles, task - firstTasks - 1, nb);
                }
            };
            if (tasks > 1 && pool_.threads() > 1)
                pool_.forEach(tasks, body);
            else
                for (int t = 0; t < tasks; ++t) body(t, 0);
            if (zeroStep) return zeroStep;
            buffer = 1 - buffer;
        }
        if (n >= 1 && re_[at(n - 1, n - 1)] == 0 && im_[at(n - 1, n - 1)] == 0) return n;
        return 0;
    }

private:
    size_t at(int i, int j) const { return static_cast<size_t>(i) * ld_ + static_cast<size_t>(j); }
    bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

    // The row exchanges of steps [k0, k0 + count) on columns [j0, j1), in order.
    void swapRows(int k0, int count, int j0, int j1) {
        if (j1 <= j0) return;
        for (int k = k0; k < k0 + count && k < n_ - 1; ++k) {
            const int p = pivots_[k + 1] - 1;
            if (p == k) continue;
            std::swap_ranges(re_ + at(k, j0), re_ + at(k, j1), re_ + at(p, j0));
            std::swap_ranges(im_ + at(k, j0), im_ + at(k, j1), im_ + at(p, j0));
        }
    }

    // Columns [c0, c0 + w), rows c0 and below; returns the 1-based step of a
    // zero pivot, else 0. The rows are exchanged within these columns only.
    // `worker`: the pool thread that runs it as a task, which does all its
    // work itself; kPool: it may hand its products to the pool.
    int panel(int c0, int w, int worker) {
        if (w <= kLeaf) return leaf(c0, w);
        const int w1 = w / 2;
        if (int step = panel(c0, w1, worker)) return step;
        swapRows(c0, w1, c0 + w1, c0 + w);
        solveRows(c0, w1, c0 + w1, c0 + w, worker);
        const int m = n_ - (c0 + w1);
        if (m > 0) product(m, w - w1, w1, c0 + w1, c0 + w1, c0, worker);
        if (int step = panel(c0 + w1, w - w1, worker)) return step;
        swapRows(c0 + w1, w - w1, c0, c0 + w1);
        return 0;
    }

    // The column steps on columns [c0, c0 + w): pivot search over the whole
    // column (largest |element|^2, ties to the later row), exchange of the
    // rows within these columns, multipliers, and the updates of the leaf's
    // own columns. The leaf's columns are worked on in a column-major copy, so
    // that every step runs down contiguous columns.
    int leaf(int c0, int w) {
        const int n = n_;
        const int m = n - c0;  // rows of the leaf, from row c0
        const size_t len = static_cast<size_t>(m);
        colRe_.resize(len * static_cast<size_t>(w));
        colIm_.resize(len * static_cast<size_t>(w));
        auto colR = [&](int j) { return colRe_.data() + static_cast<size_t>(j) * len; };
        auto colI = [&](int j) { return colIm_.data() + static_cast<size_t>(j) * len; };
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < w; ++j) {
                colR(j)[i] = re_[at(c0 + i, c0 + j)];
                colI(j)[i] = im_[at(c0 + i, c0 + j)];
            }
        int zeroStep = 0;
        for (int j = 0; j < w && c0 + j < n - 1; ++j) {
            const int k = c0 + j;
            float* kr = colR(j);
            float* ki = colI(j);
            int best = j;
            double bestValue = -1;
            for (int i = j; i < m; ++i) {
                const double r = kr[i], q = ki[i];
                const double v = r * r + q * q;
                if (v >= bestValue) {
                    bestValue = v;
                    best = i;
                }
            }
            if (bestValue == 0) {
                zeroStep = k + 1;
                break;
            }
            pivots_[k + 1] = c0 + best + 1;
            if (best != j) {
                for (int q = 0; q < w; ++q) {
                    std::swap(colR(q)[j], colR(q)[best]);
                    std::swap(colI(q)[j], colI(q)[best]);
                }
            }
            const double pr = kr[j], pi = ki[j];
            const double p2 = pr * pr + pi * pi;
            for (int i = j + 1; i < m; ++i) {
                const double ar = kr[i], ai = ki[i];
                kr[i] = static_cast<float>((ar * pr + ai * pi) / p2);
                ki[i] = static_cast<float>((ai * pr - ar * pi) / p2);
            }
            // The rest of the leaf's columns: column q -= multipliers . U(k, q).
            for (int q = j + 1; q < w; ++q)
                k_.axpy(m - j - 1, colR(q)[j], colI(q)[j], kr + j + 1, ki + j + 1, colR(q) + j + 1,
                        colI(q) + j + 1);
        }
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < w; ++j) {
                re_[at(c0 + i, c0 + j)] = colR(j)[i];
                im_[at(c0 + i, c0 + j)] = colI(j)[i];
            }
        return zeroStep;
    }

    // Rows [r0, r0 + kb) of columns [j0, j1) become U: solved against the unit
    // lower triangle of rows and columns [r0, r0 + kb), by halves whose
    // coupling is a matrix product.
    void solveRows(int r0, int kb, int j0, int j1, int worker) {
        const int cols = j1 - j0;
        if (cols <= 0 || kb <= 1) return;
        if (kb > kSolveLeaf) {
            const int h = kb / 2;
            solveRows(r0, h, j0, j1, worker);
            product(kb - h, cols, h, r0 + h, j0, r0, worker);
            solveRows(r0 + h, kb - h, j0, j1, worker);
            return;
        }
        const int tasks = (cols + kSolveNC - 1) / kSolveNC;
        auto body = [&](int task, int) {
            const int c0 = j0 + task * kSolveNC, c1 = std::min(j1, c0 + kSolveNC);
            for (int r = 1; r < kb; ++r)
                for (int q = 0; q < r; ++q)
                    k_.axpy(c1 - c0, re_[at(r0 + r, r0 + q)], im_[at(r0 + r, r0 + q)], re_ + at(r0 + q, c0),
                            im_ + at(r0 + q, c0), re_ + at(r0 + r, c0), im_ + at(r0 + r, c0));
        };
        const double work = 0.5 * kb * kb * static_cast<double>(cols);
        if (worker == kPool && tasks > 1 && work > kParallelWork && pool_.threads() > 1)
            pool_.forEach(tasks, body);
        else
            for (int t = 0; t < tasks; ++t) body(t, std::max(worker, 0));
    }

    // The tiles of an m x ncols product: kMC rows by kNC columns, the columns
    // narrowed (to kMinNC at least) until there are kTiles of them. They
    // depend on the sizes only.
    struct Tiles {
        int m, ncols, mc, nc, rowTiles, colTiles;
        int count() const { return rowTiles * colTiles; }
    };
    static Tiles tilesOf(int m, int ncols) {
        Tiles t{m, ncols, kMC, kNC, (m + kMC - 1) / kMC, 0};
        t.colTiles = (ncols + t.nc - 1) / t.nc;
        while (t.nc > kMinNC && t.count() < kTiles) {
            t.nc /= 2;
            t.colTiles = (ncols + t.nc - 1) / t.nc;
        }
        return t;
    }

    // The operands of one product packed for the kernels: A's rows in panels
    // and B's columns in strips. Top-level products and those of a panel run
    // as a task pack into buffers of their own, as they may overlap.
    struct Packed {
        const float* a;
        const float* b;
        int kk, ci, cj;  // inner dimension; C's first row and column
    };
    struct Packing {
        std::vector<float> a, b;
    };

    // A (rows ci.., columns p..; m x kk) and B (rows p.., columns cj..; kk x
    // ncols), in blocks of tile rows and columns.
    Packed pack(int m, int ncols, int kk, int ci, int cj, int p, int worker) {
        Packing& buf = worker == kPool ? matrixProduct_ : inner_[static_cast<size_t>(worker)];
        const int mr = k_.mr, nr = k_.nr;
        const size_t sizeA = static_cast<size_t>((m + mr - 1) / mr * mr) * kk * 2;
        const size_t sizeB = static_cast<size_t>((ncols + nr - 1) / nr * nr) * kk * 2;
        if (buf.a.size() < sizeA) buf.a.resize(sizeA);
        if (buf.b.size() < sizeB) buf.b.resize(sizeB);
        const int aBlocks = (m + kMC - 1) / kMC, bBlocks = (ncols + kNC - 1) / kNC;
        auto body = [&](int task, int) {
            if (task < aBlocks) {
                const int i0 = task * kMC;
                k_.packA(std::min(kMC, m - i0), kk, re_ + at(ci + i0, p), im_ + at(ci + i0, p), ld_,
                         buf.a.data() + static_cast<size_t>(i0 / mr) * kk * 2 * mr);
            } else {
                const int c0 = (task - aBlocks) * kNC;
                k_.packB(std::min(kNC, ncols - c0), kk, re_ + at(p, cj + c0), im_ + at(p, cj + c0), ld_,
                         buf.b.data() + static_cast<size_t>(c0 / nr) * kk * 2 * nr);
            }
        };
        const int tasks = aBlocks + bBlocks;
        if (worker == kPool && static_cast<double>(m + ncols) * kk > kParallelPacking && pool_.threads() > 1)
            pool_.forEach(tasks, body);
        else
            for (int t = 0; t < tasks; ++t) body(t, 0);
        return {buf.a.data(), buf.b.data(), kk, ci, cj};
    }

    // The rows below the panel at k0 (kb columns) packed as the A of its
    // trailing update, by the thread that has just factored them.
    void packPanel(int k0, int kb, Packing& into) {
        const int next = k0 + kb, rest = n_ - next, mr = k_.mr;
        if (rest <= 0) return;
        const size_t sizeA = static_cast<size_t>((rest + mr - 1) / mr * mr) * kb * 2;
        if (into.a.size() < sizeA) into.a.resize(sizeA);
        k_.packA(rest, kb, re_ + at(next, k0), im_ + at(next, k0), ld_, into.a.data());
    }

    // The rest of what the trailing update of the panel at k0 (kb columns)
    // needs, in one set of tasks so that its many small steps do not each wait
    // for the threads: every block of columns to the right takes the panel's
    // row exchanges, the triangular solve (the columns are independent) and
    // its packing as B (A is packed already).
    Packed prepare(int k0, int kb, Packing& into) {
        const int n = n_, next = k0 + kb, rest = n - next, nr = k_.nr;
        const size_t sizeB = static_cast<size_t>((rest + nr - 1) / nr * nr) * kb * 2;
        if (into.b.size() < sizeB) into.b.resize(sizeB);
        const int tasks = (rest + kSolveBlock - 1) / kSolveBlock;
        auto body = [&](int task, int worker) {
            const int c0 = next + task * kSolveBlock, c1 = std::min(n, c0 + kSolveBlock);
            swapRows(k0, kb, c0, c1);
            solveRows(k0, kb, c0, c1, worker);
            k_.packB(c1 - c0, kb, re_ + at(k0, c0), im_ + at(k0, c0), ld_,
                     into.b.data() + static_cast<size_t>((c0 - next) / nr) * kb * 2 * nr);
        };
        if (tasks > 1 && pool_.threads() > 1)
            pool_.forEach(tasks, body);
        else
            for (int t = 0; t < tasks; ++t) body(t, 0);
        return {into.a.data(), into.b.data(), kb, next, next};
    }

    // Tile `task` of the packed product, its columns starting `offset` after
    // the packed B's first.
    void tile(const Packed& pk, const Tiles& t, int task, int offset) {
        const int rt = task % t.rowTiles, ct = task / t.rowTiles;
        const int i0 = rt * t.mc, rows = std::min(t.mc, t.m - i0);
        const int c0 = offset + ct * t.nc, cols = std::min(t.nc, offset + t.ncols - c0);
        k_.gemm(rows, cols, pk.kk, pk.a + static_cast<size_t>(i0 / k_.mr) * pk.kk * 2 * k_.mr,
                pk.b + static_cast<size_t>(c0 / k_.nr) * pk.kk * 2 * k_.nr, re_ + at(pk.ci + i0, pk.cj + c0),
                im_ + at(pk.ci + i0, pk.cj + c0), ld_);
    }

    // Every tile of `t`, on the pool when `worker` is kPool and there is enough work.
    void multiply(const Packed& pk, const Tiles& t, int offset, int worker) {
        auto body = [&](int task, int) { tile(pk, t, task, offset); };
        const double work = static_cast<double>(t.m) * t.ncols * pk.kk;
        if (worker == kPool && t.count() > 1 && work > kParallelWork && pool_.threads() > 1)
            pool_.forEach(t.count(), body);
        else
            for (int task = 0; task < t.count(); ++task) body(task, 0);
    }

    // C (rows ci.., columns cj..; m x ncols) -= A (rows ci.., columns p..; m x kk)
    //                                         . B (rows p.., columns cj..; kk x ncols)
    void product(int m, int ncols, int kk, int ci, int cj, int p, int worker) {
        if (m <= 0 || ncols <= 0) return;
        multiply(pack(m, ncols, kk, ci, cj, p, worker), tilesOf(m, ncols), 0, worker);
    }

    float* re_;
    float* im_;
    int n_;
    size_t ld_;
    int* pivots_;
    WorkerPool& pool_;
    const DenseKernels& k_;
    const std::atomic<bool>* stop_;
    Packing outer_[2];            // the trailing update's operands, this step's and the next
    Packing matrixProduct_;       // other top-level products
    std::vector<Packing> inner_;  // those that one task runs itself, per worker
    std::vector<float> colRe_, colIm_;  // the leaf's columns
};

}  // namespace

int FactorMatrixBlocked(float* re, float* im, int n, int* pivots, WorkerPool& pool, const DenseKernels& kernels,
                        const std::atomic<bool>* stop) {
    if (n <= 0) return 0;
    return Blocked(re, im, n, pivots, pool, kernels, stop).run();
}

int FactorMatrixBlocked(float* re, float* im, int n, int* pivots, WorkerPool& pool, const std::atomic<bool>* stop) {
    return FactorMatrixBlocked(re, im, n, pivots, pool, BestDenseKernels(), stop);
}

}  // namespace kavro
