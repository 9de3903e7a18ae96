/*
 * Keeps a five-point frequency grid and its additional points in `table_`, rebuilds the working
 * copy `work_` and the series-resonance fit from it after every change in `Refresh`, and turns
 * both into button states, graph samples and pattern cells. Control handlers edit `table_` and
 * then call `Refresh`. Grid changes first call `TakeOver`, which reuses values from the previous
 * `work_` before `Refresh` overwrites it. Calculations go through a `PointSource`, and their
 * result rows and deduplicated failure texts are collected in `rows` and `messages`.
 */
#include "sweep/sweep_graphs.h"

#include "model/numeric.h"
#include "sweep/matching.h"

#include <algorithm>
#include <cmath>

namespace kavro {

namespace {

// Cap on the SWR that graphs and `MainSwr` receive, so a mismatch near infinity still plots as a
// finite value.
constexpr double kSwrDrawnAtMost = 10000;
// Upper bound on rounds in `ResonanceSearch`.
constexpr int kResonanceRounds = 20;

// Rounds MHz to the nearest kHz, so 0.2004 MHz becomes 200.4 + 0.5, truncated to 200.
int BandKHz(double bandMHz) { return static_cast<int>(std::trunc(bandMHz * 1000 + 0.5)); }

// A stored count outside 1..kSweepExtraSlots still gives a usable number of slots, at least one.
int ExtraCountOf(const SweepTable& t) { return std::clamp(t.extraCount, 1, kSweepExtraSlots); }

// Computed and taken-over points carry real values; points left in kPointNone only get model
// estimates in `work_`.
bool Known(const ExtraPoint& p) { return p.state == kPointComputed || p.state == kPointTaken; }

}  // namespace

// The match copy starts from the table's stored matching point, and `Refresh` at the end builds
// the first working copy and model.
SweepGraphs::SweepGraphs(const SweepTable& table, int mode, double refR, double refX, double calcFrequency)
    : table_(table), refR_(refR), refX_(refX), openCalcFrequency_(calcFrequency), matchCopy_(table.match) {
    matchMode = std::clamp(mode, 0, 2);
    matchCentre = table.matchAtCentre != 0;
    centreText = FormatTrimmed(table.centre);
    matchFreqText = FormatTrimmed(table.match.frequency);
    extraText = std::to_string(ExtraCountOf(table));
    bandText = std::to_string(BandKHz(table.band));
    limitText = "Бс";
    Refresh();
}

// ------------------------------------------------------------------ grid

void SweepGraphs::ApplyBand(int kHz, bool force) {
    // A forced call rebuilds the grid even at the same width, which `CentreLeft` and
    // `ResonanceSearch` need after moving the centre.
    if (!force && kHz == BandKHz(table_.band)) return;
    table_.band = kHz * 0.001;
    // Four steps for the five main points: 200 kHz gives band 0.2 MHz and step 0.05 MHz.
    table_.step = table_.band / 4;
    for (int i = 0; i < kSweepMainPoints; ++i) {
        ExtraPoint& p = table_.main[i].point;
        const double f = GridFrequency(table_.centre, table_.step, i);
        // A main point whose frequency is unchanged keeps its values; a moved one is cleared so
        // `TakeOver` can refill it.
        if (f != p.frequency) {
            p.state = kPointNone;
            p.frequency = f;
        }
    }
    LayExtraPoints(table_, ExtraCountOf(table_));
    bandText = std::to_string(kHz);
    // Must run before `Refresh`, because `work_` still holds the previous grid here and `Refresh`
    // replaces it with `table_`.
    TakeOver();
    Refresh();
}

// Points without values look for a known point of the same frequency in the
// working copy: a main point comes over whole, any other point with its values.
void SweepGraphs::TakeOver() {
    for (GridPoint& g : table_.main) {
        if (g.point.state != kPointNone) continue;
        const std::optional<PointRef> ref = FindPoint(work_, g.point.frequency);
        if (!ref) continue;
        if (ref->kind == PointRef::Main) {
            // A main point found at a main position comes over whole, with its pattern flag and
            // state.
            g = work_.main[ref->index];
        } else {
            g.point = PointAt(work_, *ref);
            // Values reached from an additional or matching point are marked taken, so they are
            // not counted as computed main points.
            g.point.state = kPointTaken;
        }
    }
    for (auto& interval : table_.extra) {
        for (int s = 0; s < ExtraCountOf(table_); ++s) {
            ExtraPoint& p = interval[s];
            if (p.state != kPointNone) continue;
            if (const std::optional<PointRef> ref = FindPoint(work_, p.frequency)) {
                const double f = p.frequency;
                p = PointAt(work_, *ref);
                // An additional point is computed or not: values taken over count as computed.
                p.state = kPointComputed;
                // The slot keeps its own frequency instead of the one carried by the copied point.
                p.frequency = f;
            }
        }
    }
}

bool SweepGraphs::BandChanged(const std::string& text) {
    const EvalResult r = Evaluate(text, 1.0);
    // The negated comparison also rejects NaN; only whole numbers from 4 to 1e6 kHz pass.
    if (!r.ok || !(r.value > 3) || r.value != std::trunc(r.value) || r.value > 1e6) return false;
    const int kHz = static_cast<int>(r.value);
    if (kHz == BandKHz(table_.band)) return false;
    ApplyBand(kHz, false);
    return true;
}

bool SweepGraphs::CentreLeft() {
    const EvalResult r = Evaluate(centreText, 1.0);
    // A text that is no number, a value of 0 or less, or the current centre leaves the grid alone.
    if (!r.ok || !(r.value > 0) || r.value == table_.centre) return false;
    table_.centre = r.value;
    ApplyBand(BandKHz(table_.band), true);
    return true;
}

std::string SweepGraphs::StepFrequencyText(const std::string& text, int direction) {
    const EvalResult r = Evaluate(text, 1.0);
    // An unreadable text steps from 14.05, and the result never drops below 1.
    double v = r.ok ? r.value : 14.05;
    v += direction * StepOf(0.001 * v);
    return FormatTrimmed(std::max(v, 1.0));
}

bool SweepGraphs::ExtraCountChanged(const std::string& text) {
    const EvalResult r = Evaluate(text, 1.0);
    // Refused input leaves `extraText` unchanged, so the dialog can show the old text again.
    if (!r.ok || r.value != std::trunc(r.value) || r.value < 1 || r.value > kSweepExtraSlots) return false;
    const int n = static_cast<int>(r.value);
    extraText = std::to_string(n);
    // The count is accepted, and only the text is updated, when it equals the current one.
    if (n == table_.extraCount) return true;
    LayExtraPoints(table_, n);
    TakeOver();
    Refresh();
    return true;
}

std::string SweepGraphs::LimitChanged(const std::string& text) {
    const EvalResult r = Evaluate(text, 1.0);
    // A non-numeric text stays in the field with the limit off; a number of 1 or less turns the
    // limit off and shows the off text.
    limitText = text;
    swrLimit_ = -1;
    if (r.ok && r.value > 1)
        swrLimit_ = r.value;
    else if (r.ok)
        limitText = "Бс";
    return limitText;
}

void SweepGraphs::SetMatchMode(int mode) {
    matchMode = std::clamp(mode, 0, 2);
    Refresh();
}

void SweepGraphs::SetMatchCentre(bool on) {
    matchCentre = on;
    Refresh();
}

void SweepGraphs::MatchFreqChanged(const std::string& text) {
    matchFreqText = text;
    Refresh();
}

bool SweepGraphs::PatternClick(int row, int col) {
    // Row 0 is the header, so rows 1..5 map to main points 0..4; only computed points have a
    // pattern to toggle.
    const int i = row - 1;
    if (i < 0 || i >= kSweepMainPoints || table_.main[i].point.state != kPointComputed) return false;
    if (col == 5) {
        table_.main[i].shown = table_.main[i].shown ? 0 : 1;
    } else {
        for (GridPoint& g : table_.main) g.shown = 0;
        table_.main[i].shown = 1;
    }
    // Copies the flags into `work_` directly, without `Refresh`, so the next drawing sees them.
    for (int k = 0; k < kSweepMainPoints; ++k) work_.main[k].shown = table_.main[k].shown;
    return true;
}

// ------------------------------------------------------------------ calculations

void SweepGraphs::Note(const std::vector<PointResult>& results) {
    for (const PointResult& r : results) {
        // Points that never started, because of a stop, and points that succeeded have nothing to
        // report.
        if (!r.started || r.ok()) continue;
        // The boxes its segmentation would have shown, else the engine's reason.
        std::vector<std::string> said = DistinctMessages({r});
        // A reason is added only when the point's segmentation produced no messages.
        if (said.empty() && !r.reason.empty()) said.push_back(r.reason);
        // Each text appears once in `messages` across all calls, until the dialog clears the list.
        for (const std::string& m : said)
            if (std::find(messages.begin(), messages.end(), m) == messages.end()) messages.push_back(m);
    }
}

bool SweepGraphs::CalculateMain(PointSource& points, const std::vector<int>& indices) {
    std::vector<int> asked;
    std::vector<double> mhz;
    // `asked` keeps the indices actually sent, so `results[k]` belongs to `asked[k]`.
    for (int i : indices) {
        // A grid that reaches 0 MHz or below has nothing to calculate there.
        if (!(table_.main[i].point.frequency > 0)) continue;
        asked.push_back(i);
        mhz.push_back(table_.main[i].point.frequency);
    }
    if (mhz.empty()) return false;
    const std::vector<PointResult> results = points.Calculate(mhz);
    Note(results);
    // A skipped index already makes the call incomplete, even if every sent point succeeds.
    bool all = asked.size() == indices.size();
    for (size_t k = 0; k < results.size(); ++k) {
        const PointResult& r = results[k];
        if (!r.ok()) {
            all = false;
            continue;
        }
        GridPoint g = r.grid;
        g.point = r.values();
        StoreGridPoint(table_, g, asked[k]);
        // Main points add new rows to the results table; additional and matching points write the
        // newest row again.
        rows.push_back({true, r.row});
        computed_ = true;
    }
    return all;
}

void SweepGraphs::MeasureGrid(PointSource& points) {
    std::vector<int> indices;
    for (int i = 0; i < kSweepMainPoints; ++i)
        if (table_.main[i].point.state != kPointComputed) indices.push_back(i);
    CalculateMain(points, indices);
    Refresh();
}

void SweepGraphs::MeasureExtras(PointSource& points) {
    // `table_.count` comes from the last `Refresh` and counts computed main points only.
    if (table_.count < kSweepMainPoints) {
        MeasureGrid(points);
        if (points.StopRequested()) return;
    }
    std::vector<std::pair<int, int>> slots;
    std::vector<double> mhz;
    for (int k = 0; k < kSweepIntervals; ++k) {
        for (int s = 0; s < ExtraCountOf(table_); ++s) {
            const ExtraPoint& p = table_.extra[k][s];
            // Slots already filled, taken over, or at 0 MHz or below are not asked for.
            if (p.state != kPointNone || !(p.frequency > 0)) continue;
            slots.emplace_back(k, s);
            mhz.push_back(p.frequency);
        }
    }
    // An empty list makes no call on the point source.
    const std::vector<PointResult> results = mhz.empty() ? std::vector<PointResult>{} : points.Calculate(mhz);
    Note(results);
    for (size_t i = 0; i < results.size(); ++i) {
        if (!results[i].ok()) continue;
        table_.extra[slots[i].first][slots[i].second] = results[i].values();
        rows.push_back({false, results[i].row});
        computed_ = true;
    }
    Refresh();
}

void SweepGraphs::TryTwoPoints(PointSource& points) {
    // `latest` may be stored out of range, and clamping keeps the index valid.
    const int latest = std::clamp(table_.latest, 0, kSweepMainPoints - 1);
    // An unknown latest point that fails to calculate ends the step, because its reactance is
    // needed to choose the neighbour.
    if (table_.main[latest].point.state == kPointNone && !CalculateMain(points, {latest})) {
        Refresh();
        return;
    }
    // At an edge the choice flips inward: latest 0 with X ≥ 0 gives -1, which becomes 1.
    if (!points.StopRequested()) {
        // Above resonance (inductive) the resonance lies lower.
        int next = table_.main[latest].point.X >= 0 ? latest - 1 : latest + 1;
        if (next < 0) next = latest + 1;
        if (next >= kSweepMainPoints) next = latest - 1;
        CalculateMain(points, {next});
    }
    Refresh();
}

bool SweepGraphs::ResonanceSearch(PointSource& points) {
    bool found = false;
    // A round without a model only adds points through `TryTwoPoints`; once two are known,
    // `Refresh` gives the next round a model.
    for (int round = 0; round < kResonanceRounds && !points.StopRequested(); ++round) {
        if (HasModel()) {
            const double centre = table_.centre;
            // Done when the model's resonance is within 0.1 % of the centre, or when the middle
            // point's reactance, measured or estimated, is under 0.1.
            found = std::fabs(fit_->fitF0 - centre) < centre * 0.001 ||
                    std::fabs(work_.main[kSweepMiddle].point.X) < 0.1;
            if (found) break;
            // Limits the jump to twice the centre; a resonance under 0.5 MHz falls back to 5 times
            // the calculation frequency the dialog opened with.
            double f0 = std::min(fit_->fitF0, 2 * centre);
            if (f0 < 0.5) f0 = 5 * openCalcFrequency_;
            table_.centre = RoundToKHz(f0);
            // The new band is four times StepOf(0.5 % of the centre) in kHz, so the grid step
            // becomes that StepOf value.
            ApplyBand(BandKHz(4 * StepOf(0.005 * table_.centre)), true);
        }
        TryTwoPoints(points);
    }
    // `centreText` is written back only at the end, after every round has moved the centre.
    centreText = FormatTrimmed(table_.centre);
    Refresh();
    return found;
}

double SweepGraphs::MatchFrequency() const {
    if (matchCentre) return table_.centre;
    const EvalResult r = Evaluate(matchFreqText, 1.0);
    // An unreadable or non-positive text falls back to the stored matching frequency.
    return r.ok && r.value > 0 ? r.value : matchCopy_.frequency;
}

void SweepGraphs::UpdateMatchPoint() {
    if (matchMode == 0) return;
    const double fm = MatchFrequency();
    // A new matching frequency drops the old values and keeps only the frequency.
    if (fm != matchCopy_.frequency) {
        matchCopy_ = ExtraPoint{};
        matchCopy_.frequency = fm;
    }
    if (matchCopy_.state == kPointComputed) return;
    // A known point at exactly f_m in the table gives the matching point without a calculation.
    if (const std::optional<PointRef> ref = FindPoint(table_, fm)) {
        matchCopy_ = PointAt(table_, *ref);
        matchCopy_.state = kPointComputed;
        matchCopy_.frequency = fm;
    }
}

bool SweepGraphs::MatchPointPending() const {
    // Waits until the curves are shown, and a frequency that failed before is not retried until
    // f_m changes.
    return matchMode != 0 && work_.count == kSweepMainPoints && matchCopy_.state != kPointComputed &&
           matchCopy_.frequency > 0 && matchFailedAt_ != matchCopy_.frequency;
}

void SweepGraphs::CalculateMatchPoint(PointSource& points) {
    if (!MatchPointPending()) return;
    const double fm = matchCopy_.frequency;
    const std::vector<PointResult> results = points.Calculate({fm});
    Note(results);
    // One frequency was sent, and the code reads the first result.
    const PointResult& r = results.front();
    if (r.ok()) {
        matchCopy_ = r.values();
        // The table's stored match is updated too, so `Closing` and later rebuilds keep the
        // calculated point.
        table_.match = matchCopy_;
        rows.push_back({false, r.row});
        computed_ = true;
    } else if (r.started) {
        matchFailedAt_ = fm;
    }
    Refresh();
}

// ------------------------------------------------------------------ model

void SweepGraphs::Refresh() {
    // `extrasComputed` is set only when every slot in use, in every interval, is computed.
    table_.count = ComputedMainPoints(table_);
    bool all = true;
    for (const auto& interval : table_.extra)
        for (int s = 0; s < ExtraCountOf(table_); ++s)
            if (interval[s].state != kPointComputed) all = false;
    table_.extrasComputed = all ? 1 : 0;
    work_ = table_;
    fit_.reset();
    // With fewer than two computed main points there is no model, and `work_.count` stays below 5.
    if (table_.count < 2) return;

    std::vector<double> x;
    std::vector<bool> known;
    for (const GridPoint& g : work_.main) {
        x.push_back(g.point.X);
        known.push_back(Known(g.point));
    }
    const auto pair = TwoSmallestReactances(x, known);
    // The model is built from the pair of known points that `TwoSmallestReactances` returns.
    if (!pair) return;
    const ExtraPoint& a = work_.main[pair->first].point;
    const ExtraPoint& b = work_.main[pair->second].point;
    fit_ = FitSeriesResonance({a.frequency, a.R, a.X}, {b.frequency, b.R, b.X});
    if (!fit_) return;
    for (GridPoint& g : work_.main) {
        ExtraPoint& p = g.point;
        if (p.state != kPointNone) continue;
        const double f = p.frequency;
        // R, gain and F/B of unknown points follow the straight line through the two model points,
        // with R held above 0; X comes from the fitted resonance.
        p.R = std::max(LineThrough(a.frequency, a.R, b.frequency, b.R, f), 1e-30);
        p.gain = LineThrough(a.frequency, a.gain, b.frequency, b.gain, f);
        p.frontBack = LineThrough(a.frequency, a.frontBack, b.frequency, b.frontBack, f);
        p.X = fit_->ReactanceAt(f);
    }
    // The matching point is updated only while a model exists, because it is called only from
    // here.
    UpdateMatchPoint();
    // Marks the working copy complete, which turns on the curves and `MatchPointPending`.
    work_.count = kSweepMainPoints;
}

GraphsEnables SweepGraphs::Enables(GraphsPage page) const {
    const bool settings = page == GraphsPage::Settings;
    GraphsEnables e;
    e.tryBtn = work_.count != kSweepMainPoints && !settings;
    e.measBtn = table_.count < kSweepMainPoints && !settings;
    // Uses the same 0.1 % test as `ResonanceSearch`, so the search button goes off once the
    // model's resonance matches the centre.
    e.getFoBtn =
        !settings && (!HasModel() || std::fabs(fit_->fitF0 - table_.centre) >= 0.001 * table_.centre);
    e.printBtn = page != GraphsPage::Patterns &&
                 (work_.count == kSweepMainPoints || table_.count == kSweepMainPoints);
    e.matchCenter = matchMode != 0;
    e.matchFreq = matchMode != 0 && !matchCentre;
    e.halfBtn = !settings && !table_.extrasComputed;
    return e;
}

SweepTable SweepGraphs::Closing() const {
    SweepTable t = table_;
    const double fm = MatchFrequency();
    // Stores the matching frequency now in force; values calculated at another frequency are not
    // kept with it.
    if (fm != t.match.frequency) {
        t.match = ExtraPoint{};
        t.match.frequency = fm;
    }
    t.matchAtCentre = matchCentre ? 1 : 0;
    return t;
}

// ------------------------------------------------------------------ graphs

std::vector<ExtraPoint> SweepGraphs::Samples() const {
    std::vector<ExtraPoint> samples;
    for (int i = 0; i < kSweepMainPoints; ++i) {
        samples.push_back(work_.main[i].point);
        // Gives main 0, its interval's extras, main 1, and so on, with extras only when every one
        // of them is computed.
        if (i < kSweepIntervals && work_.extrasComputed)
            for (int s = 0; s < ExtraCountOf(work_); ++s) samples.push_back(work_.extra[i][s]);
    }
    return samples;
}

Impedance SweepGraphs::ZOf(const ExtraPoint& p) const {
    // Only mode kMatchZ sends the impedance through the matching network at `matchCopy_`.
    if (matchMode == kMatchZ) return MatchedZ(matchCopy_, refR_, p.R, p.X, p.frequency);
    return {p.R, p.X};
}

double SweepGraphs::SwrOf(const ExtraPoint& p) const {
    return std::min(MatchedSWR(matchMode != kMatchOff, matchCopy_, refR_, refX_, p.R, p.X, p.frequency),
                    kSwrDrawnAtMost);
}

std::vector<SwrSample> SweepGraphs::MainSwr() const {
    std::vector<SwrSample> s;
    for (const GridPoint& g : work_.main) s.push_back({g.point.frequency, SwrOf(g.point)});
    return s;
}

std::vector<std::string> SweepGraphs::BandwidthLines() const {
    if (!CurvesShown()) return {};
    return kavro::BandwidthLines(MainSwr());
}

std::vector<std::string> SweepGraphs::ModelLines() const {
    if (!fit_ || !CurvesShown()) return {};
    return {"L: " + FormatOneDecimal(fit_->fitL) + "uH", "C: " + FormatOneDecimal(fit_->fitC) + "pF",
            "Q: " + FormatOneDecimal(fit_->fitQ), "B: " + FormatOneDecimal(fit_->fitBW) + "KHz",
            "fo: " + FormatShort3(fit_->fitF0) + "MHz"};
}

std::string SweepGraphs::SwrCornerText() const {
    if (matchMode != kMatchOff) return "match freq: " + FormatTrimmed(MatchFrequency());
    return "SWR on R: " + FormatComplex1(refR_, refX_);
}

std::string SweepGraphs::ZCornerText() const {
    return matchMode == kMatchZ ? "match freq: " + FormatTrimmed(MatchFrequency()) : std::string();
}

namespace {

void StartGraph(CGraph& g, const SweepTable& work) {
    g.Clear();
    // The x axis runs from the first to the last main point of the working copy.
    g.SetXRange(work.main[0].point.frequency, work.main[kSweepMainPoints - 1].point.frequency);
}

}  // namespace

void SweepGraphs::FillZ(CGraph& r, CGraph& x) const {
    StartGraph(r, work_);
    StartGraph(x, work_);
    for (const ExtraPoint& p : Samples()) {
        const Impedance z = ZOf(p);
        r.Push(p.frequency, z.R, p.state);
        x.Push(p.frequency, z.X, p.state);
    }
    r.Autoscale(0.0);
    x.Autoscale(std::nullopt, true);
}

void SweepGraphs::FillSwr(CGraph& swr) const {
    StartGraph(swr, work_);
    // An upper limit of 0 is passed while the SWR limit is off.
    swr.upperLimit = swrLimit_ > 0 ? swrLimit_ : 0;
    for (const ExtraPoint& p : Samples()) swr.Push(p.frequency, SwrOf(p), p.state);
    swr.Autoscale(1.0);
}

void SweepGraphs::FillGain(CGraph& gain, CGraph& fb) const {
    StartGraph(gain, work_);
    StartGraph(fb, work_);
    for (const ExtraPoint& p : Samples()) {
        gain.Push(p.frequency, p.gain, p.state);
        fb.Push(p.frequency, p.frontBack, p.state);
    }
    gain.Autoscale(std::nullopt);
    fb.Autoscale(std::nullopt);
}

// ------------------------------------------------------------------ pattern page

std::string SweepGraphs::PatternCell(int row, int col) const {
    const int i = row - 1;
    if (i < 0 || i >= kSweepMainPoints) return {};
    const GridPoint& g = work_.main[i];
    const ExtraPoint& p = g.point;
    switch (col) {
        case 0: return FormatShort3(p.frequency);
        // Estimated points show a frequency only, because their values come from the model.
        case 1: return Known(p) ? FormatOneDecimal(p.R) : std::string();
        case 2: return Known(p) ? FormatOneDecimal(p.X) : std::string();
        case 3: return Known(p) ? FormatOneDecimal(p.gain) : std::string();
        case 4: return Known(p) ? FormatOneDecimal(p.frontBack) : std::string();
        case 5:
            if (p.state == kPointComputed && g.shown) return "On";
            // Taken-over points show "--" and cannot be toggled, because `PatternClick` accepts
            // computed rows only.
            return p.state == kPointTaken ? "--" : std::string();
        default: return {};
    }
}

double SweepGraphs::PatternReference() const {
    bool any = false;
    double best = 0;
    for (const GridPoint& g : work_.main) {
        if (g.point.state != kPointComputed) continue;
        // The first computed gain starts the maximum, so all-negative gains work; with no computed
        // point the reference is 0.
        best = any ? std::max(best, g.point.gain) : g.point.gain;
        any = true;
    }
    return best;
}

std::string SweepGraphs::PatternLabel() const { return FormatOneDecimal(PatternReference()) + "(dBi) = 0dB"; }

std::vector<int> SweepGraphs::ShownPatterns() const {
    std::vector<int> shown;
    for (int i = 0; i < kSweepMainPoints; ++i)
        if (work_.main[i].point.state == kPointComputed && work_.main[i].shown) shown.push_back(i);
    return shown;
}

}  // namespace kavro
