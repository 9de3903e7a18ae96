#pragma once
// A paint box of a pair of pattern plots (the pattern page, the comparison):
// a white area in the fixed-pitch face, so legend columns line up, on which
// the box's own `paintPlots` draws.

#include "results/pattern_painter.h"

#include <QWidget>

#include <functional>

namespace kavro::gui {

class PatternPairBox : public QWidget {
    Q_OBJECT
public:
    // The polarisation choice of the window.
    std::function<int()> waveChoice;
    CDrawPtnH plotH;
    CDrawPtnV plotV;

protected:
    explicit PatternPairBox(QWidget* parent);
    void paintEvent(QPaintEvent* e) final;
    virtual void paintPlots(QPainter& p) = 0;
    int wave(int fallback) const { return waveChoice ? waveChoice() : fallback; }
};

}  // namespace kavro::gui
