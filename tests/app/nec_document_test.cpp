// NEC decks from the File menu: the import replaces the antenna like an opened
// file, a refused deck changes nothing, warnings come in one box, and the
// export leaves the current result alone.

#include "app/recent_files.h"
#include "app/tables.h"
#include "app_fixture.h"
#include "interop/nec_deck.h"
#include "model/antenna_file.h"
#include "model/cp1251.h"
#include "model/file_io.h"
#include "model/settings_file.h"

#include <charconv>
#include <sstream>

namespace kavro::test {
namespace {

class NecDocumentTest : public AppTest {
protected:
    std::string WriteDeck(const std::string& name, const std::string& deck) {
        const std::string path = Path(name);
        EXPECT_EQ(WriteFileAtomic(path, deck), SaveError::None);
        return path;
    }
    std::vector<RecordingPlatform::Shown> Shown(const std::string& kind) const {
        std::vector<RecordingPlatform::Shown> out;
        for (const auto& s : platform.shown)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
    std::string Snapshot() const { return DescriptionToText(doc->description(), doc->ground, doc->comment); }
};

// A dipole whose source sits on a segment centre and whose FR card asks for a
// sweep: two warnings.
const char* const kDipoleDeck =
    "CM Test dipole\n"
    "CM fed at the centre\n"
    "CE\n"
    "GW 1 11 0 -5.2 0 0 5.2 0 0.001\n"
    "GE 0\n"
    "GN -1\n"
    "EX 0 1 6 0 1 0\n"
    "FR 0 5 0 0 14.0 0.05\n"
    "EN\n";

TEST_F(NecDocumentTest, ImportReplacesTheAntennaAndClearsTheResult) {
    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    ASSERT_TRUE(doc->resultValid());
    const std::string deck = WriteDeck("dipole.nec", kDipoleDeck);

    view.files = {deck};
    ASSERT_TRUE(doc->ImportNec());
    EXPECT_EQ(view.requests.back().title, "Импорт колоды NEC");
    EXPECT_EQ(view.requests.back().extension, "nec");
    EXPECT_EQ(d().name, "Test dipole");
    EXPECT_EQ(doc->comment, "fed at the centre\r\n");
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_EQ(d().wires[0].Seg, 11);
    EXPECT_EQ(d().sourceCount, 1);
    EXPECT_EQ(d().frequency, 14.0);
    EXPECT_EQ(doc->ground.groundKind, 0);
    EXPECT_EQ(doc->fileName, Path("dipole.kva"));
    EXPECT_EQ(doc->WindowTitle(), "KAVRO - " + Path("dipole.kva"));
    EXPECT_NEAR(doc->wavelength(), WavelengthOf(14.0), 1e-12);
    EXPECT_FALSE(doc->resultValid());
    EXPECT_FALSE(d().modified);
    EXPECT_EQ(doc->settings().antFolder, dir);
    EXPECT_EQ(view.fields.freq, "14.000");

    // The warnings went out once, together, each naming its line.
    ASSERT_EQ(Shown("info").size(), 1u);
    const std::string box = Shown("info")[0].text;
    EXPECT_EQ(box.rfind("'" + deck + "' прочитан с предупреждениями:\n", 0), 0u) << box;
    EXPECT_NE(box.find("Строка 7: "), std::string::npos) << box;  // EX
    EXPECT_NE(box.find("Строка 8: "), std::string::npos) << box;  // FR sweep
    EXPECT_TRUE(Shown("error").empty());

    // The imported antenna calculates.
    view.fields = doc->FieldsOfDescription();
    EXPECT_TRUE(doc->Calculate());
}

TEST_F(NecDocumentTest, RefusedOrMissingDeckChangesNothing) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    ASSERT_TRUE(doc->Calculate());
    const std::string before = Snapshot();
    const std::string file = doc->fileName;
    const struct {
        const char* name;
        const char* deck;  // nullptr: no file at all
        const char* message;
    } cases[] = {
        {"card.nec", "CM bad\nGW 1 5 0 0 0 1 0 0 0.001\nXX 1 2\nEN\n", "': Строка 3: "},
        {"tag.nec", "GW 1 5 0 0 0 1 0 0 0.001\nGE 0\nEX 0 7 1 0 1 0\nEN\n", "': Строка 3: "},
        {"missing.nec", nullptr, "' Этого файла нет!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.shown.clear();
        const std::string path = c.deck ? WriteDeck(c.name, c.deck) : Path(c.name);
        EXPECT_FALSE(doc->OpenByExtension(path));
        ASSERT_EQ(platform.shown.size(), 1u);
        EXPECT_EQ(platform.shown[0].kind, "error");
        EXPECT_EQ(platform.shown[0].text.rfind("'" + path + c.message, 0), 0u) << platform.shown[0].text;
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(doc->fileName, file);
        EXPECT_TRUE(doc->resultValid());
    }
}

TEST_F(NecDocumentTest, ImportAsksBeforeDiscardingAnEditedAntenna) {
    SetWireCell(d(), 1, 1, "0", false, doc->units());
    const std::string deck = WriteDeck("dipole.nec", kDipoleDeck);
    view.files = {deck};
    platform.replies = {Answer::Cancel};
    EXPECT_FALSE(doc->ImportNec());
    EXPECT_TRUE(view.requests.empty());
    EXPECT_EQ(d().wireCount, 1);
    EXPECT_TRUE(d().modified);

    platform.replies = {Answer::No};
    EXPECT_TRUE(doc->ImportNec());
    EXPECT_EQ(d().name, "Test dipole");
}

TEST_F(NecDocumentTest, DecksOpenByExtensionInAnyCase) {
    const std::string deck = WriteDeck("BEAM.NEC", kDipoleDeck);
    EXPECT_TRUE(doc->OpenByExtension(deck));
    EXPECT_EQ(doc->fileName, Path("BEAM.kva"));
    EXPECT_EQ(d().name, "Test dipole");
    // Only antenna files enter the recent list while OnlyKVA is on.
    EXPECT_TRUE(doc->settings().recentFiles.empty());
    doc->settings().onlyKVA = 0;
    EXPECT_TRUE(doc->OpenByExtension(deck));
    EXPECT_EQ(doc->settings().recentFiles, RecentList{deck});
}

// The numeric fields of the deck's cards named `name`, in order.
std::vector<std::vector<double>> CardFields(const std::string& deck, const std::string& name) {
    std::vector<std::vector<double>> cards;
    std::istringstream in(deck);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + " ", 0) != 0) continue;
        std::istringstream fields(line.substr(name.size()));
        std::vector<double> f;
        std::string token;
        while (fields >> token) {
            double v = 0;
            std::from_chars(token.data(), token.data() + token.size(), v);
            f.push_back(v);
        }
        cards.push_back(f);
    }
    return cards;
}

