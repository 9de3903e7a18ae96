/*
 * Prints a PrintTable over as many pages as its layout needs, with a small status window on top
 * that holds a stop button. PrintTo lays the table out on the job's area, then for each page draws
 * the grid lines and then the texts. Events are processed between these steps so a click on "Стоп"
 * is seen. The job is ended only when the last page was drawn and aborted otherwise. The starting
 * window is disabled meanwhile, and on every path it is enabled again and the status window
 * hidden.
 */
#include "printing/print_dlg_box.h"

#include "printing/print_job.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// Draws `text` with its top at `top`.
void TextAt(QPainter& p, int x, int top, const QString& text) {
    // drawText places text by its baseline, so the ascent is added to turn `top` into that
    // baseline.
    p.drawText(QPoint(x, top + p.fontMetrics().ascent()), text);
}

void DrawGrid(QPainter& p, const TableLayout& l, int columns) {
    p.setPen(QPen(Qt::black, 1));
    const int left = static_cast<int>(l.frameLeft), right = static_cast<int>(l.frameRight);
    // Horizontal lines span the frame; each column gets a vertical line at its left edge, and one
    // more closes the frame on the right.
    for (int y : l.horizontalLines()) p.drawLine(left, y, right, y);
    for (int c = 0; c < columns; ++c) {
        const int x = static_cast<int>(l.lineX[c]);
        p.drawLine(x, l.frameTop, x, l.frameBottom);
    }
    p.drawLine(right, l.frameTop, right, l.frameBottom);
}

void DrawTexts(QPainter& p, const TableLayout& l, const PrintTable& t, int page, const QString& dateTitle) {
    p.setPen(Qt::black);
    p.setFont(PrintFont(l.titleFontHeight()));
    const QString number = Q(PageNumberText(page, l.pages));
    const int numberWidth = p.fontMetrics().horizontalAdvance(number);
    const int top = l.frameTop - l.titleFontHeight();
    // The page number is right-aligned to the frame and sits one title-font height above it.
    TextAt(p, static_cast<int>(l.frameRight) - numberWidth, top, number);
    // Over a narrow table a long title is printed smaller, so it stays clear of the page number.
    const int room = static_cast<int>(l.frameRight - l.frameLeft - l.unit) - numberWidth;
    const int height = FittingFontHeight(l.titleFontHeight(), room, p.fontMetrics().horizontalAdvance(dateTitle));
    if (height != l.titleFontHeight()) p.setFont(PrintFont(height));
    // A title printed smaller is moved down by the height it lost, so its bottom lines up with the
    // page number's.
    TextAt(p, static_cast<int>(l.frameLeft), top + l.titleFontHeight() - p.fontMetrics().height(), dateTitle);

    const QFont cellFont = PrintFont(l.cellFontHeight());
    p.setFont(cellFont);
    for (int c = 0; c < t.columns(); ++c) {
        const QString header = Q(t.header(c));
        const int width = p.fontMetrics().horizontalAdvance(header);
        // A header narrower than its column is centred: a 60-pixel header in a 100-pixel column
        // starts 20 pixels in. A wider one starts at the column's left edge.
        const int x = width > l.columnPixels[c] ? l.columnX[c] : l.columnX[c] + (l.columnPixels[c] - width) / 2;
        TextAt(p, x, static_cast<int>(l.headerTextTop()), header);
    }
    const int end = l.endRow(page, t.rows());
    // Only this page's rows are drawn, and each one's position is counted from the page's first
    // row.
    for (int row = l.firstRow(page); row < end; ++row) {
        const int top = static_cast<int>(l.rowTextTop(row - l.firstRow(page)));
        for (int c = 0; c < t.columns(); ++c) {
            const QString text = Q(t.cell(row, c));
            if (text.isEmpty()) continue;
            // Widths are measured in the full cell font, and each cell sets its own font, so a
            // shrunk cell does not carry its size over to the next.
            const int width = QFontMetrics(cellFont).horizontalAdvance(text);
            // A text wider than its column is printed smaller, so it fits.
            const int height = FittingFontHeight(l.cellFontHeight(), l.columnPixels[c], width);
            p.setFont(height == l.cellFontHeight() ? cellFont : PrintFont(height));
            TextAt(p, l.columnX[c], top, text);
        }
    }
}

}  // namespace

