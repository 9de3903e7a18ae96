/*
 * Renders plot geometry computed by PolarPlot onto a QPainter. CDrawPtn keeps the area, reference
 * and grid colour in its PolarPlot, asks it for the frame, grid, labels and curve points, and only
 * turns them into Qt shapes and pens. setArea must come first, because drawGrid and drawCurve draw
 * nothing without a canvas. DrawPatternPage splits an area into the two plots; DrawPatterns sets
 * both references, then draws the grids, the curves and the legend in that order.
 * DrawBelowVerticalPlot writes text into the vertical plot's lower half.
 */
#include "results/pattern_painter.h"

#include "results/cres.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace kavro::gui {

namespace {

QPoint Q(const PlotPoint& p) { return {p.x, p.y}; }

// Antialiased thin lines lie on pixel centres, so they stay one pixel wide.
class Smooth {
public:
    explicit Smooth(QPainter& p) : p_(p) {
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.translate(0.5, 0.5);
    }
    // Restoring in the destructor keeps the hint and the offset only for the object's lifetime.
    ~Smooth() { p_.restore(); }

private:
    QPainter& p_;
};

}  // namespace

void CDrawPtn::setArea(QPainter* canvas, int left, int top, int right, int bottom) {
    canvas_ = canvas;
    plot_.setArea(left, top, right, bottom);
}

void CDrawPtn::drawGrid(int step) {
    if (!canvas_) return;
    QPainter& p = *canvas_;
    const PolarGrid g = plot_.grid(step);
    p.save();
    // Antialiasing is off for the frame, ticks and dots, which lie on whole pixels; only the arcs
    // go through Smooth.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(BgrColour(g.framePen), 1, Qt::SolidLine));
    // The white brush fills the frame's interior before the grid and curves are drawn over it.
    p.setBrush(Qt::white);
    QPolygon frame;
    for (const PlotPoint& q : g.frame) frame << Q(q);
    p.drawPolygon(frame);
    p.setBrush(Qt::NoBrush);

    const QColor gridPen = BgrColour(plot_.gridColour);
    p.setPen(QPen(gridPen, 1));
    for (const PlotLine& t : g.ticks) p.drawLine(Q(t.a), Q(t.b));
    for (const PlotPoint& d : g.dots) p.drawPoint(Q(d));
    {
        Smooth smooth(p);
        p.setPen(QPen(gridPen, 1));
        // Qt arc angles are in sixteenths of a degree, so a 90° span becomes 1440.
        for (const PlotArc& a : g.arcs)
            p.drawArc(QRectF(a.cx - a.radius, a.cy - a.radius, 2 * a.radius, 2 * a.radius),
                      static_cast<int>(a.startDeg * 16), static_cast<int>(a.spanDeg * 16));
    }

    // Ring labels in a font of half the height.
    QFont font = p.font();
    const int pixels = QFontInfo(font).pixelSize();
    // A 14-pixel face gives 7-pixel labels, and the size never drops below 1.
    font.setPixelSize(std::max(1, pixels / 2));
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    // Centred on the spoke with the top at the ring, so the ring does not strike the text through.
    for (const PlotLabel& l : g.labels) {
        const QString text = QString::fromStdString(l.text);
        // A label 30 pixels wide at (100, 50) starts at x 85, and its top sits at y 51.
        p.drawText(QPoint(l.at.x - fm.horizontalAdvance(text) / 2, l.at.y + 1 + fm.ascent()), text);
    }
    p.restore();
}

void CDrawPtn::drawCurve(std::span<const float> values, int step, uint32_t colour, int width) {
    if (!canvas_) return;
    const std::vector<PlotPoint> points = plot_.curve(values.data(), static_cast<int>(values.size()), step);
    // Fewer than two points cannot form a line, so nothing is drawn.
    if (points.size() < 2) return;
    QPolygon line;
    for (const PlotPoint& q : points) line << Q(q);
    QPainter& p = *canvas_;
    Smooth smooth(p);
    // Round caps and joins keep wide curves from showing spikes at sharp turns.
    p.setPen(QPen(BgrColour(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line);
}

void DrawTextLines(QPainter& p, int x, int y, const std::vector<std::string>& lines) {
    const QFontMetrics fm(p.font());
    // The extra pixel leaves one pixel of leading between lines.
    const int lineHeight = fm.height() + 1;
    p.save();
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::TransparentMode);
    for (const std::string& line : lines) {
        p.drawText(QPoint(x, y + fm.ascent()), QString::fromStdString(line));
        y += lineHeight;
    }
    p.restore();
}

void DrawPatternPage(QPainter& p, const QRect& area, const CRes& result, int waveChoice, CDrawPtnH& plotH,
                     CDrawPtnV& plotV) {
    // The halves run to the last pixel column and row, so both frames stay visible.
    const int left = area.left(), top = area.top(), width = area.width() - 1, bottom = area.bottom();
    plotH.setArea(&p, left, top, left + width / 2 - 2, bottom);
    plotV.setArea(&p, left + width / 2 + 2, top, left + width, bottom);
    DrawPatterns(p, result, PatternSetsFor(result, waveChoice), plotH, plotV);
}

void DrawPatterns(QPainter& p, const CRes& result, const std::vector<PatternSet>& sets, CDrawPtnH& plotH,
                  CDrawPtnV& plotV) {
    // An angleStep of 0 marks a result without patterns.
    if (result.angleStep == 0) return;
    const int step = result.angleStep;
    plotH.setReference(result.gain);
    plotV.setReference(result.gain);
    // The grids use the result's own angle step, the same step the curves are drawn at.
    plotH.drawGrid(step);
    plotV.drawGrid(step);
    for (const PatternSet& set : sets) {
        plotH.drawCurve(result.horiz[set.polarisation], step, set.colour);
        plotV.drawCurve(result.vert[set.polarisation], step, set.colour);
    }
    DrawBelowVerticalPlot(p, plotV, PatternLegend(result));
}

void DrawBelowVerticalPlot(QPainter& p, const CDrawPtnV& plotV, const std::vector<std::string>& lines) {
    // The empty lower half of the vertical plot's square.
    const QFontMetrics fm(p.font());
    const PolarPlot& v = plotV.plot();
    // The text starts one text height below the square's centre, 4 pixels in from the plot's left
    // edge.
    DrawTextLines(p, v.left + 4, v.cy + fm.height(), lines);
}

}  // namespace kavro::gui
