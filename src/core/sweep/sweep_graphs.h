#pragma once
// What the graphs dialog (TBwDispDlg) decides: the grid of five main points
// around a centre frequency with its additional points, taking points over by
// exact frequency when the grid changes, the series-resonant model that
// estimates missing main points, the matching point, the resonance search,
// which buttons are on, and the numbers and texts of the graphs and of the
// pattern page. The dialog shows this state and forwards its controls here;
// the calculations go through a PointSource, so a command may run on a copy
// of this object on a worker thread.

#include "model/numeric.h"
#include "results/cres.h"
#include "sweep/graph.h"
#include "sweep/resonance_fit.h"
#include "sweep/sweep_points.h"
#include "results/sweep_table.h"

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The dialog's pages, in their order.
enum class GraphsPage { Z = 0, Swr = 1, GainFb = 2, Patterns = 3, Settings = 4 };

struct GraphsEnables {
    bool tryBtn = false;       // "По 2 точкам"
    bool measBtn = false;      // "Вся сетка"
    bool getFoBtn = false;     // "Поиск резонанса"
    bool printBtn = false;     // "Печать"
    bool matchCenter = false;  // "Частота согласования = центральной"
    bool matchFreq = false;    // MatchFreq and its up/down
    bool halfBtn = false;      // "Дополнительные точки"
};

// A row the main window's results table receives for a calculated point: a
// new row, or the newest row written again.
struct RowUpdate {
    bool newRow = false;
    ResultRow row;
};

class SweepGraphs {
public:
    // Opened on the result's sweep table with the program's matching mode, the
    // reference impedance and the description's calculation frequency.
    SweepGraphs(const SweepTable& table, int matchMode, double refR, double refX, double calcFrequency);

    // ------------------------------------------------------------ controls
    // Their texts and states as the dialog shows them.
    std::string bandText;       // BwSel, kHz
    std::string centreText;     // EditCenter, MHz
    std::string extraText;      // HalfAddCnt
    std::string matchFreqText;  // MatchFreq, MHz
    std::string limitText;      // LimitSWR
    bool matchCentre = true;    // MatchCenter
    int matchMode = 0;          // SelMatch: 0 off, 1 SWR, 2 Z and SWR

    // BwSel changed: an integer number of kHz above 3 that differs from the
    // band changes the grid; false when nothing changed.
    bool BandChanged(const std::string& text);
    // Leaving the settings page: a new centre above 0 in `centreText` sets the
    // centre and changes the grid.
    bool CentreLeft();
    // The up/down buttons of EditCenter and MatchFreq: the text moved by
    // StepOf(0.1 % of it), never below 1 MHz (a text that is no number counts
    // as 14.05).
    static std::string StepFrequencyText(const std::string& text, int direction);
    // HalfAddCnt: 1..4 additional points per interval; false when refused (the
    // field shows the old text again).
    bool ExtraCountChanged(const std::string& text);
    // LimitSWR: the text the field shows afterwards ("Бс" when the limit is off).
    std::string LimitChanged(const std::string& text);
    void SetMatchMode(int mode);
    void SetMatchCentre(bool on);
    void MatchFreqChanged(const std::string& text);
    // The pattern page's grid: clicking the last column of a computed row
    // toggles its pattern, another column shows that point's pattern alone.
    bool PatternClick(int row, int col);

    // ------------------------------------------------------------ calculations
    // "Вся сетка": every main point not computed.
    void MeasureGrid(PointSource& points);
    // "Дополнительные точки": the grid first when it is not complete, then
    // every additional point not computed.
    void MeasureExtras(PointSource& points);
    // "По 2 точкам": the latest main point when it is unknown, then its lower
    // neighbour when its reactance is 0 or more, else the upper one.
    void TryTwoPoints(PointSource& points);
    // "Поиск резонанса" (after the user agreed): up to 20 rounds of moving the
    // centre to the model's resonance and "По 2 точкам". True when it ended
    // at the resonance (not after its rounds or a stop).
    bool ResonanceSearch(PointSource& points);
    // The matching point waits for a calculation at f_m.
    bool MatchPointPending() const;
    void CalculateMatchPoint(PointSource& points);

    // Refreshes the working copy and the model after every change.
    void Refresh();
    GraphsEnables Enables(GraphsPage page) const;
    // The table the result keeps when the dialog closes (the matching
    // frequency and its centre flag stored).
    SweepTable Closing() const;

    // ------------------------------------------------------------ state
    const SweepTable& table() const { return table_; }
    // The copy the graphs are drawn from (count 5 once every main point is
    // known or estimated).
    const SweepTable& work() const { return work_; }
    const std::optional<ResonantFit>& fit() const { return fit_; }
    bool HasModel() const { return fit_.has_value(); }
    double swrLimit() const { return swrLimit_; }
    const ExtraPoint& matchPoint() const { return matchCopy_; }
    // Something was calculated since the dialog opened.
    bool computed() const { return computed_; }
    // Result rows of the calculated points, in order, for the main window.
    std::vector<RowUpdate> rows;
    // Why points failed (the boxes of their segmentation, else the engine's
    // line), once each, to be shown and cleared.
    std::vector<std::string> messages;

    // ------------------------------------------------------------ graphs
    // The points of the graphs: each main point, and after each of the first
    // four its interval's additional points once all of them are computed.
    std::vector<ExtraPoint> Samples() const;
    // The impedance a graph shows (through the network in mode 2).
    Impedance ZOf(const ExtraPoint& p) const;
    // The SWR a graph shows (through the network in modes 1 and 2), at most 10000.
    double SwrOf(const ExtraPoint& p) const;
    // The SWR of the five main points with their frequencies.
    std::vector<SwrSample> MainSwr() const;
    // The bandwidth lines of the SWR graph (resonance_fit.h) once the curves are shown.
    std::vector<std::string> BandwidthLines() const;
    // The model at the Z graph's upper left: L, C, Q, B and fo.
    std::vector<std::string> ModelLines() const;
    // "match freq: %s" while matching is on (mode 2 only for the Z graph),
    // else "SWR on R: %s" (SWR graph) or nothing (Z graph).
    std::string SwrCornerText() const;
    std::string ZCornerText() const;
    // The graphs filled and scaled (the curves only when the working copy counts 5).
    void FillZ(CGraph& r, CGraph& x) const;
    void FillSwr(CGraph& swr) const;
    void FillGain(CGraph& gain, CGraph& fb) const;
    bool CurvesShown() const { return work_.count == kSweepMainPoints; }

    // ------------------------------------------------------------ pattern page
    // Cells of the five rows (1..5) below the header "Freq", "R", "jX", "Ga", "F/B", "ON".
    std::string PatternCell(int row, int col) const;
    // 0 dB of both plots: the largest gain among the computed main points.
    double PatternReference() const;
    std::string PatternLabel() const;
    // Main points whose pattern is drawn.
    std::vector<int> ShownPatterns() const;

private:
    void ApplyBand(int kHz, bool force);
    void TakeOver();
    void UpdateMatchPoint();
    double MatchFrequency() const;
    bool CalculateMain(PointSource& points, const std::vector<int>& indices);
    void Note(const std::vector<PointResult>& results);

    SweepTable table_;
    SweepTable work_;
    std::optional<ResonantFit> fit_;
    double refR_ = 50, refX_ = 0;
    double openCalcFrequency_ = 0;
    double swrLimit_ = -1;
    ExtraPoint matchCopy_;
    std::optional<double> matchFailedAt_;  // f_m whose calculation failed: not tried again
    bool computed_ = false;
};

}  // namespace kavro
