// The pattern file: round trip, layout, versions, refusals of malformed and
// truncated files, and the file names around it.

#include "model/antenna.h"
#include "model/antenna_file.h"
#include "model/description_block.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace kavro {
namespace {

// Bundles the three inputs a pattern file holds beside the result: description, ground settings
// and comment.
struct Antenna {
    std::unique_ptr<AntennaDescription> d = std::make_unique<AntennaDescription>();
    GroundSettings g;
    std::string comment;
};

// Fills every table the file carries with distinct values: three wires with three kinds of Seg,
// two sources, loads of the LC, RX and S kinds, and two combined entries ending in kRestOfWire. A
// field lost or misplaced on the round trip then shows up in a comparison.
Antenna Sample() {
    Antenna a;
    AntennaDescription& d = *a.d;
    d.name = "Тестовая антенна";
    d.frequency = 14.1;
    d.calcFrequency = 14.2;
    const double wires[3][7] = {{0, -5, 10, 0, 5, 10, 0.001}, {1, -5, 10, 1, 5, 10, -0.001}, {2, 0, 0, 2, 0, 3, 0}};
    const int32_t segs[3] = {-1, 11, PackSeg(600, 60)};
    for (int i = 0; i < 3; ++i) {
        Wire& w = d.wires[i];
        w.X1 = wires[i][0], w.Y1 = wires[i][1], w.Z1 = wires[i][2];
        w.X2 = wires[i][3], w.Y2 = wires[i][4], w.Z2 = wires[i][5], w.R = wires[i][6];
        w.Seg = segs[i];
        w.firstPulse = 1 + 10 * i;
        w.pulseCount = 9 + i;
    }
    d.wireCount = 3;
    d.identicalSources = 0;
    d.sources[0] = {"w1c", 5, 1.0, 0.0};
    d.sources[1] = {"w2b+12", 13, 0.5, -90.0};
    d.sourceCount = 2;
    d.loadCount = 3;
    d.loads[0].type = kLoadLC;
    d.loads[0].position = "w1e";
    d.loads[0].A[0] = 2.5, d.loads[0].B[0] = 100, d.loads[0].A[1] = 300;
    d.loads[1].type = kLoadRX;
    d.loads[1].position = "7";
    d.loads[1].pulse = 7;
    d.loads[1].A[0] = 50, d.loads[1].B[0] = -20;
    d.loads[2].type = kLoadS;
    d.loads[2].position = "w2c";
    d.loads[2].pairCount = 3;
    for (int i = 0; i < 3; ++i) d.loads[2].A[i] = i + 1, d.loads[2].B[i] = 0.5 * i;
    d.loadsEnabled = 0;
    d.DM1 = 300, d.DM2 = 30, d.SC = 2.5, d.EC = 3;
    d.VT = 1, d.HC = 2, d.VC = 3, d.HW = 5.5, d.VW = 7.25;
    d.combinedCount = 2;
    d.combined[0].code = -0.001;
    d.combined[0].length = {1, 2, kRestOfWire};
    d.combined[0].radius = {0.01, 0.008, 0.006};
    d.combined[0].taper = 1;
    d.combined[1].code = -0.002;
    d.combined[1].length = {kRestOfWire};
    d.combined[1].radius = {0.02};
    d.combined[1].taper = 3;
    a.g.groundKind = 2, a.g.height = 12.5, a.g.material = 3, a.g.refR = 75, a.g.refX = -5;
    a.g.backAzimuth = 100, a.g.backElevation = 40;
    a.comment = "Строка 1\r\nLine 2\r\n";
    return a;
}

// A valid result at a 2-degree step with sine and cosine patterns and one current. Saving must
// carry it, and refused loads must leave it alone.
std::unique_ptr<CRes> SampleResult() {
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    r->newRow(g);
    r->antennaName = "Тестовая антенна";
    r->newest().groundKind = 2;
    r->newest().gain = 7.5f;
    r->newest().frequency = 14.2f;
    r->valid = 1;
    r->angleStep = 2;
    r->vMaxIndex = 80;
    r->hMaxIndex = 12;
    for (int i = 0; i < 360; ++i) r->horiz[2][i] = std::sin(i * 0.1f);
    for (int i = 0; i < 181; ++i) r->vert[0][i] = std::cos(i * 0.1f);
    r->resetCurrents(50);
    r->storeCurrent(3, 0.5, -0.25, 0.56);
    r->horizElevation = 22.5f;
    return r;
}

std::string BlockBytes(const CRes& r) {
    std::string b;
    r.write(b);
    return b;
}

// Every test runs in its own process, possibly beside another: names carry the process id.
std::string Temp(const char* name) {
    return testing::TempDir() + "/kavro_" + std::to_string(::getpid()) + "_" + name;
}

// Writes a 32-bit integer in host byte order over the four bytes at `at`.
void PutI32(std::string& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

// Offsets in a file of an antenna without wires, sources and loads.
constexpr size_t kWireCountAt = 16 + 129 + 8;
// Each offset adds the sizes of the fields after the previous one. The first starts past the
// 16-byte header, the 129-byte name and an 8-byte frequency. The offsets hold only because every
// count is zero, so no wire, source or load records lie in between.
constexpr size_t kSourceCountAt = kWireCountAt + 4 + 8;
constexpr size_t kLoadCountAt = kSourceCountAt + 4 + 4 + 4;
constexpr size_t kDM1At = kLoadCountAt + 4;
constexpr size_t kSCAt = kDM1At + 8;
constexpr size_t kHCAt = kSCAt + 8 + 4 + 4 + 4;
constexpr size_t kGroundAt = kHCAt + 4 + 8 + 8;
constexpr size_t kMaterialAt = kGroundAt + 4 + 8;
constexpr size_t kBackAt = kMaterialAt + 4 + 8 + 8;
constexpr size_t kCombinedCountAt = kBackAt + 4;
// The combined table takes 1720 bytes whatever its count, as the round-trip size also shows.
constexpr size_t kCommentLengthAt = kCombinedCountAt + 4 + 1720;

// Saves a default antenna with a result that is not valid, so the file ends with the comment
// length, the comment and four zero bytes.
std::string EmptyAntennaFile(const std::string& comment = "") {
    Antenna a;
    a.comment = comment;
    return PatternBytes(*a.d, a.g, a.comment, CRes());
}

TEST(PatternFile, RoundTripKeepsDescriptionAndResult) {
    Antenna a = Sample();
    auto result = SampleResult();
    RecordingPlatform p;
    const std::string path = Temp("kavro_round_trip.kvb");
    ASSERT_TRUE(SavePatternFile(path, *a.d, a.g, a.comment, *result, p));
    EXPECT_TRUE(p.shown.empty());

    // The header is 16 bytes: a tag, the version digits 1.16 and three further bytes.
    const std::string bytes = *ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 16), std::string("KAVRO Res1.16\x1A\0\x2E", 16));
    // The description's size: name, frequency, wire count, 3 wire records of 68 bytes, 2 source
    // records of 32, 3 load records of 216, the fixed 1720-byte combined table, the comment length
    // and the comment measured by its stored bytes.
    const size_t block = 129 + 8 + 4 + 3 * 68 + 8 + 4 + 4 + 2 * 32 + 4 + 4 + 3 * 216 + 84 + 4 + 1720 + 4 +
                         std::strlen("\xD1\xF2\xF0\xEE\xEA\xE0 1\r\nLine 2\r\n");
    EXPECT_EQ(bytes.size(), 16 + block + 4 + kResultBlockBytes);
    double frequency;
    std::memcpy(&frequency, bytes.data() + 16 + 129, 8);
    EXPECT_EQ(frequency, 14.1);

