/*
 * A base paint box that clears its whole area to white and sets the fixed-pitch face before
 * handing the painter to the subclass's paintPlots.
 */
#include "results/pattern_box.h"

#include <QFontDatabase>
#include <QPainter>

namespace kavro::gui {

PatternPairBox::PatternPairBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void PatternPairBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setFont(font());
    paintPlots(p);
}

}  // namespace kavro::gui
