#pragma once
// The printed page of the sweep graphs ("Печать" in the graphs dialog): a title
// line, the antenna name and the Z, SWR and gain/F-B graphs. On a portrait page
// the graphs stand one below the other, a third of the remaining height each;
// on a landscape page Z takes the upper right quarter, SWR the lower left and
// gain/F-B the lower right. Units are those of the printable area (origin at
// its top-left corner).

namespace kavro {

struct GraphRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct GraphsPageLayout {
    int fontHeight = 0;     // of every text on the page
    int left = 0, top = 0;  // the title line's top-left corner
    int nameTop = 0;        // the antenna name, under the title line
    GraphRect z, swr, gain;
    bool landscape = false;
};

// sqrt(w x h) / 60 for a printable area of w x h.
int GraphsPageFontHeight(int w, int h);
// The page for a printable area of w x h whose text lines are `lineHeight` high:
// margins of 19/800 of the width and height, graphs 19/20 of the width wide.
GraphsPageLayout LayoutGraphsPage(int w, int h, int lineHeight);

}  // namespace kavro
