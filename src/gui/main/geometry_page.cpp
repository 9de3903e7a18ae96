/*
 * Builds the geometry page: the antenna name, design frequency, wavelength switch,
 * auto-segmentation presets and three grids for wires, sources and loads. The grids read the
 * document and write to it through GridSource callbacks. The constructor builds the header
 * controls, then BuildTables, BuildMenus and Connect in that order. BuildMenus needs the grids for
 * their context menus, and every Handle call needs its control created first. Field changes reach
 * the document only while loading_ is clear. Delete and insert act on the current row of whichever
 * grid holds focus.
 */
#include "main/geometry_page.h"

#include "app/availability.h"
#include "app/document.h"
#include "app/tables.h"
#include "main/command_map.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <utility>

namespace kavro::gui {

namespace {
const char* const kDM1List[] = {"100", "200", "400", "600", "800", "1200", "2000", "3000"};
const char* const kDM2List[] = {"10", "20", "40", "80", "120", "200", "300", "600"};
const char* const kSCList[] = {"1.01", "1.1", "1.3", "1.6", "2", "2.5", "3"};
const char* const kECList[] = {"1", "2", "4", "8", "16", "32", "64"};
}  // namespace

TGeometryPage::TGeometryPage(PageContext& context, QWidget* parent) : MainPage(context, parent) {
    CAlignList& a = align;
    a.Register(Label(this, QStringLiteral("Имя")), {8, 10, 34, 22});
    AntName = new QLineEdit(this);
    AntName->setObjectName("AntName");
    a.Register(AntName, {44, 8, 300, 24});
    a.Register(Label(this, QStringLiteral("F")), {360, 10, 14, 22});
    Freq = Combo(this, "Freq", kBandFrequencies);
    a.Register(Freq, {376, 8, 96, 24});
    a.Register(Label(this, QStringLiteral("MHz")), {476, 10, 36, 22});
    ChkRmd = new QCheckBox(QStringLiteral("В лямбдах"), this);
    ChkRmd->setObjectName("ChkRmd");
    a.Register(ChkRmd, {530, 8, 110, 24});
    ChkWith = new QCheckBox(QStringLiteral("Не разрывать"), this);
    ChkWith->setObjectName("ChkWith");
    a.Register(ChkWith, {650, 8, 130, 24});
    CommandMap& commands = ctx_.commands;
    DocBtn = commands.AddButton(this, Command::DocBtn, QStringLiteral("Комментарии"));
    a.Register(DocBtn, {890, 6, 118, 28});
    StackBtn = commands.AddButton(this, Command::StackBtn, QStringLiteral("Стек"));
    a.Register(StackBtn, {890, 40, 118, 28});
    // StackBtn is created, so its command has a control, but it is hidden.
    StackBtn->hide();

    a.Register(Label(this, QStringLiteral("Автосегментация:")), {8, 42, 140, 22});
    EditDM1 = Combo(this, "EditDM1", kDM1List);
    EditDM2 = Combo(this, "EditDM2", kDM2List);
    EditSC = Combo(this, "EditSC", kSCList);
    EditEC = Combo(this, "EditEC", kECList);
    EditDM1->setToolTip(QStringLiteral("DM1: самый короткий сегмент λ/DM1"));
    EditDM2->setToolTip(QStringLiteral("DM2: обычный сегмент λ/DM2"));
    EditSC->setToolTip(QStringLiteral("SC: скорость сужения сегментов (1 < SC ≤ 3)"));
    EditEC->setToolTip(QStringLiteral("EC: число коротких сегментов на конце (1..127)"));
    // Each box is 80 wide with an 8-pixel gap, so x steps by 88: 152, 240, 328, 416.
    int x = 152;
    for (QComboBox* c : {EditDM1, EditDM2, EditSC, EditEC}) {
        a.Register(c, {x, 40, 80, 24});
        x += 88;
    }
    // BuildMenus uses Grid2 to Grid4 from BuildTables, and the handlers in Connect need DocBtn and
    // the other controls already created.
    BuildTables();
    BuildMenus();
    Connect();
}

void TGeometryPage::BuildTables() {
    CAlignList& a = align;
    MainDocument& d = doc();
    // The edit callback reads ChkWith when the edit happens, not when the grid is built, so "Не
    // разрывать" applies as currently ticked. Headers and cells follow the document's units.
    auto wireSource = GridSource{
        kWireColumns, [&d] { return WireRowCount(d.description()); }, [&d](int c) { return WireHeader(c, d.units()); },
        [&d](int r, int c) { return WireCell(d.description(), r, c, d.units()); },
        [this, &d](int r, int c, const std::string& t) { return d.EditWireCell(r, c, t, ChkWith->isChecked()); }};
    Grid2 = new Grid("Grid2", wireSource, kWireColumnWidths, this);
    a.RegisterGrid(Grid2, {8, 72, 800, 330});
    WireCnt = Label(this, QString(), "WireCnt");
    a.Register(WireCnt, {820, 74, 180, 22});

    auto sourceSource = GridSource{
        kSourceColumns, [&d] { return SourceRowCount(d.description()); }, [](int c) { return SourceHeader(c); },
        [&d](int r, int c) { return SourceCell(d.description(), r, c); },
        [&d](int r, int c, const std::string& t) { return d.EditSourceCell(r, c, t); }};
    CurCnt = Label(this, QString(), "CurCnt");
    a.Register(CurCnt, {8, 410, 110, 22});
    AutoVol = new QCheckBox(QStringLiteral("Одинаковые источники"), this);
    AutoVol->setObjectName("AutoVol");
    a.Register(AutoVol, {120, 408, 220, 24});
    Grid3 = new Grid("Grid3", sourceSource, kSourceColumnWidths, this);
    a.RegisterGrid(Grid3, {8, 436, 330, 248});

    auto loadSource = GridSource{
        kLoadColumns, [&d] { return LoadRowCount(d.description()); },
        [this, &d](int c) { return LoadHeader(LoadHeaderType(d.description(), Grid4 ? Grid4->currentRow() : 0), c); },
        [&d](int r, int c) { return LoadCell(d.description(), r, c); },
        [&d](int r, int c, const std::string& t) { return d.EditLoadCell(r, c, t); }};
    LoadCnt = Label(this, QString(), "LoadCnt");
    a.Register(LoadCnt, {350, 410, 110, 22});
    EnbLoad = new QCheckBox(QStringLiteral("Включить нагрузку(и)"), this);
    EnbLoad->setObjectName("EnbLoad");
    a.Register(EnbLoad, {470, 408, 220, 24});
    Grid4 = new Grid("Grid4", loadSource, kLoadColumnWidths, this);
    a.RegisterGrid(Grid4, {350, 436, 658, 248});
    // The type column is chosen from a menu, never typed.
    Grid4->editHook = [this](int row, int col) {
        if (col != 2) return false;
        LoadTypeMenu(row);
        return true;
    };
    // The load header depends on the type of the current row, so it is reloaded whenever the
    // current cell moves.
    connect(Grid4, &Grid::currentCellChanged, this, [this](int, int) { Grid4->gridModel()->Reload(); });

    // Whichever grid was edited, the counters are updated and the wire and source grids are
    // reloaded; the load grid is not reloaded here.
    for (Grid* g : {Grid2, Grid3, Grid4})
        g->gridModel()->edited = [this](int, int) {
            UpdateCounters();
            Grid3->gridModel()->Reload();
            Grid2->gridModel()->Reload();
        };
}

void TGeometryPage::BuildMenus() {
    CommandMap& commands = ctx_.commands;
    // The table menu of the three tables. Its delete, add, find-and-replace,
    // move and wire items share the shortcuts of the Правка menu, so they
    // carry none of their own; each shows the shared one.
    EditPop = new QMenu(this);
    // No shortcut is passed here; the tab-separated text added below only displays the shared
    // shortcut.
    QAction* del = commands.Add(EditPop, Command::K7, "&Удалить");
    QAction* add = commands.Add(EditPop, Command::K9, "&Добавить");
    commands.Add(EditPop, Command::K35, "Поменять &Местами начало и конец");
    QAction* replace = commands.Add(EditPop, Command::KR1, "Поиск и &Замена");
    QAction* move = commands.Add(EditPop, Command::KM1, "&Подвинуть");
    QAction* wire = commands.Add(EditPop, Command::KT1, "&Описание провода.");
    commands.Add(EditPop, Command::K46, "Установки &Комбинированного провода");
    commands.Add(EditPop, Command::K47, "&Таблица размеров комб. провода");
    commands.Add(EditPop, Command::O1, "Сервис и &Установки");
    del->setShortcutVisibleInContextMenu(true);
    for (const auto& [action, shortcut] : {std::pair{del, "Shift+Del"}, std::pair{add, "Shift+Ins"},
                                           std::pair{replace, "Ctrl+R"}, std::pair{move, "Ctrl+M"},
                                           std::pair{wire, "Ctrl+T"}})
        action->setText(action->text() + QLatin1Char('\t') + QLatin1String(shortcut));
    commands.Handle(Command::K7, [this] { K7Click(); });
    commands.Handle(Command::K9, [this] { K9Click(); });
    for (Grid* g : {Grid2, Grid3, Grid4}) {
        // All three grids share EditPop. An idle update is requested before the menu opens at the
        // click point.
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            ctx_.idleUpdate();
            EditPop->exec(g->viewport()->mapToGlobal(p));
        });
    }

    PopupLoad = new QMenu(this);
    PopupLoad->setObjectName("PopupLoad");
    // Load type t (0 to 2) maps to KS1 to KS3 and to kLoadTypeNames[t]. The handler uses
    // loadTypeRow_, which is set only by LoadTypeMenu, so these items act on the row that opened
    // the menu.
    const Command types[3] = {Command::KS1, Command::KS2, Command::KS3};
    for (int t = 0; t < 3; ++t) {
        commands.Add(PopupLoad, types[t], kLoadTypeNames[t]);
        commands.Handle(types[t], [this, t] { doc().SetLoadType(loadTypeRow_, t); });
    }
}