    Antenna b;
    // mediaCount is set beforehand to show that loading leaves fields outside the file alone.
    b.g.mediaCount = 4;  // the media table is not part of the file and stays
    auto loaded = std::make_unique<CRes>();
    int version = 0;
    // The version read from the header comes back through the last argument: 116 for a 1.16 file.
    ASSERT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *loaded, p, &version));
    EXPECT_EQ(version, 116);
    EXPECT_TRUE(p.shown.empty());
    // The description is compared through its text form, and the fields below are checked one by
    // one as well.
    EXPECT_EQ(DescriptionToText(*b.d, b.g, b.comment), DescriptionToText(*a.d, a.g, a.comment));
    EXPECT_EQ(b.comment, a.comment);
    EXPECT_EQ(b.d->VT, 1);
    EXPECT_EQ(b.d->HC, 2);
    EXPECT_EQ(b.d->VC, 3);
    EXPECT_EQ(b.d->HW, 5.5);
    EXPECT_EQ(b.d->VW, 7.25);
    EXPECT_EQ(b.d->loadsEnabled, 0);
    EXPECT_EQ(b.d->identicalSources, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.d->wires[i].firstPulse, a.d->wires[i].firstPulse);
        EXPECT_EQ(b.d->wires[i].pulseCount, a.d->wires[i].pulseCount);
        EXPECT_EQ(b.d->wires[i].Seg, a.d->wires[i].Seg);
    }
    EXPECT_EQ(b.d->sources[1].pulse, 13);
    EXPECT_EQ(b.d->loads[2].A, a.d->loads[2].A);
    EXPECT_EQ(b.d->loads[2].B, a.d->loads[2].B);
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(b.d->combined[e].code, a.d->combined[e].code);
        EXPECT_EQ(b.d->combined[e].length, a.d->combined[e].length);
        EXPECT_EQ(b.d->combined[e].radius, a.d->combined[e].radius);
        EXPECT_EQ(b.d->combined[e].taper, a.d->combined[e].taper);
    }
    EXPECT_EQ(b.g.PackedBack(), a.g.PackedBack());
    EXPECT_EQ(b.g.mediaCount, 4);
    // Loading clears the modified flag. The result must come back byte for byte, with its one row.
    EXPECT_EQ(b.d->modified, 0);
    EXPECT_EQ(BlockBytes(*loaded), BlockBytes(*result));
    EXPECT_EQ(loaded->ringCount, 1);
    EXPECT_EQ(loaded->newest().gain, 7.5f);
    std::remove(path.c_str());
}

