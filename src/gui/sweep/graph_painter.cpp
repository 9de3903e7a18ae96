/*
 * Paints the sweep graphs with QPainter from CGraph layouts that the SweepGraphs session fills.
 * Each Draw*Graph first has the session fill its graph or graphs with points and labels, then
 * draws the frame with its quarter grid, then one axis per curve on the left or right side, and,
 * when curves are shown, text blocks in the plot corners. Every helper saves and restores the
 * painter, so pen, clip and antialiasing settings do not carry over to the next call. The print
 * style turns the second curve from red to black and dash-dotted.
 */
#include "sweep/graph_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kavro::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The plot spans the graph's left, top, right and bottom edges.
QRect PlotRect(const CGraph& g) { return QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)); }

const QColor kRed(255, 0, 0);

}  // namespace

void DrawGraphFrame(QPainter& p, const CGraph& g, const QColor& grid, bool xLabels) {
    p.save();
    const QRect plot = PlotRect(g);
    p.fillRect(plot, Qt::white);
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.setPen(QPen(grid, 1, Qt::DotLine));
    const int width = g.right - g.left, height = g.bottom - g.top;
    for (int k = 1; k <= 3; ++k) {
        // Grid lines at each quarter: with left 10 and width 400 the verticals fall at 110, 210
        // and 310.
        const int x = g.left + k * width / 4, y = g.top + k * height / 4;
        p.drawLine(x, g.top, x, g.bottom);
        p.drawLine(g.left, y, g.right, y);
    }
    if (xLabels) {
        const QFontMetrics fm(p.font());
        p.setPen(Qt::black);
        const std::vector<std::string> labels = g.XLabels();
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            const QString text = Q(labels[i]);
            // Label i sits i quarters across and is centred on that point, so label 2 is centred
            // mid-plot.
            const int x = g.left + i * width / 4 - fm.horizontalAdvance(text) / 2;
            // The baseline puts the labels half a line below the bottom edge.
            p.drawText(QPoint(x, g.bottom + fm.height() / 2 + fm.ascent()), text);
        }
    }
    p.restore();
}

void DrawGraphAxis(QPainter& p, const CGraph& g, AxisSide side, const QColor& colour, const std::string& title,
                   bool labels, bool curve, Qt::PenStyle style) {
    p.save();
    const QFontMetrics fm(p.font());
    // A quarter of the width of 'A' separates axis texts from the plot.
    const int gap = fm.horizontalAdvance(QLatin1Char('A')) / 4;
    const int height = g.bottom - g.top;
    p.setPen(colour);
    // A text beside the plot, vertically centred on y.
    auto beside = [&](const QString& text, int y) {
        // Left-side texts end the gap before the left edge; right-side texts start the gap after
        // the right edge.
        const int x = side == AxisSide::Left ? g.left - gap - fm.horizontalAdvance(text) : g.right + gap;
        p.drawText(QPoint(x, y - fm.height() / 2 + fm.ascent()), text);
    };
    if (labels) {
        const std::vector<std::string> texts = g.YLabels();
        // Label i is at i quarters down from the top.
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) beside(Q(texts[i]), g.top + i * height / 4);
        // The title sits at 3/8 of the height, between the second and third labels.
        beside(Q(title), g.top + 3 * height / 8);
    }
    if (curve && !g.points().empty()) {
        // Clipped to the plot so points outside the axis range draw nothing beyond the frame.
        p.setClipRect(PlotRect(g));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(colour, 1, style));
        QPainterPath path;
        bool first = true;
        // One polyline through every point in order.
        for (const GraphPoint& pt : g.points()) {
            const QPointF at(g.MapX(pt.x), g.MapY(pt.y));
            if (first)
                path.moveTo(at);
            else
                path.lineTo(at);
            first = false;
        }
        p.drawPath(path);
        p.setPen(QPen(colour, 1, Qt::SolidLine));
        for (const GraphPoint& pt : g.points()) {
            // Marked points get an X whose arms reach g.cross pixels from the point in each
            // direction.
            if (!pt.mark) continue;
            const QPointF at(g.MapX(pt.x), g.MapY(pt.y));
            const double c = g.cross;
            p.drawLine(at + QPointF(-c, -c), at + QPointF(c, c));
            p.drawLine(at + QPointF(-c, c), at + QPointF(c, -c));
        }
    }
    p.restore();
}

void DrawGraphText(QPainter& p, const CGraph& g, const std::vector<std::string>& lines, bool right) {
    p.save();
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(p.font());
    // Text blocks keep half the width of 'A' from the plot edges and start that far below the top.
    const int margin = fm.horizontalAdvance(QLatin1Char('A')) / 2;
    int y = g.top + margin;
    for (const std::string& line : lines) {
        const QString text = Q(line);
        const int x = right ? g.right - margin - fm.horizontalAdvance(text) : g.left + margin;
        p.drawText(QPoint(x, y + fm.ascent()), text);
        y += fm.height();
    }
    p.restore();
}

void DrawZGraph(QPainter& p, CGraph& r, CGraph& x, const SweepGraphs& s, const SweepGraphStyle& style) {
    // Filled first, because the frame and axes take their labels and points from the filled
    // graphs.
    s.FillZ(r, x);
    const bool shown = s.CurvesShown();
    DrawGraphFrame(p, r, style.grid, true);
    // R is drawn on the left axis, jx on the right.
    DrawGraphAxis(p, r, AxisSide::Left, Qt::black, "R", shown, shown);
    DrawGraphAxis(p, x, AxisSide::Right, style.print ? Qt::black : kRed, "jx", shown, shown,
                  style.print ? Qt::DashDotLine : Qt::SolidLine);
    // Without curves only the frame and grid are drawn.
    if (!shown) return;
    DrawGraphText(p, r, s.ModelLines(), false);
    // The right corner text appears only when the session gives a non-empty one.
    if (const std::string corner = s.ZCornerText(); !corner.empty()) DrawGraphText(p, r, {corner}, true);
}

void DrawSwrGraph(QPainter& p, CGraph& swr, const SweepGraphs& s, const SweepGraphStyle& style) {
    s.FillSwr(swr);
    const bool shown = s.CurvesShown();
    DrawGraphFrame(p, swr, style.grid, true);
    DrawGraphAxis(p, swr, AxisSide::Left, Qt::black, "SWR", shown, shown);
    if (!shown) return;
    // The SWR corner text goes top right and the bandwidth lines top left.
    DrawGraphText(p, swr, {s.SwrCornerText()}, true);
    DrawGraphText(p, swr, s.BandwidthLines(), false);
}

void DrawGainGraph(QPainter& p, CGraph& gain, CGraph& fb, const SweepGraphs& s, const SweepGraphStyle& style) {
    s.FillGain(gain, fb);
    const bool shown = s.CurvesShown();
    DrawGraphFrame(p, gain, style.grid, true);
    // The gain graph draws no corner texts; GA goes on the left axis and FB on the right.
    DrawGraphAxis(p, gain, AxisSide::Left, Qt::black, "GA", shown, shown);
    DrawGraphAxis(p, fb, AxisSide::Right, style.print ? Qt::black : kRed, "FB", shown, shown,
                  style.print ? Qt::DashDotLine : Qt::SolidLine);
}

}  // namespace kavro::gui
