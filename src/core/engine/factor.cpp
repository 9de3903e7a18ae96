// The literal factorisation, column step by column step, and the forward and
// back substitutions with the factors (used by every solution).

#include "engine/dense_lu.h"

#include <cstddef>
#include <utility>

namespace kavro {

// Factors a dense complex n x n matrix in place by Gaussian elimination with partial pivoting. The
// matrix is held as separate row-major real and imaginary arrays. Afterwards the strict lower part
// holds the multipliers of a unit lower triangle and the rest holds U. pivots[K] records the row
// chosen at step K, indexed from 1 to n - 1. SolveFactored replays those exchanges on a right-hand
// side, then runs the forward and back substitutions. The result is 0, kFactorStopped when stop is
// set between steps, or the 1-based step whose pivot is zero.
int FactorMatrix(float* re, float* im, int n, int* pivots, const std::atomic<bool>* stop) {
    // Maps 1-based (I, J) to a row-major offset; for example, with n = 3, (2, 1) gives 3.
    auto at = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + (J - 1); };
    for (int K = 1; K <= n - 1; ++K) {
        if (stop && stop->load(std::memory_order_relaxed)) return kFactorStopped;
        // Pivot: the largest |element|^2 in column K; ties go to the later row.
        int best = K;
        double bestValue = -1;
        for (int I = K; I <= n; ++I) {
            const double r = re[at(I, K)], i = im[at(I, K)];
            const double v = r * r + i * i;
            if (v >= bestValue) {
                bestValue = v;
                best = I;
            }
        }
        // The whole remaining column is zero, so no division is possible and step K is reported.
        if (bestValue == 0) return K;
        pivots[K] = best;
        if (best != K) {
            for (int J = 1; J <= n; ++J) {
                std::swap(re[at(K, J)], re[at(best, J)]);
                std::swap(im[at(K, J)], im[at(best, J)]);
            }
        }
        const double pr = re[at(K, K)], pi = im[at(K, K)];
        const double p2 = pr * pr + pi * pi;
        const float* rowKr = re + at(K, 1);
        const float* rowKi = im + at(K, 1);
        for (int I = K + 1; I <= n; ++I) {
            float* rowIr = re + at(I, 1);
            float* rowIi = im + at(I, 1);
            const double ar = rowIr[K - 1], ai = rowIi[K - 1];
            // The multiplier is a / p, computed as a times conj(p) over |p|^2 in double, and
            // stored as a float in place of a.
            const double mr = (ar * pr + ai * pi) / p2;
            const double mi = (ai * pr - ar * pi) / p2;
            rowIr[K - 1] = static_cast<float>(mr);
            rowIi[K - 1] = static_cast<float>(mi);
            if (mr == 0 && mi == 0) continue;
            for (int J = K + 1; J <= n; ++J) {
                const double br = rowKr[J - 1], bi = rowKi[J - 1];
                rowIr[J - 1] = static_cast<float>(rowIr[J - 1] - (mr * br - mi * bi));
                rowIi[J - 1] = static_cast<float>(rowIi[J - 1] - (mr * bi + mi * br));
            }
        }
    }
    // The loop never pivots column n, so a zero last diagonal is caught here.
    if (n >= 1 && re[at(n, n)] == 0 && im[at(n, n)] == 0) return n;
    return 0;
}

// xr and xi are 1-based: they hold b in entries 1..n on entry and x on exit.
void SolveFactored(const float* re, const float* im, int n, const int* pivots, double* xr, double* xi) {
    auto at = [n](int I, int J) { return static_cast<size_t>(I - 1) * n + (J - 1); };
    for (int K = 1; K <= n - 1; ++K) {
        const int P = pivots[K];
        if (P != K) {
            std::swap(xr[K], xr[P]);
            std::swap(xi[K], xi[P]);
        }
    }
    // This is forward substitution with the unit lower triangle; its diagonal counts as 1, so
    // nothing is divided.
    for (int I = 2; I <= n; ++I) {
        double sr = 0, si = 0;
        for (int J = 1; J <= I - 1; ++J) {
            const double ar = re[at(I, J)], ai = im[at(I, J)];
            sr += ar * xr[J] - ai * xi[J];
            si += ar * xi[J] + ai * xr[J];
        }
        xr[I] -= sr;
        xi[I] -= si;
    }
    // Back substitution runs from row n upward, dividing by U's diagonal through conj(d) / |d|^2.
    for (int I = n; I >= 1; --I) {
        double sr = xr[I], si = xi[I];
        for (int J = I + 1; J <= n; ++J) {
            const double ar = re[at(I, J)], ai = im[at(I, J)];
            sr -= ar * xr[J] - ai * xi[J];
            si -= ar * xi[J] + ai * xr[J];
        }
        const double dr = re[at(I, I)], di = im[at(I, I)];
        const double d2 = dr * dr + di * di;
        xr[I] = (sr * dr + si * di) / d2;
        xi[I] = (si * dr - sr * di) / d2;
    }
}

}  // namespace kavro