TEST_F(NecDocumentTest, ExportWritesTheSegmentedAntennaAndKeepsTheResult) {
    EXPECT_FALSE(doc->ExportNec());  // no wires: nothing is asked
    EXPECT_TRUE(view.requests.empty());

    ASSERT_TRUE(doc->LoadAntenna(Example("yagi3_14150.kva")));
    view.fields = doc->FieldsOfDescription();
    const std::string out = Path("beam.nec");

    // Over a ground without a result the horizontal pattern's elevation is a guess, said once.
    view.files = {out};
    ASSERT_TRUE(doc->ExportNec());
    EXPECT_EQ(view.requests.back().title, "Экспорт колоды NEC");
    EXPECT_EQ(view.requests.back().proposedName, "yagi3_14150.nec");
    ASSERT_EQ(Shown("info").size(), 1u);
    EXPECT_EQ(Shown("info")[0].text.rfind("'" + out + "' записан с предупреждениями:\n", 0), 0u);
    EXPECT_NE(Shown("info")[0].text.find("рассчитанного угла нет"), std::string::npos);

    // After a calculation the deck asks for the result's own elevation, and the
    // result stays valid.
    ASSERT_TRUE(doc->Calculate());
    const int rows = doc->result().ringCount;
    platform.shown.clear();
    view.files = {out};
    ASSERT_TRUE(doc->ExportNec());
    EXPECT_TRUE(doc->resultValid());
    EXPECT_EQ(doc->result().ringCount, rows);
    EXPECT_TRUE(Shown("error").empty());
    for (const auto& s : Shown("info")) EXPECT_EQ(s.text.find("рассчитанного угла нет"), std::string::npos);

    const std::string bytes = *ReadFileBytes(out);
    EXPECT_EQ(bytes.rfind("CM Yagi 3 el 14.15 MHz\r\n", 0), 0u);
    const std::string deck = Cp1251ToUtf8(bytes);
    const auto rp = CardFields(deck, "RP");
    ASSERT_EQ(rp.size(), 2u);
    EXPECT_NEAR(90 - rp[1][4], doc->result().horizElevation, 1e-9);
    EXPECT_EQ(CardFields(deck, "GW").size(), 3u);

    // The deck reads back as the same three wires, raised by the antenna height.
    auto back = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    ASSERT_TRUE(ReadNecDeck(deck, *back, g, comment).ok);
    ASSERT_EQ(back->wireCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back->wires[i].Z1, d().wires[i].Z1 + doc->ground.height, 1e-9);
    EXPECT_EQ(g.groundKind, doc->ground.groundKind);
    // The deck was written, the antenna was not changed.
    EXPECT_FALSE(d().modified);
}

TEST_F(NecDocumentTest, NamesThatHaveNoCodePageCharacterAreSaidOnce) {
    ASSERT_TRUE(doc->LoadAntenna(Example("dipole.kva")));
    view.fields = doc->FieldsOfDescription();
    view.fields.antName = "Диполь ★";
    const std::string out = Path("star.nec");
    ASSERT_TRUE(doc->SaveNecDeck(out));
    EXPECT_EQ(Cp1251ToUtf8(*ReadFileBytes(out)).rfind("CM Диполь ?\r\n", 0), 0u);
    ASSERT_EQ(Shown("info").size(), 1u);
    EXPECT_NE(Shown("info")[0].text.find("Windows-1251"), std::string::npos);
}

}  // namespace
}  // namespace kavro::test
