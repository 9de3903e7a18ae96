/*
 * Keeps a list of widgets with their design rectangles and font sizes, and rescales all of them
 * whenever the container's size changes. AlignedPage calls Apply from its resize event. Positions
 * and sizes scale separately along x and y, fonts with the smaller factor.
 */
#include "widgets/layout.h"

#include "widgets/grid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>

namespace kavro::gui {

void CAlignList::Register(QWidget* w, QRect rect, int fontPixels) {
    items_.push_back({w, rect, fontPixels, nullptr});
    // The widget is placed at its design rectangle right away, before any Apply.
    w->setGeometry(rect);
}

void CAlignList::RegisterGrid(Grid* g, QRect rect, int fontPixels) {
    items_.push_back({g, rect, fontPixels, g});
    g->setGeometry(rect);
}

void CAlignList::Apply(QSize container, int fontSize) {
    // A zero reference size would divide by zero, so nothing is scaled.
    if (reference_.width() <= 0 || reference_.height() <= 0) return;
    const double kx = double(container.width()) / reference_.width();
    const double ky = double(container.height()) / reference_.height();
    const double k = std::min(kx, ky);
    for (CAlign& a : items_) {
        // The QPointer turns null once its widget is destroyed, so a destroyed widget is skipped.
        if (!a.w) continue;
        // With a reference of 800x600 and a container of 1200x600, kx is 1.5 and ky is 1, so a
        // left edge of 100 moves to 150.
        a.w->setGeometry(int(kx * a.rect.left()), int(ky * a.rect.top()), int(kx * a.rect.width()),
                         int(ky * a.rect.height()));
        QFont f = a.w->font();
        // A 13-pixel font at k 1 with fontSize 2 becomes 15 pixels; it never drops below 6.
        f.setPixelSize(std::max(6, int(a.font * k) + fontSize));
        a.w->setFont(f);
        if (a.grid) {
            a.grid->horizontalHeader()->setFont(f);
            a.grid->ApplyScale(kx, ky);
        }
    }
}

void FitToScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    // When either dimension is too large, the window takes the whole work area.
    if (avail.width() < window.width() || avail.height() < window.height()) window.setGeometry(avail);
}

void AlignedPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    align.Apply(size(), fontSize);
}

}  // namespace kavro::gui