void TGeometryPage::Connect() {
    MainDocument& d = doc();
    // The document is updated first, then nameEdited carries the raw text to any listener.
    connect(AntName, &QLineEdit::textChanged, this, [this, &d](const QString& t) {
        if (loading_) return;
        d.AntNameChanged(S(t));
        emit nameEdited(t);
    });
    connect(Freq, &QComboBox::currentTextChanged, this, [this, &d](const QString& t) {
        if (loading_) return;
        // The document returns a value only when it accepts the frequency. Only then is
        // designFrequencyTaken emitted, and the wire grid reloaded only when the wavelength
        // display is on.
        if (std::optional<std::string> follow = d.FreqChanged(S(t))) {
            emit designFrequencyTaken(Q(*follow));
            if (d.wavelengthDisplay()) Grid2->gridModel()->Reload();
        }
    });
    connect(EditDM1, &QComboBox::currentTextChanged, this, [this, &d](const QString& t) {
        if (!loading_) d.DM1Changed(S(t));
    });
    connect(EditDM2, &QComboBox::currentTextChanged, this, [this, &d](const QString& t) {
        if (!loading_) d.DM2Changed(S(t));
    });
    connect(EditEC, &QComboBox::currentTextChanged, this, [this, &d](const QString& t) {
        if (!loading_) d.ECChanged(S(t));
    });
    connect(EditSC, &QComboBox::currentTextChanged, this, [this, &d](const QString& t) {
        if (!loading_) d.SCChanged(S(t));
    });
    connect(AutoVol, &QCheckBox::toggled, this, [this, &d](bool on) {
        if (!loading_) d.AutoVolChanged(on);
    });
    connect(EnbLoad, &QCheckBox::toggled, this, [this, &d](bool on) {
        if (!loading_) d.EnbLoadChanged(on);
    });
    // Not guarded by loading_: Apply's setChecked runs this too, setting the document to the value
    // it already holds and reloading the wire grid.
    connect(ChkRmd, &QCheckBox::toggled, this, [this, &d](bool on) {
        d.SetWavelengthDisplay(on);
        Grid2->gridModel()->Reload();
    });
    ctx_.commands.Handle(Command::DocBtn, [&d] { d.EditComment(); });
}

