/*
 * Exercises the text functions behind the antenna's wire, source and load grids. Each Cell
 * function shows one stored value as text, each Set...Cell function parses typed text into the
 * AntennaDescription and reports whether it was taken, and each table's row count includes a
 * header row and a trailing "След" row that creates the next entry when typed into. The fixture
 * rebuilds an empty description with ResetDescription before every test and derives metre units
 * from that description's frequency, so the wavelength the cells use is fixed at 299.8 / 14.05.
 */
#include "app/tables.h"
#include "model/antenna.h"
#include "model/context.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavro {
namespace {

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        d = std::make_unique<AntennaDescription>();
        ResetDescription(*d, g);
        // wavelengths false means coordinates are typed and shown in metres; the wavelength still
        // serves expressions such as R/4.
        u = LengthUnits{false, WavelengthOf(d->frequency)};
    }
    std::unique_ptr<AntennaDescription> d;
    GroundSettings g;
    LengthUnits u;
};

TEST_F(TablesTest, NewAntennaShowsOneNextRowPerTable) {
    // With no entries each table has only the header and the "След" row.
    EXPECT_EQ(WireRowCount(*d), 2);
    EXPECT_EQ(SourceRowCount(*d), 2);
    EXPECT_EQ(LoadRowCount(*d), 2);
    EXPECT_EQ(WireCell(*d, 1, 0, u), "След");
    EXPECT_EQ(SourceCell(*d, 1, 0), "След");
    EXPECT_EQ(LoadCell(*d, 1, 0), "След");
    for (int c = 1; c < kWireColumns; ++c) EXPECT_EQ(WireCell(*d, 1, c, u), "") << c;
}

TEST_F(TablesTest, TypingIntoTheNextRowMakesTheFirstWire) {
    // Typing any column of the "След" row creates the wire; the new row then shows its number
    // right-aligned in three characters and the defaults 0.8 for R and 0 for segments, and a new
    // "След" row follows.
    ASSERT_TRUE(SetWireCell(*d, 1, 1, "0", false, u));
    EXPECT_EQ(d->wireCount, 1);
    EXPECT_EQ(WireCell(*d, 1, 0, u), "  1");
    EXPECT_EQ(WireCell(*d, 1, 7, u), "0.8");
    EXPECT_EQ(WireCell(*d, 1, 8, u), "0");
    EXPECT_EQ(WireCell(*d, 2, 0, u), "След");
    EXPECT_TRUE(d->modified && d->geometryDirty);
}

TEST_F(TablesTest, CoordinateExpressionsUseTheWavelength) {
    ASSERT_TRUE(SetWireCell(*d, 1, 3, "R/4", false, u));
    // R is the wavelength: 299.8 / 14.05 ≈ 21.338 m, so R/4 stores about 5.334 m in Z1.
    EXPECT_DOUBLE_EQ(d->wires[0].Z1, 299.8 / 14.05 / 4);
}

TEST_F(TablesTest, RefusedTextLeavesTheValue) {
    SetWireCell(*d, 1, 2, "1.5", false, u);
    d->modified = 0;
    // "inf" and "nan" are refused like non-numbers, leaving Y1 at 1.5 and the modified flag clear.
    for (const char* bad : {"abc", "inf", "nan"}) {
        EXPECT_FALSE(SetWireCell(*d, 1, 2, bad, false, u)) << bad;
        EXPECT_EQ(d->wires[0].Y1, 1.5) << bad;
    }
    EXPECT_FALSE(d->modified);
}

TEST_F(TablesTest, WavelengthDisplay) {
    SetWireCell(*d, 1, 2, "5", false, u);
    u.wavelengths = true;
    EXPECT_EQ(WireHeader(2, u), "Y1(wl)");
    EXPECT_EQ(WireHeader(7, u), "R(wl)");
    // 5 m / 21.338 m ≈ 0.234323 wavelengths; typing 0.25 in this mode stores 0.25 × 21.338 m.
    EXPECT_EQ(WireCell(*d, 1, 2, u), "0.234323");
    SetWireCell(*d, 1, 2, "0.25", false, u);
    EXPECT_DOUBLE_EQ(d->wires[0].Y1, 0.25 * 299.8 / 14.05);
    u.wavelengths = false;
    EXPECT_EQ(WireHeader(2, u), "Y1(m)");
}

TEST_F(TablesTest, SegmentEntry) {
    SetWireCell(*d, 1, 1, "0", false, u);
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"-1", "-1"}, {"600,60", "600,60"}, {"60,600", "60"}, {"11", "11"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SetWireCell(*d, 1, 8, c.typed, false, u)) << c.typed;
        EXPECT_EQ(WireCell(*d, 1, 8, u), c.shown) << c.typed;
    }
    // Refused text leaves the last accepted entry, "11", in place.
    EXPECT_FALSE(SetWireCell(*d, 1, 8, "x", false, u));
    EXPECT_EQ(WireCell(*d, 1, 8, u), "11");
}

TEST_F(TablesTest, JoinedEndsFollowOnlyWhenAsked) {
    // Wire 1 ends where wire 2 begins.
    for (bool follow : {true, false}) {
        ResetDescription(*d, g);
        SetWireCell(*d, 1, 4, "1", false, u);
        SetWireCell(*d, 2, 1, "1", false, u);
        SetWireCell(*d, 2, 4, "2", false, u);
        ASSERT_EQ(d->wireCount, 2);
        // Wire 1 ended at X 1.0 where wire 2 began; moving wire 2's start to 1.5 drags wire 1's
        // end along only when follow is true.
        SetWireCell(*d, 2, 1, "1.5", follow, u);
        EXPECT_EQ(d->wires[1].X1, 1.5);
        EXPECT_EQ(d->wires[0].X2, follow ? 1.5 : 1.0) << follow;
    }
}

