// Writing decks: the cards of a segmented description, the round trip of every
// example, and a deck written by hand calculated against the same antenna typed
// as an antenna file.

#include "nec_fixture.h"

#include "model/antenna_file.h"
#include "model/cp1251.h"
#include "model/file_io.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <vector>

namespace kavro::test {
namespace {

using cd = std::complex<double>;

// The cards of a deck, each split into its name and numeric fields.
struct DeckCard {
    std::string name;
    std::vector<double> f;
    std::string line;
};

std::vector<DeckCard> Cards(const std::string& deck) {
    std::vector<DeckCard> cards;
    std::istringstream in(deck);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        DeckCard c;
        c.line = line;
        c.name = line.substr(0, 2);
        if (c.name != "CM") {
            std::istringstream fields(line.substr(2));
            std::string token;
            while (fields >> token) {
                double v = 0;
                std::from_chars(token.data(), token.data() + token.size(), v);
                c.f.push_back(v);
            }
        }
        cards.push_back(c);
    }
    return cards;
}

std::vector<DeckCard> Named(const std::vector<DeckCard>& cards, const std::string& name) {
    std::vector<DeckCard> out;
    for (const auto& c : cards)
        if (c.name == name) out.push_back(c);
    return out;
}

bool ReadKva(const std::string& text, Antenna& a) {
    a.d->Reset();
    a.g.ResetReference();
    double wavelength = WavelengthOf(a.d->frequency);
    a.comment = TextToDescription(text, *a.d, a.g, wavelength);
    return a.Segment();
}

TEST(NecWrite, EveryExampleComesBackTheSame) {
    const std::filesystem::path folder = std::filesystem::path(KAVRO_SOURCE_DIR) / "examples";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".kva") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        Antenna orig;
        auto bytes = ReadFileBytes(entry.path().string());
        ASSERT_TRUE(bytes);
        ASSERT_TRUE(ReadKva(Cp1251ToUtf8(*bytes), orig)) << orig.LogText();
        NecWriteResult out = WriteNecDeck(*orig.d, orig.g, orig.comment, orig.S());
        ASSERT_TRUE(out.ok);

        Antenna back;
        NecReadResult in = Import(out.deck, back);
        ASSERT_TRUE(in.ok) << in.refusal.text << "\n" << out.deck;
        ASSERT_TRUE(back.Segment()) << back.LogText();

        ASSERT_NO_FATAL_FAILURE(ExpectSameThroughDeck(orig, back));

        // Written again, the deck is the same deck.
        NecWriteResult again = WriteNecDeck(*back.d, back.g, back.comment, back.S());
        EXPECT_EQ(again.deck, out.deck);

        // The same calculated impedance and gain. A deck wire has equal segments,
        // so a tapered wire comes back with its segment count laid evenly: the
        // deck's antenna is exactly the original with those counts typed in.
        Antenna twin;
        ASSERT_TRUE(ReadKva(Cp1251ToUtf8(*bytes), twin));
        for (int i = 0; i < twin.d->wireCount; ++i) twin.d->wires[i].Seg = SegmentsOf(orig, i);
        ASSERT_TRUE(orig.Calculate()) << orig.LogText();
        ASSERT_TRUE(twin.Calculate()) << twin.LogText();
        ASSERT_TRUE(back.Calculate()) << back.LogText();
        EXPECT_NEAR(std::abs(back.Z() - twin.Z()), 0, 1e-5 * std::abs(twin.Z()));
        EXPECT_NEAR(back.Gain(), twin.Gain(), 1e-4);
        // ... and within what even segments change against the tapered ones.
        EXPECT_NEAR(std::abs(back.Z() - orig.Z()), 0, 0.1 * std::abs(orig.Z()));
        EXPECT_NEAR(back.Gain(), orig.Gain(), 0.1);
    }
    EXPECT_GE(files, 4);
}

