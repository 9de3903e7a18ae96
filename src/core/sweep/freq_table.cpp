/*
 * Checks a table's frequency range and turns it into rounded frequencies, maps the dialog's
 * matching choice to a matching frequency and mode, and calculates the table. The matching point
 * is settled first, because the SWR column and the row at f_m both use it. Rows the sweep table
 * already holds are reused, and the rest go to the PointSource in one batch. Each new result is
 * written back through StoreTablePoint. TableText renders the outcome as CSV, and SaveTableFile
 * converts it to Windows-1251 before saving.
 */
#include "sweep/freq_table.h"

#include "model/cp1251.h"
#include "model/file_report.h"
#include "model/numeric.h"
#include "sweep/matching.h"
#include "sweep/sweep_points.h"

#include <cmath>

namespace kavro {

// Only the first problem found is reported, and `ok` stays false with it.
TableRange CheckTableRange(double from, double to, double stepKHz) {
    TableRange r;
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(stepKHz)) {
        r.problem = "the frequencies and the step must be numbers";
        return r;
    }
    if (!(from > 0)) {
        r.problem = "the frequencies must be above 0";
        return r;
    }
    if (!(from < to)) {
        r.problem = "the first frequency must be below the last";
        return r;
    }
    // A step that rounds to 0 MHz at 0.001 MHz resolution is refused like a non-positive one.
    r.stepMHz = RoundToStep(stepKHz * 0.001, 1000);
    if (!(stepKHz > 0) || !(r.stepMHz > 0)) {
        r.problem = "the step must be at least 0.5 kHz";
        return r;
    }
    const double steps = (to - from) / r.stepMHz;
    // The point count is checked before any frequency is generated, so the loop below stays
    // bounded.
    if (steps >= kMaxTablePoints) {
        r.problem = "more than " + std::to_string(kMaxTablePoints) + " points";
        return r;
    }
    // Rounding before truncating absorbs floating error: 14.0 to 14.35 MHz at 50 kHz gives 6.9999…
    // steps, which rounds to 7, so count is 8.
    r.count = static_cast<int>(std::trunc(RoundToStep(steps, 1000))) + 1;
    for (int k = 0;; ++k) {
        // Each frequency is computed from `from` rather than accumulated, so rounding error does
        // not build up along the table.
        const double f = RoundToStep(from + k * r.stepMHz, 1000);
        if (f > to) break;
        r.frequencies.push_back(f);
    }
    r.ok = true;
    return r;
}

std::optional<double> TableMatchFrequency(int choice, double from, double to, double matchMHz) {
    switch (choice) {
        case kTableMatchCentre: return RoundToKHz((from + to) / 2);
        case kTableMatchAt: return matchMHz;
        // Any other choice, kTableNoMatch included, gives no matching frequency.
        default: return std::nullopt;
    }
}

TableFields TableOpening(const SweepTable& t, int matchMode) {
    TableFields f;
    f.from = FormatTrimmed(t.main[0].point.frequency);
    f.to = FormatTrimmed(t.main[kSweepMainPoints - 1].point.frequency);
    f.matchFreq = FormatTrimmed(t.centre);
    // The kHz field is `t.step` times 500, so a `t.step` of 0.1 shows 50.
    f.stepKHz = FormatTrimmed(t.step * 500);
    f.matchSel = matchMode == kMatchOff ? kTableNoMatch : t.matchAtCentre ? kTableMatchCentre : kTableMatchAt;
    return f;
}

int TableMatchModeAfter(int choice, int matchMode) {
    if (choice == kTableNoMatch) return kMatchOff;
    // Choosing a matching option while matching is off switches it to SWR matching; a mode that is
    // already on is kept.
    return matchMode == kMatchOff ? kMatchSwr : matchMode;
}

void StoreTablePoint(SweepTable& t, const ExtraPoint& values, const GridPoint& grid) {
    const double f = values.frequency;
    for (int i = 0; i < kSweepMainPoints; ++i) {
        GridPoint& main = t.main[i];
        // Frequencies must match exactly, and a point already computed is never overwritten. A
        // main point takes the grid data with `values` as its point. When main point i does not
        // take the value, the additional points of interval i are tried instead.
        if (main.point.state != kPointComputed && main.point.frequency == f) {
            GridPoint g = grid;
            g.point = values;
            StoreGridPoint(t, g, i);
        } else if (i < kSweepIntervals) {
            for (ExtraPoint& p : t.extra[i])
                if (p.state != kPointComputed && p.frequency == f) p = values;
        }
    }
    if (t.match.state != kPointComputed && t.match.frequency == f) t.match = values;
}

