#pragma once
// The printout of the sweep graphs: one page through the program's print layer
// (the standard print dialog, so a printer or a PDF file), laid out by
// sweep/graphs_page_layout in core and drawn like the screen with every text
// and curve black and the second curve of a graph dash-dotted.

#include <QRect>

#include <string>

class QPainter;
class QWidget;

namespace kavro {
class SweepGraphs;
}

namespace kavro::gui {

void DrawGraphsPrintout(QPainter& p, const QRect& area, const SweepGraphs& graphs, const std::string& antennaName);
// The print dialog, then the page; false when cancelled or the printer failed.
bool PrintGraphs(QWidget* parent, const SweepGraphs& graphs, const std::string& antennaName);
// The page into an A4 PDF file without a dialog; false (with `error`) when it could not be written.
bool PrintGraphsToPdf(const std::string& path, const SweepGraphs& graphs, const std::string& antennaName,
                      std::string& error);

}  // namespace kavro::gui
