/*
 * Optimiser setup dialog. The top half holds seven weight track bars and switches loaded by
 * OpenSetup; the middle is a Grid of variable rows whose callbacks read and write the CACal
 * directly; the bottom holds the row and start buttons. Refresh is the hub: DecideSetup works out
 * from the CACal, the "not a goal" switch and the selected row what is allowed, Refresh enables
 * the buttons and menu items to match and reloads the grid, and almost every handler ends by
 * calling it. Kind and parameter cells are chosen from popup menus: OpenCellMenu stores the row in
 * menuRow_, and Chosen later applies the picked value to it. Start stores the switches, validates
 * and prepares the CACal and accepts only if both succeed, while done stores the switches on every
 * close.
 */
#include "optimiser/acal_dlg.h"

#include "app/document.h"
#include "editing/grp_wire_dlg.h"
#include "model/settings_file.h"
#include "optimiser/acal_boxes.h"
#include "optimiser/cacal.h"
#include "optimiser/variable_table.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace kavro::gui {

namespace {

// One width for each of the grid's nine columns.
const int kVarWidths[9] = {40, 70, 40, 80, 60, 70, 70, 70, 120};

// The parameter menus: item captions and the `param` each sets.
struct ParamItem {
    std::string caption;
    int param;
};
// The second number is the parameter passed to SetRowParam, not the menu position; for example "R"
// is listed last but sets parameter 4.
const std::vector<ParamItem> kWireItems = {{"Y1", 0}, {"Z1", 1}, {"Y2", 2}, {"Z2", 3}, {"X1", 5}, {"X2", 6}, {"R", 4}};
const std::vector<ParamItem> kElementItems = {{"Интервал", 0},
                                              {"Ширина Y", 1},
                                              {"Высота Z", 2},
                                              {"Периметр или длина  X", 3},
                                              {"R", 4},
                                              {"Позиция", 5},
                                              {"Ширина  Y (все координаты)", 6},
                                              {"Высота Z  (все координаты) ", 7},
                                              {"Перметр или длина X  (все координаты)", 8}};
const std::vector<ParamItem> kLoadItems = {{"L или R", 0}, {"C или jX", 1}};
const std::vector<ParamItem> kFeedItems = {{"Фаза", 0}, {"Напряжение", 1}};
const std::vector<ParamItem> kStackItems = {{"Интервал Y", 0}, {"Интервал Z", 1}, {"Интервал X", 2}};

// The cells are drawn by the dialog: what a linked row does not use is shaded,
// a link is shown in navy, and a current value that its link would change is red.
class VarCellDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the CACal so each paint sees the current rows and links.
    VarCellDelegate(const CACal& cal, QObject* parent) : QStyledItemDelegate(parent), cal_(cal) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const int row = index.row(), col = index.column();
        // The row at index rowCount gets grey text; rows with a lower index get the link shading
        // and colours.
        if (row == cal_.rowCount) {
            o.palette.setColor(QPalette::Text, Qt::darkGray);
        } else if (row < cal_.rowCount) {
            const bool linked = cal_.rows[row].Linked();
            if (linked && col >= 5 && col <= 7) o.backgroundBrush = QColor(0xE8, 0xE8, 0xE8);
            if (linked && col == 4) o.palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
            // Column 8 turns red whenever its text contains a slash, whether or not the row is
            // linked.
            if (col == 8 && o.text.contains(QLatin1Char('/'))) o.palette.setColor(QPalette::Text, Qt::red);
        }
        const QWidget* w = o.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }

private:
    const CACal& cal_;
};

// Creates a named check box with a UTF-8 caption and an initial state.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

}  // namespace

TACalDlg::TACalDlg(QWidget* parent, MainDocument& doc, CACal& cal) : QDialog(parent), doc_(doc), cal_(cal) {
    setObjectName("TACalDlg");
    setWindowTitle(QStringLiteral("Oптимизация антенны"));
    BuildControls();
    BuildMenus();
    resize(940, 640);
    Refresh();
}