// A 129-character name fills the name field with no terminator and must still read back whole, as
// must a long source position string.
TEST(PatternFile, FullLengthNameAndPositions) {
    Antenna a;
    a.d->name = std::string(129, 'N');
    a.d->wireCount = 1;
    a.d->wires[0].X2 = 1;
    a.d->wires[0].R = 0.001;
    a.d->sourceCount = 1;
    a.d->sources[0].position = "w123e-45";
    std::string bytes = PatternBytes(*a.d, a.g, a.comment, CRes());
    EXPECT_EQ(bytes[16 + 128], 'N');  // no terminator after 129 characters
    Antenna b;
    auto r = std::make_unique<CRes>();
    // ReadPatternBytes returns the version it read, or 0 when it refuses the bytes.
    ASSERT_EQ(ReadPatternBytes(bytes, *b.d, b.g, b.comment, *r), 116);
    EXPECT_EQ(b.d->name, a.d->name);
    EXPECT_EQ(b.d->sources[0].position, "w123e-45");
}

TEST(PatternFile, WithoutAValidResultTheBlockIsFourZeroBytes) {
    const std::string bytes = EmptyAntennaFile();
    // With no valid result, only the 4-byte comment length and the 4-byte valid flag, both zero,
    // follow the combined table.
    EXPECT_EQ(bytes.size(), kCommentLengthAt + 4 + 4);
    EXPECT_EQ(bytes.substr(kCommentLengthAt), std::string(8, '\0'));  // comment length 0, valid 0
    Antenna b;
    auto r = SampleResult();
    auto fresh = std::make_unique<CRes>();
    ASSERT_EQ(ReadPatternBytes(bytes, *b.d, b.g, b.comment, *fresh), 116);
    EXPECT_EQ(fresh->valid, 0);
    EXPECT_EQ(fresh->ringCount, 0);  // no row to show
    // Loading it replaces the current result with one that is not valid.
    const std::string path = Temp("kavro_no_result.kvb");
    ASSERT_EQ(WriteFileAtomic(path, bytes), SaveError::None);
    RecordingPlatform p;
    // LoadPatternFile replaces even a valid result, here SampleResult, with the one that is not
    // valid.
    ASSERT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *r, p));
    EXPECT_EQ(r->valid, 0);
    std::remove(path.c_str());
}

