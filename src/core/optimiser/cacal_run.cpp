// The search of the optimiser: the coordinate search with step doubling and one
// reversal per variable, the trial evaluation with its reuse of remembered
// points and its score (score.cpp), the log lines and the step history.

#include "optimiser/cacal.h"
#include "optimiser/score.h"

#include "model/antenna.h"
#include "model/message_format.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Pattern sample: dB x 256 truncated towards zero, within the int16 range.
int16_t PatternSample(float gain) {
    // The gain is scaled by 256 and truncated, so -3.5 dB gives -896. Any non-finite value,
    // including +inf, maps to -32767, and -32768 is never produced.
    const double v = std::trunc(static_cast<double>(gain) * 256.0);
    if (!std::isfinite(v) || v <= -32767) return -32767;
    if (v >= 32767) return 32767;
    return static_cast<int16_t>(v);
}

}  // namespace

// The best point and the history give back the score of a point already
// computed, so it is never calculated twice.
bool CACal::Remembered(double& total) const {
    // Values are compared exactly over the first rowCount entries only, so a point that differs in
    // the last bit counts as new.
    auto same = [&](const std::array<double, kMaxVarRows>& values) {
        for (int i = 0; i < rowCount; ++i)
            if (values[i] != rows[i].value) return false;
        return true;
    };
    // bestValues is used only once a computed point has set haveBest_; Run may fill it with the
    // start values before that.
    if (haveBest_ && same(bestValues)) {
        total = bestScore;
        return true;
    }
    // The search goes from newest to oldest. The double modulo keeps the slot index non-negative:
    // with histPos 0 and k 1 it gives kHistorySize-1. Only histCount slots are read, so empty
    // slots never match.
    for (int k = 1; k <= histCount; ++k) {
        const StepRecord& rec = history[((histPos - k) % kHistorySize + kHistorySize) % kHistorySize];
        if (same(rec.values)) {
            total = rec.score;
            return true;
        }
    }
    return false;
}

void CACal::WriteLog(OptimiserHost& host, int row, const ResultRow& r, int band, bool star) {
    // A header comes before the first line and before every tenth line. The log is cleared at
    // every 400th line, just before that header is written.
    if (line_ == 1 || line_ % 10 == 0) {
        if (line_ % 400 == 0) host.ClearLog();
        // Once lines reach three digits the header gets one more space. The last column is headed
        // Cur while a current has been read (curValue >= 0) and El otherwise.
        logHeader = FormatMessage("%s Val  Para       R      jX    SWR   Ga    F/B   %s", line_ < 100 ? "  " : "   ",
                                  curValue >= 0 ? "Cur" : "El");
        host.Log(logHeader);
    }
    const std::string freq = bandCount > 1 ? FormatTrimmed(bands[band].frequency) : std::string();
    // The last column shows the current times 1000 or the elevation. The star marks a point that
    // beats the best score so far.
    logLine = FormatMessage("%2d %2d %9.4lf %6.1lf %6.1lf %6.2lf %5.2lf %5.2lf %4.1lf %c%s", line_, row + 1,
                            rows[row].value, static_cast<double>(r.R), static_cast<double>(r.X),
                            static_cast<double>(r.swr), static_cast<double>(r.gain), static_cast<double>(r.frontBack),
                            curValue >= 0 ? curValue * 1000 : static_cast<double>(r.elevation), star ? '*' : ' ',
                            freq.c_str());
    // line_ counts log lines, not trials: with several bands each point writes one line per band.
    ++line_;
    host.Log(logLine);
}

