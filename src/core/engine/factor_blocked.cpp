// Blocked factorisation of the single-precision matrix: Gaussian elimination
// with the same partial pivoting rule as FactorMatrix, reorganised so that
// nearly all the work is a matrix product on cache-sized blocks.
//
// The matrix is factored a panel of kNB columns at a time (right-looking).
// A panel is split in halves recursively down to kLeaf columns; a leaf runs
// the plain column steps (pivot search over the whole column, exchange of the
// whole rows, multipliers, updates of the leaf's own columns), and the halves
// are joined by a triangular solve and a matrix product. After each panel the
// rows to its right are solved against the panel's unit lower triangle and the
// trailing matrix gets the panel's product in one go.
//
// The products and row updates run on the engine's threads in fixed tiles
// through the kernels of factor_kernels.h; each element is updated by one
// thread with a fixed sequence of operations, so the factors do not depend on
// the thread count.

#include "engine/dense_lu.h"
#include "engine/factor_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kavro {

namespace {

constexpr int kNB = 128;    // outer panel width, also the largest inner dimension of a product
constexpr int kLeaf = 16;   // columns factored step by step
constexpr int kSolveLeaf = 16;  // rows of a triangular solve done row by row
constexpr int kMC = 240;    // rows of a product tile
constexpr int kNC = 512;    // columns of a product tile
constexpr int kKC = 128;    // inner dimension of a product tile
// Below about this many multiply-adds a product or solve stays on one thread.
constexpr double kParallelWork = 2.0e5;

class Blocked {
public:
    Blocked(float* re, float* im, int n, int* pivots, WorkerPool& pool, const DenseKernels& kernels,
            const std::atomic<bool>* stop)
        : re_(re), im_(im), n_(n), ld_(static_cast<size_t>(n)), pivots_(pivots), pool_(pool), k_(kernels),
          stop_(stop) {
        buffers_.resize(static_cast<size_t>(pool.threads()));
    }

    int run() {
        const int n = n_;
        for (int k0 = 0; k0 < n; k0 += kNB) {
            if (stop_ && stop_->load(std::memory_order_relaxed)) return kFactorStopped;
            const int kb = std::min(kNB, n - k0);
            if (int step = panel(k0, kb)) return step;
            const int rest = n - k0 - kb;
            if (rest <= 0) continue;
            solveRows(k0, kb, k0 + kb, n);
            product(rest, rest, kb, k0 + kb, k0 + kb, k0);
        }
        if (n >= 1 && re_[at(n - 1, n - 1)] == 0 && im_[at(n - 1, n - 1)] == 0) return n;
        return 0;
    }

private:
    size_t at(int i, int j) const { return static_cast<size_t>(i) * ld_ + static_cast<size_t>(j); }

    // Columns [c0, c0 + w), rows c0 and below; returns the 1-based step of a
    // zero pivot, else 0.
    int panel(int c0, int w) {
        if (w <= kLeaf) return leaf(c0, w);
        const int w1 = w / 2;
        if (int step = panel(c0, w1)) return step;
        solveRows(c0, w1, c0 + w1, c0 + w);
        const int m = n_ - (c0 + w1);
        if (m > 0) product(m, w - w1, w1, c0 + w1, c0 + w1, c0);
        return panel(c0 + w1, w - w1);
    }

    // The column steps on columns [c0, c0 + w): pivot search over the whole
    // column (largest |element|^2, ties to the later row), exchange of the
    // whole rows, multipliers, and the updates of the leaf's own columns. The
    // leaf's columns are worked on in a column-major copy, so that every step
    // runs down contiguous columns.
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
                const size_t rowK = at(k, 0), rowB = at(c0 + best, 0);
                std::swap_ranges(re_ + rowK, re_ + rowK + c0, re_ + rowB);
                std::swap_ranges(im_ + rowK, im_ + rowK + c0, im_ + rowB);
                std::swap_ranges(re_ + rowK + c0 + w, re_ + rowK + n, re_ + rowB + c0 + w);
                std::swap_ranges(im_ + rowK + c0 + w, im_ + rowK + n, im_ + rowB + c0 + w);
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
    void solveRows(int r0, int kb, int j0, int j1) {
        const int cols = j1 - j0;
        if (cols <= 0 || kb <= 1) return;
        if (kb > kSolveLeaf) {
            const int h = kb / 2;
            solveRows(r0, h, j0, j1);
            product(kb - h, cols, h, r0 + h, j0, r0);
            solveRows(r0 + h, kb - h, j0, j1);
            return;
        }
        const int tasks = (cols + kNC - 1) / kNC;
        auto body = [&](int task, int) {
            const int c0 = j0 + task * kNC, c1 = std::min(j1, c0 + kNC);
            for (int r = 1; r < kb; ++r)
                for (int q = 0; q < r; ++q)
                    k_.axpy(c1 - c0, re_[at(r0 + r, r0 + q)], im_[at(r0 + r, r0 + q)], re_ + at(r0 + q, c0),
                            im_ + at(r0 + q, c0), re_ + at(r0 + r, c0), im_ + at(r0 + r, c0));
        };
        const double work = 0.5 * kb * kb * static_cast<double>(cols);
        if (tasks > 1 && work > kParallelWork && pool_.threads() > 1)
            pool_.forEach(tasks, body);
        else
            for (int t = 0; t < tasks; ++t) body(t, 0);
    }

    // C (rows ci.., columns cj..; m x ncols) -= A (rows ci.., columns p..; m x kk)
    //                                         . B (rows p.., columns cj..; kk x ncols)
    void product(int m, int ncols, int kk, int ci, int cj, int p) {
        const int rowTiles = (m + kMC - 1) / kMC, colTiles = (ncols + kNC - 1) / kNC;
        const int tasks = rowTiles * colTiles;
        auto body = [&](int task, int worker) {
            const int rt = task % rowTiles, ct = task / rowTiles;
            const int i0 = rt * kMC, rows = std::min(kMC, m - i0);
            const int c0 = ct * kNC, cols = std::min(kNC, ncols - c0);
            // Packing space for this tile's A rows and B columns, grown on demand.
            const size_t kMax = static_cast<size_t>(std::min(kKC, kk));
            const size_t sizeA = static_cast<size_t>((rows + k_.mr - 1) / k_.mr * k_.mr) * kMax * 2;
            const size_t sizeB = static_cast<size_t>((cols + k_.nr - 1) / k_.nr * k_.nr) * kMax * 2;
            std::vector<float>& space = buffers_[static_cast<size_t>(worker)];
            if (space.size() < sizeA + sizeB) space.resize(sizeA + sizeB);
            float* buf = space.data();
            for (int p0 = 0; p0 < kk; p0 += kKC) {
                const int kc = std::min(kKC, kk - p0);
                k_.gemm(rows, cols, kc, re_ + at(ci + i0, p + p0), im_ + at(ci + i0, p + p0), ld_,
                        re_ + at(p + p0, cj + c0), im_ + at(p + p0, cj + c0), ld_, re_ + at(ci + i0, cj + c0),
                        im_ + at(ci + i0, cj + c0), ld_, buf, buf + sizeA);
            }
        };
        const double work = static_cast<double>(m) * ncols * kk;
        if (tasks > 1 && work > kParallelWork && pool_.threads() > 1)
            pool_.forEach(tasks, body);
        else
            for (int t = 0; t < tasks; ++t) body(t, 0);
    }

    float* re_;
    float* im_;
    int n_;
    size_t ld_;
    int* pivots_;
    WorkerPool& pool_;
    const DenseKernels& k_;
    const std::atomic<bool>* stop_;
    std::vector<std::vector<float>> buffers_;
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
