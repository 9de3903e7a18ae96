/*
 * Provides the element editor dialog over an ElementEditor. It has a table page whose Grid reads
 * and writes cells through lambdas into the editor, a wireframe page drawn by TEleBox through
 * PaintView, switches for units and distances, and a popup menu of element commands. In edit mode
 * (Edit), accepted cells and menu actions end in Changed, and RunEdit repeats exec until the
 * editor's Finish gives the result. In picking mode (Pick, given a CACal) the table cannot be
 * written, wavelength units are off, and the result is the element picked. UpdateMenu recomputes
 * the menu's enabled items, the help line and, when picking, the OK button after each change of
 * cell, focus, page or data.
 */
#include "editing/grp_wire_dlg.h"

#include "app/document.h"
#include "app/element_printout.h"
#include "app/geometry_commands.h"
#include "editing/val_rep_dlg.h"
#include "editing/wcomb_dlg.h"
#include "printing/print_dlg_box.h"
#include "main/plot_boxes.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "optimiser/variable_table.h"
#include "widgets/controls.h"
#include "widgets/grid.h"
#include "widgets/layout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// The design size of the AlignedPage; every rectangle passed to Register below is given in this
// 900×640 space.
constexpr QSize kDesign(900, 640);
// One width per element column, kElementColumns in all.
const int kColumnWidths[kElementColumns] = {50, 80, 90, 80, 80, 80, 70, 60, 60};

// The shape submenu: item, caption, shape code.
struct ShapeItem {
    const char* name;
    const char* caption;
    int shape;
};
// The first field is the QAction's object name; the shape code is what ChangeShape receives.
constexpr ShapeItem kShapeItems[] = {
    {"KS1", "Линия, параллельная оси Y", kShapeHLine},
    {"KS2", "Линия, параллельная оси Z", kShapeVLine},
    {"KS3", "Квадрат, перпендикулярный оси X", kShapeVSquare},
    {"KS4", "Ромб, перпендикулярный оси X ", kShapeVRhombus},
    {"KS5", "Треугольник вершиной вниз, перпендикулярный оси X", kShapeVTriangleDown},
    {"KS6", "Tреугольник вершиной вверх, перпендикулярный оси X", kShapeVTriangleUp},
    {"K5", "Восьмиугольник, перпендикулярный оси X", kShapeVOctagon},
    {"K7", "Удвоенный квадрат, перпендикулярный оси X", kShapeDoubleSquare},
    {"K8", "Удвоенный треугольник, перпендикулярный оси X", kShapeDoubleTriangle},
    {"KS7", "Квадрат, перпендикулярный оси Z", kShapeHSquare},
    {"KS8", "Ромб, перпендикулярный оси Z ", kShapeHRhombus},
    {"KS9", "Треугольник 1, перпенд. оси Z, стороной в направлении оси X", kShapeHTriangleApexPlusX},
    {"KS10", "Треугольник , перпенд, оси Z, вершиной в направлении оси X", kShapeHTriangleApexMinusX},
};

}  // namespace

// ====================================================================== the view box

TEleBox::TEleBox(TGrpWireDlg& dlg, QWidget* parent) : QWidget(parent), dlg_(dlg) {
    setObjectName("PBox");
    // PaintView fills the whole box white before drawing, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEleBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dlg_.PaintView(p, size());
}

// Only presses are handled; ViewClicked tells the left and right buttons apart.
void TEleBox::mousePressEvent(QMouseEvent* e) { dlg_.ViewClicked(e->button(), e->position().toPoint()); }

// ====================================================================== the dialog

TGrpWireDlg::TGrpWireDlg(QWidget* parent, MainDocument& doc, Services services, const CACal* cal)
    : QDialog(parent), doc_(doc), services_(std::move(services)) {
    setObjectName("TGrpWireDlg");
    editor_.units = doc_.units();
    editor_.intervals = doc_.settings().intPos != 0;
    editor_.proportional = doc_.eleWidthAll;
    if (cal) {
        // A given `cal` switches to picking mode: the cal decides which element parameters count
        // as variable, and wavelength units are forced off.
        editor_.isVariable = [cal](int e, int p) { return IsElementVariable(*cal, e, p); };
        editor_.picking = true;
        editor_.units.wavelengths = false;
    }
    view_.ant3D = doc_.settings().ant3D != 0;
    // Matches TBarSC's starting value of 40.
    view_.scalePos = 40;
    setWindowTitle(Q(doc_.description().name));
    BuildControls();
    BuildPopupMenu();
    resize(kDesign);
    FitToScreen(*this);
}

