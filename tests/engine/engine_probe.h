#pragma once
// What only tests see of an engine: the kernel integrals between two pulses or
// from a point, what the last of them observed, and the fast fill's switch to
// the library's sine and cosine.

#include "engine/engine.h"

namespace kavro {

class EngineProbe {
public:
    explicit EngineProbe(Engine& engine) : e_(engine) {}

    // Kernel integrals between the observation pulse I and the source pulse J
    // set by setPulses. Points are real break-point indices (x.5 is a midpoint).
    void setPulses(int I, int J) { e_.setPulses(I, J); }
    Psi psiVector(double P1, double P2, double P3, int P4, int K) { return e_.psiVector(P1, P2, P3, P4, K); }
    Psi psiScalar(double P1, double P2, double P3, int P4, int K) { return e_.psiScalar(P1, P2, P3, P4, K); }
    Psi psiAt(const Vec3& R1, double P2, double P3, int P4, int K, int F5) {
        return e_.psiAt(R1, P2, P3, P4, K, F5);
    }
    // Kernel evaluations of the last psi call (0 for a shortcut), and its branch.
    int lastKernelPoints() const { return e_.lastKernelPoints_; }
    PsiPath lastPsiPath() const { return e_.lastPsiPath_; }
    // True when a kernel source point coincided with the observation point.
    bool kernelFault() const { return e_.kernelFault_; }
    void clearKernelFault() { e_.kernelFault_ = false; }

    // The fast fill with the library's sine and cosine instead of SinCos: then
    // it reproduces the literal fill bit for bit.
    void setLibraryTrig(bool on) { e_.libraryTrig_ = on; }

private:
    Engine& e_;
};

}  // namespace kavro