TEST(PatternFile, Version115LoadsTheAntennaOnly) {
    Antenna a = Sample();
    std::string bytes = PatternBytes(*a.d, a.g, a.comment, *SampleResult());
    // Byte 12 is the last version digit. With it at 5 and the result block cut off, the file reads
    // as version 1.15.
    bytes[12] = '5';
    bytes.resize(bytes.size() - 4 - kResultBlockBytes);
    const std::string path = Temp("kavro_old.kvb");
    ASSERT_EQ(WriteFileAtomic(path, bytes), SaveError::None);

    Antenna b;
    auto current = SampleResult();
    current->newest().gain = 1.25f;
    RecordingPlatform p;
    int version = 0;
    // A 1.15 file loads the description, leaves the current result as it was and shows one info
    // box.
    ASSERT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *current, p, &version));
    EXPECT_EQ(version, 115);
    EXPECT_EQ(DescriptionToText(*b.d, b.g, b.comment), DescriptionToText(*a.d, a.g, a.comment));
    EXPECT_EQ(current->newest().gain, 1.25f);  // the result is not replaced
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "info");
    EXPECT_EQ(p.shown[0].text, "'" + path +
                                   "'\u201A Старый формат!         \r\n\r\nТолько описание антенны загружено    \r\n"
                                   "Результаты птотеряны! Рассчитайте снова.     ");
    std::remove(path.c_str());
}

// Loading `bytes` must fail with the wrong-format box and change nothing.
void ExpectRefused(const std::string& bytes, const std::string& what) {
    // Starts from a full antenna and a valid result, so any partial write before the refusal would
    // show as a difference.
    const std::string path = Temp("kavro_bad.kvb");
    ASSERT_EQ(WriteFileAtomic(path, bytes), SaveError::None);
    Antenna a = Sample();
    const std::string before = DescriptionToText(*a.d, a.g, a.comment);
    auto r = SampleResult();
    const std::string resultBefore = BlockBytes(*r);
    RecordingPlatform p;
    EXPECT_FALSE(LoadPatternFile(path, *a.d, a.g, a.comment, *r, p)) << what;
    ASSERT_EQ(p.shown.size(), 1u) << what;
    EXPECT_EQ(p.shown[0].kind, "error");
    EXPECT_EQ(p.shown[0].text, "'" + path + "'Этот файл неправильного формата") << what;
    EXPECT_EQ(DescriptionToText(*a.d, a.g, a.comment), before) << what;
    EXPECT_EQ(BlockBytes(*r), resultBefore) << what;
    std::remove(path.c_str());
}

TEST(PatternFile, BadHeadersAreRefused) {
    const std::string good = EmptyAntennaFile();
    // The tag ends at byte 8, and bytes 9, 11 and 12 are the version digits. Only 1.15 and 1.16
    // load, so 1.17, 2.16 and 1.14 are refused like a wrong tag or a letter among the digits.
    const struct {
        const char* what;
        size_t at;
        char byte;
    } cases[] = {{"tag", 0, 'k'}, {"tag end", 8, 'x'}, {"version 1.17", 12, '7'}, {"version 2.16", 9, '2'},
                 {"not a digit", 11, 'A'}, {"version 1.14", 12, '4'}};
    for (const auto& c : cases) {
        std::string bytes = good;
        bytes[c.at] = c.byte;
        ExpectRefused(bytes, c.what);
    }
    // An empty file and a 15-byte one, shorter than the header, are refused too.
    ExpectRefused("", "empty");
    ExpectRefused(good.substr(0, 15), "short header");
    // Only the tag and the version digits count: other header bytes may differ.
    std::string other = good;
    other[10] = ',';
    other[13] = 'x', other[14] = 'y', other[15] = 'z';
    Antenna b;
    auto r = std::make_unique<CRes>();
    EXPECT_EQ(ReadPatternBytes(other, *b.d, b.g, b.comment, *r), 116);
}