// ------------------------------------------------------------------ fields and repaint

void TGeometryPage::ReadFields(MainFields& f) const {
    f.antName = S(AntName->text());
    f.freq = S(Freq->currentText());
    f.dm1 = S(EditDM1->currentText());
    f.dm2 = S(EditDM2->currentText());
    f.sc = S(EditSC->currentText());
    f.ec = S(EditEC->currentText());
    f.autoVol = AutoVol->isChecked();
    f.enbLoad = EnbLoad->isChecked();
}

void TGeometryPage::WriteFields(const MainFields& f) {
    loading_ = true;
    // The text is compared first, so the line edit is not rewritten with the text it already
    // holds.
    if (AntName->text() != Q(f.antName)) AntName->setText(Q(f.antName));
    SetComboText(Freq, f.freq);
    SetComboText(EditDM1, f.dm1);
    SetComboText(EditDM2, f.dm2);
    SetComboText(EditSC, f.sc);
    SetComboText(EditEC, f.ec);
    AutoVol->setChecked(f.autoVol);
    EnbLoad->setChecked(f.enbLoad);
    loading_ = false;
}

// The comment button shows only when the document has a comment.
void TGeometryPage::DescriptionShown() { DocBtn->setVisible(!doc().comment.empty()); }

void TGeometryPage::Refresh() {
    UpdateCounters();
    for (Grid* g : {Grid2, Grid3, Grid4}) g->gridModel()->Reload();
}

