#pragma once
// Printing a calculation result: the plain summary after the log, and the JSON
// form for scripts.

#include "cli/json_writer.h"

#include <string>
#include <vector>

namespace kavro {
class CRes;
struct ResultRow;
}  // namespace kavro

namespace kavro::cli {

// The summary lines of the newest row and the patterns of `r`.
void PrintSummary(const CRes& r);

// The JSON members every command writes for the same quantities, into an open
// object; docs/json.md lists them.

// One result row: frequency, ground, impedance, SWR, gain, F/B, elevation.
void RowJson(Json& j, const ResultRow& row);
// The newest row of `r` and its patterns.
void SummaryJson(Json& j, const CRes& r);
// Log lines as the array member "log".
void LogJson(Json& j, const std::vector<std::string>& lines);

}  // namespace kavro::cli
