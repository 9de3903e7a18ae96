#pragma once
// Proportional layout: controls are placed at a design size and scale their
// position, size and font with their container, as every window of the
// program does. Grids also scale their column widths and row height.

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace kavro::gui {

class Grid;

class CAlignList {
public:
    // `reference` is the container's design size.
    explicit CAlignList(QSize reference) : reference_(reference) {}
    // Places `w` at `rect` of the design size with a font `fontPixels` high.
    void Register(QWidget* w, QRect rect, int fontPixels = 13);
    void RegisterGrid(Grid* g, QRect rect, int fontPixels = 13);
    // Scales everything to the container's size; `fontSize` adds pixels to every text.
    void Apply(QSize container, int fontSize);
    QSize reference() const { return reference_; }

private:
    struct CAlign {
        QPointer<QWidget> w;
        QRect rect;
        int font = 13;
        Grid* grid = nullptr;
    };
    QSize reference_;
    std::vector<CAlign> items_;
};

// Shrinks a window to the screen's work area when it would be larger.
void FitToScreen(QWidget& window);

// A page whose children follow its size.
class AlignedPage : public QWidget {
    Q_OBJECT
public:
    AlignedPage(QSize reference, QWidget* parent = nullptr) : QWidget(parent), align(reference) {}
    CAlignList align;
    int fontSize = 0;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace kavro::gui
