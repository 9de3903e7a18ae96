// Values outside their ranges fall back the same way whichever reader brings
// them: the antenna text, the binary description block or the settings file.

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/binary_io.h"
#include "model/description_block.h"
#include "model/read_ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace kavro {
namespace {

// Pairs a description with its ground settings; the description is constructed but not reset, so
// each case starts from what construction leaves.
struct Antenna {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
};

// Each row sets one field through a member pointer: DM1 and DM2 below 1 fall back to 400 and 40,
// EC 0 to 1, and the two switches outside 0 and 1 to 1, while 1, 127 and 0 stay.
TEST(ReadRanges, ValuesOutsideFallBackAndValuesAtTheLimitsStay) {
    using D = AntennaDescription;
    const struct {
        const char* what;
        int32_t D::*field;
        int32_t in, out;
    } ints[] = {
        {"DM1 0", &D::DM1, 0, 400},  {"DM1 -7", &D::DM1, -7, 400}, {"DM1 1", &D::DM1, 1, 1},
        {"DM2 0", &D::DM2, 0, 40},   {"DM2 1", &D::DM2, 1, 1},     {"EC 0", &D::EC, 0, 1},
        {"EC 127", &D::EC, 127, 127}, {"identical 5", &D::identicalSources, 5, 1},
        {"identical -1", &D::identicalSources, -1, 1}, {"identical 0", &D::identicalSources, 0, 0},
        {"loads on 2", &D::loadsEnabled, 2, 1},
    };
    for (const auto& c : ints) {
        Antenna a;
        (*a.d).*c.field = c.in;
        FallBackOutOfRange(*a.d, a.g);
        EXPECT_EQ((*a.d).*c.field, c.out) << c.what;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // SC must be above 1 and at most 3: 1, 0, 3.0001 and NaN fall back to 2, while 1.0001 and 3
    // stay.
    for (auto [in, out] : {std::pair{1.0, 2.0}, {1.0001, 1.0001}, {3.0, 3.0}, {3.0001, 2.0}, {0.0, 2.0}, {nan, 2.0}}) {
        Antenna a;
        a.d->SC = in;
        FallBackOutOfRange(*a.d, a.g);
        EXPECT_EQ(a.d->SC, out) << in;
    }
    const struct {
        int32_t kind, material;
        uint16_t az, el;
        int32_t wantKind, wantMaterial;
        uint16_t wantAz, wantEl;
    } ground[] = {
        {-1, -1, 360, 180, 0, 0, 359, 179},
        {3, 7, 65535, 65535, 0, 0, 359, 179},
        {2, 6, 359, 179, 2, 6, 359, 179},
    };
    // A ground kind or material out of range falls back to 0, but back azimuth and elevation are
    // held at 359 and 179 rather than reset.
    for (const auto& c : ground) {
        Antenna a;
        a.g.groundKind = c.kind, a.g.material = c.material, a.g.backAzimuth = c.az, a.g.backElevation = c.el;
        FallBackOutOfRange(*a.d, a.g);
        EXPECT_EQ(a.g.groundKind, c.wantKind) << c.kind;
        EXPECT_EQ(a.g.material, c.wantMaterial) << c.material;
        EXPECT_EQ(a.g.backAzimuth, c.wantAz) << c.az;
        EXPECT_EQ(a.g.backElevation, c.wantEl) << c.el;
    }
    const struct {
        int32_t hc, vc, wantHc, wantVc;
    } stacks[] = {{0, 3, 1, 1}, {2, -1, 1, 1}, {2, 3, 2, 3}};
    // Either stack count below 1 sets both back to 1.
    for (const auto& c : stacks) {
        Antenna a;
        a.d->HC = c.hc, a.d->VC = c.vc;
        FallBackOutOfRange(*a.d, a.g);
        EXPECT_EQ(a.d->HC, c.wantHc) << c.hc << "x" << c.vc;
        EXPECT_EQ(a.d->VC, c.wantVc) << c.hc << "x" << c.vc;
    }
    Antenna a;
    a.d->combined[0].taper = -1, a.d->combined[1].taper = 3, a.d->combined[9].taper = 4;
    a.d->loadCount = 2;
    a.d->loads[0].pairCount = 13, a.d->loads[1].pairCount = -2;
    // Taper outside 0 to 3 becomes 0 and pairCount is held between 0 and kMaxPairs; InRangeOr
    // includes both ends, so 2 in 0..2 stays and 5 falls back to 1.
    FallBackOutOfRange(*a.d, a.g);
    EXPECT_EQ(a.d->combined[0].taper, 0);
    EXPECT_EQ(a.d->combined[1].taper, 3);
    EXPECT_EQ(a.d->combined[9].taper, 0);
    EXPECT_EQ(a.d->loads[0].pairCount, kMaxPairs);
    EXPECT_EQ(a.d->loads[1].pairCount, 0);
    EXPECT_EQ(InRangeOr(5, 0, 2, 1), 1);
    EXPECT_EQ(InRangeOr(2, 0, 2, 1), 2);
}

// The same bad values, once in an antenna text and once in a description
// block, give the same description.
TEST(ReadRanges, TextAndBlockReadersAgree) {
    Antenna text;
    ResetDescription(*text.d, text.g);
    // Back azimuth 65546 would wrap to 10 in a 16-bit field; it is held at 359.
    double wavelength = 1.0;
    TextToDescription("X\r\n*\r\n14.05\r\n0,0,-2,1,1,0\r\n0,7\r\n0,3\r\n0,0,1,0\r\n9,20,7,75,65546,200,0\r\n",
                      *text.d, text.g, wavelength);
    // The text reader applies the fallbacks while reading, so DM1, HC, identicalSources and back
    // azimuth arrive corrected.
    EXPECT_EQ(text.d->DM1, 400);
    EXPECT_EQ(text.d->HC, 1);
    EXPECT_EQ(text.d->identicalSources, 1);
    EXPECT_EQ(text.g.backAzimuth, 359);

    // The same bad values go into a description block that is read back into a reset description;
    // the two texts can match only if the block reader applies the same fallbacks as the text
    // reader.
    Antenna bad;
    bad.d->name = text.d->name;
    bad.d->frequency = 14.05;
    bad.d->HC = 0, bad.d->VC = 2;
    bad.d->identicalSources = 7, bad.d->loadsEnabled = 3;
    bad.d->DM1 = 0, bad.d->DM2 = 0, bad.d->SC = 1, bad.d->EC = 0;
    bad.g.groundKind = 9, bad.g.height = 20, bad.g.material = 7, bad.g.refR = 75;
    bad.g.backAzimuth = 400, bad.g.backElevation = 200;
    std::string block;
    WriteDescriptionBlock(block, *bad.d, bad.g, "");
    Antenna read;
    ResetDescription(*read.d, read.g);
    ByteReader in(block);
    std::string comment;
    ASSERT_TRUE(ReadDescriptionBlock(in, *read.d, read.g, comment));
    EXPECT_EQ(DescriptionToText(*read.d, read.g, ""), DescriptionToText(*text.d, text.g, ""));
}

}  // namespace
}  // namespace kavro
