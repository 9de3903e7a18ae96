/*
 * Builds the calculation page and sends every change of frequency, ground kind, height or material
 * to the document through ConditionChanged. The controls are laid out as fixed rectangles
 * registered with the align list. The Пуск and Параметры buttons run through the shared command
 * map. WriteFields and FollowDesignFrequency set controls while loading_ is raised, so the change
 * signals they cause are not sent back to the document. ResultsChanged reloads the results grid
 * and mirrors the document's log into the memo. Apply enables and relabels controls from an
 * Availability.
 */
#include "main/calc_page.h"

#include "app/availability.h"
#include "app/document.h"
#include "results/results_table.h"
#include "engine/media_dlg.h"
#include "main/command_map.h"
#include "widgets/controls.h"
#include "widgets/grid.h"
#include "main/run_controller.h"
#include "results/cres.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace kavro::gui {

namespace {
// The preset heights of the height box, in metres as the "м" label beside it shows.
const char* const kHeightList[] = {"0",  "3",  "5",  "7",  "10", "12", "15", "18", "20",
                                   "23", "25", "30", "35", "40", "45", "50", "80", "100"};
}  // namespace

TCalcPage::TCalcPage(PageContext& context, QWidget* parent) : MainPage(context, parent) {
    // Must come first: Handle calls qFatal for a command that has no control yet, and the buttons
    // are created here.
    BuildControls();
    CommandMap& commands = ctx_.commands;
    commands.Handle(Command::CalTrgBtn, [this] { CalTrgBtnClick(); });
    commands.Handle(Command::GndSetBtn, [this] { GndSetBtnClick(); });
    connect(DoFreq, &QComboBox::currentTextChanged, this, &TCalcPage::ConditionChanged);
    connect(AntHeight, &QComboBox::currentTextChanged, this, &TCalcPage::ConditionChanged);
    connect(WireSel, &QComboBox::currentTextChanged, this, &TCalcPage::ConditionChanged);
    // CalcSel reports index changes, not text changes, because ReadFields stores its index.
    connect(CalcSel, &QComboBox::currentIndexChanged, this, &TCalcPage::ConditionChanged);
}

// Each AddButton claims its command in the shared map, so a second button for the same command
// would stop the program. Of the six run buttons, this page attaches handlers only to CalTrgBtn;
// GndSetBtn is the other one handled here.
void TCalcPage::BuildControls() {
    CAlignList& a = align;
    CommandMap& commands = ctx_.commands;
    AntName3 = Label(this, QString(), "AntName3");
    QFont bold = AntName3->font();
    bold.setBold(true);
    AntName3->setFont(bold);
    a.Register(AntName3, {8, 4, 600, 22}, 14);

    a.Register(Label(this, QStringLiteral("F")), {8, 34, 12, 22});
    DoFreq = Combo(this, "DoFreq", kBandFrequencies);
    a.Register(DoFreq, {22, 32, 96, 24});
    a.Register(Label(this, QStringLiteral("MГц")), {122, 34, 36, 22});
    a.Register(Label(this, QStringLiteral("Тип земли")), {168, 34, 76, 22});
    CalcSel = new QComboBox(this);
    CalcSel->setObjectName("CalcSel");
    for (const char* kind : kGroundKindNames) CalcSel->addItem(QString::fromUtf8(kind));
    a.Register(CalcSel, {246, 32, 200, 24});
    GndSetBtn = commands.AddButton(this, Command::GndSetBtn, QStringLiteral("Параметры"));
    a.Register(GndSetBtn, {452, 31, 96, 26});
    HeightLabel = Label(this, QStringLiteral("Высота"), "HeightLabel");
    a.Register(HeightLabel, {560, 34, 56, 22});
    AntHeight = Combo(this, "AntHeight", kHeightList);
    a.Register(AntHeight, {618, 32, 80, 24});
    HeightUnit = Label(this, QStringLiteral("м"), "HeightUnit");
    a.Register(HeightUnit, {702, 34, 16, 22});
    a.Register(Label(this, QStringLiteral("Материал")), {730, 34, 70, 22});
    WireSel = Combo(this, "WireSel", kMaterialNames);
    a.Register(WireSel, {802, 32, 206, 24});

    CalTrgBtn = commands.AddButton(this, Command::CalTrgBtn, QStringLiteral("Пуск"));
    ACalBtn = commands.AddButton(this, Command::ACalBtn, QStringLiteral("Оптимизация"));
    ACalResBtn = commands.AddButton(this, Command::ACalResBtn, QStringLiteral("Обзор шагов оптимизации"));
    BwBtn = commands.AddButton(this, Command::BwBtn, QStringLiteral("Графики"));
    WireCadBtn = commands.AddButton(this, Command::WireCadBtn, QStringLiteral("Правка провода"));
    EleEditBtn = commands.AddButton(this, Command::EleEditBtn, QStringLiteral("Правка элемента"));
    a.Register(CalTrgBtn, {8, 64, 120, 30});
    a.Register(ACalBtn, {136, 64, 120, 30});
    a.Register(ACalResBtn, {264, 64, 210, 30});
    a.Register(BwBtn, {482, 64, 110, 30});
    a.Register(WireCadBtn, {740, 64, 130, 30});
    a.Register(EleEditBtn, {878, 64, 130, 30});

    MainDocument& d = doc();
    // The callbacks capture the document by reference and read it on every reload, so the document
    // must outlive Grid1. Headers and cells also depend on the ground settings. The edit callback
    // is null because the table is read-only, as the no-edit triggers below also enforce.
    auto results = GridSource{kResultColumns, [&d] { return ResultsRowCount(d.result()); },
                              [&d](int c) { return ResultsHeader(c, d.ground); },
                              [&d](int r, int c) { return ResultsCell(d.result(), d.ground, r, c); }, nullptr};
    Grid1 = new Grid("Grid1", results, kResultColumnWidths, this);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a.RegisterGrid(Grid1, {8, 102, 1000, 300});
    CalMemo = new QPlainTextEdit(this);
    CalMemo->setObjectName("CalMemo");
    CalMemo->setReadOnly(true);
    CalMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    a.Register(CalMemo, {8, 410, 1000, 274});
}

