// The literal matrix fill: element by element in row order from the kernel
// integrals, with the symmetry and shift copies along straight wires and the
// ground image. The yardstick of the fast fill (matrix_fill_fast.cpp).

#include "engine/engine.h"

#include "model/context.h"
#include "model/message_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kavro {

// One pass (real structure K = +1 or image K = -1) of element (I, J).
// F8 comes back as the straight-wire class of the pair (0 in the image pass).
void Engine::fillElement(int I, int J, int K, double T5, double T6, double T7, int& F8) {
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& CA = s_.CA;
    const auto& CB = s_.CB;
    const auto& CG = s_.CG;
    const auto& S = s_.S;
    const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
    const int J1 = std::abs(C1[J]), J2 = std::abs(C2[J]);
    const double F4 = Sgn(C1[J]), F5 = Sgn(C2[J]);
    double F6 = 1, F7 = 1;
    if (C1[J] == -C2[J]) {  // source pulse at a ground contact: its image is part of it
        F6 = F4;
        F7 = F5;
    }

    // Both pulses inside straight wires: 1 on the same wire, 2 for the same pulse.
    F8 = 0;
    if (K == 1) {
        if (I1 == I2 && (CA[I1] + CB[I1] == 0 || C1[I] == C2[I]) && J1 == J2 &&
            (CA[J1] + CB[J1] == 0 || C1[J] == C2[J])) {
            if (J1 == I1) F8 = 1;
            if (J1 == I1 && I == J) F8 = 2;
        }
        if (re(I, J) != 0) return;  // already filled by symmetry
    }

    // Vector-potential term.
    double P1 = 2 * s_.W[I] + I - 1;
    double P2 = 2 * s_.W[J] + J - 1;
    double P3 = P2 + 0.5;
    int P4 = J2;
    Psi t = psiVector(P1, P2, P3, P4, K);
    const double U1 = F5 * t.re, U2 = F5 * t.im;
    P3 = P2;
    P2 = P2 - 0.5;
    P4 = J1;
    if (F8 != 2) t = psiVector(P1, P2, P3, P4, K);
    const double V1 = F4 * t.re, V2 = F4 * t.im;
    double X3 = U1 * CA[J2] + V1 * CA[J1];
    double Y3 = U1 * CB[J2] + V1 * CB[J1];
    double Z3 = (F7 * U1 * CG[J2] + F6 * V1 * CG[J1]) * K;
    const double D1 = s_.W2 * (X3 * T5 + Y3 * T6 + Z3 * T7);
    X3 = U2 * CA[J2] + V2 * CA[J1];
    Y3 = U2 * CB[J2] + V2 * CB[J1];
    Z3 = (F7 * U2 * CG[J2] + F6 * V2 * CG[J1]) * K;
    const double D2 = s_.W2 * (X3 * T5 + Y3 * T6 + Z3 * T7);

    // Scalar-potential term.
    P1 = P1 + 0.5;
    if (F8 == 2) P1 = P1 - 1;
    P2 = P3;
    P3 = P3 + 1;
    P4 = J2;
    double U5, U6;
    if (F8 == 2) {
        t = psiScalar(P1, P2, P3, P4, K);
        U5 = (2 * t.re - 4 * U1 * F5) / S[J1];
        U6 = (2 * t.im - 4 * U2 * F5) / S[J1];
    } else {
        double U3, U4;
        if (F8 == 1) {
            // The whole segment from the two half segments of the vector term.
            U3 = F5 * U1 + t.re;
            U4 = F5 * U2 + t.im;
        } else {
            Psi u = psiScalar(P1, P2, P3, P4, K);
            U3 = u.re;
            U4 = u.im;
        }
        P1 = P1 - 1;
        t = psiScalar(P1, P2, P3, P4, K);
        U5 = (t.re - U3) / S[J2];
        U6 = (t.im - U4) / S[J2];
        P1 = P1 + 1;
        P3 = P2;
        P2 = P2 - 1;
        P4 = J1;
        const Psi u78 = psiScalar(P1, P2, P3, P4, K);
        if (F8 == 0) {
            P1 = P1 - 1;
            t = psiScalar(P1, P2, P3, P4, K);
        } else {
            t = {U3, U4};
        }
        U5 = U5 + (u78.re - t.re) / S[J1];
        U6 = U6 + (u78.im - t.im) / S[J1];
    }

    re(I, J) = static_cast<float>(re(I, J) + K * (D1 + U5));
    im(I, J) = static_cast<float>(im(I, J) + K * (D2 + U6));
}

bool Engine::fillMatrix(CalcLog& log) {
    const int N = s_.N;
    const bool ground = s_.groundKind != 0;
    const auto& C1 = s_.C1;
    const auto& C2 = s_.C2;
    const auto& S = s_.S;
    if (!allocateMatrix(log)) return false;
    kernelFault_ = false;
    for (int I = 1; I <= N; ++I) {
        if (stopRequested()) return fail(log, kStoppedLine);
        const int I1 = std::abs(C1[I]), I2 = std::abs(C2[I]);
        const double f4 = Sgn(C1[I]) * S[I1], f5 = Sgn(C2[I]) * S[I2];
        const double T5 = f4 * s_.CA[I1] + f5 * s_.CA[I2];
        const double T6 = f4 * s_.CB[I1] + f5 * s_.CB[I2];
        double T7 = f4 * s_.CG[I1] + f5 * s_.CG[I2];
        if (C1[I] == -C2[I]) T7 = S[I1] * (s_.CG[I1] + s_.CG[I2]);
        for (int J = 1; J <= N; ++J) {
            setPulses(I, J);
            int F8 = 0;
            fillElement(I, J, +1, T5, T6, T7, F8);
            // Symmetry and shift copies of the real pass.
            if (J >= I && F8 != 0) {
                re(J, I) = re(I, J);
                im(J, I) = im(I, J);
                const int P = J + 1, Q = I + 1;
                const int J2 = std::abs(C2[J]);
                if (P <= N && C1[P] == C2[P] &&
                    (C2[P] == C2[J] || (C2[P] == -C2[J] && s_.CA[J2] + s_.CB[J2] == 0)) && Q <= N) {
                    re(P, Q) = re(I, J);
                    im(P, Q) = im(I, J);
                }
            }
            if (ground && C1[J] != -C2[J]) {
                int unused = 0;
                fillElement(I, J, -1, T5, T6, T7, unused);
            }
            if (kernelFault_)
                return fail(log, FormatMessage("SOURCE POINT COINCIDES WITH OBSERVATION POINT (PULSES %d, %d)...", I, J));
        }
    }
    return true;
}

}  // namespace kavro
