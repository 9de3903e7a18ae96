// The results comparison: entries from the current result and from pattern
// files, refusals that change nothing, the ten-entry limit, the colours kept by
// the caller, the common reference, the curves and the table texts.

#include "model/antenna.h"
#include "model/file_io.h"
#include "model/platform.h"
#include "results/comparison.h"
#include "results/cres.h"
#include "results/pattern_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace kavro {
namespace {

// A result of one row with patterns at a 2-degree step.
std::unique_ptr<CRes> Result(const std::string& name, float frequency, float hMax, float vMax, int groundKind = 0) {
    // Builds a valid result with one ring row. The row's gain is the larger of hMax and vMax, so
    // Result("A", 14.0f, 7.5f, 8.25f) gets 8.25, and hMaxGv sits 20 dB under hMax. The
    // result-level hMaxGt and vMaxGt are what the comparison's maxH, maxV and scale are checked
    // against.
    auto r = std::make_unique<CRes>();
    GroundSettings g;
    g.groundKind = groundKind;
    r->newRow(g);
    ResultRow& row = r->newest();
    row.groundKind = groundKind;
    row.height = 12.5f;
    row.frequency = frequency;
    row.R = 25;
    row.X = 0;
    row.swr = 2;
    row.gain = std::max(hMax, vMax);
    row.frontBack = 20;
    row.elevation = 15;
    row.hMaxGh = hMax;
    row.hMaxGv = hMax - 20;
    // Without valid set, Start adds no entry, as EmptyStartAndClear shows with a fresh CRes.
    // angleStep 2 is the step every compared curve reports.
    r->valid = 1;
    r->angleStep = 2;
    r->hMaxGt = hMax;
    r->vMaxGt = vMax;
    r->gain = row.gain;
    r->antennaName = name;
    return r;
}

// Each test gets its own folder for pattern files, made in SetUp and removed with its contents in
// TearDown. It also gets a copy of the default colour table, which the comparison writes into, and
// a platform that records each message box.
class ComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, so the template has to be a writable
        // array, not a string literal.
        char tmpl[] = "/tmp/kavro_compare_XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A pattern file holding `r`; its bytes may be changed before they are written.
    std::string File(const std::string& name, const CRes& r, void (*change)(std::string&) = nullptr) {
        // Every file gets the same description, so files differ only in their name and in `r`. The
        // hook runs on the finished bytes, letting refusal tests spoil them before they reach the
        // disk.
        auto d = std::make_unique<AntennaDescription>();
        d->name = "описание";
        GroundSettings g;
        std::string bytes = PatternBytes(*d, g, "", r);
        if (change) change(bytes);
        const std::string path = dir_ + "/" + name;
        // An ASSERT cannot be used in a function that returns a value, so a failed write is only
        // recorded and the path is still returned.
        EXPECT_EQ(WriteFileAtomic(path, bytes), SaveError::None);
        return path;
    }

    std::string dir_;
    CompareColours colours = kDefaultCompareColours;
    RecordingPlatform platform;
};

