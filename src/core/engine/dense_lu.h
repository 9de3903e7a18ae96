#pragma once
// The dense solver of the interaction matrix: LU factorisation with partial
// pivoting of a single-precision complex matrix, stored row-major with the
// real and imaginary parts in separate arrays, and the substitutions with the
// factors.

#include "engine/worker_pool.h"

#include <atomic>

namespace kavro {

struct DenseKernels;

// Factorises the n x n matrix in place by Gaussian elimination with partial
// pivoting; pivots[K] (1..n-1) records the exchanged row of step K. Returns 0
// on success, else the 1-based step whose pivot was exactly zero, or
// kFactorStopped when `stop` was set between two steps.
inline constexpr int kFactorStopped = -1;
int FactorMatrix(float* re, float* im, int n, int* pivots, const std::atomic<bool>* stop = nullptr);

// The same factorisation by column panels: the pivot search and the row
// exchanges of each panel follow the same rule (largest |element|^2, ties to
// the later row) and the trailing matrix is updated a panel at a time by a
// cache-blocked kernel, spread over the pool's threads. Every element is
// updated by one thread in a fixed order, so the result does not depend on the
// number of threads. Same return value as FactorMatrix. The kernels are the
// widest set the processor runs unless a set is given (factor_kernels.h).
int FactorMatrixBlocked(float* re, float* im, int n, int* pivots, WorkerPool& pool,
                        const std::atomic<bool>* stop = nullptr);
int FactorMatrixBlocked(float* re, float* im, int n, int* pivots, WorkerPool& pool, const DenseKernels& kernels,
                        const std::atomic<bool>* stop = nullptr);

// Solves with a factorised matrix; x holds the right-hand side on entry and the
// solution on return (1-based, n + 1 entries each).
void SolveFactored(const float* re, const float* im, int n, const int* pivots, double* xr, double* xi);

}  // namespace kavro
