// Near field: the electric field (V/m) or the magnetic field (A/m) at the
// points of a grid, from the pulse currents with the thin-wire kernel, each
// Cartesian component as an RMS phasor scaled to a transmitter power.

#include "engine/engine.h"
#include "engine/row_format.h"

#include "model/context.h"
#include "model/message_format.h"

#include <cmath>
#include <complex>
#include <cstdlib>

namespace kavro {

namespace {

using Complex = std::complex<double>;

// 1/sqrt(2): the table holds RMS values.
constexpr double kRms = 0.7071067811865476;

}  // namespace

// Computes the vector potential of pulse J at R, or of its image when K is -1, as real and
// imaginary parts. psiAt integrates over the pulse's two halves, each on its own wire, J1 for the
// minus half and J2 for the plus half. Each half is weighted by its wire's direction cosines CA,
// CB and CG. F4 and F5 take the sign of each connection code, so a half that runs against its
// wire's direction counts negatively.
void Engine::pulsePotential(const Vec3& R, int J, int K, double aRe[3], double aIm[3]) {
    const int J1 = std::abs(s_.C1[J]), J2 = std::abs(s_.C2[J]);
    const double F4 = Sgn(s_.C1[J]), F5 = Sgn(s_.C2[J]);
    double F6 = 1, F7 = 1;
    if (s_.C1[J] == -s_.C2[J]) {  // the pulse's minus half is its own image
        F6 = F4;
        F7 = F5;
    }
    // P2 is the point index of the pulse centre, the same 2w + j - 1 numbering that finishPulses
    // uses. The two halves span P2-0.5..P2 and P2..P2+0.5. For example, pulse 1 on wire 1 gives P2
    // = 2.
    const double P2 = 2 * s_.W[J] + J - 1;
    Psi t = psiAt(R, P2, P2 + 0.5, J2, K, -1);
    const double U1 = F5 * t.re, U2 = F5 * t.im;
    t = psiAt(R, P2 - 0.5, P2, J1, K, -1);
    const double V1 = F4 * t.re, V2 = F4 * t.im;
    aRe[0] = V1 * s_.CA[J1] + U1 * s_.CA[J2];
    aRe[1] = V1 * s_.CB[J1] + U1 * s_.CB[J2];
    // With F6 = F4, the z term carries the sign twice, so it cancels. x and y still take the sign
    // of the connection.
    aRe[2] = K * (F6 * V1 * s_.CG[J1] + F7 * U1 * s_.CG[J2]);
    aIm[0] = V2 * s_.CA[J1] + U2 * s_.CA[J2];
    aIm[1] = V2 * s_.CB[J1] + U2 * s_.CB[J2];
    aIm[2] = K * (F6 * V2 * s_.CG[J1] + F7 * U2 * s_.CG[J2]);
}

// Solves for the currents, or reuses them, then walks the grid with x fastest and z slowest. It
// appends one CSV row per Cartesian component at each point. At the first point with a kernel
// fault or a non-finite value it fails with a log line, and rows already appended stay in `rows`.
bool Engine::nearField(CalcLog& log, const NearTableSettings& t, std::string& rows) {
    if (!solveForField(log)) return false;
    if (s_.Pin == 0) return fail(log, "ZERO INPUT POWER: NO FIELD CAN BE COMPUTED....");
    // A NaN Pin also fails the `> 0` test and ends here.
    if (!(s_.Pin > 0)) return fail(log, "NEGATIVE INPUT POWER: NO FIELD CAN BE COMPUTED....");

    // delta is 0.001 wavelength, set in setRunConstants. It is the finite-difference step of both
    // fields.
    const double delta = s_.nearDistance;
    const bool magnetic = t.kind == 1;
    // The currents belong to input power Pin, so the fields scale with the square root of the
    // power ratio. For example, power 100 and Pin 25 give scale 2. The magnetic branch never
    // divides its curl differences by delta, so the scale does it, together with the 1/(4 pi).
    double scale = std::sqrt(t.power / s_.Pin);
    if (magnetic) scale = scale / delta * 0.25 / s_.pi;
    const bool ground = s_.groundKind != 0;
    int count[3];
    for (int c = 0; c < 3; ++c) count[c] = GridAxisPoints(t.count[c], t.step[c]);

    // Sum over pulses and images of K a I at R (the magnetic field's potential).
    auto potential = [&](const Vec3& R, Complex A[3]) {
        A[0] = A[1] = A[2] = Complex(0, 0);
        for (int J = 1; J <= s_.N; ++J) {
            const Complex I(s_.curRe[J], s_.curIm[J]);
            // K is 1 for the pulse itself, and -1 for its image, which exists only over a ground.
            for (int K = 1; K >= (ground ? -1 : 1); K -= 2) {
                // A pulse whose minus half is its own image was already handled in pulsePotential,
                // so its image is not added a second time.
                if (K == -1 && s_.C1[J] == -s_.C2[J]) continue;
                double aRe[3], aIm[3];
                pulsePotential(R, J, K, aRe, aIm);
                // Multiplying by K again flips an image's x and y components. Its z component
                // keeps its sign, because pulsePotential already multiplied z by K.
                for (int c = 0; c < 3; ++c) A[c] += static_cast<double>(K) * Complex(aRe[c], aIm[c]) * I;
            }
        }
    };

    for (int iz = 0; iz < count[2]; ++iz)
        for (int iy = 0; iy < count[1]; ++iy)
            for (int ix = 0; ix < count[0]; ++ix) {
                const Vec3 R0{t.start[0] + ix * t.step[0], t.start[1] + iy * t.step[1], t.start[2] + iz * t.step[2]};
                Complex F[3];
                // The flag is cleared per point so that a fault raised while this point is
                // computed is reported with this point's coordinates.
                kernelFault_ = false;
                if (!magnetic) {
                    Complex sum[3];
                    for (int J = 1; J <= s_.N; ++J) {
                        const Complex I(s_.curRe[J], s_.curIm[J]);
                        const int J1 = std::abs(s_.C1[J]), J2 = std::abs(s_.C2[J]);
                        const double P2 = 2 * s_.W[J] + J - 1;
                        for (int K = 1; K >= (ground ? -1 : 1); K -= 2) {
                            if (K == -1 && s_.C1[J] == -s_.C2[J]) continue;
                            double aRe[3], aIm[3];
                            pulsePotential(R0, J, K, aRe, aIm);
                            for (int c = 0; c < 3; ++c) {
                                Vec3 Rp = R0, Rm = R0;
                                Rp[c] += delta / 2;
                                Rm[c] -= delta / 2;
                                // a . T with T = 2 delta e_c
                                const double Dre = s_.W2 * 2 * delta * aRe[c];
                                const double Dim = s_.W2 * 2 * delta * aIm[c];
                                // Each charge term takes psi over the whole segment on each side
                                // of the centre: P2..P2+1 on wire J2 and P2-1..P2 on wire J1.
                                // These are evaluated at R0 ± delta/2 and divided by that wire's
                                // segment length. The two sides have opposite signs.
                                const Psi psiP = psiAt(Rp, P2, P2 + 1, J2, K, -1);
                                const Psi psiM = psiAt(Rm, P2, P2 + 1, J2, K, -1);
                                const Psi phiP = psiAt(Rp, P2 - 1, P2, J1, K, -1);
                                const Psi phiM = psiAt(Rm, P2 - 1, P2, J1, K, -1);
                                const double re =
                                    K * ((phiP.re - phiM.re) / s_.S[J1] + (psiM.re - psiP.re) / s_.S[J2] + Dre);
                                const double im =
                                    K * ((phiP.im - phiM.im) / s_.S[J1] + (psiM.im - psiP.im) / s_.S[J2] + Dim);
                                sum[c] += Complex(re, im) * I;
                            }
                        }
                    }
                    // -j M sum / delta
                    for (int c = 0; c < 3; ++c)
                        F[c] = Complex(s_.M * sum[c].imag() / delta, -s_.M * sum[c].real() / delta);
                } else {
                    Complex D[3][3];  // D[c][component]: A(R0 + delta/2 e_c) - A(R0 - delta/2 e_c)
                    for (int c = 0; c < 3; ++c) {
                        Vec3 Rp = R0, Rm = R0;
                        Rm[c] -= delta / 2;
                        Rp[c] += delta / 2;
                        Complex Am[3], Ap[3];
                        potential(Rm, Am);
                        potential(Rp, Ap);
                        for (int q = 0; q < 3; ++q) D[c][q] = Ap[q] - Am[q];
                    }
                    // Each entry is a curl component times delta. For example, F[0] is dAz/dy -
                    // dAy/dz with both differences taken over delta; the 1/delta is applied
                    // through scale.
                    F[0] = D[1][2] - D[2][1];
                    F[1] = D[2][0] - D[0][2];
                    F[2] = D[0][1] - D[1][0];
                }
                // The whole table fails at the first grid point that meets a source point.
                if (kernelFault_)
                    return fail(log, FormatMessage("NEAR FIELD POINT COINCIDES WITH A SOURCE POINT (X=%f, Y=%f, Z=%f)....", R0[0],
                                                   R0[1], R0[2]));
                for (int c = 0; c < 3; ++c) {
                    // The phase is taken from the unscaled value, because a positive scale leaves
                    // it unchanged. Only the magnitude is scaled below.
                    const CurrentPolarValue v = currentPolar(F[c].real(), F[c].imag());
                    // + 0.0 writes a zero component as 0 rather than -0.
                    const double re = F[c].real() * scale * kRms + 0.0, im = F[c].imag() * scale * kRms + 0.0;
                    const double mag = v.magnitude * scale * kRms;
                    if (!std::isfinite(re) || !std::isfinite(im) || !std::isfinite(mag) || !std::isfinite(v.phase))
                        return fail(log, FormatMessage("NEAR FIELD IS NOT FINITE (X=%f, Y=%f, Z=%f)....", R0[0], R0[1],
                                                       R0[2]));
                    // "%lf,%lf,%lf,%c,%le,%le,%le,%lf"
                    for (int q = 0; q < 3; ++q) {
                        AppendFixed(rows, R0[q], 6);
                        rows += ',';
                    }
                    // The letter X, Y or Z names the component of this row.
                    rows += "XYZ"[c];
                    for (double x : {re, im, mag}) {
                        rows += ',';
                        AppendScientific(rows, x, 6);
                    }
                    rows += ',';
                    AppendFixed(rows, v.phase, 6);
                    rows += "\r\n";
                }
            }
    return true;
}

}  // namespace kavro