void CACal::Record(const CRes& result, double total) {
    StepRecord& rec = history[histPos];
    // The slot is reset first, so value entries past rowCount hold defaults and not an older
    // point's values.
    rec = StepRecord();
    for (int i = 0; i < rowCount; ++i) rec.values[i] = rows[i].value;
    rec.score = total;
    for (int k = 0; k < 6; ++k) rec.results[k] = static_cast<float>(bandResults[k]);
    // Every second sample of a 1-degree pattern, every sample of a 2-degree one.
    const int stride = result.angleStep == 2 ? 1 : 2;
    // Both patterns are read from index 2. With a stride of 2 the last reads are horiz[358] and
    // vert[180].
    for (int k = 0; k < 180; ++k) rec.horiz[k] = PatternSample(result.horiz[2][k * stride]);
    for (int k = 0; k < 91; ++k) rec.vert[k] = PatternSample(result.vert[2][k * stride]);
    // This is a ring: once histCount reaches kHistorySize, each new record overwrites the oldest
    // one.
    histPos = (histPos + 1) % kHistorySize;
    histCount = std::min(histCount + 1, kHistorySize);
}

CACal::Eval CACal::Evaluate(OptimiserHost& host, int row, double& total) {
    // A remembered point runs no trial and writes no log or record, and it leaves score and the
    // best point as they are.
    if (Remembered(total)) {
        ++pointsReused;
        return Eval::Done;
    }
    elements.WriteBack();
    score = 0;
    // Run has already applied band 0, so bands are switched only when there are several.
    const int n = std::clamp(bandCount, 1, kMaxBands);
    for (int j = 0; j < n; ++j) {
        if (n > 1) ApplyBand(j);
        if (!host.Trial(fastRun != 0)) return Eval::Failed;
        const CRes& result = host.Result();
        const ResultRow& r = result.row(0);
        // bandResults and the current value come from bands as noted, but only the first band
        // fills bandResults.
        if (j == 0)
            bandResults = {static_cast<double>(r.gain), static_cast<double>(r.frontBack), static_cast<double>(r.R),
                           static_cast<double>(r.X),    static_cast<double>(r.swr),       static_cast<double>(r.elevation)};
        std::optional<double> current;
        // A position that does not resolve gives pulse 0 and leaves current empty, so ScoreOf adds
        // no current term.
        if (wCur != 0 && !curPoint.empty()) {
            const int pulse = host.PulseOf(curPoint);
            if (pulse >= 1 && pulse <= kCurrentSlots) current = std::fabs(static_cast<double>(result.current[pulse - 1]));
        }
        // The current read at the point goes to the log and the table file.
        if (wCur != 0 && current) curValue = *current;
        // score was set to 0 above, so in scanning mode each band scores -0.1.
        bandScore[j] = ScoreOf(*this, r, current);
        const bool last = j == n - 1;
        if (last) {
            total = bandScore[0];
            // With firstBandPriority the other bands count 1/n each. For bands scoring 10 and 6
            // the total is 13 with it and 16 without.
            for (int k = 1; k < n; ++k) total += firstBandPriority ? bandScore[k] / n : bandScore[k];
        }
        // The star compares against bestScore before it is updated below.
        if (logOn) WriteLog(host, row, r, j, last && total > bestScore);
        // A stop is checked only between bands. After the last band, Run checks for a stop.
        if (!last && host.StopRequested()) return Eval::Stopped;
    }
    ++trialsComputed;
    score = total;
    // The comparison is strict, so a tie keeps the earlier best. bestResult copies the result of
    // the last band, and passImproved_ asks Run for another pass.
    if (total > bestScore) {
        bestScore = total;
        for (int i = 0; i < rowCount; ++i) bestValues[i] = rows[i].value;
        bestResult = host.Result();
        haveBest_ = true;
        passImproved_ = true;
    }
    // A failed or stopped evaluation returns earlier and is never recorded.
    Record(host.Result(), total);
    return Eval::Done;
}

// The best values are written back, but no trial is run, so host.Result() may still hold the last
// trial.
void CACal::Restore() {
    for (int i = 0; i < rowCount; ++i) SetValue(i, bestValues[i]);
    elements.WriteBack();
}