TEST(PatternFile, TruncatedFilesAreRefused) {
    Antenna a = Sample();
    const std::string bytes = PatternBytes(*a.d, a.g, a.comment, *SampleResult());
    const size_t descriptionEnd = bytes.size() - 4 - kResultBlockBytes;
    // Every prefix is tried byte by byte up to 300 bytes past the description's end, then in steps
    // of 977. Each must give 0, including the one that stops exactly where the result block would
    // start.
    for (size_t n = 0; n < bytes.size(); n += (n < descriptionEnd + 300 ? 1 : 977)) {
        Antenna b;
        auto r = std::make_unique<CRes>();
        EXPECT_EQ(ReadPatternBytes(std::string_view(bytes).substr(0, n), *b.d, b.g, b.comment, *r), 0) << n;
    }
    ExpectRefused(bytes.substr(0, bytes.size() - 1), "last byte missing");
    ExpectRefused(bytes.substr(0, descriptionEnd), "no result block");
}

TEST(PatternFile, CountsAndLengthsBeyondTheirLimitsAreRefused) {
    // The good file carries a 3-byte comment, so 7 bytes follow the comment length: the comment
    // and the 4-byte valid flag.
    const std::string good = EmptyAntennaFile("abc");
    const struct {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"513 wires", kWireCountAt, 513},       {"negative wires", kWireCountAt, -1},
        {"65 sources", kSourceCountAt, 65},     {"101 loads", kLoadCountAt, 101},
        {"11 combined", kCombinedCountAt, 11},  {"negative comment", kCommentLengthAt, -1},
        {"comment past the end", kCommentLengthAt, 3 + 4 + 1},
        {"huge comment", kCommentLengthAt, 0x7FFFFFFF},
        {"wires past the end", kWireCountAt, 200},
    };
    // Too many wires, sources, loads or combined entries, a negative or oversized comment length,
    // a comment length of 8 (one byte past the end) and 200 wires with no records behind them must
    // all be refused.
    for (const auto& c : cases) {
        std::string bytes = good;
        PutI32(bytes, c.at, c.value);
        ExpectRefused(bytes, c.what);
    }
    // A comment that takes the result block's bytes leaves no result block.
    std::string bytes = good;
    PutI32(bytes, kCommentLengthAt, 3 + 4);
    Antenna b;
    auto r = std::make_unique<CRes>();
    // A length of 7 still fits in the file but swallows the valid flag, so no result block is left
    // and the reader returns 0.
    EXPECT_EQ(ReadPatternBytes(bytes, *b.d, b.g, b.comment, *r), 0);
    // Not a number: refused.
    bytes = good;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN in SC is refused, unlike the out-of-range values in the next test, which fall back.
    std::memcpy(bytes.data() + kSCAt, &nan, 8);
    ExpectRefused(bytes, "NaN");
}

TEST(PatternFile, ValuesOutOfRangeFallBackAsInTheAntennaFile) {
    std::string bytes = EmptyAntennaFile();
    // Out-of-range values are replaced, not refused: DM1 0 and DM2 -3 become 400 and 40, SC 5
    // becomes 2.0, EC and HC 0 become 1, and ground kind 9 and material 7 become 0. The back
    // sector of 400 by 300 is cut to 359 by 179.
    PutI32(bytes, kDM1At, 0);
    PutI32(bytes, kDM1At + 4, -3);
    const double sc = 5;
    std::memcpy(bytes.data() + kSCAt, &sc, 8);
    PutI32(bytes, kSCAt + 8, 0);  // EC
    PutI32(bytes, kHCAt, 0);
    PutI32(bytes, kGroundAt, 9);
    PutI32(bytes, kMaterialAt, 7);
    // The back sector is packed with the azimuth in the low 16 bits and the elevation in the high
    // 16.
    PutI32(bytes, kBackAt, 400 | (300 << 16));
    Antenna b;
    auto r = std::make_unique<CRes>();
    ASSERT_EQ(ReadPatternBytes(bytes, *b.d, b.g, b.comment, *r), 116);
    EXPECT_EQ(b.d->DM1, 400);
    EXPECT_EQ(b.d->DM2, 40);
    EXPECT_EQ(b.d->SC, 2.0);
    EXPECT_EQ(b.d->EC, 1);
    EXPECT_EQ(b.d->HC, 1);
    EXPECT_EQ(b.d->VC, 1);
    EXPECT_EQ(b.g.groundKind, 0);
    EXPECT_EQ(b.g.material, 0);
    EXPECT_EQ(b.g.backAzimuth, 359);
    EXPECT_EQ(b.g.backElevation, 179);
}

