#pragma once
// The frequency table: the antenna calculated over a regular series of
// frequencies, written as a CSV table of frequency, R, jX, SWR (optionally
// through the L network matched at one frequency), gain and F/B. Points the
// sweep table already holds are reused, and every point calculated here goes
// into the sweep table where a grid or additional point has its frequency.

#include "results/sweep_table.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

class PointSource;
class Platform;

// More points than this are refused (a typing slip must not start a run of hours).
inline constexpr int kMaxTablePoints = 10000;

// The matching choice `MatchSel`.
enum TableMatch : int {
    kTableNoMatch = 0,      // "без согласующего устройства"
    kTableMatchCentre = 1,  // "Fсогласования=центральной"
    kTableMatchAt = 2,      // "установить Fсогласования"
};

// A range of the table: Fmin and Fmax in MHz, the step in kHz.
struct TableRange {
    bool ok = false;
    std::string problem;  // why not (English, for the command line)
    double stepMHz = 0;   // the step rounded to 0.001 MHz
    int count = 0;        // LCount: points from Fmin to Fmax
    std::vector<double> frequencies;  // each rounded to 0.001 MHz
};
TableRange CheckTableRange(double fromMHz, double toMHz, double stepKHz);

// The matching frequency of a choice: none for 0, the middle of the range
// rounded to 1 kHz for 1, `matchMHz` for 2.
std::optional<double> TableMatchFrequency(int choice, double fromMHz, double toMHz, double matchMHz);

// The dialog's fields when it opens, from the sweep table and the matching mode.
struct TableFields {
    std::string from, to, stepKHz, matchFreq;
    int matchSel = kTableNoMatch;
};
TableFields TableOpening(const SweepTable& t, int matchMode);
// The matching mode and the sweep table's centre flag after OK with `choice`.
int TableMatchModeAfter(int choice, int matchMode);

// Puts a calculated point into the sweep table: as main point i when that one
// is not computed and lies exactly at its frequency, else as every additional
// point not yet computed there; and as the matching point when that one is
// not computed and lies there.
void StoreTablePoint(SweepTable& t, const ExtraPoint& values, const GridPoint& grid);

struct TableRequest {
    std::vector<double> frequencies;
    std::optional<double> matchFrequency;
    bool storeMatchPoint = false;  // choice 2: the point at f_m becomes the matching point
};

struct TableOutcome {
    std::vector<ExtraPoint> points;        // in frequency order, up to the first that failed
    std::optional<ExtraPoint> matchPoint;  // the point at f_m
    bool complete = false;                 // every point is there
    bool stopped = false;                  // a stop request ended it
    bool belowGround = false;              // a point reached below ground
    std::string reason;                    // why the point that ended the table failed
    std::vector<std::string> messages;     // what its segmentation would have shown
    int calculated = 0;                    // points calculated (not taken from the sweep table)
};

// Takes each point from the sweep table or calculates it (all missing points
// at once, in parallel); a point that cannot be calculated ends the table.
TableOutcome CalculateTable(SweepTable& t, const TableRequest& request, PointSource& points);

// The CSV text (CR LF lines): the header with the SWR column's reference
// ("%sMHz" with f_m, or "%sOm" with R0 + jX0), then one row per point.
std::string TableText(const TableOutcome& outcome, std::optional<double> fm, double refR, double refX);
// The SWR of a point as the table shows it.
double TableSwr(const ExtraPoint& p, const std::optional<ExtraPoint>& matchPoint, double refR, double refX);

// Writes the text atomically in Windows-1251; "'%s' не могу создать!" or
// "'%s' ошибка при создании!" on failure.
bool SaveTableFile(const std::string& path, const std::string& text, Platform& platform);

}  // namespace kavro