// Returns 1 when the search ends by itself and 0 on a failed trial, a stop request or an empty or
// detached set of rows.
int CACal::Run(OptimiserHost& host) {
    trialsComputed = pointsReused = 0;
    if (rowCount <= 0 || !Attached()) return 0;
    ApplyBand(0);
    for (int i = 0; i < rowCount; ++i) ApplyWithLinks(i);
    // Without any computed point there is no best point: the start goes back.
    if (!haveBest_)
        for (int i = 0; i < rowCount; ++i) bestValues[i] = rows[i].value;

    // passBest is never reset between passes, so it holds the best score seen in this Run, and
    // origin follows it.
    double passBest = std::numeric_limits<double>::lowest();
    bool started = false;
    line_ = 1;
    int outcome = 1;

    for (bool searching = true; searching;) {
        passImproved_ = false;
        for (int r = 0; r < rowCount && outcome == 1; ++r) {
            VarRow& v = rows[r];
            if (v.Linked()) continue;
            // Each row judges its improvements against the best score seen so far, not against its
            // own last trial.
            lastScore = passBest;
            int dir = 1;
            double origin = v.value;
            // A row never starts above its base step, even after an earlier expansion.
            v.workStep = std::min(v.workStep, v.baseStep);
            int phase = 0, count = 0;
            // A step of 0 cannot move the row (and would scan for ever).
            const bool canStep = v.baseStep > 0 && std::isfinite(v.baseStep);
            for (;;) {
                // started is false only for the first evaluation of the run, which scores the
                // start point unmoved.
                if (started) {
                    double candidate = v.value + v.workStep * dir;
                    // A true return from CheckLimits ends the move in this direction. A row with
                    // no usable step takes the same path and is never moved.
                    if (!canStep || CheckLimits(r, candidate)) {
                        double o = origin;
                        CheckLimits(r, o);
                        v.value = o;
                        // The first limit hit while going up restarts the row downward from its
                        // best value. A second hit ends the row at that value.
                        if (dir == 1 && canStep) {
                            dir = -1;
                            v.workStep = std::min(v.workStep, v.baseStep);
                            count = 0;
                            continue;
                        }
                        v.value = origin;
                        ApplyWithLinks(r);
                        break;
                    }
                    v.value = candidate;
                }
                ApplyWithLinks(r);
                double s = 0;
                const Eval e = Evaluate(host, r, s);
                // Any evaluation that is not Done, or a stop request, ends every loop with outcome
                // 0; Restore below then puts back the best point.
                if (e != Eval::Done || host.StopRequested()) {
                    outcome = 0;
                    break;
                }
                if (s > passBest) {
                    passBest = s;
                    origin = v.value;
                }
                // In scanning mode no score is compared: the row steps up to its limit and then
                // down to the other limit, and only one pass is made.
                if (goalMode == 0) {
                    started = true;
                    continue;
                }
                if (s > lastScore) {
                    lastScore = s;
                    // The first improvement after the start enters expansion and doubles the step
                    // at once. With a base of 0.01 the step goes 0.02, 0.04, 0.08, 0.16, stops at
                    // 16x base, and jumps to 32x base once count reaches 8.
                    if (started && phase == 0) phase = 1;
                    if (phase == 1) {
                        if (count >= 8)
                            v.workStep = 32 * v.baseStep;
                        else if (v.workStep < 16 * v.baseStep)
                            v.workStep *= 2;
                    } else if (phase == 2) {
                        ApplyWithLinks(r);
                        break;
                    }
                } else if (phase == 1 && v.workStep >= 16 * v.baseStep) {
                    // One last try a quarter of the way out from the best point.
                    v.value = origin;
                    v.workStep *= 0.25;
                    count = 0;
                    phase = 2;
                } else if (phase != 0 || dir == -1) {
                    v.value = origin;
                    ApplyWithLinks(r);
                    break;
                } else {
                    dir = -1;
                    v.value = origin;
                    v.workStep = std::min(v.workStep, v.baseStep);
                    count = 0;
                }
                started = true;
                ++count;
            }
        }
        // Passes repeat only while some evaluation raised the best score.
        searching = outcome == 1 && goalMode != 0 && passImproved_;
    }
    Restore();
    return outcome;
}

}  // namespace kavro
