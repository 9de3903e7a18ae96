// Kernel integrals: quadrature order by distance, the self-term shortcuts and
// their radius tests, images, and the exact kernel only on touching wires;
// the fast sine and cosine of the fast fill, one and two arguments at a time.

#include "engine_fixture.h"

#include "engine/fast_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace kavro::test {
namespace {

// A straight wire of 1 m (one wavelength) along x with 40 segments: 39 pulses,
// pulse j on break point j + 1, segment length 0.025 m.
struct StraightWire : EngineFixture {
    explicit StraightWire(double radius, double z = 0) {
        Wire(0, 0, z, 1, 0, z, radius, 40);
        Src("1");
        EXPECT_TRUE(Segment()) << LogText();
    }
    double Point(int pulse) const { return 2 * S().W[pulse] + pulse - 1; }
};

TEST(Kernel, QuadratureOrderFollowsDistance) {
    // Observation at pulse 1, source half segment from pulse j: T = (D0 + D3) / S = 2j - 1.5.
    StraightWire f(0.001);
    const struct {
        int j;
        int points;
        PsiPath path;
    } cases[] = {
        {1, 8, PsiPath::ThickWireExact},  // T = 0.5: close on the same wire
        {2, 8, PsiPath::Quadrature},      // T = 2.5
        {3, 8, PsiPath::Quadrature},      // T = 4.5
        {4, 4, PsiPath::Quadrature},      // T = 6.5
        {5, 4, PsiPath::Quadrature},      // T = 8.5
        {6, 2, PsiPath::Quadrature},      // T = 10.5
        {30, 2, PsiPath::Quadrature},
    };
    for (const auto& c : cases) {
        f.probe.setPulses(1, c.j);
        Psi p = f.probe.psiVector(f.Point(1), f.Point(c.j), f.Point(c.j) + 0.5, 1, 1);
        EXPECT_EQ(f.probe.lastKernelPoints(), c.points) << c.j;
        EXPECT_EQ(f.probe.lastPsiPath(), c.path) << c.j;
        EXPECT_TRUE(std::isfinite(p.re) && std::isfinite(p.im));
    }
}

TEST(Kernel, FarIntervalApproachesPointSource) {
    // Far away, psi over a half segment is about (S/2) exp(-jkR)/R.
    StraightWire f(0.001);
    f.probe.setPulses(1, 30);
    Psi p = f.probe.psiVector(f.Point(1), f.Point(30), f.Point(30) + 0.5, 1, 1);
    const double k = 2 * std::acos(-1.0), S = 0.025, R = 29.25 * S;
    EXPECT_NEAR(p.re, S / 2 * std::cos(k * R) / R, 1e-5);
    EXPECT_NEAR(p.im, -S / 2 * std::sin(k * R) / R, 1e-5);
}

TEST(Kernel, SelfTermShortcutsAndTheirRadiusTests) {
    // lambda = 1 m, so SRM = 1e-4 m.
    const struct {
        double radius;
        PsiPath scalar;  // psiScalar of a whole segment from its own middle
        PsiPath vector;  // psiVector of the half segment of the same pulse
    } cases[] = {
        {0.5e-4, PsiPath::SelfTerm, PsiPath::SelfTerm},
        {1e-4, PsiPath::SelfTerm, PsiPath::ThinWireExact},  // psiVector's radius test is strict
        {2e-4, PsiPath::ThickWireExact, PsiPath::ThickWireExact},
    };
    for (const auto& c : cases) {
        StraightWire f(c.radius);
        const double P = f.Point(5);
        f.probe.setPulses(5, 5);
        Psi s = f.probe.psiScalar(P + 0.5, P, P + 1, 1, 1);
        EXPECT_EQ(f.probe.lastPsiPath(), c.scalar) << c.radius;
        Psi v = f.probe.psiVector(P, P, P + 0.5, 1, 1);
        EXPECT_EQ(f.probe.lastPsiPath(), c.vector) << c.radius;
        if (c.radius <= 1e-4) {
            const double S = 0.025, k = 2 * std::acos(-1.0);
            EXPECT_DOUBLE_EQ(s.re, 2 * std::log(S / c.radius));
            EXPECT_DOUBLE_EQ(s.im, -k * S);
            EXPECT_DOUBLE_EQ(v.re, std::log(S / c.radius));
            EXPECT_DOUBLE_EQ(v.im, -k * S / 2);
        }
    }
}

TEST(Kernel, ImagesNeverTakeTheSelfTermShortcuts) {
    for (double z : {0.5, 0.004}) {
        StraightWire f(0.5e-4, z);
        const double P = f.Point(5);
        f.probe.setPulses(5, 5);
        f.probe.psiScalar(P + 0.5, P, P + 1, 1, -1);
        EXPECT_NE(f.probe.lastPsiPath(), PsiPath::SelfTerm) << z;
        f.probe.psiVector(P, P, P + 0.5, 1, -1);
        EXPECT_NE(f.probe.lastPsiPath(), PsiPath::SelfTerm) << z;
    }
    StraightWire high(0.5e-4, 0.5);
    const double P = high.Point(5);
    high.probe.setPulses(5, 5);
    high.probe.psiVector(P, P, P + 0.5, 1, -1);
    EXPECT_EQ(high.probe.lastPsiPath(), PsiPath::Quadrature);
    EXPECT_GT(high.probe.lastKernelPoints(), 0);
}

TEST(Kernel, ParallelWiresWithoutCommonEndNeverUseTheExactKernel) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 40);
    f.Wire(0, 0.0005, 0, 1, 0.0005, 0, 0.001, 40);  // half a millimetre apart
    f.Src("1");
    ASSERT_TRUE(f.Segment());
    const int I = 5, J = 39 + 5;  // side by side
    f.probe.setPulses(I, J);
    const double P1 = 2 * 1 + I - 1, P2 = 2 * 2 + J - 1;
    f.probe.psiScalar(P1 + 0.5, P2, P2 + 1, 2, 1);
    EXPECT_EQ(f.probe.lastPsiPath(), PsiPath::Quadrature);
    f.probe.psiVector(P1, P2, P2 + 0.5, 2, 1);
    EXPECT_EQ(f.probe.lastPsiPath(), PsiPath::Quadrature);
    EXPECT_EQ(f.probe.lastKernelPoints(), 8);
}