TEST(PatternFile, FileErrors) {
    Antenna a = Sample();
    RecordingPlatform p;
    // The folder does not exist, so saving fails with a cannot-create box and loading with a
    // no-file box. The description stays as it was.
    const std::string missing = Temp("no_such_folder/x.kvb");
    EXPECT_FALSE(SavePatternFile(missing, *a.d, a.g, a.comment, *SampleResult(), p));
    auto r = std::make_unique<CRes>();
    EXPECT_FALSE(LoadPatternFile(missing, *a.d, a.g, a.comment, *r, p));
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.shown[0].text, "'" + missing + "' не могу создать!");
    EXPECT_EQ(p.shown[1].text, "'" + missing + "' Этого файла нет!");
    EXPECT_EQ(a.d->name, "Тестовая антенна");
}

TEST(PatternFile, TheLargestFileThatCanBeWrittenIsTheReadersLimit) {
    // Every table full and the longest comment: exactly the limit, and it reads back.
    Antenna a = Sample();
    // Every table at its maximum count and a comment of kMaxBlockCommentBytes make a file of
    // exactly kMaxPatternFileBytes. It must still save and load without any box.
    a.d->wireCount = kMaxWires;
    a.d->sourceCount = kMaxSources;
    a.d->loadCount = kMaxLoads;
    a.d->combinedCount = kMaxCombined;
    for (int i = 0; i < kMaxCombined; ++i) a.d->combined[i].code = -0.001 * (i + 1);
    a.comment = std::string(kMaxBlockCommentBytes, 'x');
    const std::string bytes = PatternBytes(*a.d, a.g, a.comment, *SampleResult());
    EXPECT_EQ(bytes.size(), kMaxPatternFileBytes);
    const std::string path = Temp("largest.kvb");
    RecordingPlatform p;
    ASSERT_TRUE(SavePatternFile(path, *a.d, a.g, a.comment, *SampleResult(), p));
    Antenna b;
    auto r = std::make_unique<CRes>();
    EXPECT_TRUE(LoadPatternFile(path, *b.d, b.g, b.comment, *r, p));
    EXPECT_EQ(b.comment.size(), kMaxBlockCommentBytes);
    EXPECT_TRUE(p.shown.empty());
    std::remove(path.c_str());
}

TEST(PatternFile, FileNames) {
    const struct {
        const char* in;
        const char* antenna;
        const char* proposed;
    } cases[] = {
        {"/data/beam.kvb", "/data/beam.kva", "beam.kvb"},
        {"beam", "beam.kva", "beam.kvb"},
        {"/dir.v2/beam", "/dir.v2/beam.kva", "beam.kvb"},
        {"/a/b.c.kva", "/a/b.c.kva", "b.c.kvb"},
        {"", ".kva", "    "},
    };
    // PatternAntennaFileName swaps an extension in the last path component for .kva and appends
    // .kva otherwise, so /dir.v2/beam keeps its folder's dot. ProposedPatternFileName keeps the
    // base name with .kvb. An empty name gives ".kva" and four spaces.
    for (const auto& c : cases) {
        EXPECT_EQ(PatternAntennaFileName(c.in), c.antenna) << c.in;
        EXPECT_EQ(ProposedPatternFileName(c.in), c.proposed) << c.in;
    }
}

}  // namespace
}  // namespace kavro
