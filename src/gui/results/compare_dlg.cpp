/*
 * Builds the comparison window around a ResultComparison that holds the entries, their colours and
 * the table text. TCmpPlotBox draws every compared curve on a shared pair of horizontal and
 * vertical plots. The Grid reads its row count, headers and cells from the comparison through
 * lambdas. Each button handler asks the comparison for a change and then calls Changed, which
 * reloads the table, repaints the plots and re-enables the buttons from the comparison's can*
 * checks. The comparison is built from the document's compareColours and starts with the
 * document's current result.
 */
#include "results/compare_dlg.h"

#include "app/document.h"
#include "model/file_io.h"
#include "model/file_names.h"
#include "model/settings_file.h"
#include "results/cres.h"
#include "widgets/controls.h"
#include "widgets/grid.h"
#include "widgets/layout.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// Packs a Qt colour into the 0x00BBGGRR form that BgrColour unpacks: red (255, 0, 0) becomes
// 0x0000FF and blue becomes 0xFF0000.
uint32_t BgrOf(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 |
           static_cast<uint32_t>(c.blue()) << 16;
}

}  // namespace

// ------------------------------------------------------------------ plots

TCmpPlotBox::TCmpPlotBox(const ResultComparison& comparison, QWidget* parent)
    : PatternPairBox(parent), comparison_(comparison) {
    setObjectName("PBox");
}

void TCmpPlotBox::paintPlots(QPainter& p) {
    // The halves run to the last pixel column and row, so both frames stay visible.
    const int width = this->width() - 1, bottom = height() - 1;
    // A 4-pixel gap splits the halves: in a box 400 wide, width is 399, the left plot spans 0..197
    // and the right one 201..399.
    plotH.setArea(&p, 0, 0, width / 2 - 2, bottom);
    plotV.setArea(&p, width / 2 + 2, 0, width, bottom);
    // Both plots take the comparison's scaleMax as their 0 dB reference, so curves from different
    // results are drawn on one scale.
    plotH.setReference(comparison_.scaleMax);
    plotV.setReference(comparison_.scaleMax);
    // The grid step is fixed at 1 while each curve is drawn at its own c.step.
    plotH.drawGrid(1);
    plotV.drawGrid(1);
    // When no polarisation choice is set, wave falls back to kCompareBoth.
    for (const ComparedCurve& c : comparison_.Curves(wave(kCompareBoth))) {
        const CRes& e = comparison_.entry(c.entry);
        plotH.drawCurve(e.horiz[c.polarisation], c.step, c.colour);
        plotV.drawCurve(e.vert[c.polarisation], c.step, c.colour);
    }
    DrawBelowVerticalPlot(p, plotV, {comparison_.ScaleLabel()});
}

// ------------------------------------------------------------------ the window

