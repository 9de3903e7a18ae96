/*
 * Builds the table of physical tubes for one combined wire. CombinedPieces finds the wire's
 * combined-table entry through its negative radius. It splits the wire with SplitCombined at the
 * design wavelength, using the same split the segmentation uses, and records each piece's ends,
 * radius and length. PiecesLabel, PieceHeader and PieceCell then format that vector as a 1-based
 * table.
 */
#include "editing/combined_pieces.h"

#include "engine/engine.h"
#include "model/combined.h"
#include "model/context.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "model/vec3_ops.h"

#include <cmath>

namespace kavro {

std::vector<CombinedPiece> CombinedPieces(const AntennaDescription& d, int row) {
    std::vector<CombinedPiece> pieces;
    // Rows are 1-based and must lie within both the wire count and the wires array.
    if (row < 1 || row > d.wireCount || row > kMaxWires) return pieces;
    const Wire& w = d.wires[row - 1];
    // Only a negative radius names a combined entry; a wire with a positive radius, or an unknown
    // key, yields an empty list.
    const CombinedWire* entry = w.R < 0 ? FindCombined(d, w.R) : nullptr;
    if (!entry) return pieces;
    for (const WirePiece& p : SplitCombined(End1(w), End2(w), w.Seg, *entry, DesignWavelength(d.frequency, 1.0), d.DM2)) {
        CombinedPiece piece;
        piece.end1 = p.end1;
        piece.end2 = p.end2;
        piece.radius = p.radius;
        piece.length = Length(p.end1, p.end2);
        pieces.push_back(piece);
    }
    return pieces;
}

std::string PiecesLabel(int row, int pieceCount) {
    return FormatMessage("Wire No.%d       Количество труб = %d", row, pieceCount);
}

std::string PieceHeader(int col) {
    static const char* const headers[kPieceColumns] = {"No.",   "X1(m)", "Y1(m)", "Z1(m)", "X2(m)",
                                                       "Y2(m)", "Z2(m)", "R(mm)", "L(m)"};
    return col >= 0 && col < kPieceColumns ? headers[col] : "";
}

std::string PieceCell(const std::vector<CombinedPiece>& pieces, int row, int col) {
    // Piece rows outside 1..size and unknown columns give an empty cell.
    if (row < 1 || row > static_cast<int>(pieces.size()) || col < 0 || col >= kPieceColumns) return {};
    const CombinedPiece& p = pieces[row - 1];
    if (col == 0) return FormatMessage("%d", row);
    // Columns 1-3 are end1 x, y, z and columns 4-6 are end2. Column 7 converts metres to mm, so a
    // radius of 0.004 shows as 4.
    if (col <= 3) return FormatTrimmed(p.end1[col - 1]);
    if (col <= 6) return FormatTrimmed(p.end2[col - 4]);
    if (col == 7) return FormatTrimmed(p.radius * 1000);
    return FormatTrimmed(p.length);
}

}  // namespace kavro