TEST(NecWrite, CardsOfWiresLoadsAndSources) {
    Antenna a;
    AntennaDescription& d = *a.d;
    d.name = "Проверка";
    d.SetFrequency(14);
    auto wire = [&](std::array<double, 6> e, double R, int seg) {
        Wire& w = d.wires[d.wireCount++];
        w.X1 = e[0], w.Y1 = e[1], w.Z1 = e[2], w.X2 = e[3], w.Y2 = e[4], w.Z2 = e[5], w.R = R, w.Seg = seg;
    };
    wire({0, 0, 0, 0, 6, 0}, 0.001, 6);
    wire({1, 0, 0, 1, 3, 0}, -0.001, 4);  // combined: 1 m of 2 mm, then 4 mm
    wire({2, 0, 0, 2, 3, 0}, 0, 4);       // insulated
    d.combinedCount = 1;
    d.combined[0].code = -0.001;
    d.combined[0].taper = 1;
    d.combined[0].length[0] = 1;
    d.combined[0].radius[0] = 0.002;
    d.combined[0].length[1] = kRestOfWire;
    d.combined[0].radius[1] = 0.004;
    d.sourceCount = 1;
    d.sources[0].position = "w2e2";
    d.sources[0].voltage = 2;
    d.sources[0].phase = 90;
    auto load = [&](const char* position, int type, std::vector<double> A, std::vector<double> B) {
        Load& l = d.loads[d.loadCount++];
        l.position = position;
        l.type = type;
        for (size_t i = 0; i < A.size(); ++i) l.A[i] = A[i];
        for (size_t i = 0; i < B.size(); ++i) l.B[i] = B[i];
        l.pairCount = type == kLoadS ? static_cast<int>(std::max(A.size(), B.size())) : 0;
    };
    load("w1b2", kLoadLC, {10, 0}, {0});                                     // coil: LD 0
    load("w1c", kLoadLC, {2, 0}, {50});                                      // tank: LD 1
    load("w1e1", kLoadLC, {5, 100}, {0});                                    // coil with Q: LD 0 at f
    load("w1b", kLoadRX, {50}, {-30});                                       // LD 4
    load("w2b", kLoadS, {1, 10 * 100e-12, 1e-6 * 100e-12}, {0, 100e-12});   // series RLC: LD 0
    load("w2b1", kLoadS, {1, 2, 3}, {1, 1, 1});                              // no RLC form
    a.g.material = 2;  // copper tube

    ASSERT_TRUE(a.Segment()) << a.LogText();
    NecWriteResult out = WriteNecDeck(d, a.g, "первая строка\r\nвторая\r\n", a.S(), {30});
    ASSERT_TRUE(out.ok);
    const auto cards = Cards(out.deck);
    ASSERT_GE(cards.size(), 4u);
    EXPECT_EQ(cards[0].line, "CM Проверка");
    EXPECT_EQ(cards[1].line, "CM первая строка");
    EXPECT_EQ(cards[2].line, "CM вторая");
    EXPECT_EQ(Named(cards, "CE").size(), 1u);
    EXPECT_EQ(cards.back().line, "EN");

    // One GW for the plain wire, one per section of the combined wire, none for the insulated one.
    const auto gw = Named(cards, "GW");
    ASSERT_EQ(gw.size(), 3u);
    EXPECT_EQ(gw[0].line, "GW 1 6 0 0 0 0 6 0 0.001");
    EXPECT_EQ(gw[1].line, "GW 2 4 1 0 0 1 1 0 0.002");
    EXPECT_EQ(gw[2].line, "GW 2 4 1 1 0 1 3 0 0.004");

    // Loads: segments of the tag; the series RLC "S" load as LD 0.
    const auto ld = Named(cards, "LD");
    ASSERT_EQ(ld.size(), 6u);
    EXPECT_EQ(ld[0].f[0], 5);  // the copper tube as a conductivity
    EXPECT_NEAR(ld[0].f[4], 1 / 1.8e-8, 1);
    const struct {
        int type, tag, segment;
        double v1, v2, v3;
    } expected[] = {
        {0, 1, 4, 0, 10e-6, 0},
        {1, 1, 4, 0, 2e-6, 50e-12},
        {0, 1, 6, 2 * 3.14159265358979 * 14 * 5 / 100, 5e-6, 0},
        {4, 1, 2, 50, -30, 0},
        {0, 2, 1, 10, 1e-6, 100e-12},  // a section joined at its second end: towards it
    };
    for (int i = 0; i < 5; ++i) {
        const auto& e = expected[i];
        const auto& c = ld[i + 1];
        EXPECT_EQ(c.f[0], e.type) << c.line;
        EXPECT_EQ(c.f[1], e.tag) << c.line;
        EXPECT_EQ(c.f[2], e.segment) << c.line;
        EXPECT_EQ(c.f[3], e.segment) << c.line;
        EXPECT_NEAR(c.f[4], e.v1, 1e-9 * std::abs(e.v1)) << c.line;
        EXPECT_NEAR(c.f[5], e.v2, 1e-9 * std::abs(e.v2)) << c.line;
        if (e.type != 4) {
            EXPECT_NEAR(c.f[6], e.v3, 1e-9 * std::abs(e.v3)) << c.line;
        }
    }
    // The load without an RLC form is a comment line and a warning.
    bool listed = false;
    for (const auto& c : Named(cards, "CM")) listed = listed || c.line.find("A = 1 2 3; B = 1 1 1") != std::string::npos;
    EXPECT_TRUE(listed) << out.deck;

    // The source on the second section: segment 7 of tag 2, at 2 V and 90 degrees.
    const auto ex = Named(cards, "EX");
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ex[0].f[1], 2);
    EXPECT_EQ(ex[0].f[2], 7);
    EXPECT_NEAR(ex[0].f[4], 0, 1e-15);
    EXPECT_NEAR(ex[0].f[5], 2, 1e-15);
    EXPECT_EQ(Named(cards, "FR")[0].line, "FR 0 1 0 0 14 0");
    const auto rp = Named(cards, "RP");
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_EQ(rp[0].line, "RP 0 181 1 0 -90 0 1 0");
    EXPECT_EQ(rp[1].line, "RP 0 1 360 0 60 0 0 1");

    // Warnings: the insulated wire, the tube, the coil's Q and the "S" load, each with its line.
    std::string all;
    for (const auto& w : out.warnings) all += w.text + "\n";
    EXPECT_EQ(out.warnings.size(), 4u) << all;
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> v;
        for (const auto& c : cards) v.push_back(c.line);
        return v;
    }();
    for (const auto& w : out.warnings) {
        if (w.line == 0) continue;
        const std::string& line = lines[w.line - 1];
        EXPECT_TRUE(line.rfind("LD", 0) == 0 || line.rfind("CM", 0) == 0) << w.text;
    }

    // Read back, the source sits where it sat.
    Antenna back;
    NecReadResult in = Import(out.deck, back);
    ASSERT_TRUE(in.ok) << in.refusal.text;
    ASSERT_TRUE(back.Segment());
    EXPECT_EQ(back.PulsePoint(back.Pulse(back.d->sources[0].position)),
              a.PulsePoint(a.Pulse(d.sources[0].position)));
    EXPECT_EQ(back.d->loadCount, 5);
    for (int l = 0; l < 5; ++l)
        EXPECT_NEAR(std::abs(LoadZ(back.d->loads[l], 14) - LoadZ(d.loads[l], 14)), 0, 1e-9 * std::abs(LoadZ(d.loads[l], 14)))
            << l;
    EXPECT_EQ(back.g.material, 1);  // the tube comes back as solid copper
}

