/*
 * Runs the sweep-graphs dialog: three painted graph pages, a pattern page with its table, a
 * settings page and a row of command buttons, all reading one SweepGraphs session. A command goes
 * through Run, which copies the session, hands the copy and the shared PointRunner to the run
 * controller's worker, and on completion Finished writes the copy's new rows into the document's
 * result and makes the copy the session. After each edit AfterChange either starts a
 * matching-point calculation or calls ShowState, which pushes the session's texts and enables into
 * the controls and repaints every box. Execute wraps the modal loop and writes the table, matching
 * mode and SWR limit back to the document.
 */
#include "sweep/bw_disp_dlg.h"

#include "app/document.h"
#include "main/run_controller.h"
#include "model/band_frequencies.h"
#include "model/platform.h"
#include "results/cres.h"
#include "results/pattern_painter.h"
#include "sweep/graph_painter.h"
#include "sweep/graphs_printout.h"
#include "sweep/sweep_points.h"
#include "widgets/controls.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::gui {

// A paint box: what it shows is painted by its owner, and its pop-up menu too.
class SweepPaintBox : public QWidget {
public:
    // The minimum size keeps the graphs a usable area when the tab is small.
    SweepPaintBox(const char* name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        setMinimumSize(320, 200);
    }
    // Set by the owner; it gets the whole widget rect on every paint, so the graphs take their
    // screen size from it each time.
    std::function<void(QPainter&, const QRect&)> paint;
    // Not owned here; every graph box of the dialog points at the same pop-up.
    QMenu* menu = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With no paint function the box shows only its background.
        if (paint) paint(p, rect());
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        // Blocks until the user picks an action or dismisses the menu.
        if (menu) menu->exec(e->globalPos());
    }
};

