// The optimisation table file: layout, round trip, and refusal of files that
// are cut short or hold values outside their tables.

#include "optimiser_fixture.h"

#include "model/description_block.h"
#include "model/file_io.h"
#include "optimiser/table_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace kavro {
namespace {

using test::OptimiserFixture;

// A table with rows, links, goals and two bands.
void Fill(OptimiserFixture& f) {
    f.Attach();
    CACal& c = *f.cal;
    // Row a varies the height in 2..30. Row b is linked to a with multiply by 1.5. Later, a's
    // upper limit is taken from the value of the stack row.
    const int a = f.Row(kVarHeight, 0, 0, 1, 2, 30);
    const int b = f.Row(kVarSource, 0, 0, 5, -90, 90);
    c.rows[b].link = a | kLinkMul;
    c.rows[b].stepOrConst = 1.5;
    const int spacing = f.Row(kVarStack, 0, 1, 0.1, 0, 100);
    c.rows[a].maxLink = static_cast<uint16_t>(kLimitLinked | spacing);
    // Reserved bytes and every goal field get values a default table lacks, so the round trip
    // shows each one kept.
    c.rows[a].reserved = {1, 2, 3, 4, 5, 6, 7, 8};
    c.SetWeights({10, 20, 30, 40, 50, 60, 70});
    c.goalMode = 1;
    c.gainLimit = 11, c.fbLimit = 22, c.jxLimit = 3, c.swrLimit = 1.4;
    // matchR is left empty to show that an empty value survives the file.
    c.matchMode = 2, c.matchR = kEmpty, c.matchX = -12.5;
    c.curMinimise = 1;
    c.curPoint = "w2b+3";
    c.absSteps = 0;
    c.fastRun = 0;
    c.bandCount = 2;
    c.firstBandPriority = 0;
    // Band 1 has one source and band 2 has two, so per-band source lists of different lengths are
    // written.
    c.bands[0].frequency = 14.1;
    c.bands[0].sources[0] = {"w1c", 7, 1.0, 0};
    c.bands[1].frequency = 21.2;
    c.bands[1].sources[0] = {"w1c", 7, 0.5, 45};
    c.bands[1].sources[1] = {"w1b", 3, 0.5, -45};
}

// Runs a short scripted search so the history holds records.
void Search(OptimiserFixture& f) {
    // The height score is −|h − 13|. The band count drops to 1 so only band 1 is searched, and the
    // run must leave more than two history records for the file's history section.
    f.host.script = [](const AntennaDescription&, const GroundSettings& g, int) { return test::GainRow(-std::fabs(g.height - 13)); };
    f.cal->bandCount = 1;
    f.platform.replies = {Answer::Yes};  // the linked phase takes its value
    ASSERT_TRUE(f.Start());
    f.cal->Run(f.host);
    ASSERT_GT(f.cal->histCount, 2);
}

// Builds the whole file in memory, with "note" as the comment.
std::string Bytes(const OptimiserFixture& f) { return OptimisationTableBytes(*f.d, f.g, "note", *f.cal); }

// The description block's length depends on the description, so every offset below is counted from
// its end.
size_t BlockSize(const OptimiserFixture& f) {
    std::string block;
    WriteDescriptionBlock(block, *f.d, f.g, "note");
    return block.size();
}

// Each read gets a fresh description, ground and table, so no read sees what an earlier one left
// behind.
TableRead Read(std::string_view bytes, std::unique_ptr<CACal>& out) {
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    out = std::make_unique<CACal>();
    return ReadOptimisationTableBytes(bytes, *d, g, comment, *out);
}

template <typename T>
void Put(std::string& bytes, size_t at, T v) {
    // The patch is copied in native byte order, and the assert makes that little-endian, the order
    // the patched fields must be in for the reader to see these values.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

TEST(TableFile, EmptyTableLength) {
    OptimiserFixture f;
    f.Attach();
    const std::string bytes = Bytes(f);
    // With no rows the file holds the 16-byte header, the description block, a 4-byte row count, a
    // 2608-byte goal section and three 4-byte fields; no row slots and no history are written.
    EXPECT_EQ(bytes.size(), 16 + BlockSize(f) + 4 + 2608 + 4 + 4 + 4);
    // The explicit length keeps the embedded zero byte inside the compared header.
    EXPECT_EQ(bytes.substr(0, 16), std::string("KAVRO Opt1.13\x1A\0\xCE", 16));
    std::unique_ptr<CACal> back;
    EXPECT_EQ(Read(bytes, back), TableRead::Ok);
    EXPECT_EQ(back->rowCount, 0);
}

TEST(TableFile, RoundTripKeepsTableGoalsBandsAndHistory) {
    OptimiserFixture f;
    Fill(f);
    Search(f);
    f.cal->bandCount = 2;
    f.cal->bands[1].frequency = 21.2;
    f.cal->bands[1].sources[0] = {"w1c", 7, 0.5, 45};
    f.cal->bands[1].sources[1] = {"w1b", 3, 0.5, -45};
    const std::string bytes = Bytes(f);
    // With rows and history, the row table takes 128 slots of 76 bytes whatever the row count. The
    // history adds a fourth 4-byte field and 128 records of 1600 bytes.
    EXPECT_EQ(bytes.size(), 16 + BlockSize(f) + 4 + 128 * 76 + 2608 + 4 + 4 + 4 + 4 + 128 * 1600);

    std::unique_ptr<CACal> back;
    auto d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
    back = std::make_unique<CACal>();
    ASSERT_EQ(ReadOptimisationTableBytes(bytes, *d, g, comment, *back), TableRead::Ok);
    EXPECT_EQ(comment, "note");
    EXPECT_EQ(d->sourceCount, f.d->sourceCount);
    // Written again, the same bytes.
    EXPECT_EQ(OptimisationTableBytes(*d, g, comment, *back), bytes);

    const CACal& a = *f.cal;
    const CACal& b = *back;
    ASSERT_EQ(b.rowCount, a.rowCount);
    for (int i = 0; i < a.rowCount; ++i) {
        EXPECT_EQ(b.rows[i].kind, a.rows[i].kind);
        EXPECT_EQ(b.rows[i].link, a.rows[i].link);
        EXPECT_EQ(b.rows[i].maxLink, a.rows[i].maxLink);
        EXPECT_EQ(b.rows[i].reserved, a.rows[i].reserved);
        EXPECT_EQ(b.rows[i].stepOrConst, a.rows[i].stepOrConst);
        EXPECT_EQ(b.rows[i].value, a.rows[i].value);
        EXPECT_EQ(b.rows[i].baseStep, a.rows[i].baseStep);
    }
    EXPECT_EQ(b.wGain, 10);
    EXPECT_EQ(b.wCur, 70);
    EXPECT_EQ(b.swrLimit, 1.4);
    EXPECT_TRUE(IsEmpty(b.matchR));
    EXPECT_EQ(b.matchX, -12.5);
    EXPECT_EQ(b.curPoint, "w2b+3");
    EXPECT_EQ(b.curMinimise, 1);
    EXPECT_EQ(b.absSteps, 0);
    EXPECT_EQ(b.fastRun, 0);
    EXPECT_EQ(b.bandCount, 2);
    EXPECT_EQ(b.firstBandPriority, 0);
    EXPECT_EQ(b.bands[1].frequency, 21.2);
    EXPECT_EQ(b.bands[1].sources[1].position, "w1b");
    EXPECT_EQ(b.bands[1].sources[1].phase, -45);
    EXPECT_EQ(b.bestScore, a.bestScore);
    EXPECT_EQ(b.bestValues, a.bestValues);
    EXPECT_EQ(b.histCount, a.histCount);
    EXPECT_EQ(b.histPos, a.histPos);
    for (int k = 1; k <= a.histCount; ++k) {
        EXPECT_EQ(b.HistoryRecord(k)->values, a.HistoryRecord(k)->values);
        EXPECT_EQ(b.HistoryRecord(k)->score, a.HistoryRecord(k)->score);
        EXPECT_EQ(b.HistoryRecord(k)->horiz, a.HistoryRecord(k)->horiz);
    }
}

// Changing any of bytes 0 to 14 gives WrongHeader. Byte 15 is not compared, so changing it still
// reads.
TEST(TableFile, HeaderComparedOverItsFirstFifteenBytes) {
    OptimiserFixture f;
    f.Attach();
    const std::string good = Bytes(f);
    std::unique_ptr<CACal> back;
    for (size_t at = 0; at < 16; ++at) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x21);
        EXPECT_EQ(Read(bytes, back), at < 15 ? TableRead::WrongHeader : TableRead::Ok) << at;
    }
}

