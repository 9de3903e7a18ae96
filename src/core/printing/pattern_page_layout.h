#pragma once
// The pattern printout: one page with the program's title line, the antenna
// name, the horizontal and the vertical pattern of the current result and the
// result's summary. Where everything goes on the page is decided here, in
// device pixels of the printable area (origin at its top-left corner).

#include "printing/print_table.h"
#include "results/pattern_plot.h"

#include <vector>

namespace kavro {

class CRes;

struct PatternPageLayout {
    int fontHeight = 0;        // of every text on the page
    int left = 0, top = 0;     // the title line's top-left corner
    int nameTop = 0;           // the antenna name, under the title line
    PageBox horizontal;        // the areas the two plots take
    PageBox vertical;
    bool sideBySide = false;   // a wide page: horizontal left, vertical right
};

// The font height of a printable area of w × h pixels.
int PatternPageFontHeight(int w, int h);
// The page for a printable area of w × h pixels; `e` is the text height of "A"
// in the page's font.
PatternPageLayout LayoutPatternPage(int w, int h, int e);

// The pattern sets printed for the polarisation choice of the pattern page:
// those the page shows, all in black.
std::vector<PatternSet> PrintedPatternSets(const CRes& result, int choice);

}  // namespace kavro