namespace {

// Indexed by match mode 0..2; the same texts label both the pop-up actions and the settings radio
// buttons, whose ids are these indices.
const char* const kMatchTexts[3] = {"Выключено", "КСВ -  Включено", "Z, КСВ -  Включено"};
const char* const kBandList[] = {"20", "40", "100", "200", "400", "800", "1000", "2000", "4000"};
const char* const kLimitList[] = {"1000.0", "100.0", "10.0", "5.0", "3.0", "2.0", "1.5", "1.4"};
// Radio ids 0..3; id 3 is painted as the sets 0 and 1 together in PaintPatterns.
const char* const kPatternSets[4] = {"Верт.", "Гор.", "Суммарн.", "Верт. и Гор."};

void SetEditText(QLineEdit* e, const std::string& text) {
    // A refresh with the same text leaves the field alone, so ShowState does not reset the cursor
    // or emit textChanged while the user types.
    if (e->text() != Q(text)) e->setText(Q(text));
}

// Enter in the band and centre fields must not press a button.
QPushButton* PlainButton(QWidget* parent, const char* name, const char* caption) {
    QPushButton* b = Button(parent, name, QString::fromUtf8(caption));
    b->setAutoDefault(false);
    return b;
}

// The up/down pair beside a frequency field.
QHBoxLayout* WithUpDown(QWidget* field, QPushButton*& up, QPushButton*& down, QWidget* parent) {
    // The field stretches with factor 1 while both buttons keep a fixed 28 px width.
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    // The buttons are returned through the reference parameters so the caller can connect them.
    up = PlainButton(parent, "Up", "\u25B2");
    down = PlainButton(parent, "Down", "\u25BC");
    for (QPushButton* b : {up, down}) {
        b->setFixedWidth(28);
        row->addWidget(b);
    }
    return row;
}

// Packs red into the low byte, green into the next and blue into the third: QColor(255, 128, 0)
// gives 0x0080FF. This is the form kept in the document's compareColours.
uint32_t BgrOf(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

TBwDispDlg::TBwDispDlg(QWidget* parent, MainDocument& doc, RunController& runs,
                       std::function<void()> resultsChanged)
    : QDialog(parent), doc_(doc), runs_(runs), resultsChanged_(std::move(resultsChanged)) {
    setObjectName("TBwDispDlg");
    setWindowTitle(QStringLiteral("Графики"));
    const AntennaDescription& d = doc.description();
    // Snapshot of the result before anything is calculated, so Execute can put it back.
    opening_ = std::make_unique<CRes>(doc.result());
    // The centre is the calculation frequency when it is non-zero, otherwise the model frequency:
    // a calcFrequency of 0 falls back to d.frequency.
    session_ = std::make_unique<SweepGraphs>(doc.result().sweep, doc.matchMode, doc.ground.refR, doc.ground.refX,
                                             d.calcFrequency != 0 ? d.calcFrequency : d.frequency);
    // The returned text is not used here; ShowState shows the session's limitText later.
    session_->LimitChanged(doc.swrLimitText);
    // Shared so the worker's lambda in Run keeps its own reference to the runner.
    runner_ = std::make_shared<PointRunner>(d, doc.SweepPointSetup());
    RunController* controller = &runs_;
    // Progress is reported through the controller, whose progress signal drives the bar in the
    // lambda connected below.
    runner_->SetProgress([controller](int done, int total) { controller->ReportProgress(done, total); });

    popup_ = new QMenu(this);
    // The group makes the three match actions exclusive.
    auto* group = new QActionGroup(popup_);
    for (int mode = 0; mode < 3; ++mode) {
        QAction* a = popup_->addAction(QString::fromUtf8(kMatchTexts[mode]));
        a->setCheckable(true);
        group->addAction(a);
        // The pop-up and the settings radio buttons both go through MatchModeChosen, so both paths
        // change the session the same way.
        connect(a, &QAction::triggered, this, [this, mode] { MatchModeChosen(mode); });
        matchActions_[mode] = a;
    }

    // Tabs are added Z, SWR, Gain/FB, pattern, settings; the GraphsPage values cast to tab indices
    // rely on this order.
    pages_ = new QTabWidget(this);
    pages_->setObjectName("Pages");
    BuildGraphPages();
    pages_->addTab(BuildPatternPage(), QStringLiteral(" ДН"));
    pages_->addTab(BuildSettingsPage(), QStringLiteral("Установки"));
    pages_->setCurrentIndex(static_cast<int>(GraphsPage::Swr));
    // PageChanged compares against this to detect leaving the settings page.
    lastPage_ = pages_->currentIndex();
    // Connected after setCurrentIndex, so the initial selection does not call PageChanged.
    connect(pages_, &QTabWidget::currentChanged, this, &TBwDispDlg::PageChanged);

    // Created before BuildButtons, which appends its row to layout() cast to QVBoxLayout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    BuildButtons();
    connect(&runs_, &RunController::progress, this, [this](int done, int total) {
        // For 3 points done of 10 the bar shows "3 / 10".
        Progress->setRange(0, total);
        Progress->setValue(done);
        Progress->setFormat(QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    resize(840, 620);
    ShowState();
}

TBwDispDlg::~TBwDispDlg() = default;

// Every command and control handler checks this, so nothing changes the session while a copy is
// being worked on.
bool TBwDispDlg::running() const { return runs_.active(); }

// ------------------------------------------------------------------ pages

void TBwDispDlg::BuildGraphPages() {
    // The grid colour is taken once from the palette when the pages are built.
    const QColor grid = palette().color(QPalette::Button);
    PBoxZ = new SweepPaintBox("PBoxZ", pages_);
    PBoxZ->paint = [this, grid](QPainter& p, const QRect& r) {
        // The CGraph members are reused across paints and get the box size before drawing.
        graphR_.SetScreenArea(r.width(), r.height());
        graphX_.SetScreenArea(r.width(), r.height());
        DrawZGraph(p, graphR_, graphX_, *session_, {grid});
    };
    PBoxS = new SweepPaintBox("PBoxS", pages_);
    PBoxS->paint = [this, grid](QPainter& p, const QRect& r) {
        graphSwr_.SetScreenArea(r.width(), r.height());
        DrawSwrGraph(p, graphSwr_, *session_, {grid});
    };
    PBoxG = new SweepPaintBox("PBoxG", pages_);
    PBoxG->paint = [this, grid](QPainter& p, const QRect& r) {
        graphGain_.SetScreenArea(r.width(), r.height());
        graphFb_.SetScreenArea(r.width(), r.height());
        DrawGainGraph(p, graphGain_, graphFb_, *session_, {grid});
    };
    // All three graph boxes open the same match-mode pop-up.
    for (SweepPaintBox* box : {PBoxZ, PBoxS, PBoxG}) box->menu = popup_;
    pages_->addTab(PBoxZ, QStringLiteral("  Z"));
    pages_->addTab(PBoxS, QStringLiteral("КСВ"));
    pages_->addTab(PBoxG, QStringLiteral("Gain/FB"));
}

QWidget* TBwDispDlg::BuildPatternPage() {
    auto* page = new QWidget(pages_);
    PBPtn = new SweepPaintBox("PBPtn", page);
    PBPtn->paint = [this](QPainter& p, const QRect& r) { PaintPatterns(p, r); };

    // One row per main sweep point, six value columns.
    PtnGrid = new QTableWidget(kSweepMainPoints, 6, page);
    PtnGrid->setObjectName("PtnGrid");
    PtnGrid->setHorizontalHeaderLabels({"Freq", "R", "jX", "Ga", "F/B", "ON"});
    PtnGrid->verticalHeader()->hide();
    PtnGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PtnGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PtnGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PtnGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Header height plus every row at default height plus 4 px, so all rows show without a
    // scrollbar.
    PtnGrid->setFixedHeight(PtnGrid->horizontalHeader()->sizeHint().height() +
                            kSweepMainPoints * PtnGrid->verticalHeader()->defaultSectionSize() + 4);
    // Items are created up front so ShowState can set texts and colours without null checks.
    for (int r = 0; r < kSweepMainPoints; ++r)
        for (int c = 0; c < 6; ++c) PtnGrid->setItem(r, c, new QTableWidgetItem);
    // Rows reach the session 1-based through PatternCellClicked.
    connect(PtnGrid, &QTableWidget::cellClicked, this, &TBwDispDlg::PatternCellClicked);

    auto* sets = new QGroupBox(page);
    sets->setObjectName("RGPtn");
    auto* setsRow = new QHBoxLayout(sets);
    RGPtn = new QButtonGroup(sets);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(kPatternSets[i]), sets);
        RGPtn->addButton(b, i);
        setsRow->addWidget(b);
    }
    // The default selection is set 2.
    RGPtn->button(2)->setChecked(true);
    // The set choice only changes the pattern picture, so only that box is repainted.
    connect(RGPtn, &QButtonGroup::idClicked, this, [this](int) { PBPtn->update(); });
    ColorBtn = PlainButton(page, "ColorBtn", "Цвет");
    connect(ColorBtn, &QPushButton::clicked, this, &TBwDispDlg::ColorBtnClick);
    setsRow->addStretch();
    setsRow->addWidget(ColorBtn);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PBPtn, 1);
    layout->addWidget(sets);
    layout->addWidget(PtnGrid);
    return page;
}

QWidget* TBwDispDlg::BuildSettingsPage() {
    auto* page = new QWidget(pages_);
    auto* form = new QFormLayout;

    EditCenter = Combo(page, "EditCenter", kBandFrequencies);
    QPushButton *centreUp = nullptr, *centreDown = nullptr;
    form->addRow(QStringLiteral("Центральная частота, МГц"), WithUpDown(EditCenter, centreUp, centreDown, page));
    // Every text change is stored in the session without checks; the session acts on it when the
    // settings page is left (see PageChanged).
    connect(EditCenter, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { session_->centreText = S(text); });
    // Up steps the text with direction +1 and down with -1 through StepFrequencyText.
    for (auto [button, direction] : {std::pair{centreUp, 1}, {centreDown, -1}})
        connect(button, &QPushButton::clicked, this, [this, direction] {
            SetComboText(EditCenter, SweepGraphs::StepFrequencyText(S(EditCenter->currentText()), direction));
        });

    BwSel = Combo(page, "BwSel", kBandList);
    form->addRow(QStringLiteral("Полоса, кГц"), BwSel);
    auto bandEntered = [this] {
        // A rejected band puts the session's last accepted text back into the combo; AfterChange
        // runs either way.
        if (!session_->BandChanged(S(BwSel->currentText()))) SetComboText(BwSel, session_->bandText);
        AfterChange();
    };
    // Both picking from the list and finishing typing apply the band.
    connect(BwSel, &QComboBox::activated, this, bandEntered);
    connect(BwSel->lineEdit(), &QLineEdit::editingFinished, this, bandEntered);

    HalfAddCnt = new QLineEdit(page);
    HalfAddCnt->setObjectName("HalfAddCnt");
    form->addRow(QStringLiteral("Дополнительных точек в интервале (1-4)"), HalfAddCnt);
    connect(HalfAddCnt, &QLineEdit::editingFinished, this, [this] {
        // Same pattern as the band: a rejected count is replaced by the session's extraText.
        if (!session_->ExtraCountChanged(S(HalfAddCnt->text()))) HalfAddCnt->setText(Q(session_->extraText));
        AfterChange();
    });

    auto* match = new QGroupBox(QStringLiteral("Согласование"), page);
    match->setObjectName("SelMatch");
    auto* matchColumn = new QVBoxLayout(match);
    SelMatch = new QButtonGroup(match);
    for (int mode = 0; mode < 3; ++mode) {
        auto* b = new QRadioButton(QString::fromUtf8(kMatchTexts[mode]), match);
        SelMatch->addButton(b, mode);
        matchColumn->addWidget(b);
    }
    connect(SelMatch, &QButtonGroup::idClicked, this, &TBwDispDlg::MatchModeChosen);
    MatchCenter = new QCheckBox(QStringLiteral("Частота согласования = центральной"), match);
    MatchCenter->setObjectName("MatchCenter");
    matchColumn->addWidget(MatchCenter);
    // clicked fires only on user action, not on the setChecked in ShowState, so refreshing the box
    // does not feed back into the session.
    connect(MatchCenter, &QCheckBox::clicked, this, [this](bool on) {
        session_->SetMatchCentre(on);
        AfterChange();
    });
    MatchFreq = new QLineEdit(match);
    MatchFreq->setObjectName("MatchFreq");
    auto* matchFreqRow = new QFormLayout;
    matchFreqRow->addRow(QStringLiteral("Частота согласования, МГц"),
                         WithUpDown(MatchFreq, MatchFreqUp, MatchFreqDown, match));
    matchColumn->addLayout(matchFreqRow);
    connect(MatchFreq, &QLineEdit::editingFinished, this, [this] {
        // A rejected frequency is not restored here; ShowState then shows the session's
        // matchFreqText.
        session_->MatchFreqChanged(S(MatchFreq->text()));
        AfterChange();
    });
    for (auto [button, direction] : {std::pair{MatchFreqUp, 1}, {MatchFreqDown, -1}})
        connect(button, &QPushButton::clicked, this, [this, direction] {
            // setText does not emit editingFinished, so the stepped text is pushed to the session
            // explicitly.
            MatchFreq->setText(Q(SweepGraphs::StepFrequencyText(S(MatchFreq->text()), direction)));
            session_->MatchFreqChanged(S(MatchFreq->text()));
            AfterChange();
        });

    LimitSWR = Combo(page, "LimitSWR", kLimitList);
    auto limitEntered = [this] {
        // The combo gets the text the session returns for the entry; only ShowState follows, as
        // the limit changes the drawing and starts no calculation.
        SetComboText(LimitSWR, session_->LimitChanged(S(LimitSWR->currentText())));
        ShowState();
    };
    connect(LimitSWR, &QComboBox::activated, this, limitEntered);
    connect(LimitSWR->lineEdit(), &QLineEdit::editingFinished, this, limitEntered);
    form->addRow(QStringLiteral("Верхний предел  КСВ"), LimitSWR);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(match);
    layout->addStretch();
    return page;
}

void TBwDispDlg::BuildButtons() {
    MeasBtn = PlainButton(this, "MeasBtn", "Вся сетка");
    TryBtn = PlainButton(this, "TryBtn", "По 2 точкам");
    HalfBtn = PlainButton(this, "HalfBtn", "Дополнительные точки");
    GetFoBtn = PlainButton(this, "GetFoBtn", "Поиск резонанса");
    GetFoBtn->setToolTip(QStringLiteral("- ближайшей F, на которой jX=0"));
    PrintBtn = PlainButton(this, "PrintBtn", "Печать");
    PrintBtn->setToolTip(QStringLiteral("всех графиков на одном листе А4"));
    StopBtn = PlainButton(this, "StopBtn", "Остановить");
    CloseBtn = PlainButton(this, "CloseBtn", "Выход");
    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setTextVisible(true);
    connect(MeasBtn, &QPushButton::clicked, this, &TBwDispDlg::MeasBtnClick);
    connect(TryBtn, &QPushButton::clicked, this, &TBwDispDlg::TryBtnClick);
    connect(HalfBtn, &QPushButton::clicked, this, &TBwDispDlg::HalfBtnClick);
    connect(GetFoBtn, &QPushButton::clicked, this, &TBwDispDlg::GetFoBtnClick);
    // Printing is refused while a run is active.
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        if (!running()) PrintGraphs(this, *session_, opening_->antennaName);
    });
    // Stop only asks the controller; the run ends later and Finished still applies what was
    // calculated.
    connect(StopBtn, &QPushButton::clicked, this, [this] { runs_.RequestStop(); });
    connect(CloseBtn, &QPushButton::clicked, this, &TBwDispDlg::Close);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {MeasBtn, TryBtn, HalfBtn, GetFoBtn, PrintBtn}) row->addWidget(b);
    row->addWidget(Progress, 1);
    row->addWidget(StopBtn);
    row->addWidget(CloseBtn);
    // Relies on the QVBoxLayout set on the dialog in the constructor.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// ------------------------------------------------------------------ commands

