#pragma once
// The results table of the calculation page: one row per result row of the
// current result, newest first, under a fixed header row.

#include <string>

namespace kavro {

class CRes;
struct GroundSettings;

inline constexpr int kResultColumns = 12;
extern const int kResultColumnWidths[kResultColumns];

// Header row plus one row per result row (at least one, empty before any calculation).
int ResultsRowCount(const CRes& result);
// Column 4 names the current reference: "SWR 50", or "SWR 50*" with a reactive part.
std::string ResultsHeader(int col, const GroundSettings& g);
// Row r (1-based) shows the row written r - 1 calculations ago.
std::string ResultsCell(const CRes& result, const GroundSettings& g, int row, int col);

}  // namespace kavro