TEST_F(TablesTest, FullWireTableOffersNoNextRow) {
    // Once the table holds kMaxWires there is no "След" row, so rows are header plus wires and a
    // further row is refused.
    for (int i = 0; i < kMaxWires; ++i) SetWireCell(*d, i + 1, 1, "1", false, u);
    EXPECT_EQ(d->wireCount, kMaxWires);
    EXPECT_EQ(WireRowCount(*d), kMaxWires + 1);
    EXPECT_FALSE(SetWireCell(*d, kMaxWires + 1, 1, "1", false, u));
    EXPECT_EQ(d->wireCount, kMaxWires);
}

TEST_F(TablesTest, Sources) {
    EXPECT_EQ(SourceHeader(2), "Фаза(гр)");
    // An empty position is refused, and positions are shown cut to eight characters.
    EXPECT_FALSE(SetSourceCell(*d, 1, 1, "", u.wavelength));
    EXPECT_TRUE(SetSourceCell(*d, 1, 1, "w1c", u.wavelength));
    EXPECT_TRUE(SetSourceCell(*d, 2, 1, "w2verylongposition", u.wavelength));
    EXPECT_EQ(SourceCell(*d, 2, 1), "w2verylo");
    EXPECT_EQ(SourceCell(*d, 1, 3), "0.5");
    // Identical sources: a typed voltage has no effect, the phase does.
    EXPECT_FALSE(SetSourceCell(*d, 1, 3, "2", u.wavelength));
    EXPECT_EQ(d->sources[0].voltage, 0.5);
    EXPECT_TRUE(SetSourceCell(*d, 1, 2, "90", u.wavelength));
    EXPECT_EQ(d->sources[0].phase, 90);
    d->identicalSources = 0;
    EXPECT_TRUE(SetSourceCell(*d, 1, 3, "2", u.wavelength));
    EXPECT_EQ(SourceCell(*d, 1, 3), "2.0");
}

TEST_F(TablesTest, LoadHeadersFollowTheCurrentRow) {
    SetLoadCell(*d, 1, 1, "w1c", u.wavelength);
    SetLoadTypeAt(*d, 2, kLoadS);
    SetLoadTypeAt(*d, 3, kLoadRX);
    ASSERT_EQ(d->loadCount, 3);
    struct Case {
        int row, col;
        const char* header;
    } cases[] = {{0, 3, "L(uH)"}, {1, 3, "L(uH)"}, {1, 6, "f(MHz)"}, {1, 7, ""},  {2, 3, "A0"},
                 {2, 4, "B0"},    {2, 25, "A11"},  {2, 26, "B11"},   {3, 3, "R(Ом)"}, {3, 4, "jX(Ом)"},
                 {3, 5, ""},      {4, 3, "L(uH)"}, {1, 2, "Тип "}};
    for (const Case& c : cases)
        EXPECT_EQ(LoadHeader(LoadHeaderType(*d, c.row), c.col), c.header) << c.row << "," << c.col;
}

TEST_F(TablesTest, LoadCells) {
    // An LC load: L, C and the coupled rule, the resonant frequency column.
    ASSERT_TRUE(SetLoadCell(*d, 1, 3, "10", u.wavelength));
    EXPECT_EQ(LoadCell(*d, 1, 2), "LC");
    EXPECT_EQ(LoadCell(*d, 1, 4), "0.0");
    EXPECT_EQ(LoadCell(*d, 1, 6), "");
    SetLoadCell(*d, 1, 4, "100", u.wavelength);
    SetLoadCell(*d, 1, 3, "20", u.wavelength);
    // Changing L keeps the product L × C, so 10 × 100 becomes 20 × 50, and the resonance column
    // fills once C is nonzero.
    EXPECT_DOUBLE_EQ(d->loads[0].B[0], 50);
    EXPECT_FALSE(LoadCell(*d, 1, 6).empty());
    EXPECT_FALSE(SetLoadCell(*d, 1, 3, "junk", u.wavelength));
    EXPECT_EQ(d->loads[0].A[0], 20);
    // Typing a frequency into the "След" row makes no load.
    EXPECT_FALSE(SetLoadCell(*d, 2, 6, "7", u.wavelength));
    EXPECT_EQ(d->loadCount, 1);

    // An S load: junk empties a slot; columns 7.. address the higher pairs.
    ASSERT_TRUE(SetLoadTypeAt(*d, 2, kLoadS));
    // Column 7 addresses A[2], which makes pairCount 3; junk there empties the slot and pairCount
    // falls back to 0.
    EXPECT_TRUE(SetLoadCell(*d, 2, 7, "3", u.wavelength));
    EXPECT_EQ(d->loads[1].A[2], 3);
    EXPECT_EQ(LoadCell(*d, 2, 7), "3.0");
    EXPECT_EQ(d->loads[1].pairCount, 3);
    EXPECT_TRUE(SetLoadCell(*d, 2, 7, "junk", u.wavelength));
    EXPECT_TRUE(IsEmpty(d->loads[1].A[2]));
    EXPECT_EQ(LoadCell(*d, 2, 7), "");
    EXPECT_EQ(d->loads[1].pairCount, 0);

    // R+jX has no Q column.
    ASSERT_TRUE(SetLoadTypeAt(*d, 3, kLoadRX));
    // Column 5 is refused for R+jX and stays blank.
    EXPECT_FALSE(SetLoadCell(*d, 3, 5, "4", u.wavelength));
    EXPECT_EQ(LoadCell(*d, 3, 5), "");
    EXPECT_EQ(LoadCell(*d, 3, 2), "R+jX");
}

}  // namespace
}  // namespace kavro