void TBwDispDlg::Run(std::function<void(SweepGraphs&, PointSource&)> command) {
    // Only one command at a time; a click during a run does nothing.
    if (running()) return;
    // The worker writes into a copy while the window keeps painting the unchanged session; rows
    // and messages are cleared so Finished sees only this run's.
    auto work = std::make_shared<SweepGraphs>(*session_);
    work->rows.clear();
    work->messages.clear();
    // A local shared_ptr is captured by value so the worker owns a reference for the whole run.
    std::shared_ptr<PointRunner> runner = runner_;
    // A 0..0 range shows a busy bar until the first progress report.
    Progress->setRange(0, 0);
    // The command runs on the worker thread; Finished runs when it completes.
    runs_.Start([work, runner, command] { command(*work, *runner); }, [this, work] { Finished(work); });
    // ShowState now sees running() true and disables the controls.
    ShowState();
}

void TBwDispDlg::Finished(const std::shared_ptr<SweepGraphs>& work) {
    CRes& result = doc_.result();
    // Each update either appends a row and then fills it, or overwrites the newest row: {new A,
    // then B} leaves one added row holding B.
    for (const RowUpdate& u : work->rows) {
        if (u.newRow) result.newRow(doc_.ground);
        result.newest() = u.row;
    }
    // The main window is refreshed only when rows were written.
    if (!work->rows.empty() && resultsChanged_) resultsChanged_();
    // Once anything was calculated the flag stays set for the rest of the dialog.
    computed_ = computed_ || work->computed();
    // Messages are copied before the clear, so the session takes the copy without rows or messages
    // and the next Run starts empty.
    const std::vector<std::string> messages = work->messages;
    work->rows.clear();
    work->messages.clear();
    *session_ = *work;
    // Shown after the session is replaced, so the dialog behind the message is already up to date.
    for (const std::string& m : messages) doc_.platform().ShowInfo("%s", m.c_str());
    // A close asked during the run ends the dialog here, without AfterChange, so no new
    // calculation starts.
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        done(QDialog::Rejected);
        return;
    }
    // This may start another run when a matching point is still due.
    AfterChange();
}