TGrpWireDlg::~TGrpWireDlg() = default;

QAction* TGrpWireDlg::item(const char* name) const { return findChild<QAction*>(QString::fromUtf8(name)); }

// Page index 1 is TabSheet2, the wireframe view.
bool TGrpWireDlg::viewPage() const { return Page->currentIndex() == 1; }

void TGrpWireDlg::BuildControls() {
    auto* panel = new AlignedPage(kDesign, this);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(panel);
    CAlignList& a = panel->align;
    ElementEditor& e = editor_;

    Page = new QTabWidget(panel);
    Page->setObjectName("Page");
    a.Register(Page, {6, 6, 888, 470});
    TabSheet1 = new QWidget(Page);
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget(Page);
    TabSheet2->setObjectName("TabSheet2");
    Page->addTab(TabSheet1, e.picking ? QStringLiteral("Параметры     ") : QStringLiteral("Элементы"));
    Page->addTab(TabSheet2, e.picking ? QStringLiteral("Вид       ") : QStringLiteral("Вид"));

    GridSource source;
    source.columns = kElementColumns;
    source.rows = [&e] { return e.rows(); };
    source.header = [&e](int c) { return e.Header(c); };
    source.cell = [&e](int r, int c) { return e.Cell(r, c); };
    // In picking mode setCell stays empty, so the grid has nothing to write through.
    if (!e.picking)
        source.setCell = [this, &e](int r, int c, const std::string& t) {
            // The changed flags are saved before the edit so any change they record can be
            // detected even when the value itself is refused.
            const int before = e.changed;
            const bool taken = e.SetCell(r, c, t);
            // A new element from the "След" row counts even when its value was refused.
            if (taken || e.changed != before) QTimer::singleShot(0, this, &TGrpWireDlg::Changed);
            return taken;
        };
    source.red = [&e](int r, int c) { return e.RedCell(r, c); };
    grid = new Grid("Grid", source, kColumnWidths, TabSheet1);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* tableLayout = new QVBoxLayout(TabSheet1);
    tableLayout->setContentsMargins(2, 2, 2, 2);
    tableLayout->addWidget(grid);
    connect(grid, &Grid::currentCellChanged, this, [this](int row, int col) {
        // The editor keeps its own copy of the current cell, which the menu actions and UpdateMenu
        // read.
        editor_.currentRow = row;
        editor_.currentCol = col;
        // The header of column 5 follows the element of the current row.
        grid->gridModel()->headerDataChanged(Qt::Horizontal, 5, 5);
        UpdateMenu();
    });
    connect(grid, &Grid::focusChanged, this, [this](bool) { UpdateMenu(); });
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        UpdateMenu();
        PopupMenu->exec(grid->viewport()->mapToGlobal(p));
    });
    // The shape cell opens the menu instead of an editor.
    grid->editHook = [this](int row, int col) {
        if (col != 1) return false;
        if (!editor_.picking) {
            UpdateMenu();
            // Grid rows start at 1 while model rows start at 0, hence row - 1.
            const QRect cell = grid->visualRect(grid->gridModel()->index(row - 1, col));
            PopupMenu->popup(grid->viewport()->mapToGlobal(cell.bottomLeft()));
        }
        // Column 1 is claimed in both modes, so no text editor ever opens on a shape cell; only
        // edit mode shows the menu.
        return true;
    };

    // The wireframe page.
    PBox = new TEleBox(*this, TabSheet2);
    auto* controls = new QVBoxLayout;
    auto label = [this](const char* text) { return Label(TabSheet2, QString::fromUtf8(text)); };
    controls->addWidget(label("Верт. вращение"));
    TBarDeg = TrackBar(TabSheet2, "TBarDeg", 0, 360, 225, 20);
    controls->addWidget(TBarDeg);
    controls->addWidget(label("Гор. вращение"));
    TBarZDeg = TrackBar(TabSheet2, "TBarZDeg", -90, 90, -30, 10);
    controls->addWidget(TBarZDeg);
    controls->addWidget(label("Масштаб"));
    TBarSC = TrackBar(TabSheet2, "TBarSC", kViewScaleMin, kViewScaleMax, 40, 7);
    controls->addWidget(TBarSC);
    Ant3D = new QCheckBox(QStringLiteral("3D вид"), TabSheet2);
    Ant3D->setObjectName("Ant3D");
    Ant3D->setChecked(view_.ant3D);
    // The Z rotation takes part only in the 3D view.
    TBarZDeg->setEnabled(view_.ant3D);
    controls->addWidget(Ant3D);
    AllViewBtn = new QPushButton(QStringLiteral("Центр на антенне"), TabSheet2);
    AllViewBtn->setObjectName("AllViewBtn");
    controls->addWidget(AllViewBtn);
    OrgBtn = new QPushButton(QStringLiteral("Центр на  X=0, Y=0, Z=0 "), TabSheet2);
    OrgBtn->setObjectName("OrgBtn");
    controls->addWidget(OrgBtn);
    controls->addStretch();
    auto* viewLayout = new QHBoxLayout(TabSheet2);
    viewLayout->setContentsMargins(2, 2, 2, 2);
    viewLayout->addWidget(PBox, 1);
    viewLayout->addLayout(controls);
    // All three sliders are copied on any single change, so view_ always matches every slider.
    auto repaint = [this](int) {
        view_.alphaDeg = TBarDeg->value();
        view_.betaDeg = TBarZDeg->value();
        view_.scalePos = TBarSC->value();
        PBox->update();
    };
    connect(TBarDeg, &QSlider::valueChanged, this, repaint);
    connect(TBarZDeg, &QSlider::valueChanged, this, repaint);
    connect(TBarSC, &QSlider::valueChanged, this, repaint);
    connect(Ant3D, &QCheckBox::toggled, this, [this](bool on) {
        view_.ant3D = on;
        TBarZDeg->setEnabled(on);
        // The 3D choice goes into the program settings at once, even if the dialog is later
        // cancelled.
        doc_.settings().ant3D = on ? 1 : 0;
        FitView();
    });
    connect(AllViewBtn, &QPushButton::clicked, this, [this] { FitView(); });
    connect(OrgBtn, &QPushButton::clicked, this, [this] {
        // Only the origin is reset; scale and rotations stay as they are.
        view_.ox = view_.oy = 0;
        PBox->update();
    });
    connect(Page, &QTabWidget::currentChanged, this, [this](int) { UpdateMenu(); });

    // The switches under the pages.
    ChkRmd = new QCheckBox(QStringLiteral("в лямбдах"), panel);
    ChkRmd->setObjectName("ChkRmd");
    ChkRmd->setChecked(e.units.wavelengths);
    // In picking mode the box shows "off" and cannot be changed.
    ChkRmd->setEnabled(!e.picking);
    a.Register(ChkRmd, {10, 484, 150, 22});
    ChkIntval = new QCheckBox(
        QStringLiteral("Дистанция: вкл - между соседними элементами, выкл - от первого элемента"), panel);
    ChkIntval->setObjectName("ChkIntval");
    ChkIntval->setChecked(e.intervals);
    a.Register(ChkIntval, {170, 484, 720, 22});
    EleWidthEdge = new QRadioButton(QStringLiteral("Изменять только концы элементов"), panel);
    EleWidthEdge->setObjectName("EleWidthEdge");
    a.Register(EleWidthEdge, {10, 510, 420, 22});
    EleWidthAll = new QRadioButton(QStringLiteral("Изменять все координаты в одной пропорции "), panel);
    EleWidthAll->setObjectName("EleWidthAll");
    a.Register(EleWidthAll, {440, 510, 450, 22});
    (e.proportional ? EleWidthAll : EleWidthEdge)->setChecked(true);
    HelpStat = Label(panel, QString(), "HelpStat");
    a.Register(HelpStat, {10, 542, 640, 22});
    OKBtn = new QPushButton(QStringLiteral("Да"), panel);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    OKBtn->setToolTip(QStringLiteral("Закрыть окно с сохранением изменений"));
    a.Register(OKBtn, {680, 598, 100, 30});
    CancelBtn = new QPushButton(QStringLiteral("Отказ"), panel);
    CancelBtn->setObjectName("CancelBtn");
    a.Register(CancelBtn, {790, 598, 100, 30});

    connect(ChkRmd, &QCheckBox::toggled, this, [this](bool on) {
        editor_.units.wavelengths = on;
        grid->gridModel()->Reload();
    });
    connect(ChkIntval, &QCheckBox::toggled, this, [this](bool on) {
        editor_.intervals = on;
        // The interval choice is also stored in the settings at once. The grid reloads because the
        // distances it shows depend on it, and the menu state may change with it.
        doc_.settings().intPos = on ? 1 : 0;
        grid->gridModel()->Reload();
        UpdateMenu();
    });
    // Only EleWidthAll is connected. The two radios share a parent and are auto-exclusive, so
    // checking EleWidthEdge toggles All off and `proportional` follows either choice.
    connect(EleWidthAll, &QRadioButton::toggled, this, [this](bool on) { editor_.proportional = on; });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Two identical elements at one place cannot both be kept.
        if (editor_.picking || editor_.AcceptAllowed(doc_.platform())) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TGrpWireDlg::BuildPopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->setToolTipsVisible(true);
    auto add = [this](QMenu* menu, const char* name, const char* caption, const char* shortcut,
                      std::function<void()> action) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        // With a shortcut, the action is also added to the dialog, so the key works while the menu
        // is closed.
        if (shortcut) {
            a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);  // the shortcut works in this window only
        }
        connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    auto submenu = [this](const char* name, const char* caption) {
        QMenu* m = PopupMenu->addMenu(QString::fromUtf8(caption));
        m->menuAction()->setObjectName(name);
        return m;
    };
    ElementEditor& e = editor_;
    add(PopupMenu, "K2", "Удалить элемент", "Shift+Del", [this, &e] {
        // DeleteRow and InsertRow report whether anything changed; only then does Changed reload
        // the grid.
        if (e.DeleteRow(e.currentRow)) Changed();
    });
    add(PopupMenu, "K3", "Добавить элемент", "Shift+Ins", [this, &e] {
        if (e.InsertRow(e.currentRow)) Changed();
    });
    add(PopupMenu, "K4", "Калькулятор", "Ctrl+C", [this] {
        // When startCalculator reports false, K4 is disabled for the rest of the dialog, since
        // UpdateMenu never sets K4.
        if (services_.startCalculator && !services_.startCalculator()) item("K4")->setEnabled(false);
    });
    add(PopupMenu, "K14", "Печать этой таблицы", nullptr, [this, &e] {
        // An empty element list prints nothing.
        if (e.list.count == 0) return;
        TPrintDlgBox box(this);
        box.Print(ElementPrintTable(e, doc_.fileName));
    });
    add(PopupMenu, "KCSV1", "Сохранить эту таблицу как", nullptr, [this] { SaveCsv(); });
    QMenu* round = submenu("K9", "Округлить величины до");
    const struct {
        const char* name;
        const char* caption;
        double m;
    } rounds[3] = {{"K10", "2 цифр после запятой", 100}, {"K11", "3 цифр после запятой", 1000},
                   {"K12", "4 цифр после запятой", 10000}};
    for (const auto& r : rounds) {
        // The multiplier picks the precision: 100, 1000 and 10000 for 2, 3 and 4 decimals.
        const double m = r.m;
        add(round, r.name, r.caption, nullptr, [this, &e, m] {
            // Answering "no" leaves the table untouched.
            if (!doc_.platform().AskYesNo("Все лишние цифры будут убраны. Выполнять?         ")) return;
            e.Round(m);
            Changed();
        });
    }
    add(PopupMenu, "K13", "Поиск и &Замена", "Ctrl+R", [this, &e] {
        // The cell is taken before the modal dialog runs. The current value, formatted by
        // FormatNumber, is both the dialog's proposal and the `shown` text passed to
        // ReplaceFromTexts.
        const int row = e.currentRow, col = e.currentCol;
        const std::optional<double> value = e.CellValue(row, col);
        if (!item("K13")->isEnabled() || !value) return;
        const std::string shown = FormatNumber(*value);
        TValRepDlg dlg(this, shown);
        if (dlg.exec() != QDialog::Accepted) return;
        // ReplaceFromTexts returns a count; Changed runs only when at least one value was
        // replaced.
        if (e.ReplaceFromTexts(row, col, shown, S(dlg.EditOld->text()), S(dlg.EditNew->text())) > 0) Changed();
    });
    add(PopupMenu, "K6", "Установки комбинированного провода", nullptr, [this, &e] {
        if (e.picking) return;
        // The table is the description's own: it changes at once, whatever becomes of the elements.
        if (CombinedChanged(doc_, EditCombined(this, doc_.description(), doc_.wavelength())))
            e.changed |= kCombinedChanged;
    });
    QMenu* shapes = submenu("K1", "Изменить форму элемента");
    for (const ShapeItem& s : kShapeItems) {
        const int shape = s.shape;
        add(shapes, s.name, s.caption, nullptr, [this, &e, shape] {
            if (e.ChangeShape(e.currentRow, shape)) Changed();
        });
    }
    // Ctrl+A opens the shapes at the current cell, in this window only.
    auto* shapeKey = new QAction(this);
    shapeKey->setObjectName("K1Key");
    shapeKey->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    shapeKey->setShortcutContext(Qt::WindowShortcut);
    addAction(shapeKey);
    // UpdateMenu runs first so K1's enabled state is current; a disabled K1 means no menu appears.
    connect(shapeKey, &QAction::triggered, this, [this, shapes] {
        UpdateMenu();
        if (!item("K1")->isEnabled()) return;
        const QRect cell = grid->visualRect(grid->currentIndex());
        shapes->popup(grid->viewport()->mapToGlobal(cell.bottomLeft()));
    });
}