void TGeometryPage::UpdateCounters() {
    WireCnt->setText(Q(doc().WireCounterText()));
    CurCnt->setText(Q(doc().SourceCounterText()));
    LoadCnt->setText(Q(doc().LoadCounterText()));
}

void TGeometryPage::CloseEditors() {
    for (Grid* g : {Grid2, Grid3, Grid4}) g->CloseEditor();
}

void TGeometryPage::Apply(const Availability& a) {
    // Nothing on this page may change the antenna while a run is active.
    setEnabled(a.idle);
    DocBtn->setVisible(a.commentButton);
    // Other windows may change the wavelength display (the box's handler reloads the table).
    if (ChkRmd->isChecked() != doc().wavelengthDisplay()) ChkRmd->setChecked(doc().wavelengthDisplay());
}

// ------------------------------------------------------------------ tables

FocusTable TGeometryPage::FocusedTable() const {
    // Walks up from the focus widget through its parents, so focus inside an open cell editor
    // still counts as its grid.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == Grid2) return FocusTable::Wires;
        if (w == Grid3) return FocusTable::Sources;
        if (w == Grid4) return FocusTable::Loads;
    }
    return FocusTable::None;
}

Grid* TGeometryPage::GridOf(FocusTable table) const {
    switch (table) {
        case FocusTable::Wires: return Grid2;
        case FocusTable::Sources: return Grid3;
        case FocusTable::Loads: return Grid4;
        case FocusTable::None: break;
    }
    return nullptr;
}

void TGeometryPage::K7Click() {
    const FocusTable table = FocusedTable();
    Grid* g = GridOf(table);
    // Does nothing when no grid has focus or when this page is not visible.
    if (!g || !isVisible()) return;
    // Any open cell editor is closed before the row at the current position is deleted.
    g->CloseEditor();
    doc().DeleteTableRow(table, g->currentRow());
}

void TGeometryPage::K9Click() {
    const FocusTable table = FocusedTable();
    Grid* g = GridOf(table);
    if (!g || !isVisible()) return;
    // Any open editor is closed first; the new row goes in at the current row of the focused grid.
    g->CloseEditor();
    doc().InsertTableRow(table, g->currentRow());
}

void TGeometryPage::LoadTypeMenu(int row) {
    loadTypeRow_ = row;
    // The model row is one less than the hook's row: row 1 maps to model row 0. The menu opens at
    // the bottom-left corner of that row's type cell.
    const QRect cell = Grid4->visualRect(Grid4->gridModel()->index(row - 1, 2));
    PopupLoad->exec(Grid4->viewport()->mapToGlobal(cell.bottomLeft()));
}

}  // namespace kavro::gui
