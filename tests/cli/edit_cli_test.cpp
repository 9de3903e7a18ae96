// kavro-cli edit: the geometry commands on a file, in the order given; a
// refused step writes nothing.

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/platform.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kavro {
namespace {

using testing_support::ExamplePath;
using testing_support::RunCli;
using testing_support::UniqueTemp;

// A failed load is recorded by EXPECT, and the description is returned anyway. The ground and
// comment read with it are discarded.
std::unique_ptr<AntennaDescription> Read(const std::string& path) {
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    RecordingPlatform platform;
    EXPECT_TRUE(LoadAntennaFile(path, *d, g, comment, platform)) << path;
    return d;
}

// Traced on x1 = -4.2. A move then scale 2 gives (-4.2+1)*2 = -6.4; the reverse order gives -8.4+1
// = -7.4. Scaling x also halves the frequency, while scaling r changes only the radius.
// Scale-to-freq 28.3 uses the factor 14.15/28.3 = 0.5. Rotating 90° about z maps (x, y) to (-y,
// x). An unexpanded stack leaves the wires as they are. Expanding two copies 12 apart puts them at
// ±6 about the original, so Y1 is -5.4-6 = -11.4.
TEST(EditCli, StepsApplyInTheOrderGiven) {
    const std::string out = UniqueTemp("edit.kva");
    const std::string yagi = ExamplePath("yagi3_14150.kva");
    const struct {
        const char* steps;
        double x1, y1, z1, r, frequency;
        int wires;
    } cases[] = {
        // The reflector's first end is (-4.2, -5.4, 0), radius 6 mm, at 14.15 MHz.
        {"--move 1,0,0 --scale 2:x", -6.4, -5.4, 0, 0.006, 7.075, 3},
        {"--scale 2:x --move 1,0,0", -7.4, -5.4, 0, 0.006, 7.075, 3},
        {"--scale-to-freq 28.3:xyzr", -2.1, -2.7, 0, 0.003, 28.3, 3},
        {"--scale 2:r", -4.2, -5.4, 0, 0.012, 14.15, 3},
        {"--rotate z:90", 5.4, -4.2, 0, 0.006, 14.15, 3},
        {"--rotate x:90:0,0,1 --rotate x:-90:0,0,1", -4.2, -5.4, 0, 0.006, 14.15, 3},
        {"--swap-axes YZ --swap-axes yz --swap-axes XZ", 0, -5.4, -4.2, 0.006, 14.15, 3},
        {"--replace -4.2=R/10", 299.8 / 14.15 / 10, -5.4, 0, 0.006, 14.15, 3},
        {"--move 0.0004,0,0 --round 3", -4.2, -5.4, 0, 0.006, 14.15, 3},
        {"--stack 2,2,12,12,1", -4.2, -5.4, 0, 0.006, 14.15, 3},
        {"--stack 2,1,12,12 --expand-stack", -4.2, -11.4, 0, 0.006, 14.15, 6},
    };
    for (const auto& c : cases) {
        const testing_support::CliRun r = RunCli("edit " + yagi + " " + c.steps + " --out " + out);
        ASSERT_EQ(r.code, 0) << c.steps << ": " << r.err;
        auto d = Read(out);
        const double file = 5e-7;  // the antenna file keeps six decimals
        EXPECT_NEAR(d->wires[0].X1, c.x1, file) << c.steps;
        EXPECT_NEAR(d->wires[0].Y1, c.y1, file) << c.steps;
        EXPECT_NEAR(d->wires[0].Z1, c.z1, file) << c.steps;
        // Radius and frequency are compared exactly; only the coordinates go through the
        // six-decimal file rounding.
        EXPECT_DOUBLE_EQ(d->wires[0].R, c.r) << c.steps;
        EXPECT_DOUBLE_EQ(d->frequency, c.frequency) << c.steps;
        EXPECT_EQ(d->wireCount, c.wires) << c.steps;
    }
    // After the loop, `out` holds the last case, the expanded stack. Its horizontal count is back
    // to 1 and the copy carries its own source.
    auto stacked = Read(out);
    EXPECT_EQ(stacked->HC, 1);
    EXPECT_EQ(stacked->sourceCount, 2);
    EXPECT_EQ(stacked->sources[1].position, "w5c");
    std::filesystem::remove(out);
}

// A refused step exits 2 and prints exactly one stderr line. Its output file must not exist, which
// is why it is removed before each case.
TEST(EditCli, ARefusedStepIsOneLineAndWritesNothing) {
    const std::string out = UniqueTemp("refused.kva");
    const std::string yagi = ExamplePath("yagi3_14150.kva");
    const struct {
        const char* steps;
        const char* says;
    } cases[] = {
        {"--scale 0", "--scale 0: the factor must be a number above 0"},
        {"--scale 2:xq", "AXES is any of x, y, z and r"},
        {"--scale-to-freq -7", "the frequency must be a number above 0"},
        {"--rotate w:90", "AXIS is x, y or z"},
        {"--rotate z:90:1,2", "the centre is three numbers"},
        {"--move 1,2", "three numbers DX,DY,DZ"},
        {"--round 1", "DIGITS is 2, 3, 4 or 5"},
        {"--swap-axes XX", "the axes are XY, XZ or YZ"},
        {"--replace 5", "OLD=NEW"},
        {"--replace abc=3", "OLD=NEW"},
        {"--stack 8,9,11,11", "Очень много источников!"},
        {"--stack 2,1,10.8,1", "Очень малая дистанция!Этажи перекрываются"},
        {"--stack 2,1,0,1", "the distances must be above 0"},
        {"--stack 1.5,1,20,20", "HC and VC are whole numbers from 1"},
        {"--stack 2,1,20,20,3", "VT is 0, 1 or 2"},
        {"--move 1,0,0 --round 9", "--round 9"},  // a later step refused: the earlier one is not written either
        {"--scale 1e300", "numbers out of range"},  // 1e-299 MHz would be written as 0
    };
    for (const auto& c : cases) {
        std::filesystem::remove(out);
        const testing_support::CliRun r = RunCli("edit " + yagi + " " + c.steps + " --out " + out);
        EXPECT_EQ(r.code, 2) << c.steps;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.steps << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.steps << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.steps;
    }
    // An edit needs --out, and an unknown step is refused.
    EXPECT_EQ(RunCli("edit " + yagi + " --scale 2").code, 2);  // no --out
    EXPECT_EQ(RunCli("edit " + yagi + " --tilt 2 --out " + out).code, 2);
}

// The source is given by pulse number "3" instead of a wire position. Expanding the stack then
// fails and names source 1.
TEST(EditCli, ExpandingAStackOfPulsePositionsIsRefused) {
    // A source named by pulse number cannot follow its copy.
    const std::string in = UniqueTemp("pulse.kva");
    const std::string out = UniqueTemp("pulse_out.kva");
    auto d = Read(ExamplePath("dipole.kva"));
    std::string pulse = "3";
    d->sources[0].position.swap(pulse);
    RecordingPlatform platform;
    ASSERT_TRUE(SaveAntennaFile(in, *d, GroundSettings{}, "", platform));
    const testing_support::CliRun r = RunCli("edit " + in + " --stack 2,1,20,20 --expand-stack --out " + out);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("--expand-stack: STACK NEEDS WIRE POSITIONS (SOURCE No.1)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove(in);
}

}  // namespace
}  // namespace kavro
