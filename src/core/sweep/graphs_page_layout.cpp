/*
 * Computes the font height and the three graph rectangles of the printed graphs page from the
 * printable size and the text line height.
 */
#include "sweep/graphs_page_layout.h"

#include <cmath>

namespace kavro {

int GraphsPageFontHeight(int w, int h) {
    return static_cast<int>(std::sqrt(static_cast<double>(w) * static_cast<double>(h)) / 60);
}

GraphsPageLayout LayoutGraphsPage(int w, int h, int lineHeight) {
    GraphsPageLayout l;
    l.fontHeight = GraphsPageFontHeight(w, h);
    const int mx = w * 19 / 800, my = h * 19 / 800;
    const int width = w * 19 / 20;
    l.left = mx;
    l.top = my;
    l.nameTop = my + lineHeight;
    // The graphs start two and a half lines below the top margin, and the bottom margin equals the
    // top one.
    const int top = my + 2 * lineHeight + lineHeight / 2, bottom = h - my;
    const int right = mx + width;
    l.landscape = w > h;
    if (!l.landscape) {
        // Integer thirds leave any remainder to the gain graph, which runs to `bottom`.
        const int third = (bottom - top) / 3;
        l.z = {mx, top, right, top + third};
        l.swr = {mx, top + third, right, top + 2 * third};
        l.gain = {mx, top + 2 * third, right, bottom};
    } else {
        // In landscape the upper-left quarter holds no graph.
        const int middle = mx + width / 2, half = top + (bottom - top) / 2;
        l.z = {middle, top, right, half};
        l.swr = {mx, half, middle, bottom};
        l.gain = {middle, half, right, bottom};
    }
    return l;
}

}  // namespace kavro
