/*
 * Shows the optimiser's recorded steps through a StepsBrowser built on the same CACal. The grid
 * reads its row count, headers and cells through lambdas over that browser, so a re-sort needs
 * only Sort followed by a model Reload. Grid rows are one ahead of browser rows: grid row r shows
 * row r-1, and selectedStep() removes the offset for both the pattern box and "Да". The pattern
 * box asks for the selection each time it paints and is repainted when the current cell changes.
 * "Да" applies the chosen step with ApplyStep and accepts, which is what Execute reports.
 */
#include "optimiser/acal_res_dlg.h"

#include "model/message_format.h"
#include "model/numeric.h"
#include "model/platform.h"
#include "optimiser/cacal.h"
#include "results/pattern_box.h"
#include "results/pattern_painter.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace kavro::gui {

namespace {

// The paint box: the selected step's horizontal pattern on the left half, the
// vertical one on the right, both in black relative to the larger maximum.
class StepPatternBox : public PatternPairBox {
public:
    // The browser is held by reference and the selection as a callback, so each paint uses the
    // step selected at that moment; the browser must outlive the box.
    StepPatternBox(const StepsBrowser& browser, std::function<int()> selected, QWidget* parent)
        : PatternPairBox(parent), browser_(browser), selected_(std::move(selected)) {
        setObjectName("PBox");
        setMinimumHeight(220);
    }

protected:
    void paintPlots(QPainter& p) override {
        const int row = selected_();
        // Grid row 0 gives -1 and no current row gives -2, so in both cases nothing is drawn, and
        // neither is it for a row past the last step.
        if (row < 0 || row >= browser_.steps()) return;
        const StepPatterns pat = browser_.Patterns(row);
        const int w = width() - 1, bottom = height() - 1;
        // The width is split at w/2 with a 2-pixel gap on each side; a width of 761 gives w = 760,
        // a horizontal plot over 0..378 and a vertical plot over 382..760.
        plotH.setArea(&p, 0, 0, w / 2 - 2, bottom);
        plotV.setArea(&p, w / 2 + 2, 0, w, bottom);
        // Both plots are scaled to the larger of the two maxima, so the two curves can be compared
        // directly.
        const float reference = std::max(pat.maxHoriz, pat.maxVert);
        plotH.setReference(reference);
        plotV.setReference(reference);
        plotH.drawGrid(2);
        plotV.drawGrid(2);
        plotH.drawCurve(pat.horiz, 2, 0x000000, 2);
        plotV.drawCurve(pat.vert, 2, 0x000000, 2);
        // The step's results[0] is labelled as the level that 0 dB stands for, placed one text
        // line below the vertical plot's centre.
        const std::string gain = FormatShort2(browser_.Step(row).results[0]);
        const PolarPlot& v = plotV.plot();
        DrawTextLines(p, v.left + 4, v.cy + QFontMetrics(p.font()).height(),
                      {FormatMessage("%s(dBi) = 0dB", gain.c_str())});
    }

private:
    const StepsBrowser& browser_;
    std::function<int()> selected_;
};

// The first seven columns have fixed widths. resize truncates the list for fewer columns and pads
// it with 80 for more, so 9 columns end in 90, 80, 80.
std::vector<int> Widths(const StepsBrowser& b) {
    std::vector<int> w = {40, 130, 70, 70, 70, 60, 90};
    w.resize(static_cast<size_t>(b.columns()), 80);
    return w;
}

}  // namespace

TACalResDlg::TACalResDlg(QWidget* parent, CACal& cal, Platform& platform)
    : QDialog(parent), cal_(cal), platform_(platform), browser_(cal) {
    setObjectName("TACalResDlg");
    setWindowTitle(QStringLiteral("Обзор шагов оптимизации "));
    const StepsBrowser& b = browser_;
    GridSource source;
    source.columns = b.columns();
    // The row count is one more than the steps, and cell row r reads browser row r-1, which keeps
    // grid rows one ahead of the steps.
    source.rows = [&b] { return b.steps() + 1; };
    source.header = [&b](int c) { return b.Header(c); };
    source.cell = [&b](int r, int c) { return b.Cell(r - 1, c); };
    const std::vector<int> widths = Widths(b);
    grid_ = new Grid("Grid", source, widths.data(), this);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);

    SortSel = new QComboBox(this);
    SortSel->setObjectName("SortSel");
    SortSel->setEditable(true);
    // The items are added in StepSort order, which lets SortSelChange cast the activated index
    // straight to a StepSort.
    for (const char* item : kStepSortItems) SortSel->addItem(QString::fromUtf8(item));
    SortSel->setEditText(QString::fromUtf8(kStepSortStart));
    connect(SortSel, &QComboBox::activated, this, &TACalResDlg::SortSelChange);

    CalCond = Label(this, Q(cal.GoalSummary()), "CalCond");
    PBox = new StepPatternBox(browser_, [this] { return selectedStep(); }, this);
    connect(grid_, &Grid::currentCellChanged, PBox, [this](int, int) { PBox->update(); });

    OKBtn = new QPushButton(QStringLiteral("Да"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setToolTip(QStringLiteral("Создать описание антенны, соответствующее выделенной в таблице строке"));
    auto* cancel = new QPushButton(QStringLiteral("Отказ"), this);
    cancel->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &TACalResDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(SortSel);
    top->addWidget(CalCond, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(PBox, 1);
    layout->addLayout(buttons);
    resize(760, 640);

    // The grid starts sorted by score. It is reloaded so it sees that order, then the optimiser's
    // current step is selected.
    browser_.Sort(StepSort::Score);
    grid_->gridModel()->Reload();
    SelectCurrent();
}

int TACalResDlg::selectedStep() const { return grid_->currentRow() - 1; }

void TACalResDlg::SelectCurrent() {
    const int row = browser_.CurrentRow(cal_);
    // CurrentRow returns a browser row; +1 turns it into the grid row that shows it.
    grid_->setCurrent(row + 1, 0);
    grid_->scrollTo(grid_->gridModel()->index(row, 0));
    PBox->update();
}

void TACalResDlg::SortSelChange(int item) {
    // Indexes outside the listed items are ignored, so the cast only ever yields a listed sort.
    if (item < 0 || item >= static_cast<int>(std::size(kStepSortItems))) return;
    browser_.Sort(static_cast<StepSort>(item));
    // After a re-sort the current step sits on another row, so the grid is reloaded and that step
    // is selected again.
    grid_->gridModel()->Reload();
    SelectCurrent();
}

void TACalResDlg::OKBtnClick() {
    const int row = selectedStep();
    if (row < 0 || row >= browser_.steps()) return;
    if (!platform_.AskYesNo("Сделать описание антенны, соответствующее этому шагу?  ")) return;
    // Accepting after the step is applied is what makes Execute return true; a No answer or no
    // selected step leaves the dialog open.
    ApplyStep(cal_, browser_.Step(row));
    accept();
}

bool TACalResDlg::Execute() { return exec() == QDialog::Accepted; }

}  // namespace kavro::gui
