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
    // C (m x n) -= A (m x k) . B (k x n). The caller keeps the tile within the
    // packing buffers: bufA holds ceil(m / mr) * mr * k * 2 floats, bufB
    // ceil(n / nr) * nr * k * 2.
    void (*gemm)(int m, int n, int k, const float* ar, const float* ai, size_t lda, const float* br,
                 const float* bi, size_t ldb, float* cr, float* ci, size_t ldc, float* bufA, float* bufB);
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