TEST(Kernel, TouchingWiresUseTheExactKernel) {
    EngineFixture f;
    f.Wire(0, 0, 0, 1, 0, 0, 0.001, 40);
    f.Wire(1, 0, 0, 1, 1, 0, 0.001, 40);  // joined at a right angle
    f.Src("1");
    ASSERT_TRUE(f.Segment());
    // Observed from the junction pulse 40 (on wire 2), the last half segment of wire 1
    // (from pulse 39 to the joint) is close: T = 0.5.
    const int I = 40, J = 39;
    f.probe.setPulses(I, J);
    const double P1 = 2 * 2 + I - 1, P2 = 2 * 1 + J - 1;
    f.probe.psiVector(P1, P2 + 0.5, P2 + 1, 1, 1);
    EXPECT_EQ(f.probe.lastPsiPath(), PsiPath::ThickWireExact);
    EXPECT_EQ(f.probe.lastKernelPoints(), 8);
}

TEST(Kernel, NearFieldModeNeverUsesTheExactKernel) {
    StraightWire f(0.001);
    const double P = f.Point(5);
    std::array<double, 3> R1 = f.engine.enginePoint(static_cast<int>(P));
    R1[1] += 0.002;
    f.probe.psiAt(R1, P, P + 0.5, 1, 1, -1);
    EXPECT_EQ(f.probe.lastPsiPath(), PsiPath::Quadrature);
    EXPECT_EQ(f.probe.lastKernelPoints(), 8);
}

TEST(Kernel, SourcePointOnObservationPointIsAFault) {
    // A thin wire from x = -1 to 1 with two segments: pulse 1 at x = 0. The first
    // 8-point abscissa of its half segment [0, 0.5] is hit exactly.
    EngineFixture f;
    f.Wire(-1, 0, 0, 1, 0, 0, 0.5e-4, 2);
    f.Src("1");
    ASSERT_TRUE(f.Segment());
    const double t = 0.480144928 + 0.5;
    f.probe.setPulses(1, 1);
    f.probe.clearKernelFault();
    f.probe.psiAt({t * 0.5, 0, 0}, 2, 2.5, 1, 1, -1);
    EXPECT_TRUE(f.probe.kernelFault());
    f.probe.clearKernelFault();
    f.probe.psiAt({t * 0.5, 0.001, 0}, 2, 2.5, 1, 1, -1);
    EXPECT_FALSE(f.probe.kernelFault());
}

TEST(FastSinCos, StaysWithinAFewUnitsOfTheLastPlaceAndPairsGiveTheSameBits) {
    std::vector<double> xs;
    for (int i = -4000; i <= 4000; ++i) xs.push_back(i * 0.0123456789);
    for (double q = -8; q <= 8; ++q) {
        // Around the quadrant boundaries the reduction is at its hardest.
        const double b = q * 1.5707963267948966;
        xs.insert(xs.end(), {b, std::nextafter(b, -1e9), std::nextafter(b, 1e9)});
    }
    // Past the polynomial's range (and non-finite arguments) the library takes over.
    xs.insert(xs.end(), {999999.5, 1e6, -3e7, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()});
    for (size_t i = 0; i < xs.size(); ++i) {
        const double x = xs[i];
        double s, c;
        SinCos(x, s, c);
        if (std::isfinite(x)) {
            EXPECT_NEAR(s, std::sin(x), 1e-15) << x;
            EXPECT_NEAR(c, std::cos(x), 1e-15) << x;
        }
        // Either lane, next to any partner (in range or not), gives the one-argument bits.
        const double partner = xs[(i * 7919 + 13) % xs.size()];
        Double2 s2, c2;
        SinCosLanes<Double2, Bits2>(Double2{x, partner}, s2, c2);
        double sp, cp;
        SinCos(partner, sp, cp);
        EXPECT_EQ(std::bit_cast<uint64_t>(s2[0]), std::bit_cast<uint64_t>(s)) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(c2[0]), std::bit_cast<uint64_t>(c)) << x;
        EXPECT_EQ(std::bit_cast<uint64_t>(s2[1]), std::bit_cast<uint64_t>(sp)) << partner;
        EXPECT_EQ(std::bit_cast<uint64_t>(c2[1]), std::bit_cast<uint64_t>(cp)) << partner;
        // Four lanes (two intervals side by side) likewise.
        const Double4 x4{partner, x, x, partner};
        Double4 s4, c4;
        SinCosLanes<Double4, Bits4>(x4, s4, c4);
        for (int l = 0; l < 4; ++l) {
            double sl, cl;
            SinCos(x4[l], sl, cl);
            EXPECT_EQ(std::bit_cast<uint64_t>(s4[l]), std::bit_cast<uint64_t>(sl)) << x4[l];
            EXPECT_EQ(std::bit_cast<uint64_t>(c4[l]), std::bit_cast<uint64_t>(cl)) << x4[l];
        }
    }
}

}  // namespace
}  // namespace kavro::test
