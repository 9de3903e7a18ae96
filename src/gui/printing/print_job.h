#pragma once
// The program's one way to print. A PrintJob is where pages go: the printer (or
// PDF file) chosen in the standard print dialog, or a PDF file named by the
// caller and written whole, atomically, when the job ends (an aborted PDF job
// leaves no file behind). Every printed text uses the fixed-pitch face the
// system offers (QFontDatabase::FixedFont).
//
//     auto job = PrintJob::Choose(parent, "KAVRO");      // nullptr: cancelled
//     if (job && job->Begin()) { draw on job->painter() in job->area(); job->End(); }
//
// Pages are drawn in units of 1/150 inch whatever the printer's resolution, so a
// one-unit pen is a visible line and layouts need no resolution of their own.
// PrintPage() does this for a one-page printout drawn by a callback; the
// paginated table printout is TPrintDlgBox (print_dlg_box.h).

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QBuffer;
class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;
class QWidget;

namespace kavro::gui {

// The fixed-pitch face of printouts whose lines are `height` drawing units high.
QFont PrintFont(int height);
// The program's name and version, the first line of a printed page.
QString ProgramTitleLine();

class PrintJob {
public:
    // Shows the standard print dialog over `parent`; nothing when it is cancelled.
    // `title` names the job in the printer's queue.
    static std::unique_ptr<PrintJob> Choose(QWidget* parent, const QString& title,
                                            QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // A PDF file of A4 pages at 300 dpi, written when the job ends.
    static std::unique_ptr<PrintJob> Pdf(const std::string& path,
                                         QPageLayout::Orientation orientation = QPageLayout::Portrait);
    ~PrintJob();  // a job neither ended nor aborted is aborted
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Starts the document with the print face; false when it cannot be started.
    bool Begin();
    QPainter& painter() { return painter_; }
    // The printable area of a page in drawing units; its top-left corner is (0, 0).
    QRect area() const;
    // Drawing units per inch.
    static constexpr int kUnitsPerInch = 150;
    // Starts the next page.
    bool NewPage();
    // Completes the document (a PDF file is written now); false when that failed.
    bool End();
    // Drops the document: the printer cancels what it can, a PDF is not written.
    void Abort();
    // Why End failed, for the caller's message.
    const std::string& error() const { return error_; }

private:
    PrintJob() = default;
    QPagedPaintDevice* device() const;
    // Device pixels per drawing unit.
    double scale() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::string pdfPath_;
    QPainter painter_;
    bool open_ = false;
    std::string error_;
};

// Draws one page: `draw` gets the painter (print face set) and the printable area.
using PageDrawer = std::function<void(QPainter& p, const QRect& area)>;
// The print dialog, then the page; false when cancelled or the printer failed.
bool PrintPage(QWidget* parent, const PageDrawer& draw,
               QPageLayout::Orientation orientation = QPageLayout::Portrait);
// The page into a PDF file without a dialog; false (with `error`) when it could not be written.
bool PrintPageToPdf(const std::string& path, const PageDrawer& draw, std::string& error,
                    QPageLayout::Orientation orientation = QPageLayout::Portrait);

}  // namespace kavro::gui
