#pragma once
// The inner kernels of the blocked factorisation: a tile product and a row
// update on split complex matrices (real and imaginary floats apart,
// row-major). One set per instruction set; the factorisation takes the widest
// set the processor runs, and the sets give the same factors for any split of
// the work into tasks.

#include <cstddef>
#include <vector>

namespace kavro {

struct DenseKernels {
    const char* name;  // "avx512", "avx2" or "plain"
    // A (m x k, row stride lda) into panels of mr rows, zero beyond m:
    // ceil(m / mr) * mr * k * 2 floats from dst.
    void (*packA)(int m, int k, const float* ar, const float* ai, size_t lda, float* dst);
    // B (k x n, row stride ldb) into strips of nr columns, zero beyond n:
    // ceil(n / nr) * nr * k * 2 floats from dst.
    void (*packB)(int n, int k, const float* br, const float* bi, size_t ldb, float* dst);
    // C (m x n) -= A (m x k) . B (k x n) from the packed panels and strips:
    // pa points at the panel of C's first row, pb at the strip of its first
    // column.
    void (*gemm)(int m, int n, int k, const float* pa, const float* pb, float* cr, float* ci, size_t ldc);
    // c -= a . b over n entries (a a complex scalar, b and c split vectors).
    void (*axpy)(int n, float aRe, float aIm, const float* br, const float* bi, float* cr, float* ci);
    int mr;  // rows of a micro-tile
    int nr;  // columns of a micro-tile
};

// The widest set this processor runs; the choice is fixed for the life of the program.
const DenseKernels& BestDenseKernels();
// Every set this processor runs, widest first.
std::vector<const DenseKernels*> AvailableDenseKernels();

}  // namespace kavro
