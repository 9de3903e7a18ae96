/*
 * Turns either a printer chosen in the print dialog or an in-memory PDF writer into one paged
 * drawing target, reached through a single QPainter scaled to 150 units per inch. Choose or Pdf
 * builds the job, Begin opens the painter on whichever device is set, NewPage advances, and End or
 * Abort closes it. open_ guards each step, so a second End or Abort does nothing. A PDF job
 * collects its bytes in a QBuffer and writes the file only in End, so an aborted job, or one
 * destroyed while open, writes nothing. PrintPage and PrintPageToPdf wrap this sequence for one
 * page drawn by a callback.
 */
#include "printing/print_job.h"

#include "model/file_io.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace kavro::gui {

QFont PrintFont(int height) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    // Sized by its line height (the cell a line of text takes), not by its em.
    constexpr int kProbe = 100;
    f.setPixelSize(kProbe);
    const double lineHeight = QFontMetricsF(f).height();
    // The face is measured at a 100-pixel probe and scaled so its line height matches `height`. If
    // the probe's line height is 118, a height of 25 gives 2500 / 118 ≈ 21 pixels. A zero line
    // height falls back to `height` itself, and the result is never below 1 pixel.
    const double em = lineHeight > 0 ? height * kProbe / lineHeight : height;
    f.setPixelSize(std::max(1, static_cast<int>(em)));
    return f;
}

QString ProgramTitleLine() {
    const QString version = QApplication::applicationVersion();
    // An empty application version leaves the bare program name, with no trailing space.
    return version.isEmpty() ? QStringLiteral("KAVRO") : QStringLiteral("KAVRO %1").arg(version);
}

std::unique_ptr<PrintJob> PrintJob::Choose(QWidget* parent, const QString& title,
                                           QPageLayout::Orientation orientation) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setPageOrientation(orientation);
    QPrintDialog dialog(printer.get(), parent);
    // On cancel the unique_ptr destroys the printer, so no job exists and nothing reaches the
    // queue.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // The constructor is private, so make_unique cannot reach it, while new inside a member
    // function can.
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->printer_ = std::move(printer);
    return job;
}

std::unique_ptr<PrintJob> PrintJob::Pdf(const std::string& path, QPageLayout::Orientation orientation) {
    std::unique_ptr<PrintJob> job(new PrintJob);
    job->pdfPath_ = path;
    // The PDF is built in memory first; only End hands the buffer to WriteFileAtomic, so a failed
    // or aborted job writes no partial file.
    job->buffer_ = std::make_unique<QBuffer>();
    job->buffer_->open(QIODevice::WriteOnly);
    job->pdf_ = std::make_unique<QPdfWriter>(job->buffer_.get());
    // 300 dpi gives scale() a factor of 300 / 150 = 2 device pixels per drawing unit.
    job->pdf_->setResolution(300);
    job->pdf_->setCreator(ProgramTitleLine());
    job->pdf_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(5, 5, 5, 5),
                                         QPageLayout::Millimeter));
    return job;
}

PrintJob::~PrintJob() {
    // A begun job that was never ended is dropped rather than completed, so leaving a scope early
    // never prints or writes a half document.
    if (open_) Abort();
}

QPagedPaintDevice* PrintJob::device() const {
    // Choose sets only printer_ and Pdf sets only pdf_, so exactly one of them is non-null.
    if (printer_) return printer_.get();
    return pdf_.get();
}

bool PrintJob::Begin() {
    // A second Begin is harmless, because the painter is already active on the device.
    if (open_) return true;
    if (!painter_.begin(device())) {
        error_ = "the printer cannot be opened";
        return false;
    }
    open_ = true;
    // After this scale, painter coordinates are drawing units; at 600 dpi one unit is 4 device
    // pixels.
    painter_.scale(scale(), scale());
    // About 12 points until the printout chooses its own sizes.
    painter_.setFont(PrintFont(kUnitsPerInch / 6));
    painter_.setPen(Qt::black);
    return true;
}

double PrintJob::scale() const {
    const int dpi = printer_ ? printer_->resolution() : pdf_->resolution();
    // A non-positive resolution falls back to 1, treating device pixels as drawing units, so
    // area() never divides by zero.
    return dpi > 0 ? static_cast<double>(dpi) / kUnitsPerInch : 1.0;
}

QRect PrintJob::area() const {
    QPagedPaintDevice* d = device();
    // Device pixels are divided by the scale; at 300 dpi a page 2000 pixels wide is 1000 units
    // wide.
    return QRect(0, 0, static_cast<int>(d->width() / scale()), static_cast<int>(d->height() / scale()));
}

// Fails on a job that is not open, so a page is never added to a closed document.
bool PrintJob::NewPage() { return open_ && device()->newPage(); }

bool PrintJob::End() {
    if (!open_) return false;
    // open_ is cleared before the painter ends, so even a failed end leaves the job closed and the
    // destructor does not abort it.
    open_ = false;
    if (!painter_.end()) {
        error_ = "the printout could not be completed";
        return false;
    }
    // A printer job reports success from the printer's state alone; there is no file to write.
    if (!pdf_) return printer_->printerState() != QPrinter::Error;
    buffer_->close();
    switch (WriteFileAtomic(pdfPath_, buffer_->data().toStdString())) {
        case SaveError::None: return true;
        case SaveError::Create: error_ = "cannot create " + pdfPath_; return false;
        case SaveError::Write: error_ = "cannot write " + pdfPath_; return false;
    }
    // Reached only for a SaveError value not handled above.
    return false;
}

void PrintJob::Abort() {
    if (!open_) return;
    open_ = false;
    if (printer_) printer_->abort();
    painter_.end();
    // The PDF buffer is closed but never handed to WriteFileAtomic, which is why an aborted PDF
    // job leaves no file.
    if (buffer_) buffer_->close();
}

bool PrintPage(QWidget* parent, const PageDrawer& draw, QPageLayout::Orientation orientation) {
    std::unique_ptr<PrintJob> job = PrintJob::Choose(parent, QStringLiteral("KAVRO"), orientation);
    // When Begin fails, the job is destroyed unopened and its error text is not passed on.
    if (!job || !job->Begin()) return false;
    draw(job->painter(), job->area());
    return job->End();
}

bool PrintPageToPdf(const std::string& path, const PageDrawer& draw, std::string& error,
                    QPageLayout::Orientation orientation) {
    std::unique_ptr<PrintJob> job = PrintJob::Pdf(path, orientation);
    // Unlike Choose, Pdf never returns null, so only Begin is checked.
    if (!job->Begin()) {
        error = job->error();
        return false;
    }
    draw(job->painter(), job->area());
    if (job->End()) return true;
    error = job->error();
    return false;
}

}  // namespace kavro::gui
