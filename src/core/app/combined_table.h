#pragma once
// "Установки комбинированного провода": the grid of the combined-wire table.
// One row per entry and a "След" row that makes a new (default) entry while
// there is room; the editor works on the description's table in place and
// keeps a copy of it, to tell afterwards whether anything changed or to put it
// back when the editor is closed without "Да".

#include "model/antenna.h"

#include <array>
#include <string>

namespace kavro {

// The taper menu (items K1 .. K4 for taper 0 .. 3).
extern const char* const kTaperMenuTexts[4];

// The entry a typed "R(mm)" or a chosen type makes in the "След" row.
CombinedWire DefaultCombinedWire();

class CombinedTable {
public:
    // `wavelength` is what "R" means in a typed value.
    CombinedTable(AntennaDescription& d, double wavelength);

    static constexpr int kColumns = 23;
    // Header + entries + the "След" row (none when all ten are in use).
    int RowCount() const;
    std::string Header(int col) const;
    std::string Cell(int row, int col) const;
    // Typed text in row (1-based) and column 1 or 3..22; false when nothing changed.
    bool SetCell(int row, int col, const std::string& text);
    // A taper chosen from the menu of column 2.
    bool SetTaper(int row, int taper);
    // DelBtn "Удалить": removes the entry of the row.
    bool DeleteRow(int row);

    // The table differs from the one the editor opened with.
    bool Changed() const;
    // Puts the table back as it was at opening.
    void Restore();

private:
    // The entry of a row, making the default one first in the "След" row; -1 when there is none.
    int EntryOf(int row, bool create);

    AntennaDescription& d_;
    double wavelength_;
    int openCount_;
    std::array<CombinedWire, kMaxCombined> openEntries_;
};

}  // namespace kavro
