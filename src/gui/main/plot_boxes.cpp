/*
 * Paints the main window's antenna view and pattern plots from what MainDocument computes, and
 * turns mouse input on the antenna view into signals. PaintAntennaPicture draws the picture items
 * in order, each in its own painter state. TAntennaBox clears to white, asks the document for the
 * picture that fits its size and the table's selected row, then lays the optimiser status over it.
 * A press records the point; a left release on the box turns it into a wire row. TPatternBox draws
 * the pattern page over its whole rectangle, then adds the status at the right edge.
 */
#include "main/plot_boxes.h"

#include "app/document.h"
#include "results/cres.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kavro::gui {

namespace {

// Rectangles of the picture exclude their far edges, as Qt's outlines include them.
QRect Outline(const ViewPixel& a, const ViewPixel& b) { return QRect(a.x, a.y, b.x - a.x - 1, b.y - a.y - 1); }

// The optimiser's latest log header and line over a paint box while a run
// shows them: at the right edge in a font of two-thirds the size on the
// pattern page, at the left edge in the box's own font on the antenna view.
void PaintOptimiserStatus(QPainter& p, const QWidget& box, const std::vector<std::string>& status, bool patterns) {
    // The status needs a header and a line; with fewer than two entries, or an empty line, nothing
    // is drawn.
    if (status.size() < 2 || status[1].empty()) return;
    p.save();
    QFont font = box.font();
    if (patterns) {
        // A font set in points reports no pixel size, so whichever unit is set is scaled; 12
        // points becomes 8, and the floor of 1 keeps a size of 1 from dropping to 0.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, 2 * font.pixelSize() / 3));
        else
            font.setPointSize(std::max(1, 2 * font.pointSize() / 3));
    }
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    const QString header = QString::fromStdString(status[0]), line = QString::fromStdString(status[1]);
    const int h = fm.height();
    // On the pattern page the line ends at the box's right edge, and the header starts at the same
    // x.
    const int x = patterns ? box.width() - fm.horizontalAdvance(line) : 5;
    // The line's top sits one and a half text heights above the bottom; with h = 15 that is height
    // − 22, and the header goes one height higher.
    const int y = box.height() - h - h / 2;
    p.drawText(QPoint(x, y + fm.ascent()), line);
    p.drawText(QPoint(x, y - h + fm.ascent()), header);
    p.restore();
}

}  // namespace

void PaintAntennaPicture(QPainter& p, const AntennaPicture& picture) {
    const QFontMetrics fm(p.font());
    for (const PictureItem& item : picture.items) {
        // Saving and restoring per item keeps one item's pen, brush, antialiasing and half-pixel
        // shift from reaching the next.
        p.save();
        const QColor colour = BgrColour(item.colour);
        p.setPen(QPen(colour, item.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        if (item.smooth) {
            p.setRenderHint(QPainter::Antialiasing, true);
            // Odd widths lie on pixel centres, so the line keeps its width.
            if (item.width % 2 == 1) p.translate(0.5, 0.5);
        }
        const std::vector<ViewPixel>& pts = item.points;
        switch (item.kind) {
            case PictureItem::Line:
                // Line, Square, Circle and Box need two points, and items with fewer are skipped;
                // a Polyline takes any count.
                if (pts.size() >= 2) p.drawLine(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
                break;
            case PictureItem::Polyline: {
                QPolygon line;
                for (const ViewPixel& q : pts) line << QPoint(q.x, q.y);
                p.drawPolyline(line);
                break;
            }
            case PictureItem::Square:
                if (pts.size() >= 2) p.drawRect(Outline(pts[0], pts[1]));
                break;
            case PictureItem::Circle:
                if (pts.size() >= 2) {
                    p.setRenderHint(QPainter::Antialiasing, true);
                    // Circles are always antialiased and use the same far-edge rule as Outline,
                    // centred on pixels; (10,10)–(20,20) gives a 9×9 ellipse at (10.5,10.5).
                    p.drawEllipse(QRectF(pts[0].x + 0.5, pts[0].y + 0.5, pts[1].x - pts[0].x - 1,
                                         pts[1].y - pts[0].y - 1));
                }
                break;
            case PictureItem::Box:
                if (pts.size() >= 2) {
                    // A Box is filled white, so it covers items drawn before it.
                    p.setBrush(Qt::white);
                    p.drawRect(Outline(pts[0], pts[1]));
                }
                break;
            case PictureItem::Text:
                if (!pts.empty()) {
                    const QString text = QString::fromStdString(item.text);
                    // With alignRight the point is where the text ends: at x = 200, a 50-pixel
                    // text starts at 150. The point's y is the text's top, since the baseline is
                    // placed at y + ascent.
                    const int x = item.alignRight ? pts[0].x - fm.horizontalAdvance(text) : pts[0].x;
                    p.drawText(QPoint(x, pts[0].y + fm.ascent()), text);
                }
                break;
        }
        p.restore();
    }
}

// ------------------------------------------------------------------ antenna view

TAntennaBox::TAntennaBox(MainDocument& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setObjectName("PBoxAnt");
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void TAntennaBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    // selectedRow is optional; without it, row 0 (the header) is passed.
    const int row = selectedRow ? selectedRow() : 0;
    // The text height and the width of 'W' in this box's font let the document size the picture's
    // labels.
    PaintAntennaPicture(p, doc_.AntennaPictureFor(width(), height(), row, fm.height(), fm.horizontalAdvance('W')));
    PaintOptimiserStatus(p, *this, doc_.optimiserStatus(), false);
}

void TAntennaBox::mousePressEvent(QMouseEvent* e) {
    // The press point serves both the wire lookup on release and lastMouseDown.
    lastDown_ = e->position().toPoint();
    // Only a left press arms a click; any other press disarms it.
    pressed_ = e->button() == Qt::LeftButton;
}

void TAntennaBox::mouseReleaseEvent(QMouseEvent* e) {
    // A click: pressed and released on the box; the wire is looked up where it went down.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (!click) return;
    const int row = doc_.WireRowAt(width(), height(), lastDown_.x(), lastDown_.y());
    // A row of 0 or below means no wire lies under the press, so nothing is emitted.
    if (row > 0) emit wireClicked(row);
}

void TAntennaBox::mouseDoubleClickEvent(QMouseEvent* e) {
    lastDown_ = e->position().toPoint();
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

void TAntennaBox::contextMenuEvent(QContextMenuEvent* e) {
    // A context menu opened by mouse keeps the point of the press; one opened otherwise records
    // its own position instead.
    if (e->reason() != QContextMenuEvent::Mouse) lastDown_ = e->pos();
    emit menuRequested(e->globalPos());
}

// ------------------------------------------------------------------ pattern plots

TPatternBox::TPatternBox(MainDocument& doc, QWidget* parent) : PatternPairBox(parent), doc_(doc) {
    setObjectName("PBoxPtn");
}

void TPatternBox::paintPlots(QPainter& p) {
    DrawPatternPage(p, rect(), doc_.result(), wave(kWaveBoth), plotH, plotV);
    // The status is drawn after the plots, so they cannot cover it.
    PaintOptimiserStatus(p, *this, doc_.optimiserStatus(), true);
}

}  // namespace kavro::gui