void TACalDlg::BuildControls() {
    const SetupSwitches s = OpenSetup(cal_, doc_.optimiserLog);

    // The weights: track bars in the dialog's order, kept in the order of the weights.
    auto* goals = new QGroupBox(this);
    auto* bars = new QGridLayout(goals);
    // The screen order differs from the weight order; for example "Верт. угол" is third on screen
    // but weight 4, so bars_[4] holds it and switches() reads the weights back by index.
    const struct {
        const char* name;
        const char* label;
        int weight;
    } order[7] = {{"TBGain", "Gain", 0}, {"TBFB", "F/B", 1},           {"TBELV", "Верт. угол", 4}, {"TBJX", "jX", 2},
                  {"TBSWR", "КСВ", 3},   {"TBMCH", "Согласование", 5}, {"TBCUR", "Ток", 6}};
    for (int k = 0; k < 7; ++k) {
        QSlider* t = TrackBar(goals, order[k].name, 0, 100, s.weights[order[k].weight], 10);
        auto* value = Label(goals, QString::number(t->value()));
        value->setMinimumWidth(28);
        // The number beside each bar follows the bar as it moves.
        connect(t, &QSlider::valueChanged, value, [value](int v) { value->setText(QString::number(v)); });
        bars->addWidget(Label(goals, QString::fromUtf8(order[k].label)), k, 0);
        bars->addWidget(t, k, 1);
        bars->addWidget(value, k, 2);
        bars_[order[k].weight] = t;
    }

    TerDis = Check(this, "TerDis", "Не цель (просто сканирование)", s.terDis);
    PitchAbs = Check(this, "PitchAbs", "Шаг вариации в абсолютных числах", s.pitchAbs);
    DegUnit = Check(this, "DegUnit", "разрешение 2 градуса", s.degUnit);
    DispRes = Check(this, "DispRes", "Показывать журнал", s.dispRes);
    TerBtn = Button(this, "TerBtn", "Установки цели");
    BandBtn = Button(this, "BandBtn", "Источники по диапазонам");
    // The start button's availability depends on this switch, so toggling it runs Refresh.
    connect(TerDis, &QCheckBox::toggled, this, &TACalDlg::Refresh);
    // The step mode takes effect at once: the header and new rows follow it.
    connect(PitchAbs, &QCheckBox::toggled, this, [this](bool on) {
        cal_.absSteps = on ? 1 : 0;
        Refresh();
    });
    connect(TerBtn, &QPushButton::clicked, this, &TACalDlg::TerBtnClick);
    connect(BandBtn, &QPushButton::clicked, this, &TACalDlg::BandBtnClick);
    auto* switches = new QVBoxLayout;
    // The explicit list type is needed because check boxes and buttons are mixed in one list.
    for (QWidget* w : std::initializer_list<QWidget*>{TerDis, PitchAbs, DegUnit, DispRes, TerBtn, BandBtn})
        switches->addWidget(w);
    switches->addStretch();

    // Local references let the grid callbacks capture the CACal and Platform themselves.
    CACal& cal = cal_;
    Platform& platform = doc_.platform();
    GridSource source;
    source.columns = 9;
    source.rows = [&cal] { return SetupGridRows(cal); };
    // The header depends on absSteps, so after the step-mode box is toggled, Refresh's reload
    // changes the column captions.
    source.header = [&cal](int c) { return GridHeader(c, cal.absSteps != 0); };
    source.cell = [&cal](int r, int c) { return GridCell(cal, r - 1, c); };
    source.setCell = [&cal, &platform](int r, int c, const std::string& t) {
        return EnterSetupCell(cal, r - 1, c, t, platform);
    };
    Grid_ = new Grid("Grid", source, kVarWidths, this);
    Grid_->setItemDelegate(new VarCellDelegate(cal_, Grid_));
    Grid_->horizontalHeader()->setStretchLastSection(true);
    Grid_->gridModel()->edited = [this](int, int) { Refresh(); };
    // The kind and parameter columns are chosen from menus, not typed.
    Grid_->editHook = [this](int row, int col) {
        const int r = row - 1;
        if (col == 1 || col == 3) {
            OpenCellMenu(r, col);
            return true;
        }
        if (col == 2 && r < cal_.rowCount) {
            const int kind = cal_.rows[r].kind;
            return kind == kVarHeight || kind == kVarFreq || kind == kVarStack;
        }
        return false;
    };
    // Availability depends on the selected row, so moving the cursor refreshes it.
    connect(Grid_, &Grid::currentCellChanged, this, [this](int, int) { Refresh(); });

    DelBtn = Button(this, "DelBtn", "Удалить");
    AllEle = Button(this, "AllEle", "Все элементы");
    RefEle = Button(this, "RefEle", "Правка элемента");
    OKBtn = Button(this, "OKBtn", "Старт");
    OKBtn->setDefault(true);
    CancelBtn = Button(this, "CancelBtn", "Отказ");
    connect(DelBtn, &QPushButton::clicked, this, &TACalDlg::DelBtnClick);
    connect(AllEle, &QPushButton::clicked, this, &TACalDlg::AllEleClick);
    connect(RefEle, &QPushButton::clicked, this, &TACalDlg::RefEleClick);
    connect(OKBtn, &QPushButton::clicked, this, &TACalDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(goals, 1);
    top->addLayout(switches);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {DelBtn, AllEle, RefEle}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Grid_, 1);
    layout->addLayout(buttons);
}