TResCmpDlg::TResCmpDlg(MainDocument& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), comparison_(doc.compareColours) {
    setObjectName("TResCmpDlg");
    setWindowTitle(QStringLiteral("Сравнить"));
    // The rectangles registered below are positions in this 799x599 page.
    page_ = new AlignedPage(QSize(799, 599), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
    CAlignList& a = page_->align;

    PBox = new TCmpPlotBox(comparison_, page_);
    // The plot box reads the combo box at paint time; WaveSel is created just below, before any
    // paint can run.
    PBox->waveChoice = [this] { return WaveSel->currentIndex(); };
    a.Register(PBox, {4, 4, 791, 350}, 12);

    a.Register(Label(page_, QStringLiteral("Показать ДН для поляризаций")), {6, 362, 196, 22}, 12);
    WaveSel = new QComboBox(page_);
    WaveSel->setObjectName("WaveSel");
    for (const char* w : {"Верт.", "Гориз.", "Сумма", "Верт+Гор"}) WaveSel->addItem(QString::fromUtf8(w));
    // Starts on the combined choice, which is also the plot box's fallback.
    WaveSel->setCurrentIndex(kCompareBoth);
    a.Register(WaveSel, {204, 360, 100, 24}, 12);
    // A repaint is enough, because the choice is read when painting.
    connect(WaveSel, &QComboBox::currentIndexChanged, PBox, [this](int) { PBox->update(); });

    // Each button is parented to the page and registered there; a null hint means no tooltip.
    auto button = [&](const char* name, const char* caption, const char* hint, QRect r) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page_);
        b->setObjectName(name);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        a.Register(b, r, 12);
        return b;
    };
    LoadBtn = button("LoadBtn", "Открыть *.kvb файл", "Открыть ранее сохраненный файл ДН", {312, 358, 150, 28});
    DelBtn = button("DelBtn", "Очистить", "Очистить окно от уже открытых ДН", {470, 358, 100, 28});
    ColBtn = button("ColBtn", "Цвет", "Установка цвета ДН, выделенной в таблице антенны", {578, 358, 100, 28});
    OKBtn = button("OKBtn", "Закрыть", nullptr, {686, 358, 105, 28});
    connect(LoadBtn, &QPushButton::clicked, this, &TResCmpDlg::LoadBtnClick);
    connect(DelBtn, &QPushButton::clicked, this, &TResCmpDlg::DelBtnClick);
    connect(ColBtn, &QPushButton::clicked, this, &TResCmpDlg::ColBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    // The grid keeps no data of its own: the row count, headers and cells are read from the
    // comparison on each reload, with the document's ground passed for the cell text.
    GridSource source;
    source.columns = kCompareColumns;
    source.rows = [this] { return comparison_.TableRowCount(); };
    source.header = [](int col) { return ResultComparison::Header(col); };
    source.cell = [this](int row, int col) { return comparison_.Cell(row, col, doc_.ground); };
    Table = new Grid(QStringLiteral("Grid"), std::move(source), kCompareColumnWidths, page_);
    // Table row r takes the colour of entry index r - 1, so row 3 uses colour(2); rows past
    // count() are black.
    Table->gridModel()->rowColour = [this](int row) {
        return row <= comparison_.count() ? BgrColour(comparison_.colour(row - 1)) : QColor(Qt::black);
    };
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without the focus the rows lie on the window's background.
    QPalette palette = Table->palette();
    // Only the inactive Base colour is changed, so a focused table keeps its usual background.
    palette.setColor(QPalette::Inactive, QPalette::Base, palette.color(QPalette::Window));
    Table->setPalette(palette);
    a.RegisterGrid(Table, {4, 394, 791, 201}, 11);
    // Moving the current cell can change whether "Цвет" applies to the new row.
    connect(Table, &Grid::currentCellChanged, this, [this](int, int) { UpdateButtons(); });

    // The current result enters only after the grid and plot exist, and Changed then shows the
    // initial state.
    comparison_.Start(doc_.result());
    resize(799, 599);
    Changed();
}

TResCmpDlg::~TResCmpDlg() = default;

void TResCmpDlg::Show() {
    // The screen used is the main window's, or the primary screen when there is no parent.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (QScreen* screen = main ? main->screen() : QApplication::primaryScreen()) {
        // A window larger than the screen takes the screen.
        const QRect avail = screen->availableGeometry();
        if (width() > avail.width() || height() > avail.height()) setGeometry(avail);
    }
    // Only the maximised state is copied from the main window; exec blocks until the dialog
    // closes.
    if (main && main->isMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TResCmpDlg::LoadBtnClick() {
    // Without a chooseFile callback the button does nothing, so callers must set it.
    if (!comparison_.canLoad() || !chooseFile) return;
    const std::optional<std::string> path = chooseFile(doc_.PatternOpenRequest());
    if (!path) return;
    // Only an added entry records its folder; Changed runs whatever the outcome.
    if (comparison_.Load(*path, doc_.platform()) == ResultComparison::LoadOutcome::Added)
        doc_.RememberResultFolder(*path);
    Changed();
}

void TResCmpDlg::DelBtnClick() {
    comparison_.Clear();
    Changed();
}

void TResCmpDlg::ColBtnClick() {
    const int row = Table->currentRow();
    if (!comparison_.canColour(row)) return;
    // The table row is checked with canColour, but the colour is read at index row - 1, since row
    // 1 shows entry index 0.
    const uint32_t current = comparison_.colour(row - 1);
    std::optional<uint32_t> chosen;
    // chooseColour replaces the standard dialog; a cancelled standard dialog returns an invalid
    // colour, so nothing changes.
    if (chooseColour) {
        chosen = chooseColour(current);
    } else {
        const QColor c = QColorDialog::getColor(BgrColour(current), this, QStringLiteral("Цвет"));
        if (c.isValid()) chosen = BgrOf(c);
    }
    // Changed runs only when SetColour returns true.
    if (chosen && comparison_.SetColour(row, *chosen)) Changed();
}

void TResCmpDlg::Changed() {
    // The table is reloaded before the buttons are updated, so canColour sees the current row of
    // the refreshed table.
    Table->gridModel()->Reload();
    PBox->update();
    UpdateButtons();
}

void TResCmpDlg::UpdateButtons() {
    LoadBtn->setEnabled(comparison_.canLoad());
    DelBtn->setEnabled(comparison_.canClear());
    ColBtn->setEnabled(comparison_.canColour(Table->currentRow()));
}

}  // namespace kavro::gui
