/*
 * Produces the text of each header and cell of the results table from a CRes and the current
 * ground settings. Row 0 is the header, data rows 1..count read result.row(row - 1) newest first,
 * and values equal to kNotComputed print as empty cells.
 */
#include "results/results_table.h"

#include "model/antenna.h"
#include "model/message_format.h"
#include "model/numeric.h"
#include "results/cres.h"

#include <algorithm>

namespace kavro {

// One width per column, in the order of the headers below.
const int kResultColumnWidths[kResultColumns] = {50, 69, 70, 72, 70, 63, 61, 61, 53, 66, 55, 49};

namespace {

bool Present(float v) { return v != kNotComputed; }

std::string Short3(float v) { return Present(v) ? FormatShort3(v) : std::string(); }
std::string Short2(float v) { return Present(v) ? FormatShort2(v) : std::string(); }
float FloorGain(float v) { return v < -999.0f ? -999.0f : v; }

}  // namespace

// Example: ringCount 0 gives 2 (header and one empty row); a ringCount above kResultRows is capped
// at kResultRows rows plus the header.
int ResultsRowCount(const CRes& result) { return 1 + std::max(1, std::min<int>(result.ringCount, kResultRows)); }

std::string ResultsHeader(int col, const GroundSettings& g) {
    static const char* const headers[kResultColumns] = {"No.",    "Freq MHz", "R (Ом)", "jX (Ом)", "",       "Gh dBd",
                                                        "Ga dBi", "F/B dB",   "Elev.гр", "Земл",   "Высота", "Пол."};
    if (col < 0 || col >= kResultColumns) return "";
    if (col == 4) return FormatMessage("SWR %.lf%s", g.refR, g.refX != 0 ? "*" : "");
    return headers[col];
}

std::string ResultsCell(const CRes& result, const GroundSettings& g, int row, int col) {
    const int count = std::min<int>(result.ringCount, kResultRows);
    if (row < 1 || row > count || col < 0 || col >= kResultColumns) return "";
    const ResultRow& r = result.row(row - 1);
    switch (col) {
        // Numbers count down from the top: with 3 rows, row 1 shows "3" and row 3 shows "1", so
        // the oldest row is number 1.
        case 0: return std::to_string(count - row + 1);
        case 1: return Short3(r.frequency);
        case 2: return Short3(r.R);
        case 3: return Short3(r.X);
        case 4: {
            // A row calculated against another reference shows its SWR for the current one.
            if (Present(r.R) && Present(r.X) &&
                (r.refR != static_cast<float>(g.refR) || r.refX != static_cast<float>(g.refX))) {
                double swr = SwrOf(r.R, r.X, g.refR, g.refX);
                return IsEmpty(swr) ? std::string() : FormatShort2(swr);
            }
            return Short2(r.swr);
        }
        case 5:
            // dBd (dBi - 2.15, floored at -999) is given only for free space; over any ground the
            // cell reads "---".
            if (r.groundKind != 0) return "---";
            if (!Present(r.gain)) return "";
            return FormatShort2(std::max(static_cast<double>(r.gain) - 2.15, -999.0));
        case 6: return Present(r.gain) ? FormatShort2(FloorGain(r.gain)) : "";
        case 7: return Short2(r.frontBack);
        case 8: return Present(r.elevation) ? FormatOneDecimal(r.elevation) : "";
        case 9:
            switch (r.groundKind) {
                case 0: return "Своб";
                case 1: return "Идеальн";
                case 2: return "Реальн";
                default: return "";
            }
        case 10: return r.groundKind != 0 && Present(r.height) ? FormatTrimmed(r.height) : "";
        case 11:
            if (!Present(r.hMaxGv)) return "";
            // Gv wins only when strictly greater, so equal maxima read "Гор.".
            return r.hMaxGv > r.hMaxGh ? "Верт" : "Гор.";
        default: return "";
    }
}

}  // namespace kavro
