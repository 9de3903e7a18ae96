/*
 * Works out where everything goes on the pattern printout from the printable area's size alone: a
 * font height from the area's geometric mean, a margin of one twentieth on each side, a name line
 * two text heights under the title, and two equal plot boxes split along the longer side of the
 * remaining area. PrintedPatternSets repaints the page's pattern sets black.
 */
#include "printing/pattern_page_layout.h"

#include <cmath>

namespace kavro {

int PatternPageFontHeight(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    // For a 4500 × 6300 area, sqrt(28,350,000) ≈ 5324.5, divided by 45 gives a font height of 118.
    return static_cast<int>(std::sqrt(static_cast<double>(w) * h) / 45);
}

PatternPageLayout LayoutPatternPage(int w, int h, int e) {
    PatternPageLayout l;
    l.fontHeight = PatternPageFontHeight(w, h);
    l.left = w / 20;
    l.top = h / 20;
    l.nameTop = l.top + 2 * e;
    const int plotTop = l.top + 3 * e;
    const int areaW = w * 18 / 20;
    const int areaH = h * 18 / 20 - 3 * e;
    // The plots sit left and right when the area is wider than tall, otherwise one above the
    // other, with a gap of 2e between the two boxes.
    l.sideBySide = areaH < areaW;
    if (l.sideBySide) {
        l.horizontal = {l.left, plotTop, l.left + areaW / 2 - e, plotTop + areaH};
        l.vertical = {l.left + areaW / 2 + e, plotTop, l.left + areaW, plotTop + areaH};
    } else {
        l.horizontal = {l.left, plotTop, l.left + areaW, plotTop + areaH / 2 - e};
        l.vertical = {l.left, plotTop + areaH / 2 + e, l.left + areaW, plotTop + areaH};
    }
    return l;
}

std::vector<PatternSet> PrintedPatternSets(const CRes& result, int choice) {
    std::vector<PatternSet> sets = PatternSetsFor(result, choice);
    for (PatternSet& s : sets) s.colour = kPlotBlack;
    return sets;
}

}  // namespace kavro