TPrintDlgBox::TPrintDlgBox(QWidget* window) : QDialog(nullptr), window_(window) {
    // A window of its own: the window it starts from is disabled while it prints.
    setObjectName("TPrintDlgBox");
    setWindowTitle(QStringLiteral("Печать"));
    // With no parent, these flags keep the status window above the others while the starting
    // window is disabled.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    Stat = Label(this, QString(), "Stat");
    Stat->setMinimumWidth(240);
    AbortBtn = new QPushButton(QStringLiteral("Стоп"), this);
    AbortBtn->setObjectName("AbortBtn");
    connect(AbortBtn, &QPushButton::clicked, this, [this] { AbortBtnClick(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Stat);
    layout->addWidget(AbortBtn, 0, Qt::AlignHCenter);
}

bool TPrintDlgBox::Aborted() {
    // Handling pending events lets a click on "Стоп" take effect before the flag is read.
    QApplication::processEvents();
    return aborted_;
}

bool TPrintDlgBox::Print(const PrintTable& table) {
    // An empty table returns false without showing the print dialog.
    if (table.columns() == 0 || table.rows() == 0) return false;
    std::unique_ptr<PrintJob> job = PrintJob::Choose(window_ ? window_->window() : nullptr, QStringLiteral("KAVRO"));
    if (!job) return false;
    return PrintTo(*job, table);
}

bool TPrintDlgBox::PrintTo(PrintJob& job, const PrintTable& table) {
    if (table.columns() == 0 || table.rows() == 0) return false;
    // QPointer becomes null if the window is destroyed while events are processed, so enabling it
    // again is skipped then.
    QPointer<QWidget> window = window_ ? window_->window() : nullptr;
    if (window) window->setEnabled(false);
    // The flag is reset for each run, so an earlier stop does not cancel this one.
    aborted_ = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool completed = false;
    if (job.Begin()) {
        QPainter& p = job.painter();
        const QRect area = job.area();
        const QFontMetrics a(p.font());
        // The area is converted to exclusive right and bottom edges. The layout measures with the
        // painter's starting font: its line height and the width of 'A'.
        const TableLayout l = LayoutTable(table, {area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                                          a.height(), a.horizontalAdvance(QLatin1Char('A')));
        const QDate today = QDate::currentDate();
        const QString dateTitle = Q(DateTitleLine(today.year(), today.month(), today.day(), table.title()));
        // A page too small for one row prints nothing.
        bool stopped = l.rowsPerPage <= 0;
        if (!stopped) {
            // The status window is shown centred on the starting window's screen, or on the
            // primary screen without one.
            adjustSize();
            if (QScreen* screen = window ? window->screen() : QApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
            show();
        }
        for (int page = 1; !stopped && page <= l.pages; ++page) {
            // Every page after the first needs NewPage, and if that fails the loop ends with the
            // job not completed.
            if (page > 1 && !job.NewPage()) break;
            Stat->setText(Q(PrintStatusText(page, l.pages)));
            emit pageStarted(page, l.pages);
            // A stop is checked before and after each drawing step, so a stop leaves the page
            // unfinished.
            if ((stopped = Aborted())) break;
            DrawGrid(p, l, table.columns());
            if ((stopped = Aborted())) break;
            DrawTexts(p, l, table, page, dateTitle);
            if ((stopped = Aborted())) break;
            // Completed only once the last page is drawn: with 3 pages, a stop on page 2 leaves it
            // false and the job is aborted.
            completed = page == l.pages;
        }
        QApplication::restoreOverrideCursor();
        // On success, End's result becomes the return value.
        if (completed)
            completed = job.End();
        else
            job.Abort();
    } else {
        QApplication::restoreOverrideCursor();
    }
    // Enabled again and hidden on every path, including when Begin failed.
    if (window) window->setEnabled(true);
    hide();
    return completed;
}

}  // namespace kavro::gui
