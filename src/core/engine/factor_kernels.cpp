// The kernels of the blocked factorisation, written once as templates over an
// instruction-set traits class and compiled for each instruction set.
//
// A traits class gives the vector type V of kW floats, the micro-tile of kMR
// rows by kNV vectors of columns, and the vector operations; its members carry
// the instruction set as a target attribute. The templates have none: each set
// gets an entry point with its target attribute and `flatten`, which inlines
// the templates and the traits' operations into code for that instruction set.
// Vectors go to the operations by reference, so no calling convention depends
// on the instruction set.
//
// Every element goes through the same sequence of operations whether it sits
// in a full vector, in a partial one or in a narrower tile, so the split of
// the work into tasks never changes a result. The fused multiply-adds of the
// vector sets round once, the plain set rounds the product and the sum apart.

#include "engine/factor_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KAVRO_X86_KERNELS 1
#endif

#include <algorithm>

namespace kavro {

namespace {

// One float at a time, in any processor.
struct PlainSet {
    using V = float;
    static constexpr const char* kName = "plain";
    static constexpr int kW = 1, kMR = 4, kNV = 4;
    static void Load(V& v, const float* p) { v = *p; }
    static void Store(float* p, const V& v) { *p = v; }
    static void Set1(V& v, float x) { v = x; }
    static void Zero(V& v) { v = 0.0f; }
    // A single lane is always whole.
    static void LoadN(V& v, const float* p, int) { v = *p; }
    static void StoreN(float* p, const V& v, int) { *p = v; }
    // acc + a b and acc - a b.
    static void AddMul(V& acc, const V& a, const V& b) { acc = acc + a * b; }
    static void SubMul(V& acc, const V& a, const V& b) { acc = acc - a * b; }
};

#if KAVRO_X86_KERNELS

// Eight floats per operation with fused multiply-adds.
struct Avx2Set {
    using V = __m256;
    static constexpr const char* kName = "avx2";
    static constexpr int kW = 8, kMR = 4, kNV = 1;
    [[gnu::target("avx2,fma")]] static __m256i Mask(int n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    [[gnu::target("avx2,fma")]] static void Load(V& v, const float* p) { v = _mm256_loadu_ps(p); }
    [[gnu::target("avx2,fma")]] static void Store(float* p, const V& v) { _mm256_storeu_ps(p, v); }
    [[gnu::target("avx2,fma")]] static void Set1(V& v, float x) { v = _mm256_set1_ps(x); }
    [[gnu::target("avx2,fma")]] static void Zero(V& v) { v = _mm256_setzero_ps(); }
    // The first n lanes only (0 < n < kW).
    [[gnu::target("avx2,fma")]] static void LoadN(V& v, const float* p, int n) { v = _mm256_maskload_ps(p, Mask(n)); }
    [[gnu::target("avx2,fma")]] static void StoreN(float* p, const V& v, int n) { _mm256_maskstore_ps(p, Mask(n), v); }
    [[gnu::target("avx2,fma")]] static void AddMul(V& acc, const V& a, const V& b) { acc = _mm256_fmadd_ps(a, b, acc); }
    [[gnu::target("avx2,fma")]] static void SubMul(V& acc, const V& a, const V& b) {
        acc = _mm256_fnmadd_ps(a, b, acc);
    }
};

// Sixteen floats per operation with fused multiply-adds, and a wider micro-tile.
struct Avx512Set {
    using V = __m512;
    static constexpr const char* kName = "avx512";
    static constexpr int kW = 16, kMR = 6, kNV = 2;
    static __mmask16 Mask(int n) { return static_cast<__mmask16>((1u << n) - 1u); }
    [[gnu::target("avx512f,avx2,fma")]] static void Load(V& v, const float* p) { v = _mm512_loadu_ps(p); }
    [[gnu::target("avx512f,avx2,fma")]] static void Store(float* p, const V& v) { _mm512_storeu_ps(p, v); }
    [[gnu::target("avx512f,avx2,fma")]] static void Set1(V& v, float x) { v = _mm512_set1_ps(x); }
    [[gnu::target("avx512f,avx2,fma")]] static void Zero(V& v) { v = _mm512_setzero_ps(); }
    [[gnu::target("avx512f,avx2,fma")]] static void LoadN(V& v, const float* p, int n) {
        v = _mm512_maskz_loadu_ps(Mask(n), p);
    }
    [[gnu::target("avx512f,avx2,fma")]] static void StoreN(float* p, const V& v, int n) {
        _mm512_mask_storeu_ps(p, Mask(n), v);
    }
    [[gnu::target("avx512f,avx2,fma")]] static void AddMul(V& acc, const V& a, const V& b) {
        acc = _mm512_fmadd_ps(a, b, acc);
    }
    [[gnu::target("avx512f,avx2,fma")]] static void SubMul(V& acc, const V& a, const V& b) {
        acc = _mm512_fnmadd_ps(a, b, acc);
    }
};

#endif  // KAVRO_X86_KERNELS

// --- the kernels, once for every set ---

template <class T>
void LoadLanes(typename T::V& v, const float* p, int lanes) {
    if (lanes >= T::kW)
        T::Load(v, p);
    else if (lanes <= 0)
        T::Zero(v);
    else
        T::LoadN(v, p, lanes);
}

template <class T>
void StoreLanes(float* p, const typename T::V& v, int lanes) {
    if (lanes >= T::kW)
        T::Store(p, v);
    else if (lanes > 0)
        T::StoreN(p, v, lanes);
}

// C (the first `rows` rows and `cols` columns of a kMR x NV*kW tile at cr/ci,
// row stride ldc) -= A.B over kc steps. pa holds per step kMR real then kMR
// imaginary parts of A (zero beyond `rows`); pb per step the real then the
// imaginary parts of B, kNV*kW floats from real to imaginary.
template <class T, int NV>
void MicroTile(int kc, const float* pa, const float* pb, int rows, int cols, float* cr, float* ci, size_t ldc) {
    using V = typename T::V;
    constexpr int kW = T::kW, kMR = T::kMR, kNR = T::kNV * T::kW;
    V accR[kMR][NV], accI[kMR][NV];
    for (int r = 0; r < kMR; ++r)
        for (int v = 0; v < NV; ++v) {
            const int lanes = r < rows ? cols - v * kW : 0;
            LoadLanes<T>(accR[r][v], cr + r * ldc + v * kW, lanes);
            LoadLanes<T>(accI[r][v], ci + r * ldc + v * kW, lanes);
        }
    for (int p = 0; p < kc; ++p) {
        V br[NV], bi[NV];
        for (int v = 0; v < NV; ++v) {
            T::Load(br[v], pb + v * kW);
            T::Load(bi[v], pb + kNR + v * kW);
        }
        for (int r = 0; r < kMR; ++r) {
            V ar, ai;
            T::Set1(ar, pa[r]);
            T::Set1(ai, pa[kMR + r]);
            for (int v = 0; v < NV; ++v) {
                T::SubMul(accR[r][v], ar, br[v]);
                T::AddMul(accR[r][v], ai, bi[v]);
                T::SubMul(accI[r][v], ar, bi[v]);
                T::SubMul(accI[r][v], ai, br[v]);
            }
        }
        pa += 2 * kMR;
        pb += 2 * kNR;
    }
    for (int r = 0; r < rows && r < kMR; ++r)
        for (int v = 0; v < NV; ++v) {
            const int lanes = cols - v * kW;
            StoreLanes<T>(cr + r * ldc + v * kW, accR[r][v], lanes);
            StoreLanes<T>(ci + r * ldc + v * kW, accI[r][v], lanes);
        }
}

// C (m x n) -= A (m x k) . B (k x n): A and B packed into micro-tile panels,
// then one micro-tile after the other.
template <class T>
void GemmTile(int m, int n, int k, const float* ar, const float* ai, size_t lda, const float* br, const float* bi,
              size_t ldb, float* cr, float* ci, size_t ldc, float* bufA, float* bufB) {
    constexpr int kW = T::kW, kMR = T::kMR, kNR = T::kNV * T::kW;
    // B in strips of kNR columns, zero beyond n.
    const int strips = (n + kNR - 1) / kNR;
    for (int s = 0; s < strips; ++s) {
        float* dst = bufB + static_cast<size_t>(s) * k * 2 * kNR;
        const int j0 = s * kNR, cols = std::min(kNR, n - j0);
        for (int p = 0; p < k; ++p) {
            const float* sr = br + p * ldb + j0;
            const float* si = bi + p * ldb + j0;
            for (int c = 0; c < cols; ++c) {
                dst[c] = sr[c];
                dst[kNR + c] = si[c];
            }
            for (int c = cols; c < kNR; ++c) dst[c] = dst[kNR + c] = 0.0f;
            dst += 2 * kNR;
        }
    }
    // A in panels of kMR rows, zero beyond m.
    const int panels = (m + kMR - 1) / kMR;
    for (int q = 0; q < panels; ++q) {
        float* dst = bufA + static_cast<size_t>(q) * k * 2 * kMR;
        const int i0 = q * kMR, rows = std::min(kMR, m - i0);
        for (int p = 0; p < k; ++p) {
            for (int r = 0; r < rows; ++r) {
                dst[r] = ar[(i0 + r) * lda + p];
                dst[kMR + r] = ai[(i0 + r) * lda + p];
            }
            for (int r = rows; r < kMR; ++r) dst[r] = dst[kMR + r] = 0.0f;
            dst += 2 * kMR;
        }
    }
    for (int s = 0; s < strips; ++s) {
        const float* pb = bufB + static_cast<size_t>(s) * k * 2 * kNR;
        const int j0 = s * kNR, cols = std::min(kNR, n - j0);
        for (int q = 0; q < panels; ++q) {
            const float* pa = bufA + static_cast<size_t>(q) * k * 2 * kMR;
            const int i0 = q * kMR, rows = std::min(kMR, m - i0);
            float* tr = cr + i0 * ldc + j0;
            float* ti = ci + i0 * ldc + j0;
            if (cols > kW)
                MicroTile<T, T::kNV>(k, pa, pb, rows, cols, tr, ti, ldc);
            else
                MicroTile<T, 1>(k, pa, pb, rows, cols, tr, ti, ldc);
        }
    }
}

// c -= a . b over n entries.
template <class T>
void Axpy(int n, float aRe, float aIm, const float* br, const float* bi, float* cr, float* ci) {
    using V = typename T::V;
    V ar, ai;
    T::Set1(ar, aRe);
    T::Set1(ai, aIm);
    for (int j = 0; j < n; j += T::kW) {
        const int lanes = n - j;
        V vbr, vbi, vcr, vci;
        LoadLanes<T>(vbr, br + j, lanes);
        LoadLanes<T>(vbi, bi + j, lanes);
        LoadLanes<T>(vcr, cr + j, lanes);
        LoadLanes<T>(vci, ci + j, lanes);
        T::SubMul(vcr, ar, vbr);
        T::AddMul(vcr, ai, vbi);
        T::SubMul(vci, ar, vbi);
        T::SubMul(vci, ai, vbr);
        StoreLanes<T>(cr + j, vcr, lanes);
        StoreLanes<T>(ci + j, vci, lanes);
    }
}

// --- the entry points of each set ---

template <class T>
constexpr DenseKernels SetOf(decltype(DenseKernels::gemm) gemm, decltype(DenseKernels::axpy) axpy) {
    return DenseKernels{T::kName, gemm, axpy, T::kMR, T::kNV * T::kW};
}

[[gnu::flatten]] void GemmPlain(int m, int n, int k, const float* ar, const float* ai, size_t lda, const float* br,
                                const float* bi, size_t ldb, float* cr, float* ci, size_t ldc, float* bufA,
                                float* bufB) {
    GemmTile<PlainSet>(m, n, k, ar, ai, lda, br, bi, ldb, cr, ci, ldc, bufA, bufB);
}
[[gnu::flatten]] void AxpyPlain(int n, float aRe, float aIm, const float* br, const float* bi, float* cr, float* ci) {
    Axpy<PlainSet>(n, aRe, aIm, br, bi, cr, ci);
}
constexpr DenseKernels kPlain = SetOf<PlainSet>(&GemmPlain, &AxpyPlain);

#if KAVRO_X86_KERNELS

[[gnu::target("avx2,fma"), gnu::flatten]] void GemmAvx2(int m, int n, int k, const float* ar, const float* ai,
                                                          size_t lda, const float* br, const float* bi, size_t ldb,
                                                          float* cr, float* ci, size_t ldc, float* bufA,
                                                          float* bufB) {
    GemmTile<Avx2Set>(m, n, k, ar, ai, lda, br, bi, ldb, cr, ci, ldc, bufA, bufB);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void AxpyAvx2(int n, float aRe, float aIm, const float* br,
                                                          const float* bi, float* cr, float* ci) {
    Axpy<Avx2Set>(n, aRe, aIm, br, bi, cr, ci);
}
constexpr DenseKernels kAvx2 = SetOf<Avx2Set>(&GemmAvx2, &AxpyAvx2);

[[gnu::target("avx512f,avx2,fma"), gnu::flatten]] void GemmAvx512(int m, int n, int k, const float* ar,
                                                                    const float* ai, size_t lda, const float* br,
                                                                    const float* bi, size_t ldb, float* cr,
                                                                    float* ci, size_t ldc, float* bufA,
                                                                    float* bufB) {
    GemmTile<Avx512Set>(m, n, k, ar, ai, lda, br, bi, ldb, cr, ci, ldc, bufA, bufB);
}
[[gnu::target("avx512f,avx2,fma"), gnu::flatten]] void AxpyAvx512(int n, float aRe, float aIm, const float* br,
                                                                    const float* bi, float* cr, float* ci) {
    Axpy<Avx512Set>(n, aRe, aIm, br, bi, cr, ci);
}
constexpr DenseKernels kAvx512 = SetOf<Avx512Set>(&GemmAvx512, &AxpyAvx512);

bool RunsAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

bool RunsAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#endif  // KAVRO_X86_KERNELS

}  // namespace

std::vector<const DenseKernels*> AvailableDenseKernels() {
    std::vector<const DenseKernels*> sets;
#if KAVRO_X86_KERNELS
    if (RunsAvx512()) sets.push_back(&kAvx512);
    if (RunsAvx2()) sets.push_back(&kAvx2);
#endif
    sets.push_back(&kPlain);
    return sets;
}

const DenseKernels& BestDenseKernels() {
    static const DenseKernels& best = *AvailableDenseKernels().front();
    return best;
}

}  // namespace kavro