TEST_F(ComparisonTest, CurrentResultThenFilesEachInItsColourOnOneReference) {
    ResultComparison c(colours);
    auto current = Result("Этот диполь", 14.1f, 2.1f, 1.5f);
    // Start makes the current result entry 0. Its short name is cut at the space, while a file's
    // entry takes the file name without its last extension.
    c.Start(*current);
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.name(0), "Этот");
    const std::string a = File("a.kvb", *Result("A", 14.0f, 7.5f, 8.25f));
    const std::string b = File("b.kvb", *Result("B", 14.2f, 9.0f, 4.0f, 2));
    EXPECT_EQ(c.Load(a, platform), ResultComparison::LoadOutcome::Added);
    EXPECT_EQ(c.Load(b, platform), ResultComparison::LoadOutcome::Added);
    EXPECT_TRUE(platform.shown.empty());
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.TableRowCount(), 4);
    // maxH is the highest hMaxGt of 2.1, 7.5 and 9.0, and maxV the highest vMaxGt of 1.5, 8.25 and
    // 4.0. The reference is the larger of the two, 9.0, which the label names as 0 dB.
    EXPECT_FLOAT_EQ(c.maxH, 9.0f);
    EXPECT_FLOAT_EQ(c.maxV, 8.25f);
    EXPECT_FLOAT_EQ(c.scaleMax, 9.0f);
    EXPECT_EQ(c.ScaleLabel(), "9.00(dBi) = 0dB");

    // "Верт+Гор" draws both polarisations of every entry in the entry's colour.
    const std::vector<ComparedCurve> both = c.Curves(kCompareBoth);
    // Three entries times two polarisations give six curves, grouped by entry with polarisation 0
    // before 1, so index i belongs to entry i / 2.
    ASSERT_EQ(both.size(), 6u);
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_EQ(both[i].entry, static_cast<int>(i / 2));
        EXPECT_EQ(both[i].polarisation, static_cast<int>(i % 2));
        EXPECT_EQ(both[i].colour, kDefaultCompareColours[i / 2]);
        EXPECT_EQ(both[i].step, 2);
    }
    const std::vector<ComparedCurve> total = c.Curves(2);
    ASSERT_EQ(total.size(), 3u);
    EXPECT_EQ(total[2].polarisation, 2);
    EXPECT_EQ(total[1].colour, 0x000080u);  // maroon

    // "Цвет" writes into the caller's table, which outlives the window.
    EXPECT_TRUE(c.SetColour(2, 0x123456));
    EXPECT_EQ(colours[1], 0x123456u);
    EXPECT_EQ(c.Curves(2)[1].colour, 0x123456u);
    EXPECT_FALSE(c.SetColour(4, 0));
    EXPECT_FALSE(c.SetColour(0, 0));
}

TEST_F(ComparisonTest, TableTexts) {
    ResultComparison c(colours);
    c.Start(*Result("Этот диполь", 14.1f, 2.1f, 1.5f));
    ASSERT_EQ(c.Load(File("old design.v2.kvb", *Result("Яги", 14.2f, 9.0f, 4.0f, 2)), platform),
              ResultComparison::LoadOutcome::Added);
    // Cell uses the ground settings passed in, not those stored with the row. With refR 25, the
    // current row's R of 25 shows an SWR of 1.00 although its stored swr is 2.
    GroundSettings current;
    current.refR = 25;  // the stored rows were calculated against 50 Ohm
    struct Case {
        int row, col;
        const char* text;
    } cases[] = {
        {1, 0, "1"},         {2, 0, "2"},         {1, 1, "14.100"},     {2, 3, "0.000"},
        {1, 4, "1.00"},      // R = 25 against the current 25 Ohm
        {1, 5, "-0.05"},     {2, 5, "---"},       {2, 6, "9.00"},       {1, 8, "15.0"},
        {1, 9, "Своr"},      {2, 9, "Реальн"},    {1, 10, ""},          {2, 10, "12.5"},
        {1, 11, "Гор."},     {1, 12, "Этот"},     {2, 12, "old design.v2"},
        {1, 13, "Этот диполь"}, {2, 13, "Яги"},   {3, 1, ""},           {1, 14, ""},
    };
    // Row 0 is the header, so entry i is table row i + 1. Row 3, past both entries, and column 14,
    // past the last column, give empty texts.
    for (const Case& k : cases) EXPECT_EQ(c.Cell(k.row, k.col, current), k.text) << k.row << "," << k.col;
    EXPECT_EQ(ResultComparison::Header(0), "No.");
    EXPECT_EQ(ResultComparison::Header(13), "Имя ");
}