// ====================================================================== state

void TGrpWireDlg::UpdateMenu() {
    // An open popup counts like grid focus, since showing the menu takes focus from the grid while
    // its items must stay usable.
    const ElementMenuState m = editor_.Menu(grid->hasFocus() || PopupMenu->isVisible());
    item("K2")->setEnabled(m.deleteElement);
    item("K3")->setEnabled(m.insertElement);
    item("K1")->setEnabled(m.shapes);
    item("K9")->setEnabled(m.round);
    item("K14")->setEnabled(m.table);
    item("KCSV1")->setEnabled(m.table);
    item("K13")->setEnabled(m.findReplace);
    item("K6")->setEnabled(m.combined);
    HelpStat->setText(Q(editor_.HelpLine(!viewPage())));
    // OK is enabled or disabled here only in picking mode, where the editor decides whether the
    // current choice can be taken.
    if (editor_.picking) OKBtn->setEnabled(editor_.PickAllowed(viewPage()));
}

void TGrpWireDlg::Changed() {
    const int row = grid->currentRow(), col = grid->currentCol();
    grid->gridModel()->Reload();
    // The previous row is clamped to rows() - 1, so a deletion at the end still leaves a valid
    // current row. For example, row 6 with rows() now 6 becomes 5; row 0 (no current row) is left
    // alone.
    if (row >= 1) grid->setCurrent(std::min(row, editor_.rows() - 1), col);
    PBox->update();
    UpdateMenu();
}