void TCalcPage::ConditionChanged() {
    // Changes made by WriteFields or FollowDesignFrequency end here, so the document is not told
    // about values it supplied itself.
    if (loading_) return;
    // All four fields are read fresh on each change, so the document always receives the complete
    // condition, not just the field that changed.
    MainFields f;
    ReadFields(f);
    doc().CalcConditionChanged(f);
    ctx_.idleUpdate();
}

// ------------------------------------------------------------------ fields and repaint

void TCalcPage::ReadFields(MainFields& f) const {
    f.doFreq = S(DoFreq->currentText());
    // An index into the kGroundKindNames order used to fill the box, not the visible text.
    f.calcSel = CalcSel->currentIndex();
    f.antHeight = S(AntHeight->currentText());
    f.wireSel = S(WireSel->currentText());
}

void TCalcPage::WriteFields(const MainFields& f) {
    loading_ = true;
    SetComboText(DoFreq, f.doFreq);
    CalcSel->setCurrentIndex(f.calcSel);
    SetComboText(AntHeight, f.antHeight);
    SetComboText(WireSel, f.wireSel);
    loading_ = false;
}

// Only DoFreq follows. Because loading_ is raised, ConditionChanged does not run and the
// document's calculation frequency is left as it was.
void TCalcPage::FollowDesignFrequency(const QString& text) {
    loading_ = true;
    SetComboText(DoFreq, S(text));
    loading_ = false;
}

void TCalcPage::ShowName(const QString& name) { AntName3->setText(name); }

void TCalcPage::DescriptionShown() { ShowName(Q(doc().description().name)); }

// Only the results grid is reloaded; the log memo changes only through ResultsChanged.
void TCalcPage::Refresh() { Grid1->gridModel()->Reload(); }

void TCalcPage::ResultsChanged() {
    Grid1->gridModel()->Reload();
    ShowLog(doc().logLines());
}

// An optimisation adds a line per trial, many times a second: new lines are
// appended, and the whole text is set again only when the log was cleared or
// rewritten.
void TCalcPage::ShowLog(const std::vector<std::string>& lines) {
    // The size check runs first, so std::equal never reads past the end of lines. Example: the
    // memo shows [a,b,c] and lines is [a,b,c,d,e], so grows is true and d and e are appended. If
    // lines is [a,x], grows is false and the text is set again.
    const bool grows =
        lines.size() >= shownLog_.size() && std::equal(shownLog_.begin(), shownLog_.end(), lines.begin());
    // An unchanged log returns early, leaving the memo and its scroll position alone.
    if (grows && lines.size() == shownLog_.size()) return;
    // While the memo shows nothing, the else branch is taken instead, so the first batch replaces
    // whatever text the memo holds.
    if (grows && !shownLog_.empty()) {
        for (size_t i = shownLog_.size(); i < lines.size(); ++i) CalMemo->appendPlainText(Q(lines[i]));
    } else {
        QStringList text;
        for (const std::string& line : lines) text << Q(line);
        CalMemo->setPlainText(text.join(QLatin1Char('\n')));
    }
    shownLog_ = lines;
    // Always scrolls to the last line after new text, so the newest trial stays in view.
    CalMemo->verticalScrollBar()->setValue(CalMemo->verticalScrollBar()->maximum());
}

void TCalcPage::Apply(const Availability& a) {
    // The height label and box need both heightEnabled and idle, but the "м" unit label needs only
    // heightEnabled. During a run it can therefore stay enabled while the box is not.
    HeightLabel->setEnabled(a.heightEnabled && a.idle);
    AntHeight->setEnabled(a.heightEnabled && a.idle);
    HeightUnit->setEnabled(a.heightEnabled);
    GndSetBtn->setVisible(a.groundParamsVisible);
    for (QComboBox* c : {DoFreq, CalcSel, WireSel}) c->setEnabled(a.idle);
    // The caption is restored only when it currently reads Остановить, so the first caption stays
    // until a stop has been shown once.
    if (a.stop)
        ACalBtn->setText(QStringLiteral("Остановить"));
    else if (ACalBtn->text() == QStringLiteral("Остановить"))
        ACalBtn->setText(QStringLiteral("Оптим."));
}

// ------------------------------------------------------------------ commands

void TCalcPage::CalTrgBtnClick() {
    // When StartCalculation returns false, the page asks for an idle update itself.
    if (!ctx_.runs.StartCalculation()) ctx_.idleUpdate();
}

void TCalcPage::GndSetBtnClick() {
    // The dialog edits a copy, and the document changes only when editMedia returns 1.
    GroundSettings ground = doc().ground;
    if (editMedia(window(), ground, doc().wavelength())) doc().GroundMediaChanged(ground);
}

}  // namespace kavro::gui
