#pragma once
// CDrawPtnH and CDrawPtnV: the polar pattern plots drawn on any painter (the
// pattern page, images, the printer, the comparison and graphs windows). The
// geometry comes from results/pattern_plot; these classes only render it.

#include "results/pattern_plot.h"

#include <QColor>
#include <QRect>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QPainter;

namespace kavro {
class CRes;
}

namespace kavro::gui {

// Colours are kept as 0x00BBGGRR values; this is the one place they become Qt colours.
inline QColor BgrColour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

class CDrawPtn {
public:
    virtual ~CDrawPtn() = default;
    // The plot takes the largest square centred in the area of `canvas`.
    void setArea(QPainter* canvas, int left, int top, int right, int bottom);
    // Frame and grid for spokes every `step` degrees.
    void drawGrid(int step);
    // One pattern curve: `values` at `step` degrees, drawn relative to the reference.
    void drawCurve(std::span<const float> values, int step, uint32_t colour, int width = 1);

    // The reference level L (dB): the 0 dB ring.
    void setReference(float level) { plot_.reference = level; }
    float reference() const { return plot_.reference; }
    // 0: black grid with arcs; any other 0x00BBGGRR colour: a dotted grid.
    void setGridColour(uint32_t colour) { plot_.gridColour = colour; }
    const PolarPlot& plot() const { return plot_; }

protected:
    explicit CDrawPtn(PolarKind kind) : plot_(kind) {}

private:
    PolarPlot plot_;
    QPainter* canvas_ = nullptr;
};

class CDrawPtnH : public CDrawPtn {
public:
    CDrawPtnH() : CDrawPtn(PolarKind::Horizontal) {}
};

class CDrawPtnV : public CDrawPtn {
public:
    CDrawPtnV() : CDrawPtn(PolarKind::Vertical) {}
};

// Lines of text one text height + 1 apart, top-left at (x, y), transparent.
void DrawTextLines(QPainter& p, int x, int y, const std::vector<std::string>& lines);

// The pattern page: the horizontal plot in the left half of `area`, the
// vertical plot in the right half with the legend under it, the sets of the
// polarisation choice relative to Ga. Nothing while the result has no patterns.
void DrawPatternPage(QPainter& p, const QRect& area, const CRes& result, int waveChoice, CDrawPtnH& plotH,
                     CDrawPtnV& plotV);
// The two plots, whose areas are set already: grids at the result's step, the
// pattern sets relative to Ga, and the legend under the vertical plot.
// Nothing while the result has no patterns.
void DrawPatterns(QPainter& p, const CRes& result, const std::vector<PatternSet>& sets, CDrawPtnH& plotH,
                  CDrawPtnV& plotV);
// Text lines in the empty lower half of the vertical plot's square.
void DrawBelowVerticalPlot(QPainter& p, const CDrawPtnV& plotV, const std::vector<std::string>& lines);

}  // namespace kavro::gui