// Every prefix of the rows-only file is refused. For the file with history, prefixes are sampled
// at a stride of 997 down to just above the rows-only length, and each must be Malformed rather
// than WrongHeader, since its header is whole.
TEST(TableFile, EveryCutShortFileIsRefused) {
    OptimiserFixture f;
    Fill(f);
    const std::string rowsOnly = Bytes(f);
    std::unique_ptr<CACal> back;
    for (size_t n = 0; n < rowsOnly.size(); ++n)
        ASSERT_NE(Read(std::string_view(rowsOnly).substr(0, n), back), TableRead::Ok) << n;
    Search(f);
    const std::string withHistory = Bytes(f);
    for (size_t n = withHistory.size() - 1; n > rowsOnly.size(); n -= 997)
        ASSERT_EQ(Read(std::string_view(withHistory).substr(0, n), back), TableRead::Malformed) << n;
}

TEST(TableFile, CountsAndValuesOutsideTheirTablesAreRefused) {
    OptimiserFixture f;
    Fill(f);
    Search(f);
    const std::string good = Bytes(f);
    const size_t rows = 16 + BlockSize(f);  // the row count
    const size_t row0 = rows + 4;
    const size_t goal = row0 + 128 * 76;
    const size_t tail = goal + 2608;  // step mode, run mode, history count, position
    // Row offsets count from a slot's start: row0 + 76 is the second row, and +4 holds its link.
    // In the goal section, +1164 holds the band count and +2564 the match mode. A link value of
    // 199 names row index 199, far past the three rows.
    const struct {
        const char* what;
        size_t at;
        int32_t value;
    } ints[] = {
        {"129 rows", rows, 129},          {"negative rows", rows, -1},
        {"kind 8", row0, 8},              {"link to row 200", row0 + 76 + 4, 199},
        {"unknown link bits", row0 + 76 + 4, 0x100000}, {"negated link past the table", row0 + 76 + 4, -200},
        {"no band", goal + 1164, 0},      {"11 bands", goal + 1164, 11},
        {"goal mode 2", goal, 2},         {"match mode 3", goal + 2564, 3},
        {"129 records", tail + 8, 129},   {"position 128", tail + 12, 128},
        {"negative position", tail + 12, -1},
    };
    std::unique_ptr<CACal> back;
    for (const auto& c : ints) {
        std::string bytes = good;
        Put(bytes, c.at, c.value);
        EXPECT_EQ(Read(bytes, back), TableRead::Malformed) << c.what;
    }
    // A NaN is refused in a row double, in two goal-section doubles and in a history double.
    const size_t doubles[] = {row0 + 28, goal + 116, goal + 1172, tail + 16 + 1024};
    for (size_t at : doubles) {
        std::string bytes = good;
        Put(bytes, at, std::nan(""));
        EXPECT_EQ(Read(bytes, back), TableRead::Malformed) << at;
    }
    std::string bytes = good;
    // maxLink is a 16-bit field at offset 18 of the row; here it carries the linked flag with row
    // 300.
    Put(bytes, row0 + 16 + 2, static_cast<uint16_t>(kLimitLinked | 300));  // maxLink past the table
    EXPECT_EQ(Read(bytes, back), TableRead::Malformed);
    // The good file itself reads.
    EXPECT_EQ(Read(good, back), TableRead::Ok);
}

