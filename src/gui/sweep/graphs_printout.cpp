/*
 * Draws one printed page of the sweep graphs and hands that drawing to the print layer, either
 * through the print dialog or straight into a PDF file. DrawGraphsPrintout moves the origin to the
 * page area, picks a font from the area's size, lays the page out from that font's line height,
 * then gives each CGraph its place before drawing it in black print style. The Z and gain graphs
 * each draw two CGraphs that share one rectangle.
 */
#include "sweep/graphs_printout.h"

#include "printing/print_job.h"
#include "results/pattern_painter.h"
#include "sweep/graph_painter.h"
#include "sweep/graphs_page_layout.h"
#include "sweep/sweep_graphs.h"

#include <QFontMetrics>
#include <QPainter>

namespace kavro::gui {

namespace {

// Hands the graph the rectangle's edges together with the width of 'A' and the line height of the
// print font.
void PrintArea(CGraph& g, const GraphRect& r, int w, int h) { g.SetPrintArea(r.left, r.top, r.right, r.bottom, w, h); }

}  // namespace

void DrawGraphsPrintout(QPainter& p, const QRect& area, const SweepGraphs& graphs, const std::string& antennaName) {
    // The save/restore pair undoes the translate, font and pen, so the caller gets its painter
    // back unchanged.
    p.save();
    p.translate(area.topLeft());
    // The font is set before the layout because the layout needs its line height.
    p.setFont(PrintFont(GraphsPageFontHeight(area.width(), area.height())));
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    const GraphsPageLayout l = LayoutGraphsPage(area.width(), area.height(), fm.height());
    DrawTextLines(p, l.left, l.top, {ProgramTitleLine().toStdString()});
    DrawTextLines(p, l.left, l.nameTop, {antennaName});
    const int w = fm.horizontalAdvance(QLatin1Char('A')), h = fm.height();
    const SweepGraphStyle style{Qt::black, true};
    // R and X both take the Z rectangle, and gain and F/B both take the gain rectangle.
    CGraph r, x, swr, gain, fb;
    PrintArea(r, l.z, w, h);
    PrintArea(x, l.z, w, h);
    DrawZGraph(p, r, x, graphs, style);
    PrintArea(swr, l.swr, w, h);
    DrawSwrGraph(p, swr, graphs, style);
    PrintArea(gain, l.gain, w, h);
    PrintArea(fb, l.gain, w, h);
    DrawGainGraph(p, gain, fb, graphs, style);
    p.restore();
}

bool PrintGraphs(QWidget* parent, const SweepGraphs& graphs, const std::string& antennaName) {
    return PrintPage(parent,
                     [&](QPainter& p, const QRect& area) { DrawGraphsPrintout(p, area, graphs, antennaName); });
}

bool PrintGraphsToPdf(const std::string& path, const SweepGraphs& graphs, const std::string& antennaName,
                      std::string& error) {
    // The same drawing lambda as PrintGraphs, so the PDF and the printed page match.
    return PrintPageToPdf(
        path, [&](QPainter& p, const QRect& area) { DrawGraphsPrintout(p, area, graphs, antennaName); }, error);
}

}  // namespace kavro::gui