void TACalDlg::BuildMenus() {
    Popup = new QMenu(this);
    Popup->setObjectName("Popup");
    // Each item runs its handler and then Refresh. Items with a shortcut are also added to the
    // dialog with a widget-with-children context, so Shift+Ins and Shift+Del work anywhere in the
    // dialog while the menu is closed.
    auto add = [this](const char* name, const char* caption, const char* shortcut, auto handler) {
        QAction* a = Popup->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        if (shortcut) {
            a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, [this, handler] {
            handler();
            Refresh();
        });
        return a;
    };
    addRow_ = add("AddRow", "Добавить строку", "Shift+Ins", [this] { InsertRow(cal_, SelectedRow()); });
    deleteRow_ = add("DeleteRow", "Удалить эту строку", "Shift+Del", [this] { DeleteRow(cal_, SelectedRow()); });
    deleteAll_ = add("DeleteAll", "Удалить всё", nullptr, [this] { DeleteAllRows(cal_); });
    commonStep_ = add("CommonStep", "Установка  общего шага", nullptr, [this] { CommonStepClick(); });
    jointElements_ = add("JointElements", "Совместные установки на элемент", nullptr, [this] { JointElementSettings(cal_); });
    autoJoint_ = add("AutoJoint", "Авто совместное изменение параметров", nullptr,
                     [this] { AutoJointChange(cal_, SelectedRow()); });
    Grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Refresh comes first so the menu's items are enabled for the row under the cursor.
    connect(Grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        Refresh();
        Popup->popup(Grid_->viewport()->mapToGlobal(p));
    });

    PopupType = new QMenu(this);
    PopupType->setObjectName("PopupType");
    for (int kind : kKindMenuOrder) {
        QAction* a = PopupType->addAction(QString::fromUtf8(KindMenuCaption(kind)));
        a->setObjectName(QStringLiteral("Kind%1").arg(kind));
        connect(a, &QAction::triggered, this, [this, kind] { Chosen(kind, true); });
        // The stack kind action is kept so Refresh can enable or disable it.
        if (kind == kVarStack) stackKind_ = a;
    }

    // Builds one parameter menu per row kind, stored in params_ by kind; each item sends its
    // parameter to Chosen with kind = false.
    auto params = [this](int kind, const char* name, const std::vector<ParamItem>& items) {
        auto* m = new QMenu(this);
        m->setObjectName(name);
        for (const ParamItem& item : items) {
            QAction* a = m->addAction(Q(item.caption));
            a->setObjectName(QStringLiteral("Param%1").arg(item.param));
            const int param = item.param;
            connect(a, &QAction::triggered, this, [this, param] { Chosen(param, false); });
        }
        params_[kind] = m;
    };
    // The polar items read as their grid labels.
    std::vector<ParamItem> polar;
    // The nine polar captions are built with ParamLabel from a temporary polar row, so they read
    // the same as the grid's labels.
    for (int p = 0; p < 9; ++p) {
        VarRow r;
        r.kind = kVarPolar;
        r.param = p;
        polar.push_back({ParamLabel(cal_, r), p});
    }
    params(kVarWire, "PopupWire", kWireItems);
    params(kVarElement, "PopupEle", kElementItems);
    params(kVarLoad, "PopupLoad", kLoadItems);
    params(kVarPolar, "PopupWireP", polar);
    params(kVarSource, "PopupFeed", kFeedItems);
    params(kVarStack, "PopupStack", kStackItems);
}

