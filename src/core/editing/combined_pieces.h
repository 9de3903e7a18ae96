#pragma once
// "Таблица физических размеров комбинированного  провода ": the tubes one
// combined wire is made of, split exactly as the segmentation splits it.

#include "model/antenna.h"
#include "model/vec3.h"

#include <string>
#include <vector>

namespace kavro {

struct CombinedPiece {
    Vec3 end1{}, end2{};
    double radius = 0;  // metres
    double length = 0;  // metres
};

// The pieces of wire table row `row` (1-based); empty when the row is not a
// wire whose radius names an entry of the combined-wire table.
std::vector<CombinedPiece> CombinedPieces(const AntennaDescription& d, int row);

// The piece table: its label, headers and the cells of piece row `row` (1-based).
inline constexpr int kPieceColumns = 9;
std::string PiecesLabel(int row, int pieceCount);
std::string PieceHeader(int col);
std::string PieceCell(const std::vector<CombinedPiece>& pieces, int row, int col);

}  // namespace kavro
