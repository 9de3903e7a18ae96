// Scaling is electromagnetically exact: the Yagi of the examples in free space,
// scaled to other bands with its three axes and its radii and computed at its
// new frequency, has the impedance and gain it had on its own band.

#include "editing/wire_scale.h"
#include "engine/calculation.h"
#include "engine/engine.h"
#include "model/antenna_file.h"
#include "model/calc_log.h"
#include "model/platform.h"
#include "results/cres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace kavro {
namespace {

struct Computed {
    double R, X, gain;
};

Computed Compute(AntennaDescription& d, const GroundSettings& g) {
    WorkingCopy copy;
    Engine engine;
    CRes result;
    CalcLog log;
    RecordingPlatform platform;
    CalculationParts parts{d, g, copy, engine, result, log};
    const CalculationOutcome o = Calculate(parts, CalculationRequest{}, platform);
    EXPECT_TRUE(o.ok()) << o.reason;
    return {result.newest().R, result.newest().X, result.newest().gain};
}

TEST(ScalePhysics, YagiScaledToAnotherBandKeepsImpedanceAndGain) {
    auto original = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    RecordingPlatform platform;
    ASSERT_TRUE(LoadAntennaFile(std::string(KAVRO_SOURCE_DIR) + "/examples/yagi3_14150.kva", *original, g, comment,
                                platform));
    g.groundKind = 0;  // free space
    g.material = 0;    // ideal wire: the skin-effect loss does not scale with the antenna
    original->calcFrequency = original->frequency;
    const Computed before = Compute(*original, g);

    for (double band : {28.5, 7.05, 50.1}) {
        auto scaled = std::make_unique<AntennaDescription>(*original);
        ASSERT_TRUE(ScaleWires(*scaled, original->frequency / band, ScaleAxes{true, true, true, true}, band));
        ASSERT_EQ(scaled->calcFrequency, band);
        const Computed after = Compute(*scaled, g);
        EXPECT_NEAR(after.R, before.R, 0.1) << band;
        EXPECT_NEAR(after.X, before.X, 0.1) << band;
        EXPECT_NEAR(after.gain, before.gain, 0.01) << band;
    }
    // Without the radii the antenna is not the same one: the check above has teeth.
    auto thin = std::make_unique<AntennaDescription>(*original);
    ScaleWires(*thin, original->frequency / 28.5, ScaleAxes{true, true, true, false}, 28.5);
    const Computed other = Compute(*thin, g);
    EXPECT_GT(std::abs(other.X - before.X) + std::abs(other.R - before.R), 0.5);
}

}  // namespace
}  // namespace kavro