// Returns null for any kind outside 0..7.
QMenu* TACalDlg::paramMenu(int kind) const { return kind >= 0 && kind < 8 ? params_[kind] : nullptr; }

SetupSwitches TACalDlg::switches() const {
    SetupSwitches s;
    for (int k = 0; k < 7; ++k) s.weights[k] = bars_[k]->value();
    s.terDis = TerDis->isChecked();
    s.pitchAbs = PitchAbs->isChecked();
    s.degUnit = DegUnit->isChecked();
    s.dispRes = DispRes->isChecked();
    return s;
}

// The grid row minus one gives the variable row; grid row 0 gives -1.
int TACalDlg::SelectedRow() const { return Grid_->currentRow() - 1; }

void TACalDlg::Refresh() {
    // DecideSetup decides each permission from the CACal, the "not a goal" switch and the selected
    // row; the grid reload at the end picks up any change to the CACal.
    const SetupAvailability a = DecideSetup(cal_, TerDis->isChecked(), SelectedRow());
    OKBtn->setEnabled(a.start);
    commonStep_->setEnabled(a.commonStep);
    deleteAll_->setEnabled(a.deleteAll);
    jointElements_->setEnabled(a.jointElements);
    deleteRow_->setEnabled(a.deleteRow);
    DelBtn->setEnabled(a.deleteRow);
    addRow_->setEnabled(a.addRow);
    autoJoint_->setEnabled(a.autoJoint);
    BandBtn->setEnabled(a.bands);
    stackKind_->setEnabled(a.stackKind);
    Grid_->gridModel()->Reload();
}

void TACalDlg::OpenCellMenu(int row, int col) {
    if (col != 1 && col != 3) return;
    // RowForEdit maps the clicked row to the row to edit; a negative result opens no menu.
    const int r = RowForEdit(cal_, row);
    if (r < 0) return;
    // The menu opens without blocking, so the row is stored here for Chosen to use when an item is
    // picked.
    menuRow_ = r;
    QMenu* menu = col == 1 ? PopupType : paramMenu(cal_.rows[r].kind);
    // Refresh runs before the menu shows so items such as the stack kind are enabled correctly; a
    // kind with no parameter menu stops here.
    Refresh();
    if (!menu) return;
    // The menu opens at the bottom-left corner of the cell.
    const QRect cell = Grid_->visualRect(Grid_->gridModel()->index(r, col));
    menu->popup(Grid_->viewport()->mapToGlobal(cell.bottomLeft()));
}

// `kind` true sets the row's kind, false sets its parameter; both act on the row OpenCellMenu
// stored.
void TACalDlg::Chosen(int value, bool kind) {
    if (kind)
        SetRowKind(cal_, menuRow_, value);
    else
        SetRowParam(cal_, menuRow_, value);
    Refresh();
}

void TACalDlg::DelBtnClick() {
    DeleteRow(cal_, SelectedRow());
    Refresh();
}

