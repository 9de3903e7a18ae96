// Physics checks that catch what formula-by-formula tests miss.

#include "engine_fixture.h"

#include "engine/loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <iterator>
#include <vector>

namespace kavro::test {
namespace {

std::complex<double> DipoleImpedance(double length) {
    EngineFixture f(14.05);
    f.Wire(0, -length / 2, 0, 0, length / 2, 0, 0.001, 20);
    f.Src("w1c");
    EXPECT_TRUE(f.Run()) << f.LogText();
    return f.Zin();
}

TEST(Physics, ThinHalfWaveDipoleResonatesNearHalfAWavelength) {
    // lambda / 2 = 10.669 m at 14.05 MHz.
    std::vector<double> lengths = {10.70, 10.50, 10.30, 10.10};
    std::vector<std::complex<double>> z;
    for (double L : lengths) z.push_back(DipoleImpedance(L));
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_GT(z[i].real(), 55) << lengths[i];
        EXPECT_LT(z[i].real(), 95) << lengths[i];
        if (i > 0) {
            EXPECT_LT(z[i].imag(), z[i - 1].imag()) << lengths[i];  // shorter: more capacitive
            EXPECT_LT(z[i].real(), z[i - 1].real()) << lengths[i];
        }
    }
    EXPECT_GT(z.front().imag(), 0);
    EXPECT_LT(z.back().imag(), 0);
    // Near resonance the resistance is that of a thin half-wave dipole.
    int nearResonance = 0;
    for (size_t i = 0; i < z.size(); ++i)
        if (std::abs(z[i].imag()) < 25) {
            ++nearResonance;
            EXPECT_GT(z[i].real(), 65) << lengths[i];
            EXPECT_LT(z[i].real(), 90) << lengths[i];
        }
    EXPECT_GE(nearResonance, 1);
}

TEST(Physics, FreeSpaceImpedanceDoesNotDependOnOrientation) {
    // The symmetry and shift copies of the fill must not depend on the direction
    // of the wires: a bent dipole (an inverted V) in several orientations.
    const double h = 3.6, s = 3.6;
    const struct {
        double ux, uy, uz;  // direction of the arms' common plane axis
        double vx, vy, vz;  // direction of the bend
    } cases[] = {
        {0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0}, {0.6, 0.8, 0, 0, 0, 1}, {0.6, -0.6, 0, 0, 0, 1},
    };
    std::complex<double> first;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        double n = std::sqrt(c.ux * c.ux + c.uy * c.uy + c.uz * c.uz);
        EngineFixture f(14.05);
        // Apex at the origin; both arms go down by h along v and out by s along u.
        f.Wire(-s * c.ux / n - h * c.vx, -s * c.uy / n - h * c.vy, -s * c.uz / n - h * c.vz, 0, 0, 0, 0.001, 10);
        f.Wire(0, 0, 0, s * c.ux / n - h * c.vx, s * c.uy / n - h * c.vy, s * c.uz / n - h * c.vz, 0.001, 10);
        f.Src("w2b");
        ASSERT_TRUE(f.Run()) << f.LogText();
        if (i == 0) {
            first = f.Zin();
            continue;
        }
        EXPECT_NEAR(f.Zin().real(), first.real(), 0.02) << i;
        EXPECT_NEAR(f.Zin().imag(), first.imag(), 0.02) << i;
    }
}

TEST(Physics, TaperedAndUniformSegmentationAgree) {
    EngineFixture uniform(14.05), tapered(14.05);
    uniform.Wire(0, -5.2, 0, 0, 5.2, 0, 0.001, 40);
    uniform.Src("w1c");
    tapered.Wire(0, -5.2, 0, 0, 5.2, 0, 0.001, -1);
    tapered.Src("w1c");
    ASSERT_TRUE(uniform.Run());
    ASSERT_TRUE(tapered.Run());
    EXPECT_NEAR(uniform.Zin().real(), tapered.Zin().real(), 3);
    EXPECT_NEAR(uniform.Zin().imag(), tapered.Zin().imag(), 6);
}

TEST(Physics, WireLossRaisesTheResistance) {
    EngineFixture ideal(14.05), iron(14.05);
    for (EngineFixture* f : {&ideal, &iron}) {
        f->Wire(0, -5.2, 0, 0, 5.2, 0, 0.001, 20);
        f->Src("w1c");
    }
    iron.g.material = 5;
    ASSERT_TRUE(ideal.Run());
    ASSERT_TRUE(iron.Run());
    EXPECT_EQ(iron.S().loads.size(), 1u);
    EXPECT_GT(iron.Zin().real(), ideal.Zin().real() + 1);
    // Copper loses far less than iron.
    EXPECT_GT(PieceLossResistance(5, 10.4, 0.001, 14.05), 10 * PieceLossResistance(1, 10.4, 0.001, 14.05));
    EXPECT_EQ(PieceLossResistance(0, 10.4, 0.001, 14.05), 0);
}

}  // namespace
}  // namespace kavro::test
