// Physics checks that catch what formula-by-formula tests miss.

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <complex>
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