void TBwDispDlg::MeasBtnClick() {
    Run([](SweepGraphs& g, PointSource& p) { g.MeasureGrid(p); });
}

void TBwDispDlg::HalfBtnClick() {
    Run([](SweepGraphs& g, PointSource& p) { g.MeasureExtras(p); });
}

void TBwDispDlg::TryBtnClick() {
    Run([](SweepGraphs& g, PointSource& p) { g.TryTwoPoints(p); });
}

void TBwDispDlg::GetFoBtnClick() {
    // Declining the question cancels the search before anything runs.
    if (running() || !doc_.platform().AskYesNo("Хотите записать установки F в параметры    \r\n\r\nтаблицы F/КСВ/Ga/Z? "))
        return;
    Run([](SweepGraphs& g, PointSource& p) { g.ResonanceSearch(p); });
}

void TBwDispDlg::MatchModeChosen(int mode) {
    session_->SetMatchMode(mode);
    AfterChange();
}

void TBwDispDlg::AfterChange() {
    // The matching-point run's Finished calls AfterChange again, which shows the state once
    // nothing is pending.
    if (!running() && session_->MatchPointPending()) {
        Run([](SweepGraphs& g, PointSource& p) { g.CalculateMatchPoint(p); });
        return;
    }
    ShowState();
}

