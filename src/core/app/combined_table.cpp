/*
 * Edits the description's combined-wire entries as a grid. Row 0 is the header, rows
 * 1..combinedCount are the entries, and the row after them makes a default entry when a code is
 * typed into it or a taper is chosen. Column 1 holds the entry's code shown in millimetres, column
 * 2 its taper name, and columns 3..22 alternate length and radius for ten pieces. Every edit goes
 * straight into the description. The constructor's copy of count and entries is what Changed
 * compares against and what Restore copies back, so the table must be built when the editor opens.
 */
#include "app/combined_table.h"

#include "app/tables.h"
#include "model/message_format.h"
#include "model/numeric.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kavro {

const char* const kTaperMenuTexts[4] = {
    "<>     Утончение от центра к  краям, Seg=-1 на стыках. Рекомендуется ",
    "->      Утончение от начала  к концу, Seg=-1 на стыках. Рекомендуется",
    "<> *   Утончение от центра  к краям, линейная сегментация на стыках",
    "-> *    Утончение от начала к концу, линейная сегментация на стыках",
};

// The code -0.001 shows as -1 under "R(mm)". The third piece's length is kRestOfWire, and pieces
// 3..9 are given only a radius.
CombinedWire DefaultCombinedWire() {
    CombinedWire c;
    c.code = -0.001;
    c.taper = 2;
    c.length[0] = 1.8, c.radius[0] = 0.015;
    c.length[1] = 1.8, c.radius[1] = 0.0125;
    c.length[2] = kRestOfWire, c.radius[2] = 0.010;
    for (int k = 3; k < 10; ++k) c.radius[k] = 0.007;
    return c;
}

namespace {

// Compares bit patterns rather than values, so a NaN matches itself and -0 differs from +0.
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool SameEntry(const CombinedWire& a, const CombinedWire& b) {
    if (!SameBits(a.code, b.code) || a.taper != b.taper) return false;
    for (int k = 0; k < 10; ++k)
        if (!SameBits(a.length[k], b.length[k]) || !SameBits(a.radius[k], b.radius[k])) return false;
    return true;
}

}  // namespace

CombinedTable::CombinedTable(AntennaDescription& d, double wavelength)
    : d_(d), wavelength_(wavelength), openCount_(d.combinedCount), openEntries_(d.combined) {}

// With 3 entries and room left this gives 5: the header, three entries and the "След" row.
int CombinedTable::RowCount() const { return d_.combinedCount + (d_.combinedCount < kMaxCombined ? 2 : 1); }

std::string CombinedTable::Header(int col) const {
    if (col == 0) return "No.";
    if (col == 1) return "R(mm)";
    if (col == 2) return "Type";
    if (col < 0 || col >= kColumns) return {};
    // Odd columns are lengths and even ones radii. Column 3 gives L0(m), 4 gives R0(mm), 21 gives
    // L9(m) and 22 gives R9(mm).
    return col % 2 ? FormatMessage("L%d(m)", (col - 3) / 2) : FormatMessage("R%d(mm)", (col - 4) / 2);
}

std::string CombinedTable::Cell(int row, int col) const {
    const int e = row - 1;
    // Entries are numbered by their row, and any row past them shows the next-row text.
    if (col == 0) return e < d_.combinedCount ? FormatMessage("%d", row) : std::string(kNextRowText);
    if (e < 0 || e >= d_.combinedCount || col < 0 || col >= kColumns) return {};
    const CombinedWire& c = d_.combined[e];
    if (col == 1) return FormatTrimmed(c.code * 1000);
    if (col == 2) return c.taper >= 0 && c.taper < 4 ? kTaperNames[c.taper] : "";
    const int k = (col - 3) / 2;
    // A piece of zero length shows blank in both its length and its radius column.
    if (c.length[k] == 0) return {};
    return col % 2 ? FormatTrimmed(c.length[k]) : FormatTrimmed(c.radius[k] * 1000);
}

int CombinedTable::EntryOf(int row, bool create) {
    const int e = row - 1;
    if (e >= 0 && e < d_.combinedCount) return e;
    // Only the row just after the last entry creates one, and only below kMaxCombined. With 2
    // entries, row 3 makes entry 2 and row 4 gives -1.
    if (!create || e != d_.combinedCount || d_.combinedCount >= kMaxCombined) return -1;
    d_.combined[d_.combinedCount++] = DefaultCombinedWire();
    return e;
}

bool CombinedTable::SetCell(int row, int col, const std::string& text) {
    // The taper column goes through SetTaper, and column 0 and columns outside the grid are
    // refused.
    if (col < 1 || col == 2 || col >= kColumns) return false;
    const EvalResult r = Evaluate(text, wavelength_);
    if (!r.ok) return false;
    if (col == 1) {
        if (r.value == 0) return false;
        const int e = EntryOf(row, true);
        if (e < 0) return false;
        // Typing 15 or -15 stores -0.015: the code is always kept negative and in metres.
        d_.combined[e].code = -std::fabs(r.value) * 0.001;
        return true;
    }
    // Only the code column creates an entry, so a length or radius typed into the "След" row is
    // refused.
    const int e = EntryOf(row, false);
    const int k = (col - 3) / 2;
    if (e < 0) return false;
    if (col % 2) {
        // A zero length is accepted and a negative one refused.
        if (r.value < 0) return false;
        d_.combined[e].length[k] = r.value;
    } else {
        // A zero radius is refused, and the sign of any other value is dropped.
        if (r.value == 0) return false;
        d_.combined[e].radius[k] = std::fabs(r.value) * 0.001;
    }
    return true;
}

bool CombinedTable::SetTaper(int row, int taper) {
    if (taper < 0 || taper > 3) return false;
    const int e = EntryOf(row, true);
    if (e < 0) return false;
    d_.combined[e].taper = taper;
    return true;
}

bool CombinedTable::DeleteRow(int row) {
    const int e = row - 1;
    if (e < 0 || e >= d_.combinedCount) return false;
    for (int i = e; i + 1 < d_.combinedCount; ++i) d_.combined[i] = d_.combined[i + 1];
    // The freed slot is reset because Changed compares every slot, not only the used ones.
    d_.combined[d_.combinedCount - 1] = CombinedWire();
    --d_.combinedCount;
    return true;
}

bool CombinedTable::Changed() const {
    if (d_.combinedCount != openCount_) return true;
    for (int i = 0; i < kMaxCombined; ++i)
        if (!SameEntry(d_.combined[i], openEntries_[i])) return true;
    return false;
}

void CombinedTable::Restore() {
    d_.combinedCount = openCount_;
    d_.combined = openEntries_;
}

}  // namespace kavro
