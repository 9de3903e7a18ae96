// The combined-wire table's stored form and the lookup of an entry by code.

#include "model/antenna.h"
#include "model/combined.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kavro {
namespace {

// Builds an entry with the given code; lengths and radii fill the first sections in order and the
// other sections keep their defaults.
CombinedWire Entry(double code, std::vector<double> lengths, std::vector<double> radii) {
    CombinedWire c;
    c.code = code;
    for (size_t i = 0; i < lengths.size(); ++i) c.length[i] = lengths[i];
    for (size_t i = 0; i < radii.size(); ++i) c.radius[i] = radii[i];
    return c;
}

// NormaliseCombined turns the section after the last given length into kRestOfWire and gives a
// zero radius the radius of the section before it. An entry with no lengths gets kRestOfWire in
// section 0 with radius 0.0008, and with ten lengths the tenth itself becomes the rest.
TEST(Combined, NormaliseEndsEachEntryWithTheRestOfTheWire) {
    const struct {
        const char* what;
        std::vector<double> lengths, radii;
        std::vector<double> wantLengths, wantRadii;  // the first sections after normalising
    } cases[] = {
        {"second section keeps its radius", {1.2, 0.8}, {0.01, 0.005}, {1.2, kRestOfWire, 0}, {0.01, 0.005}},
        {"second section takes the first's radius", {1.2, 0.8}, {0.01, 0}, {1.2, kRestOfWire, 0}, {0.01, 0.01}},
        {"no length: section 0 is the rest", {}, {}, {kRestOfWire, 0}, {0.0008}},
        {"last of ten", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0.01}, {1, 1, 1, 1, 1, 1, 1, 1, 1, kRestOfWire}, {0.01, 0.01}},
    };
    for (const auto& c : cases) {
        auto d = std::make_unique<AntennaDescription>();
        d->combined[0] = Entry(-0.001, c.lengths, c.radii);
        d->combinedCount = 1;
        NormaliseCombined(*d);
        ASSERT_EQ(d->combinedCount, 1) << c.what;
        const CombinedWire& e = d->combined[0];
        for (size_t i = 0; i < c.wantLengths.size(); ++i) EXPECT_EQ(e.length[i], c.wantLengths[i]) << c.what;
        for (size_t i = 0; i < c.wantRadii.size(); ++i) EXPECT_EQ(e.radius[i], c.wantRadii[i]) << c.what;
    }
}

// A code of 0 ends the table, so the count drops from 4 to 2 and the entry after it is cleared.
// Both entries with code -0.001 stay counted, but FindCombined returns the first.
TEST(Combined, CodeZeroEndsTheTableAndTheFirstOfTwoCodesWins) {
    auto d = std::make_unique<AntennaDescription>();
    d->combined[0] = Entry(-0.001, {2}, {0.01});
    d->combined[1] = Entry(-0.001, {3}, {0.02});
    d->combined[2] = Entry(0, {1}, {0.01});
    d->combined[3] = Entry(-0.004, {1}, {0.01});
    d->combinedCount = 4;
    NormaliseCombined(*d);
    EXPECT_EQ(d->combinedCount, 2);
    EXPECT_EQ(d->combined[3].code, 0);  // cleared beyond the table
    EXPECT_EQ(FindCombined(*d, -0.001), &d->combined[0]);
    EXPECT_EQ(FindCombined(*d, -0.004), nullptr);
    EXPECT_EQ(FindCombined(*d, -0.0010000001), nullptr);  // exact match only
}

}  // namespace
}  // namespace kavro
