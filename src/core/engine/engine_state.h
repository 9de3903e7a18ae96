#pragma once
// The engine's working state: run constants, working wires, pulse tables, break
// points, the single-precision interaction matrix, the source and load tables,
// the pulse currents and the ground media of the last segmentation.
//
// Every table is indexed from 1 (entry 0 is unused) and sized to what the last
// segmentation produced; the pulse limit `maxPulses` is a limit, not a size.

#include "model/antenna.h"
#include "model/vec3.h"

#include <array>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kavro {

// Hard ceilings of the engine.
inline constexpr int kMaxWorkWires = 4096;     // working wires per run

// One straight piece of a description wire, as the segmentation stores it.
struct WorkWire {
    Vec3 end1{};
    Vec3 end2{};
    double radius = 0;
    int segments = 0;     // resolved segment count (always > 0 once stored)
    int sourceWire = 0;   // description wire it came from (from 0)
    int firstPulse = 0;   // first pulse on the piece, 0 when it has none
    int lastPulse = 0;    // last pulse on the piece, 0 when it has none
    int firstCentre = 0;  // break-point index of the centre of its first pulse
    int lastCentre = 0;   // ... and of its last pulse
};

// One entry of the load table: a plain impedance (n = 0) or a rational
// function of s = jw with n coefficients per row.
struct LoadEntry {
    int pulse = 0;
    int number = 0;  // 1-based row in the load table (user loads first, then wire losses)
    int n = 0;
    double R = 0, X = 0;
    std::array<double, 12> a{};
    std::array<double, 12> b{};
    bool skip = false;  // the load could not be evaluated and stays out of the matrix
};

struct SourceEntry {
    int pulse = 0;
    double Vr = 0, Vi = 0;
    std::string position;
};

// The real-ground media as the far field reads them.
struct EngineMedia {
    int count = 0;         // NM; 0 for free space and perfect ground
    bool circular = false; // radial zones (with the radial screen)
    int radialCount = 0;   // NR
    double radialRadius = 0;  // RR
    std::array<double, 16> permittivity{};
    std::array<double, 16> conductivity{};
    std::array<double, 16> boundary{};
    std::array<double, 16> height{};
    // Normalised surface impedance 1/sqrt(eps_c) of each medium, recomputed at
    // the start of every far-field sweep.
    std::array<std::complex<double>, 16> surfaceImpedance{};
};

// Directions of one far-field sweep: zenith angle theta and azimuth phi in
// degrees, azimuth outer, zenith inner; a count of 0 is taken as 1.
struct FarSweep {
    double theta0 = 0, dTheta = 0;
    int nTheta = 1;
    double phi0 = 0, dPhi = 0;
    int nPhi = 1;
};

// The sign of a connection code: -1 for a wire entered against its own
// direction (or a pulse's own image), +1 for one entered along it, 0 for none.
inline int Sgn(int code) { return (code > 0) - (code < 0); }

// Frees a table's memory (clear() alone keeps the capacity).
template <typename T, typename A>
void ReleaseTable(std::vector<T, A>& table) {
    std::vector<T, A>().swap(table);
}

// An allocator whose resize leaves new elements uninitialised: the matrix is
// written in full by the fill, and zeroing hundreds of megabytes first would be
// a whole wasted pass over memory.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using MatrixTable = std::vector<float, UninitialisedAllocator<float>>;

struct EngineState {
    // --- run constants ---
    double pi = 0;
    double degree = 0;       // pi / 180
    double frequency = 0;    // MHz
    double lambda = 0;       // m
    double k = 0;            // 2 pi / lambda
    double W2 = 0;           // k^2 / 2
    double M = 0;            // 4.77783352 lambda, the impedance normalisation
    double SRM = 0;          // 0.0001 lambda, the small-radius threshold
    double nearDistance = 0; // 0.001 lambda, near-field threshold
    int groundKind = 0;      // 0 free space, 1 perfect, 2 real
    double height = 0;       // z offset of the working wires (0 in free space)
    double refR = 50, refX = 0;

    int maxPulses = kDefaultPulseLimit;  // MP

    // --- working wires (1..NW) ---
    int NW = 0;
    std::vector<WorkWire> wires;              // wires[w]
    std::vector<double> CA, CB, CG, S, A;     // direction cosines, segment length, radius
    std::vector<int> N1, N2;                  // first and last pulse (0: none at that end)
    std::vector<int> J1, J2;                  // junction labels of end 1 and end 2
    std::vector<int> groundMark;              // -1 end 1 grounded, +1 end 2 grounded, 0 none

    // --- pulses (1..N) ---
    int N = 0;
    std::vector<int> W;       // wire of pulse j
    std::vector<int> C1, C2;  // connection codes on the minus and plus side

    // --- break points (1..2 NW + N) ---
    int pointCount = 0;
    std::vector<double> X, Y, Z;

    // --- matrix Z' = -j Z / M, row-major, element (I,J) at (I-1) N + (J-1) ---
    MatrixTable matRe, matIm;
    std::vector<int> pivot;  // pivot[K]: row exchanged with row K at step K

    // --- excitation and solution ---
    std::vector<LoadEntry> loads;
    std::vector<SourceEntry> sources;  // NS = max(1, sourceCount) entries, from index 0
    std::vector<double> curRe, curIm;  // pulse currents, 1..N
    double Pin = 0;                    // total input power (W)
    bool segmented = false;            // the last segmentation succeeded
    bool solved = false;

    EngineMedia media;
    FarSweep farSweep;  // the sweep of the last far-field call
};

}  // namespace kavro
