#pragma once
// The pattern printout ("Печать" on the pattern page): one page with the
// program's title line, the antenna name, both patterns of the result in black
// and its summary. Its layout is decided in core (printing/pattern_page_layout).

#include <QRect>

#include <string>

class QPainter;
class QWidget;

namespace kavro {
class CRes;
}

namespace kavro::gui {

// Draws the page on the printable `area`; without patterns only the two text lines.
void DrawPatternPrintout(QPainter& p, const QRect& area, const CRes& result, int waveChoice);
// PrintBtnClick: the print dialog, then the page under the hour-glass; false
// when cancelled or the printer failed.
bool PrintPatterns(QWidget* parent, const CRes& result, int waveChoice);
// The page into an A4 PDF file without a dialog; false (with `error`) when it could not be written.
bool PrintPatternsToPdf(const std::string& path, const CRes& result, int waveChoice, std::string& error);

}  // namespace kavro::gui