void TGrpWireDlg::FitView() {
    view_.width = PBox->width();
    view_.height = PBox->height();
    editor_.Fit(view_);
    // Blocking the signal keeps the repaint lambda from running; view_ already holds the fitted
    // scale.
    const QSignalBlocker block(TBarSC);
    TBarSC->setValue(view_.scalePos);
    PBox->update();
}

void TGrpWireDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The setup runs only on the first show. When RunEdit executes the dialog again, the current
    // cell and view are kept.
    if (fitted_) return;
    fitted_ = true;
    grid->gridModel()->Reload();
    grid->setFocus();
    grid->setCurrent(editor_.currentRow, editor_.currentCol);
    // Picking with a wire already picked opens on the view page.
    if (editor_.picking && editor_.pickedWire >= 0) Page->setCurrentIndex(1);
    UpdateMenu();
    // The view is fitted once the box has its size.
    QTimer::singleShot(0, this, [this] {
        FitView();
        UpdateMenu();
    });
}

void TGrpWireDlg::PaintView(QPainter& p, const QSize& size) {
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // The paint takes its size from the paint event, and ViewClicked and FitView set the same
    // fields from PBox, so drawing and hit-testing share one geometry.
    view_.width = size.width();
    view_.height = size.height();
    const QFontMetrics fm(PBox->font());
    PaintAntennaPicture(p, editor_.ViewPicture(view_, fm.height(), fm.horizontalAdvance('W')));
}