void TBwDispDlg::PageChanged(int index) {
    // True only when the previous tab was the settings page and a different tab is now selected.
    const bool leftSettings = lastPage_ == static_cast<int>(GraphsPage::Settings) && index != lastPage_;
    lastPage_ = index;
    // A centre change left behind on the settings page is applied through AfterChange.
    if (leftSettings && !running() && session_->CentreLeft()) {
        AfterChange();
        return;
    }
    ShowState();
}

// ------------------------------------------------------------------ state

void TBwDispDlg::ShowState() {
    const SweepGraphs& s = *session_;
    const bool busy = running();
    // The session decides per current tab which commands apply; a run disables them all.
    const GraphsEnables e = s.Enables(static_cast<GraphsPage>(pages_->currentIndex()));
    TryBtn->setEnabled(!busy && e.tryBtn);
    MeasBtn->setEnabled(!busy && e.measBtn);
    HalfBtn->setEnabled(!busy && e.halfBtn);
    GetFoBtn->setEnabled(!busy && e.getFoBtn);
    PrintBtn->setEnabled(!busy && e.printBtn);
    StopBtn->setVisible(busy);
    Progress->setVisible(busy);
    // Close stays enabled during a run so it can stop the run and close afterwards.
    CloseBtn->setEnabled(true);

    SetComboText(EditCenter, s.centreText);
    SetComboText(BwSel, s.bandText);
    SetEditText(HalfAddCnt, s.extraText);
    SetEditText(MatchFreq, s.matchFreqText);
    SetComboText(LimitSWR, s.limitText);
    // The session's matchMode has to be a radio id 0..2 here.
    SelMatch->button(s.matchMode)->setChecked(true);
    for (int mode = 0; mode < 3; ++mode) matchActions_[mode]->setChecked(mode == s.matchMode);
    MatchCenter->setChecked(s.matchCentre);
    for (QWidget* w : std::initializer_list<QWidget*>{EditCenter, BwSel, HalfAddCnt, LimitSWR, ColorBtn, PtnGrid})
        w->setEnabled(!busy);
    for (QAbstractButton* b : SelMatch->buttons()) b->setEnabled(!busy);
    for (QAction* a : matchActions_) a->setEnabled(!busy);
    MatchCenter->setEnabled(!busy && e.matchCenter);
    for (QWidget* w : std::initializer_list<QWidget*>{MatchFreq, MatchFreqUp, MatchFreqDown})
        w->setEnabled(!busy && e.matchFreq);

    for (int r = 0; r < kSweepMainPoints; ++r) {
        const QColor colour = BgrColour(doc_.compareColours[r]);
        for (int c = 0; c < 6; ++c) {
            QTableWidgetItem* item = PtnGrid->item(r, c);
            // Table row r shows the session's point r + 1 in that point's comparison colour.
            item->setText(Q(s.PatternCell(r + 1, c)));
            item->setForeground(colour);
        }
    }
    // Every box is repainted after each state change.
    for (SweepPaintBox* box : {PBoxZ, PBoxS, PBoxG, PBPtn}) box->update();
}