void TACalDlg::AllEleClick() {
    AllElementsSettings settings;
    settings.showIntervals = doc_.settings().intPos != 0;
    settings.proportional = doc_.eleWidthAll;  // the element editor's "in one proportion"
    // AllElements calls back with the axis preset; the callback shows TACalEleBox and returns its
    // choice, or the preset when the box is cancelled.
    AllElements(cal_, doc_.platform(), settings, [this](const AxisChoice& preset) {
        TACalEleBox box(this, preset);
        return box.Execute();
    });
    Refresh();
}

void TACalDlg::RefEleClick() {
    const int row = SelectedRow();
    // The row just past the last variable is allowed, so a new row can be filled, but never a row
    // at kMaxVarRows or beyond.
    if (row < 0 || row > cal_.rowCount || row >= kMaxVarRows) return;
    // The editor opens on the row's element dimension; wire rows pass no parameter.
    int object = 0, param = -1;
    if (row < cal_.rowCount) {
        const VarRow& r = cal_.rows[row];
        // Only element, wire and polar rows give an object index; any other kind opens the editor
        // on object 0.
        if (r.kind == kVarElement || r.kind == kVarWire || r.kind == kVarPolar) object = r.index;
        if (r.kind == kVarElement) param = r.param;
    }
    const std::optional<ElementPick> pick = TGrpWireDlg::Pick(this, doc_, cal_, object, param);
    if (!pick) return;
    // A negative parameter means a whole wire was picked rather than one element dimension.
    if (pick->param < 0)
        ApplyPickedWire(cal_, row, pick->object);
    else
        ApplyPickedElement(cal_, row, pick->object, pick->param);
    Refresh();
    // The grid row is the variable row plus one, so row + 2 moves the cursor to the next row; for
    // example variable row 0 (grid row 1) moves to grid row 2.
    Grid_->setCurrent(row + 2, std::max(1, Grid_->currentIndex().column()));
}

void TACalDlg::TerBtnClick() {
    // The dialog edits a copy of the ground settings; the document only receives it when the
    // dialog was accepted and reports a changed antenna.
    GroundSettings ground = doc_.ground;
    TACalInfoBox box(this, cal_, ground, doc_.wavelength());
    bool changed = false;
    if (box.Execute(&changed) && changed) doc_.ReferenceValuesChanged(ground);
}

void TACalDlg::BandBtnClick() {
    TACalMultDlg box(this, cal_, doc_.wavelength());
    // Its result is not needed, because the band dialog wrote to the CACal directly; Refresh picks
    // up those changes.
    box.Execute();
    Refresh();
}

// As with AutoJXClick, a supplied answer skips the input box, and cancelling the box changes
// nothing.
void TACalDlg::CommonStepClick(const QString* answer) {
    QString text;
    if (answer) {
        text = *answer;
    } else {
        bool ok = false;
        text = QInputDialog::getText(this, QStringLiteral("KAVRO-optim "), QStringLiteral("Общий шаг   "),
                                     QLineEdit::Normal, Q(CommonStepPreset(cal_, SelectedRow())), &ok);
        if (!ok) return;
    }
    SetCommonStep(cal_, S(text));
    Refresh();
}

void TACalDlg::OKBtnClick() {
    // A value still in a cell editor counts as typed.
    Grid_->setFocus();
    OKBtn->setFocus();
    // The switches are stored first so the CACal holds the dialog's weights and flags when
    // Validate runs. Prepare runs only when Validate succeeds, and on failure the dialog stays
    // open.
    StoreSetup(cal_, switches());
    Platform& platform = doc_.platform();
    const bool ok = cal_.Validate(platform) && cal_.Prepare(platform);
    Refresh();
    if (ok) accept();
}

void TACalDlg::done(int r) {
    // Runs on every close, Отказ included, so the switches and the log flag are kept even when
    // nothing starts.
    StoreSetup(cal_, switches());
    doc_.optimiserLog = DispRes->isChecked();
    QDialog::done(r);
}

bool TACalDlg::Execute() { return exec() == QDialog::Accepted; }

}  // namespace kavro::gui