void TGrpWireDlg::ViewClicked(Qt::MouseButton button, const QPoint& at) {
    view_.width = PBox->width();
    view_.height = PBox->height();
    if (button == Qt::LeftButton) {
        // A left click picks a wire. In edit mode the table's current row follows it, with the
        // column raised to at least 1; in picking mode the table is left alone.
        if (editor_.PickWireAt(view_, at.x(), at.y()) && !editor_.picking)
            grid->setCurrent(editor_.currentRow, std::max(1, grid->currentCol()));
    } else if (button == Qt::RightButton) {
        // A right click re-centres the view on the clicked point.
        CentreOn(view_, at.x(), at.y());
    }
    PBox->update();
    UpdateMenu();
}

void TGrpWireDlg::SaveCsv() {
    if (editor_.list.count == 0 || !services_.chooseSaveFile) return;
    FileRequest r;
    r.title = "Сохранить табл. элементов";
    r.filterName = "CSV table ";
    r.extension = "csv";
    r.folder = doc_.TableFolder();
    r.proposedName = doc_.ProposedTableName();
    // When the document proposes no name, "new1" is offered.
    if (r.proposedName.empty()) r.proposedName = "new1";
    const std::optional<std::string> path = services_.chooseSaveFile(r);
    if (!path) return;
    // Each waitCursor call is made only when the service is set, so a missing service is simply
    // skipped.
    if (services_.waitCursor) services_.waitCursor(true);
    editor_.SaveCsv(*path, doc_.platform());
    if (services_.waitCursor) services_.waitCursor(false);
}