TEST_F(ComparisonTest, RefusedFilesChangeNothing) {
    const auto good = Result("A", 14.0f, 7.5f, 8.25f);
    struct Case {
        const char* what;
        std::string path;
        ResultComparison::LoadOutcome outcome;
        const char* message;  // after the quoted path
    } cases[] = {
        {"missing", dir_ + "/none.kvb", ResultComparison::LoadOutcome::CannotOpen, " Не могу найти   "},
        {"version 115", File("old.kvb", *good, [](std::string& b) { b[12] = '5'; }),
         ResultComparison::LoadOutcome::WrongFormat, "Этот файл неправильного формата"},
        {"header byte 13", File("odd.kvb", *good, [](std::string& b) { b[13] = 'x'; }),
         ResultComparison::LoadOutcome::WrongFormat, "Этот файл неправильного формата"},
        {"cut short", File("short.kvb", *good, [](std::string& b) { b.resize(b.size() - 100); }),
         ResultComparison::LoadOutcome::WrongFormat, "Этот файл неправильного формата"},
        {"not a pattern file", File("text.kvb", *good, [](std::string& b) { b = "Yagi\r\n*\r\n14.1\r\n"; }),
         ResultComparison::LoadOutcome::WrongFormat, "Этот файл неправильного формата"},
    };
    // The comparison already holds the current result. After each refused load the count must
    // still be 1, and exactly one error box must appear, reading the quoted path followed by the
    // case's message.
    ResultComparison c(colours);
    c.Start(*good);
    for (const Case& k : cases) {
        platform.shown.clear();
        EXPECT_EQ(c.Load(k.path, platform), k.outcome) << k.what;
        EXPECT_EQ(c.count(), 1) << k.what;
        ASSERT_EQ(platform.shown.size(), 1u) << k.what;
        EXPECT_EQ(platform.shown[0].kind, "error");
        EXPECT_EQ(platform.shown[0].text, "'" + k.path + "'" + k.message) << k.what;
    }
    // The same file twice is added once, silently.
    const std::string a = File("a.kvb", *good);
    platform.shown.clear();
    EXPECT_EQ(c.Load(a, platform), ResultComparison::LoadOutcome::Added);
    EXPECT_EQ(c.Load(a, platform), ResultComparison::LoadOutcome::AlreadyLoaded);
    EXPECT_EQ(c.count(), 2);
    EXPECT_TRUE(platform.shown.empty());
}

TEST_F(ComparisonTest, TenEntriesAtMost) {
    ResultComparison c(colours);
    c.Start(*Result("Этот", 14.0f, 1, 1));
    // Entry 0 is the current result, so 9 files fill the comparison to kMaxCompared, checked as 10
    // below.
    for (int i = 1; i < kMaxCompared; ++i) {
        EXPECT_TRUE(c.canLoad());
        EXPECT_EQ(c.Load(File(std::to_string(i) + ".kvb", *Result("x", 14.0f, float(i), 0)), platform),
                  ResultComparison::LoadOutcome::Added);
    }
    EXPECT_EQ(c.count(), 10);
    EXPECT_FALSE(c.canLoad());
    // When full, Load returns Full without showing a box, and the count stays at 10.
    EXPECT_EQ(c.Load(File("eleventh.kvb", *Result("x", 14.0f, 30, 0)), platform), ResultComparison::LoadOutcome::Full);
    EXPECT_EQ(c.count(), 10);
    EXPECT_FLOAT_EQ(c.scaleMax, 9.0f);  // the refused file's 30 dBi is not taken
    EXPECT_TRUE(platform.shown.empty());
}

TEST_F(ComparisonTest, EmptyStartAndClear) {
    ResultComparison c(colours);
    auto notValid = std::make_unique<CRes>();
    // A result that is not valid adds no entry, yet the table keeps a header and one empty row.
    // Nothing can be cleared or recoloured, but loading is still allowed.
    c.Start(*notValid);
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.TableRowCount(), 2);  // the header and one empty row
    EXPECT_TRUE(c.canLoad());
    EXPECT_FALSE(c.canClear());
    EXPECT_FALSE(c.canColour(1));

    c.Start(*Result("Этот", 14.0f, 3, 4));
    // A file saved before any calculation adds a row without curves or gains.
    auto noResult = std::make_unique<CRes>();
    EXPECT_EQ(c.Load(File("empty.kvb", *noResult), platform), ResultComparison::LoadOutcome::Added);
    EXPECT_EQ(c.count(), 2);
    // Only the current result gives a polarisation-2 curve, and the scale stays at its vMax of 4.
    // The file's entry shows an empty frequency and its file name without extension.
    EXPECT_EQ(c.Curves(2).size(), 1u);
    EXPECT_FLOAT_EQ(c.scaleMax, 4.0f);
    EXPECT_EQ(c.Cell(2, 1, GroundSettings()), "");
    EXPECT_EQ(c.Cell(2, 12, GroundSettings()), "empty");

    EXPECT_TRUE(c.canClear());
    EXPECT_TRUE(c.canColour(2));
    // Clear drops every entry, the current result included, and resets the scale to 0.
    c.Clear();
    EXPECT_EQ(c.count(), 0);
    EXPECT_EQ(c.TableRowCount(), 2);
    EXPECT_FALSE(c.canColour(1));
    EXPECT_TRUE(c.Curves(kCompareBoth).empty());
    EXPECT_FLOAT_EQ(c.scaleMax, 0.0f);
}

}  // namespace
}  // namespace kavro
