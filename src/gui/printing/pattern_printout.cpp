/*
 * Draws the one-page pattern printout and sends it to a printer picked in the print dialog or to a
 * PDF file. DrawPatternPrintout does the drawing for both and works in coordinates relative to the
 * area. It sizes the font from the area, then places the title, the name and both plots from a
 * layout computed with that font's line height. The two print functions differ only in where the
 * painter and the area come from.
 */
#include "printing/pattern_printout.h"

#include "printing/pattern_page_layout.h"
#include "printing/print_job.h"
#include "results/cres.h"
#include "results/pattern_painter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <memory>

namespace kavro::gui {

void DrawPatternPrintout(QPainter& p, const QRect& area, const CRes& result, int waveChoice) {
    // Saving and restoring keeps the translation, font and pen from reaching the caller's painter.
    p.save();
    p.translate(area.topLeft());
    p.setFont(PrintFont(PatternPageFontHeight(area.width(), area.height())));
    p.setPen(Qt::black);
    // The layout takes the real line height of the font chosen for this area, so text rows and
    // plots do not overlap.
    const int e = QFontMetrics(p.font()).height();
    const PatternPageLayout l = LayoutPatternPage(area.width(), area.height(), e);
    DrawTextLines(p, l.left, l.top, {ProgramTitleLine().toStdString()});
    DrawTextLines(p, l.left, l.nameTop, {result.antennaName});
    CDrawPtnH plotH;
    CDrawPtnV plotV;
    plotH.setArea(&p, l.horizontal.left, l.horizontal.top, l.horizontal.right, l.horizontal.bottom);
    plotV.setArea(&p, l.vertical.left, l.vertical.top, l.vertical.right, l.vertical.bottom);
    DrawPatterns(p, result, PrintedPatternSets(result, waveChoice), plotH, plotV);
    p.restore();
}

bool PrintPatterns(QWidget* parent, const CRes& result, int waveChoice) {
    std::unique_ptr<PrintJob> job = PrintJob::Choose(parent, QStringLiteral("KAVRO"));
    // A cancelled dialog returns false before the wait cursor is set.
    if (!job) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = job->Begin();
    if (ok) {
        // The page is drawn and End is called only when Begin succeeded; the cursor is restored on
        // both paths.
        DrawPatternPrintout(job->painter(), job->area(), result, waveChoice);
        ok = job->End();
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

bool PrintPatternsToPdf(const std::string& path, const CRes& result, int waveChoice, std::string& error) {
    return PrintPageToPdf(
        path, [&](QPainter& p, const QRect& area) { DrawPatternPrintout(p, area, result, waveChoice); }, error);
}

}  // namespace kavro::gui
