#pragma once
// Draws a CGraph (sweep/graph.h) on any painter: the white plot with its frame
// and dotted grid, the x labels, and for each axis its labels, title and curve
// with the cross marks. The screen and the printer use the same code; only the
// graph's area, grid colour and curve styles differ.

#include "sweep/graph.h"
#include "sweep/sweep_graphs.h"

#include <QColor>

#include <string>
#include <vector>

class QPainter;

namespace kavro::gui {

enum class AxisSide { Left, Right };

// Background, frame, dotted grid lines and (when asked) the x labels.
void DrawGraphFrame(QPainter& p, const CGraph& g, const QColor& grid, bool xLabels);
// One axis of a graph: the y labels and title beside the plot in `colour`,
// then (when asked) the curve with its crosses, clipped to the plot.
void DrawGraphAxis(QPainter& p, const CGraph& g, AxisSide side, const QColor& colour, const std::string& title,
                   bool labels, bool curve, Qt::PenStyle style = Qt::SolidLine);

// Text lines one text height apart: from the plot's upper left, or right-aligned at its upper right.
void DrawGraphText(QPainter& p, const CGraph& g, const std::vector<std::string>& lines, bool right);

// The three sweep graphs. `print` draws everything black, the second curve
// dash-dotted, with the printer's grid colour.
struct SweepGraphStyle {
    QColor grid;
    bool print = false;
};
void DrawZGraph(QPainter& p, CGraph& r, CGraph& x, const SweepGraphs& s, const SweepGraphStyle& style);
void DrawSwrGraph(QPainter& p, CGraph& swr, const SweepGraphs& s, const SweepGraphStyle& style);
void DrawGainGraph(QPainter& p, CGraph& gain, CGraph& fb, const SweepGraphs& s, const SweepGraphStyle& style);

}  // namespace kavro::gui
