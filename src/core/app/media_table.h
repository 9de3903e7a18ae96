#pragma once
// The grid of the real-ground dialog: up to 15 media, one row each, and a
// "След" row that makes a new medium while there is room.

#include "model/antenna.h"

#include <string>

namespace kavro {

class MediaTable {
public:
    // `wavelength` is what "R" means in a typed value.
    MediaTable(GroundSettings& g, double wavelength) : g_(g), wavelength_(wavelength) {}

    static constexpr int kColumns = 5;
    // Header + media + the "След" row (none when all 15 are in use).
    int RowCount() const;
    std::string Header(int col) const;
    std::string Cell(int row, int col) const;
    // Typed text for row (1-based) and column 1..4; false when nothing changed.
    bool SetCell(int row, int col, const std::string& text);
    // The grid's menu: "Удалить строку", "Добавить строку".
    bool DeleteRow(int row);
    bool InsertRow(int row);

private:
    double& Value(int index, int col);
    GroundSettings& g_;
    double wavelength_;
};

}  // namespace kavro
