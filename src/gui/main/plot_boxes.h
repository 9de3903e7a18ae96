#pragma once
// The two paint boxes of the main window: PBoxAnt, the antenna view, and
// PBoxPtn, the pattern plots. Each paints what the document computes; the
// antenna view also turns clicks into wire selections and offers its menu.

#include "editing/projection.h"
#include "results/pattern_box.h"

#include <QPoint>
#include <QWidget>

#include <functional>

namespace kavro {
class MainDocument;
}

namespace kavro::gui {

// Renders the antenna view's drawing items.
void PaintAntennaPicture(QPainter& p, const AntennaPicture& picture);

class TAntennaBox : public QWidget {
    Q_OBJECT
public:
    TAntennaBox(MainDocument& doc, QWidget* parent);
    // The wire table's current row (0: header).
    std::function<int()> selectedRow;
    QPoint lastMouseDown() const { return lastDown_; }

signals:
    // A click selected the wire of table row `row`.
    void wireClicked(int row);
    void doubleClicked();
    void menuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    MainDocument& doc_;
    QPoint lastDown_;
    bool pressed_ = false;
};

// The pattern page's plots of the current result; `waveChoice` is WaveSel.
class TPatternBox : public PatternPairBox {
    Q_OBJECT
public:
    TPatternBox(MainDocument& doc, QWidget* parent);

protected:
    void paintPlots(QPainter& p) override;

private:
    MainDocument& doc_;
};

}  // namespace kavro::gui