void TBwDispDlg::PatternCellClicked(int row, int col) {
    // PatternClick returns whether the click changed anything; otherwise nothing is refreshed.
    if (running() || !session_->PatternClick(row + 1, col)) return;
    ShowState();
}

void TBwDispDlg::ColorBtnClick() {
    const int row = PtnGrid->currentRow();
    // Acts on the selected table row; with no selection currentRow is -1 and nothing happens.
    if (row < 0 || row >= kSweepMainPoints) return;
    const QColor chosen = QColorDialog::getColor(BgrColour(doc_.compareColours[row]), this);
    // Cancelling the colour dialog gives an invalid colour and keeps the old one.
    if (!chosen.isValid()) return;
    doc_.compareColours[row] = BgrOf(chosen);
    ShowState();
}

void TBwDispDlg::PaintPatterns(QPainter& p, const QRect& area) {
    const SweepGraphs& s = *session_;
    const QFontMetrics fm(p.font());
    // The plots start one text line plus 2 px below the top to leave room for the label.
    const int top = area.top() + fm.height() + 2, left = area.left(), width = area.width() - 1;
    CDrawPtnH plotH;
    CDrawPtnV plotV;
    // Horizontal pattern in the left half, vertical in the right, with a 4 px gap between them.
    plotH.setArea(&p, left, top, left + width / 2 - 2, area.bottom());
    plotV.setArea(&p, left + width / 2 + 2, top, left + width, area.bottom());
    const std::vector<int> shown = s.ShownPatterns();
    // Both plots use the same reference so their scales match.
    const float reference = static_cast<float>(s.PatternReference());
    plotH.setReference(reference);
    plotV.setReference(reference);
    plotH.drawGrid(2);
    plotV.drawGrid(2);
    // Grids are drawn even with an empty table; only the curves are skipped.
    if (s.table().count == 0) return;
    const int choice = RGPtn->checkedId();
    // Choice 3 draws sets 0 and 1; choice 1 draws only set 1.
    const std::vector<int> sets = choice == 3 ? std::vector<int>{0, 1} : std::vector<int>{choice};
    for (int i : shown) {
        const GridPoint& g = s.work().main[i];
        for (int k : sets) {
            // Each shown point is drawn in its comparison colour, the same as its table row.
            plotH.drawCurve(PatternDb(g.horiz[k]), 2, doc_.compareColours[i], 2);
            plotV.drawCurve(PatternDb(g.vert[k]), 2, doc_.compareColours[i], 2);
        }
    }
    DrawTextLines(p, left + 2, area.top() + 1, {s.PatternLabel()});
}

// ------------------------------------------------------------------ closing

void TBwDispDlg::Close() {
    if (running()) {
        // The run ends after the points under way; the dialog closes then.
        closeAfterRun_ = true;
        // The dialog closes from Finished once the run has ended.
        runs_.RequestStop();
        return;
    }
    done(QDialog::Rejected);
}

// Esc and the window's close box take the same stop-then-close path as the button.
void TBwDispDlg::reject() { Close(); }

bool TBwDispDlg::Execute() {
    // A matching point due when the dialog opens is calculated at once.
    QTimer::singleShot(0, this, [this] { AfterChange(); });
    exec();
    // The session's table is taken after the loop ends, whichever way the dialog closed.
    const SweepTable table = session_->Closing();
    doc_.matchMode = session_->matchMode;
    doc_.swrLimitText = session_->limitText;
    // The main window shows the calculation at its own frequency again; the
    // sweep keeps what was calculated here.
    if (computed_) doc_.result() = *opening_;
    // The sweep table is written back whether or not anything was calculated.
    doc_.result().sweep = table;
    if (computed_ && resultsChanged_) resultsChanged_();
    return computed_;
}

}  // namespace kavro::gui
