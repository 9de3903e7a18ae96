#pragma once
// The three description tables of the geometry page (wires, sources, loads):
// header texts, cell texts and what typing into a cell does. Rows are counted as
// the tables show them: row 0 is the header, row i (1-based) is entry i, and the
// row after the last entry is the "След" row that makes a new entry. A full
// table has no "След" row.

#include "model/antenna.h"
#include "model/numeric.h"

#include <string>

namespace kavro {

inline constexpr int kWireColumns = 9;
inline constexpr int kSourceColumns = 4;
inline constexpr int kLoadColumns = 27;
inline constexpr const char* kNextRowText = "След";

// Column widths at the design size.
extern const int kWireColumnWidths[kWireColumns];
extern const int kSourceColumnWidths[kSourceColumns];
extern const int kLoadColumnWidths[kLoadColumns];

// Rows including the header: count + 2, or count + 1 when the table is full.
int WireRowCount(const AntennaDescription& d);
int SourceRowCount(const AntennaDescription& d);
int LoadRowCount(const AntennaDescription& d);

// Headers and lengths follow the display units; typed lengths are read in them
// ("R" in a typed number is their wavelength).
std::string WireHeader(int col, const LengthUnits& u);
std::string WireCell(const AntennaDescription& d, int row, int col, const LengthUnits& u);
// Stores typed text; `follow` ("Не разрывать") moves the ends joined to an edited
// coordinate of an existing wire. False when the text was refused (nothing changed).
bool SetWireCell(AntennaDescription& d, int row, int col, const std::string& text, bool follow,
                 const LengthUnits& u);

std::string SourceHeader(int col);
std::string SourceCell(const AntennaDescription& d, int row, int col);
// A voltage is refused while the sources are identical.
bool SetSourceCell(AntennaDescription& d, int row, int col, const std::string& text, double wavelength);

// The header set of the load table depends on the type of the load in the
// current row; the header row and the "След" row count as type 0.
int LoadHeaderType(const AntennaDescription& d, int currentRow);
std::string LoadHeader(int type, int col);
std::string LoadCell(const AntennaDescription& d, int row, int col);
// Column 2 (the type) is chosen from a menu, never typed: see SetLoadTypeAt.
bool SetLoadCell(AntennaDescription& d, int row, int col, const std::string& text, double wavelength);
// The type menu ("LC", "R+jX", "S") of a row; a "След" row becomes a new load.
bool SetLoadTypeAt(AntennaDescription& d, int row, int type);

// True for rows that hold an entry (1..count).
inline bool IsEntryRow(int row, int count) { return row >= 1 && row <= count; }

}  // namespace kavro
