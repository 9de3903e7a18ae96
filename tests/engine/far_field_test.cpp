// Far field and the standard pattern runs: physics over each ground, the way the
// pattern arrays are filled, the media zones and radials, and the guards.

#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kavro::test {
namespace {

// lambda = 1 m (299.8 MHz); wires of radius lambda / 2000.
constexpr double kRadius = 0.0005;

void HalfWaveDipoleY(EngineFixture& f, double z = 0) {
    f.Wire(0, -0.25, z, 0, 0.25, z, kRadius, 20);
    f.Src("w1c");
}

void HalfWaveDipoleZ(EngineFixture& f, double z0) {
    const int w = f.Wire(0, 0, z0, 0, 0, z0 + 0.5, kRadius, 20);
    std::string position = "w";  // built in steps: GCC 12 warns falsely on "w" + ... + "c"
    position += std::to_string(w);
    position += 'c';
    f.Src(position);
}

void QuarterWaveMonopole(EngineFixture& f) {
    f.Wire(0, 0, 0, 0, 0, 0.25, kRadius, 10);
    f.Src("w1b");
}

// A driven element with a reflector behind it: a pattern without symmetry front to back.
void TwoElementBeam(EngineFixture& f) {
    f.Wire(0, -0.24, 0, 0, 0.24, 0, kRadius, 20);
    f.Wire(-0.15, -0.26, 0, -0.15, 0.26, 0, kRadius, 20);
    f.Src("w1c");
}

bool RunFull(EngineFixture& f, bool fixFreeAngle = true) {
    if (!f.Segment()) return false;
    f.result.newRow(f.g);
    return f.engine.runFull(f.log, f.result, fixFreeAngle);
}

FieldGains GainsAt(EngineFixture& f, double theta, double phi) {
    FieldGains g;
    EXPECT_TRUE(f.engine.farField(f.log, FarSweep{theta, 0, 1, phi, 0, 1},
                                  [&g](double, double, const FieldGains& x) { g = x; }))
        << f.engine.failure();
    return g;
}

TEST(FarField, ThinHalfWaveDipoleInFreeSpace) {
    EngineFixture f;
    HalfWaveDipoleY(f);
    ASSERT_TRUE(RunFull(f)) << f.LogText();
    const ResultRow& row = f.result.newest();
    EXPECT_NEAR(row.gain, 2.15, 0.1);
    // Broadside (x axis) in the horizontal plane, nothing along the wire.
    EXPECT_EQ(f.result.horizontalMaxAzimuth() % 180, 0);
    EXPECT_EQ(f.result.horiz[2][90], -999.0f);
    EXPECT_NEAR(row.frontBack, 0, 0.01);
    EXPECT_EQ(row.hMaxGv, -999.0f);  // a horizontal wire: horizontal polarisation only
    EXPECT_NEAR(row.hMaxGh, row.gain, 0.01);
    // The log of a full run.
    EXPECT_TRUE(f.LogHas("FAR FIELD..."));
    EXPECT_EQ(f.log.lines.back(), "No Fatal Error(s)");
}

TEST(FarField, GroundCases) {
    // Gain relative to the free-space half-wave dipole, and the elevation of the maximum.
    EngineFixture dipole;
    HalfWaveDipoleY(dipole);
    ASSERT_TRUE(RunFull(dipole));
    const double freeGain = dipole.result.newest().gain;

    const struct {
        const char* name;
        std::function<void(EngineFixture&)> build;
        int ground;
        double height;
        double gainOverDipole, gainTolerance;
        double elevation, elevationTolerance;
    } cases[] = {
        {"monopole over perfect ground", QuarterWaveMonopole, 1, 0, 3.0, 0.15, 0, 0.5},
        {"horizontal dipole lambda/2 over perfect ground", [](EngineFixture& f) { HalfWaveDipoleY(f); }, 1, 0.5, 6.2,
         0.4, 30, 1.0},
        {"vertical dipole over perfect ground", [](EngineFixture& f) { HalfWaveDipoleZ(f, 0.1); }, 1, 0, 5.7, 0.6, 0,
         0.5},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        c.build(f);
        f.g.groundKind = c.ground;
        f.g.height = c.height;
        ASSERT_TRUE(RunFull(f)) << c.name << "\n" << f.LogText();
        const ResultRow& row = f.result.newest();
        EXPECT_NEAR(row.gain - freeGain, c.gainOverDipole, c.gainTolerance) << c.name;
        EXPECT_NEAR(row.elevation, c.elevation, c.elevationTolerance) << c.name;
        EXPECT_EQ(row.groundKind, 0) << "the caller writes cell 0";

        // The same antenna over real ground: less gain; a vertical's maximum leaves the horizon.
        EngineFixture r;
        c.build(r);
        r.g.groundKind = 2;
        r.g.height = c.height;
        r.g.permittivity[0] = 13;
        r.g.conductivity[0] = 0.005;
        ASSERT_TRUE(RunFull(r)) << c.name << "\n" << r.LogText();
        EXPECT_LT(r.result.newest().gain, row.gain - 0.5) << c.name;
        if (c.elevation == 0) {
            EXPECT_GT(r.result.newest().elevation, 3) << c.name;
            EXPECT_LT(r.result.newest().elevation, 35) << c.name;
        }
    }
}

TEST(FarField, FixedFreeSpaceAngleChoosesTheHorizontalCut) {
    // Free space takes the horizontal pattern at 0 degrees unless the option is off;
    // then at the elevation of the maximum, or at 45 degrees for a maximum from 87 up.
    auto beamUp = [](EngineFixture& f) {
        HalfWaveDipoleY(f);
        f.Wire(0, -0.26, -0.2, 0, 0.26, -0.2, kRadius, 20);  // reflector below
    };
    auto tiltedVertical = [](EngineFixture& f) {
        HalfWaveDipoleZ(f, -0.25);
        HalfWaveDipoleZ(f, 0.35);
        f.d->sources[1].phase = -90;
    };
    const struct {
        const char* name;
        std::function<void(EngineFixture&)> build;
        double low, high;  // range of the elevation of the maximum
    } cases[] = {{"beam straight up", beamUp, 87, 90}, {"vertical pair phased upwards", tiltedVertical, 5, 60}};
    for (const auto& c : cases)
        for (bool fix : {true, false}) {
            EngineFixture f;
            c.build(f);
            ASSERT_TRUE(RunFull(f, fix)) << f.LogText();
            const double e = f.result.newest().elevation;
            EXPECT_GE(e, c.low) << c.name;
            EXPECT_LE(e, c.high) << c.name;
            const float expected = fix ? 0.0f : (e >= 87 ? 45.0f : static_cast<float>(e));
            EXPECT_FLOAT_EQ(f.result.horizElevation, expected) << c.name << " " << fix;
        }
}

TEST(FarField, PatternArraysOfTheFullAndTheFastRun) {
    for (int step : {1, 2}) {
        EngineFixture f;
        TwoElementBeam(f);
        ASSERT_TRUE(f.Segment());
        f.result.newRow(f.g);
        ASSERT_TRUE(step == 1 ? f.engine.runFull(f.log, f.result) : f.engine.runFast(f.log, f.result));
        EXPECT_EQ(f.result.angleStep, step);
        EXPECT_EQ(f.LogHas("FAR FIELD..."), step == 1);
        const auto vert = f.result.vert;
        const auto horiz = f.result.horiz;
        // Back sweep: entries 0 .. 89 from the back horizon upwards.
        for (int i = 0; i < 90; ++i)
            EXPECT_FLOAT_EQ(vert[2][i], GainsAt(f, 270 + i * step, 0).Gt) << step << " " << i;
        // Front sweep from the zenith: entries 90/s .. 90/s + 90, of which the
        // back sweep replaced those below 90.
        for (int i = 90; i <= 90 / step + 90; ++i)
            EXPECT_FLOAT_EQ(vert[2][i], GainsAt(f, (i - 90 / step) * step, 0).Gt) << step << " " << i;
        for (int i = 90 / step + 91; i <= 180; ++i) EXPECT_EQ(vert[2][i], 0.0f) << step << " " << i;
        // Horizontal pattern at the chosen elevation; with 2 degrees its second half repeats the first.
        const double theta = std::fabs(90 - f.result.horizElevation);
        for (int i = 0; i < 360; i += 7)
            EXPECT_FLOAT_EQ(horiz[2][i], GainsAt(f, theta, i * step).Gt) << step << " " << i;
        if (step == 2) {
            for (int i = 180; i < 360; ++i) EXPECT_FLOAT_EQ(horiz[2][i], horiz[2][i - 180]) << i;
        }
        // The reflector behind the driven element (at -x) sends the beam to +x.
        EXPECT_GT(f.result.newest().frontBack, 3.0f);
    }
}

TEST(FarField, TheRefinementFindsTheElevationToATenthOfADegree) {
    EngineFixture f;
    HalfWaveDipoleY(f);
    f.g.groundKind = 1;
    f.g.height = 0.37;  // maximum at asin(1 / (4 h)) = 42.5 degrees
    ASSERT_TRUE(RunFull(f));
    const double expected = std::asin(1 / (4 * 0.37)) * 180 / std::acos(-1.0);
    EXPECT_NEAR(f.result.newest().elevation, expected, 0.1);
    EXPECT_GE(f.result.refinedMaxGt, f.result.vMaxGt);
    EXPECT_FLOAT_EQ(f.result.gain, std::max({f.result.vMaxGt, f.result.refinedMaxGt, f.result.hMaxGt}));
}

TEST(FarField, HorizontalAtReusesTheSolution) {
    EngineFixture f;
    HalfWaveDipoleY(f);
    f.g.groundKind = 1;
    f.g.height = 0.5;
    ASSERT_TRUE(RunFull(f));
    const float elevation = f.result.newest().elevation;
    f.log.ClearLog();
    ASSERT_TRUE(f.engine.horizontalAt(f.log, f.result, 10));
    EXPECT_FALSE(f.LogHas("FILL MATRIX..."));
    EXPECT_FLOAT_EQ(f.result.horizElevation, 10.0f);
    EXPECT_FLOAT_EQ(f.result.horiz[2][0], GainsAt(f, 80, 0).Gt);
    EXPECT_EQ(f.result.newest().elevation, elevation);  // the elevation of the maximum stays
    EXPECT_FLOAT_EQ(f.result.newest().hMaxGh, f.result.hMaxGh);
}

// Gains of a horizontal dipole 0.5 m over real ground seen at zenith 60 degrees:
// the reflection point of every pulse lies about 0.87 m from the origin.
struct MediaCase {
    const char* name;
    int zoneType;
    double boundary1;
    int radials;
    double phi;
    int expectedMedium;  // 1 or 2: the single medium that gives the same gains; 0: neither
};

TEST(FarField, MediaZonesAndRadials) {
    const double eps[2] = {3, 30}, sigma[2] = {0.0005, 0.02};
    auto gains = [&](int count, int zoneType, double b1, int radials, double phi, int only) {
        EngineFixture f;
        HalfWaveDipoleY(f);
        f.g.groundKind = 2;
        f.g.height = 0.5;
        f.g.mediaCount = count;
        f.g.zoneType = zoneType;
        f.g.radialCount = radials;
        f.g.radialRadius = 0.001;
        for (int m = 0; m < count; ++m) {
            const int src = only ? only - 1 : m;
            f.g.permittivity[m] = eps[src];
            f.g.conductivity[m] = sigma[src];
        }
        f.g.boundary[0] = count == 2 ? b1 : kEmpty;
        EXPECT_TRUE(f.Segment());
        f.result.newRow(f.g);
        EXPECT_TRUE(f.engine.computeCurrents(f.log, f.result));
        return GainsAt(f, 60, phi);
    };
    const MediaCase cases[] = {
        {"stepped, reflection beyond boundary 1", 0, 0.5, 0, 0, 2},
        {"stepped, reflection within boundary 1", 0, 2.0, 0, 0, 1},
        {"stepped, negative x stays in zone 1", 0, 0.5, 0, 180, 1},
        {"circular, negative x beyond the radius", 1, 0.5, 0, 180, 2},
        {"circular, within the radius", 1, 2.0, 0, 180, 1},
        {"stepped zones ignore radials", 0, 2.0, 50, 0, 1},
        {"radials beyond zone 1 do nothing", 1, 0.5, 50, 0, 2},
        {"radials within zone 1 change the ground", 1, 2.0, 50, 0, 0},
    };
    for (const MediaCase& c : cases) {
        const FieldGains two = gains(2, c.zoneType, c.boundary1, c.radials, c.phi, 0);
        const FieldGains one = gains(1, 0, 0, 0, c.phi, 1);
        const FieldGains other = gains(1, 0, 0, 0, c.phi, 2);
        EXPECT_NE(one.Gt, other.Gt) << c.name;
        if (c.expectedMedium == 0) {
            EXPECT_NE(two.Gt, one.Gt) << c.name;
            EXPECT_NE(two.Gt, other.Gt) << c.name;
        } else {
            const FieldGains& same = c.expectedMedium == 1 ? one : other;
            EXPECT_EQ(two.Gv, same.Gv) << c.name;
            EXPECT_EQ(two.Gh, same.Gh) << c.name;
            EXPECT_EQ(two.Gt, same.Gt) << c.name;
        }
    }
}

TEST(FarField, SurfaceHeightOfAZoneMovesTheImage) {
    auto gt = [](double surface) {
        EngineFixture f;
        HalfWaveDipoleY(f);
        f.g.groundKind = 2;
        f.g.height = 0.5;
        f.g.surfaceHeight[0] = surface;
        EXPECT_TRUE(f.Segment());
        f.result.newRow(f.g);
        EXPECT_TRUE(f.engine.computeCurrents(f.log, f.result));
        return GainsAt(f, 60, 0).Gt;
    };
    EXPECT_EQ(gt(kEmpty), gt(0));
    EXPECT_NE(gt(0.1), gt(0));
}

TEST(FarField, GuardsEndTheRunWithALogLine) {
    const struct {
        const char* name;
        std::function<void(EngineFixture&)> setup;
        const char* line;
    } cases[] = {
        {"medium without permittivity and conductivity",
         [](EngineFixture& f) {
             f.g.groundKind = 2;
             f.g.mediaCount = 2;
             f.g.permittivity[1] = 0;
             f.g.conductivity[1] = 0;
         },
         "GROUND MEDIUM 2 HAS ZERO PERMITTIVITY AND CONDUCTIVITY...."},
        {"radial screen with wires of no radius",
         [](EngineFixture& f) {
             f.g.groundKind = 2;
             f.g.zoneType = 1;
             f.g.radialCount = 10;
             f.g.radialRadius = 0;
         },
         "RADIAL WIRE RADIUS IS NOT ABOVE 0...."},
        {"negative input power", [](EngineFixture& f) { f.LoadRX("w1c", -5000, 0); },
         "NEGATIVE INPUT POWER: NO FIELD CAN BE COMPUTED...."},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        HalfWaveDipoleY(f);
        f.g.height = 0.5;
        c.setup(f);
        ASSERT_TRUE(f.Segment()) << c.name;
        f.result.newRow(f.g);
        EXPECT_FALSE(f.engine.runFull(f.log, f.result)) << c.name;
        EXPECT_EQ(f.log.lines.back(), c.line) << c.name;
        EXPECT_EQ(f.engine.failure(), c.line) << c.name;
        EXPECT_FALSE(f.LogHas("No Fatal Error(s)")) << c.name;
        EXPECT_EQ(f.result.newest().gain, kNotComputed) << c.name;
    }
}

TEST(FarField, NoRadiationIsMinus999) {
    EngineFixture f;
    HalfWaveDipoleZ(f, -0.25);
    ASSERT_TRUE(RunFull(f));
    const FieldGains up = GainsAt(f, 0, 0);  // along the wire
    EXPECT_EQ(up.Gv, -999.0);
    EXPECT_EQ(up.Gh, -999.0);
    EXPECT_EQ(up.Gt, -999.0);
}

}  // namespace
}  // namespace kavro::test