void TGrpWireDlg::StoreFlags() {
    // The wavelength display is stored only in edit mode, since picking forces it off. The width
    // mode is stored in both modes.
    if (!editor_.picking) doc_.SetWavelengthDisplay(ChkRmd->isChecked());
    doc_.eleWidthAll = EleWidthAll->isChecked();
}

// ====================================================================== entries

int TGrpWireDlg::RunEdit() {
    for (;;) {
        const bool accepted = exec() == QDialog::Accepted;
        // Flags are stored after every exec, whether the dialog was accepted or cancelled.
        StoreFlags();
        // With no element edits, Finish(false) is the result whichever button closed the dialog.
        if (!(editor_.changed & kElementsEdited)) return editor_.Finish(false);
        if (accepted) return editor_.Finish(true);
        // After a cancel with edits: nullopt discards the edits, true keeps them, and false goes
        // round the loop to exec again.
        const std::optional<bool> keep = editor_.CancelOutcome(doc_.platform());
        if (!keep) return editor_.Finish(false);
        if (*keep) return editor_.Finish(true);
        // A duplicate pair was shown: the editor opens again.
    }
}

int TGrpWireDlg::Edit(QWidget* parent, MainDocument& doc, Services services) {
    TGrpWireDlg dlg(parent, doc, std::move(services));
    // The description is loaded into the editor before RunEdit's first exec.
    dlg.editor().Open(doc.description());
    return dlg.RunEdit();
}

std::optional<ElementPick> TGrpWireDlg::Pick(QWidget* parent, MainDocument& doc, const CACal& cal, int object,
                                             int param, Services services) {
    TGrpWireDlg dlg(parent, doc, std::move(services), &cal);
    dlg.editor().OpenPicking(doc.description(), object, param);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    dlg.StoreFlags();
    if (!accepted) return std::nullopt;
    // The pick depends on which page was in front when "Да" was pressed.
    return dlg.editor().PickResult(dlg.viewPage());
}

}  // namespace kavro::gui