TEST(NecWrite, NotSegmentedWritesNothing) {
    Antenna a;
    NecWriteResult out = WriteNecDeck(*a.d, a.g, "", a.S());
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.deck.empty());
}

// A 3-element Yagi written by hand as a deck, and the same antenna typed as an
// antenna file: the same impedance and gain within what the different
// segmentation and the half-segment place of the feed allow.
TEST(NecWrite, HandWrittenYagiMatchesTheAntennaFile) {
    const std::string deck = "CM 3-element Yagi for 14.15 MHz, 15 m over real ground\n"
                             "CE\n"
                             "GW 1 21 -4.2 -5.4 15 -4.2 5.4 15 0.006\n"
                             "GW 2 21 0 -5.05 15 0 5.05 15 0.006\n"
                             "GW 3 21 3.2 -4.8 15 3.2 4.8 15 0.006\n"
                             "GE 1\n"
                             "GN 0 0 0 0 5 0.001\n"
                             "LD 5 0 0 0 3.5714E7\n"
                             "EX 0 2 11 0 1 0\n"
                             "FR 0 1 0 0 14.15 0\n"
                             "RP 0 181 1 1000 -90 0 1 0\n"
                             "EN\n";
    const std::string kva = "Yagi\r\n*\r\n14.15\r\n* Провода *\r\n3\r\n"
                            "-4.2,\t-5.4,\t0.0,\t-4.2,\t5.4,\t0.0,\t0.006,\t22\r\n"
                            "0.0,\t-5.05,\t0.0,\t0.0,\t5.05,\t0.0,\t0.006,\t22\r\n"
                            "3.2,\t-4.8,\t0.0,\t3.2,\t4.8,\t0.0,\t0.006,\t22\r\n"
                            "*** Источ. ***\r\n1,\t1\r\nw2c,\t0.0,\t1.0\r\n"
                            "*** Нагрузка ***\r\n0,\t1\r\n"
                            "*** Автосегм ***\r\n400,\t40,\t2.0,\t1\r\n"
                            "*G/H/M/R/AzEl/X*\r\n2,\t15.0,\t3,\t50.0,\t120,\t60,\t0\r\n";
    Antenna nec, typed;
    NecReadResult r = Import(deck, nec);
    ASSERT_TRUE(r.ok) << r.refusal.text;
    EXPECT_EQ(nec.g.groundKind, 2);
    EXPECT_EQ(nec.g.material, 3);
    ASSERT_TRUE(nec.Calculate()) << nec.LogText();
    ASSERT_TRUE(ReadKva(kva, typed));
    ASSERT_TRUE(typed.Calculate()) << typed.LogText();
    // A Yagi's feed: a few tens of ohms, gain well above a dipole's.
    EXPECT_GT(typed.Z().real(), 10);
    EXPECT_LT(typed.Z().real(), 60);
    EXPECT_GT(typed.Gain(), 10);
    EXPECT_NEAR(nec.Z().real(), typed.Z().real(), 0.02 * std::abs(typed.Z()));
    EXPECT_NEAR(nec.Z().imag(), typed.Z().imag(), 0.02 * std::abs(typed.Z()));
    EXPECT_NEAR(nec.Gain(), typed.Gain(), 0.05);
}

}  // namespace
}  // namespace kavro::test