// A file one byte short and a missing file each fail with a message and leave the description,
// table and comment as they were. The good file then loads in full.
TEST(TableFile, LoadIsAllOrNothing) {
    const std::string dir = testing::TempDir();
    const std::string good = dir + "/kavro_table_good.kvo";
    const std::string bad = dir + "/kavro_table_bad.kvo";
    OptimiserFixture f;
    Fill(f);
    ASSERT_TRUE(SaveOptimisationTable(good, *f.d, f.g, "note", *f.cal, f.platform));
    std::string cut = *ReadFileBytes(good);
    cut.resize(cut.size() - 1);
    ASSERT_EQ(WriteFileAtomic(bad, cut), SaveError::None);

    OptimiserFixture other;
    other.d->name = "keep me";
    other.Attach();
    std::string comment = "old";
    EXPECT_FALSE(LoadOptimisationTable(bad, *other.d, other.g, comment, *other.cal, other.platform));
    EXPECT_EQ(other.platform.Texts().back(), "'" + bad + "'Этот файл неправильного формата");
    EXPECT_FALSE(LoadOptimisationTable(dir + "/kavro_no_such.kvo", *other.d, other.g, comment, *other.cal,
                                       other.platform));
    EXPECT_EQ(other.platform.Texts().back(), "'" + dir + "/kavro_no_such.kvo' Этого файла нет!");
    EXPECT_EQ(other.d->name, "keep me");
    EXPECT_EQ(other.cal->rowCount, 0);
    EXPECT_EQ(comment, "old");

    ASSERT_TRUE(LoadOptimisationTable(good, *other.d, other.g, comment, *other.cal, other.platform));
    EXPECT_EQ(comment, "note");
    EXPECT_EQ(other.cal->rowCount, 3);
    // After loading, the table points at the description it was loaded into, row 0 reads the saved
    // height, and the description is not marked modified.
    EXPECT_EQ(other.cal->description, other.d.get());
    EXPECT_EQ(other.cal->GetValue(0), f.g.height);
    EXPECT_EQ(other.d->modified, 0);
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

// Full wire, source and load tables plus the longest comment give exactly kMaxTableFileBytes, and
// that file still loads, so the reader accepts the largest file this writer makes.
TEST(TableFile, TheLargestFileThatCanBeWrittenIsTheReadersLimit) {
    // Rows, a step history, every description table full and the longest comment.
    OptimiserFixture f;
    Fill(f);
    Search(f);
    f.d->wireCount = kMaxWires;
    f.d->sourceCount = kMaxSources;
    f.d->loadCount = kMaxLoads;
    const std::string comment(kMaxBlockCommentBytes, 'x');
    EXPECT_EQ(OptimisationTableBytes(*f.d, f.g, comment, *f.cal).size(), kMaxTableFileBytes);
    // The process id keeps test runs that happen at the same time from sharing one file.
    const std::string path = testing::TempDir() + "/kavro_table_largest_" + std::to_string(::getpid()) + ".kvo";
    ASSERT_TRUE(SaveOptimisationTable(path, *f.d, f.g, comment, *f.cal, f.platform));
    OptimiserFixture other;
    other.Attach();
    std::string back;
    EXPECT_TRUE(LoadOptimisationTable(path, *other.d, other.g, back, *other.cal, other.platform));
    EXPECT_EQ(back.size(), kMaxBlockCommentBytes);
    std::filesystem::remove(path);
}

TEST(TableFile, FileNames) {
    EXPECT_EQ(TableAntennaFileName("/a/b/beam.kvo"), "/a/b/beam.kva");
    EXPECT_EQ(TableAntennaFileName("/a.b/beam"), "/a.b/beam.kva");
    EXPECT_EQ(ProposedTableFileName("/a/b/beam.kva"), "beam.kvo");
    EXPECT_EQ(ProposedTableFileName(""), "");
}

}  // namespace
}  // namespace kavro