TableOutcome CalculateTable(SweepTable& t, const TableRequest& request, PointSource& points) {
    TableOutcome out;
    // A point that ends the table says why; a stop says nothing.
    auto ended = [&out](const PointResult& r) {
        // An unstarted result is a stop request: `stopped` is set and `reason` and `messages` stay
        // empty.
        if (!r.started) {
            out.stopped = true;
            return;
        }
        out.reason = r.reason;
        out.messages = DistinctMessages({r});
    };
    std::optional<double> fm = request.matchFrequency;
    if (fm) {
        if (std::optional<PointRef> ref = FindPoint(t, *fm)) {
            out.matchPoint = PointAt(t, *ref);
        } else {
            // The matching point is calculated alone before the batch; if it fails, the outcome
            // has no rows at all.
            const PointResult r = points.Calculate({*fm}).front();
            if (!r.ok()) {
                ended(r);
                return out;
            }
            out.matchPoint = r.values();
            out.belowGround = r.belowGround;
            ++out.calculated;
            StoreTablePoint(t, r.values(), r.grid);
        }
        if (request.storeMatchPoint) {
            t.match = *out.matchPoint;
            // Marking it computed also keeps later StoreTablePoint calls from replacing it.
            t.match.state = kPointComputed;
        }
    }

    // Known points first; the rest are calculated together.
    const size_t n = request.frequencies.size();
    // Each row is either known now or queued in `missing` in row order; results are consumed in
    // that same order through `next`.
    std::vector<std::optional<ExtraPoint>> known(n);
    std::vector<double> missing;
    for (size_t k = 0; k < n; ++k) {
        const double f = request.frequencies[k];
        if (fm && f == *fm) {
            // The row at f_m reuses the matching point instead of looking it up or calculating it
            // again.
            known[k] = out.matchPoint;
        } else if (std::optional<PointRef> ref = FindPoint(t, f)) {
            known[k] = PointAt(t, *ref);
        } else {
            missing.push_back(f);
        }
    }
    const std::vector<PointResult> calculated = missing.empty() ? std::vector<PointResult>{} : points.Calculate(missing);
    size_t next = 0;
    for (size_t k = 0; k < n; ++k) {
        if (known[k]) {
            out.points.push_back(*known[k]);
            continue;
        }
        const PointResult& r = calculated[next++];
        if (!r.ok()) {
            ended(r);
            // The rows after a failed point are dropped, so `complete` ends up false.
            break;
        }
        out.points.push_back(r.values());
        out.belowGround = out.belowGround || r.belowGround;
        ++out.calculated;
        StoreTablePoint(t, r.values(), r.grid);
    }
    out.complete = out.points.size() == n;
    return out;
}

double TableSwr(const ExtraPoint& p, const std::optional<ExtraPoint>& matchPoint, double refR, double refX) {
    // With a matching point, the SWR is taken through the L network on R0 alone; otherwise it is
    // the plain SWR on R0 + jX0.
    if (matchPoint) return MatchedSWR(true, *matchPoint, refR, refX, p.R, p.X, p.frequency);
    return SwrOf(p.R, p.X, refR, refX);
}

std::string TableText(const TableOutcome& outcome, std::optional<double> fm, double refR, double refX) {
    const std::string reference = fm ? FormatTrimmed(*fm) + "MHz" : FormatComplex1(refR, refX) + "Om";
    std::string text = "Freq(MHz),R(Om),jX(Om),SWR(" + reference + "),Ga(dBi),F/B(dB)\r\n";
    for (const ExtraPoint& p : outcome.points) {
        text += FormatShort3(p.frequency) + ",";
        // R, jX, SWR and gain are each followed by a comma, and F/B closes the row.
        for (double v : {p.R, p.X, TableSwr(p, outcome.matchPoint, refR, refX), p.gain}) text += FormatShort2(v) + ",";
        text += FormatShort2(p.frontBack) + "\r\n";
    }
    return text;
}

bool SaveTableFile(const std::string& path, const std::string& text, Platform& platform) {
    bool lossy = false;
    // The lossy flag tells SaveFileReporting that some characters had no Windows-1251 form.
    const std::string bytes = Utf8ToCp1251(text, &lossy);
    return SaveFileReporting(path, bytes, lossy, platform);
}

}  // namespace kavro
