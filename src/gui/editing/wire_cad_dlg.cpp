/*
 * A graphical wire editor: four tabbed paint boxes (a 3D view and three planes) plus side
 * controls, all acting as front ends for a WireCad object that holds the editing state. Each user
 * action goes to a WireCad method that returns update flags. Follow reads those flags to resync
 * the controls, invalidate the cached picture, repaint the current box, refresh the labels and
 * start or stop the timer. Nothing reaches WireCad until OpenView has run after the first show,
 * and syncing_ keeps the dialog's own writes to its controls from feeding back. EditGraphically
 * runs the dialog, and Finish returns the outcome through WireCad::Close.
 */
#include "editing/wire_cad_dlg.h"

#include "app/document.h"
#include "editing/wire_edit_dlg.h"
#include "main/plot_boxes.h"
#include "model/numeric.h"
#include "model/settings_file.h"
#include "widgets/controls.h"
#include "widgets/layout.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// Every rectangle registered with the AlignedPage below is given in this design space.
constexpr QSize kDesign(1000, 700);

// Shift takes precedence when Shift and Ctrl are both held.
int ModifierOf(Qt::KeyboardModifiers m) {
    if (m & Qt::ShiftModifier) return kModShift;
    if (m & Qt::ControlModifier) return kModCtrl;
    return kModNone;
}

// Any button other than left or right maps to Other.
CadButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? CadButton::Left : b == Qt::RightButton ? CadButton::Right : CadButton::Other;
}

}  // namespace

// ====================================================================== paint boxes

TCadBox::TCadBox(TWireCadDlg& dlg, int page, QWidget* parent) : QWidget(parent), page(page), dlg_(dlg) {
    // page indexes these names, so it must be 0 to 3.
    static const char* const names[4] = {"PBoxALL", "PBoxXY", "PBoxXZ", "PBoxYZ"};
    setObjectName(names[page]);
    // Paint always covers the whole box, either with the white fill or with a pixmap of the box's
    // size, so no background erase is needed.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, which is when BoxMove sets the cursor shape.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void TCadBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dlg_.Paint(*this, p);
}
void TCadBox::mousePressEvent(QMouseEvent* e) { dlg_.BoxPress(*this, e); }
void TCadBox::mouseMoveEvent(QMouseEvent* e) { dlg_.BoxMove(*this, e); }
void TCadBox::mouseReleaseEvent(QMouseEvent* e) { dlg_.BoxRelease(*this, e); }
void TCadBox::contextMenuEvent(QContextMenuEvent* e) { dlg_.BoxMenu(*this, e->globalPos()); }
// The base handler runs first, then the dialog is told the new size.
void TCadBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    dlg_.BoxResized(*this);
}

// ====================================================================== the dialog

TWireCadDlg::TWireCadDlg(QWidget* parent, MainDocument& doc, int wire)
    : QDialog(parent), doc_(doc), wire_(wire), cad_(std::make_unique<WireCad>()) {
    setObjectName("TWireCadDlg");
    setWindowTitle(QStringLiteral("Правка провода"));
    BuildControls();
    BuildPopupMenu();
    resize(kDesign);
    FitToScreen(*this);
}

TWireCadDlg::~TWireCadDlg() = default;

void TWireCadDlg::BuildControls() {
    panel_ = new AlignedPage(kDesign, this);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(panel_);
    CAlignList& a = panel_->align;

    Page = new QTabWidget(panel_);
    Page->setObjectName("Page");
    static const char* const tabNames[4] = {"TabAll", "TabXY", "TabXZ", "TabYZ"};
    static const char* const tabCaptions[4] = {"Объемный вид", "Плоскость X-Y", "Плоскость  X-Z", "Плоскость Y-Z"};
    static const char* const hNames[4] = {"HSBAll", "HSBXY", "HSBXZ", "HSBYZ"};
    static const char* const vNames[4] = {"VSBAll", "VSBXY", "VSBXZ", "VSBYZ"};
    // Each tab holds one paint box with its own horizontal and vertical scroll bar.
    for (int k = 0; k < 4; ++k) {
        auto* tab = new QWidget(Page);
        tab->setObjectName(tabNames[k]);
        auto* grid = new QGridLayout(tab);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        PBox[k] = new TCadBox(*this, k, tab);
        HSB[k] = new QScrollBar(Qt::Horizontal, tab);
        VSB[k] = new QScrollBar(Qt::Vertical, tab);
        HSB[k]->setObjectName(hNames[k]);
        VSB[k]->setObjectName(vNames[k]);
        grid->addWidget(PBox[k], 0, 0);
        grid->addWidget(VSB[k], 0, 1);
        grid->addWidget(HSB[k], 1, 0);
        for (QScrollBar* bar : {HSB[k], VSB[k]}) {
            // The bars only measure movement around their middle: they start at 50, and
            // ResetScrollBars puts them back there.
            bar->setRange(0, 100);
            bar->setValue(50);
            // The dialog's event filter watches for a button release on the bar, which ends a
            // scroll.
            bar->installEventFilter(this);
            const bool horizontal = bar == HSB[k];
            // actionTriggered comes from user actions only, so the value set by ResetScrollBars
            // never reaches WireCad. The new slider position is what gets passed on.
            connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar, horizontal](int) {
                if (!opened_ || syncing_) return;
                Follow(cad_->ScrollBar(horizontal, bar->sliderPosition()));
            });
        }
        Page->addTab(tab, QString::fromUtf8(tabCaptions[k]));
    }
    a.Register(Page, {6, 6, 762, 688});
    // When SyncControls sets the tab itself, syncing_ stops the change from going back into
    // SetPage.
    connect(Page, &QTabWidget::currentChanged, this, [this](int index) {
        if (!opened_ || syncing_) return;
        Follow(cad_->SetPage(index));
    });

    const int x = 776, w = 216;
    SBOrg = new QPushButton(QStringLiteral("Центр на X,Y,Z=0 "), panel_);
    SBOrg->setObjectName("SBOrg");
    a.Register(SBOrg, {x, 8, w, 26});
    SBView = new QPushButton(QStringLiteral("Центр на антенну"), panel_);
    SBView->setObjectName("SBView");
    a.Register(SBView, {x, 38, w, 26});
    a.Register(Label(panel_, QStringLiteral("Масштаб"), "Label1"), {x, 70, w, 18});
    // Starts at 50 within the editor's own scale bounds; SyncControls later sets the value from
    // WireCad.
    TBSC = TrackBar(panel_, "TBSC", kCadScaleMin, kCadScaleMax, 50, 10);
    a.Register(TBSC, {x, 88, w, 28});
    a.Register(Label(panel_, QStringLiteral("Показ"), "Label4"), {x, 124, 60, 22});
    SelFilter = Combo(panel_, "SelFilter", kCadFilterItems);
    SelFilter->setToolTip(QStringLiteral("Выбор, что именно отображать"));
    a.Register(SelFilter, {x + 64, 122, w - 64, 24});

    GroupBox1 = new QGroupBox(QStringLiteral("Сетка"), panel_);
    GroupBox1->setObjectName("GroupBox1");
    a.Register(GroupBox1, {x, 152, w, 92});
    ChkGrid = new QCheckBox(QStringLiteral("Вкл"), GroupBox1);
    ChkGrid->setObjectName("ChkGrid");
    ChkGrid->setChecked(true);
    a.Register(ChkGrid, {8, 20, 60, 22});
    a.Register(Label(GroupBox1, QStringLiteral("Шаг"), "Label2"), {72, 20, 36, 22});
    std::vector<std::string> steps;
    // Entries are listed at one hundredth of their table value, so an entry of 50 is listed as
    // 0.5.
    for (double t : kCadStepTable) steps.push_back(FormatTrimmed(t * 0.01));
    std::vector<const char*> stepItems;
    // These pointers point into `steps`, so they stay valid only until this function returns and
    // only while `steps` is not changed.
    for (const std::string& s : steps) stepItems.push_back(s.c_str());
    GridWidth = Combo(GroupBox1, "GridWidth", stepItems.data(), static_cast<int>(stepItems.size()));
    // The texts and slider values given here are only placeholders; SyncControls replaces them
    // with the editor's state once it opens.
    GridWidth->setEditText(QStringLiteral("0.5"));
    a.Register(GridWidth, {108, 18, 80, 24});
    a.Register(Label(GroupBox1, QStringLiteral("м"), "Label3"), {192, 20, 18, 22});
    ChkAutoGrid = new QCheckBox(QStringLiteral("Автошаг"), GroupBox1);
    ChkAutoGrid->setObjectName("ChkAutoGrid");
    ChkAutoGrid->setChecked(true);
    ChkAutoGrid->setToolTip(QStringLiteral("Автоизменение шага вместе с масштабом"));
    a.Register(ChkAutoGrid, {8, 54, 200, 22});

    Label5 = Label(panel_, QStringLiteral("Вращать"), "Label5");
    a.Register(Label5, {x, 250, w, 18});
    TBDEG = TrackBar(panel_, "TBDEG", 0, 360, 225, 30);
    TBDEG->setToolTip(QStringLiteral("вокруг вертикальной оси"));
    a.Register(TBDEG, {x, 268, w, 28});
    TBZDEG = TrackBar(panel_, "TBZDEG", -90, 90, -30, 15);
    TBZDEG->setToolTip(QStringLiteral("вокруг горизонтальной оси"));
    a.Register(TBZDEG, {x, 300, w, 28});
    LCursor = Label(panel_, QString(), "LCursor");
    LCursor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    a.Register(LCursor, {x, 334, w, 40});

    modes_ = new QButtonGroup(this);
    modes_->setExclusive(true);
    const struct {
        QToolButton** button;
        const char* name;
        const char* caption;
        const char* hint;
    } modeButtons[3] = {{&SBSel, "SBSel", "Править провод", "Правка выделенного провода"},
                        {&SBLine, "SBLine", "Создать провод", "Нарисовать новый провод"},
                        {&SBLoop, "SBLoop", "Создать рамку", "Работает только на 2D видах"}};
    // Button ids 0 to 2 are the mode numbers passed to SetMode and looked up again in
    // SyncControls.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QToolButton(panel_);
        b->setObjectName(modeButtons[k].name);
        b->setText(QString::fromUtf8(modeButtons[k].caption));
        b->setToolTip(QString::fromUtf8(modeButtons[k].hint));
        b->setCheckable(true);
        modes_->addButton(b, k);
        a.Register(b, {x, 380 + 30 * k, w, 26});
        *modeButtons[k].button = b;
    }
    SBSel->setChecked(true);
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        if (opened_ && !syncing_) Follow(cad_->SetMode(id));
    });

    LWire = Label(panel_, QString(), "LWire");
    LWire->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Releasing the mouse on the wire label opens the wire editor for the selected wire (see
    // eventFilter).
    LWire->installEventFilter(this);
    a.Register(LWire, {x, 474, w, 176}, 12);
    OKBtn = new QPushButton(QStringLiteral("Да"), panel_);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    OKBtn->setToolTip(QStringLiteral("Выход с сохранением  изменений"));
    a.Register(OKBtn, {x, 660, 104, 30});
    CancelBtn = new QPushButton(QStringLiteral("Отказ"), panel_);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip(QStringLiteral("Выход без сохранения изменений"));
    a.Register(CancelBtn, {x + 112, 660, 104, 30});
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    // The timer calls Tick every 500 ms, and SyncTimer starts or stops it to follow WireCad's
    // timerOn.
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, [this] { Follow(cad_->Tick()); });

    // Change handlers do nothing until the editor has opened or while it writes its own controls.
    auto guarded = [this](auto f) {
        // Each wrapped handler passes the signal's arguments to f and hands the update flags that
        // f returns to Follow.
        return [this, f](auto... args) {
            if (opened_ && !syncing_) Follow(f(args...));
        };
    };
    connect(SBOrg, &QPushButton::clicked, this, guarded([this](bool) { return cad_->CentreOrigin(); }));
    connect(SBView, &QPushButton::clicked, this, guarded([this](bool) { return cad_->FitView(); }));
    connect(TBSC, &QSlider::valueChanged, this, guarded([this](int v) { return cad_->SetScale(v); }));
    connect(TBDEG, &QSlider::valueChanged, this, guarded([this](int v) { return cad_->SetTurn(v); }));
    connect(TBZDEG, &QSlider::valueChanged, this, guarded([this](int v) { return cad_->SetTilt(v); }));
    connect(ChkGrid, &QCheckBox::toggled, this, guarded([this](bool on) { return cad_->SetGridOn(on); }));
    connect(ChkAutoGrid, &QCheckBox::toggled, this, guarded([this](bool on) { return cad_->SetAutoGrid(on); }));
    // This fires on every keystroke, so GridTextChanged also sees partly typed text.
    connect(GridWidth, &QComboBox::editTextChanged, this,
            guarded([this](const QString& t) { return cad_->GridTextChanged(S(t)); }));
    // A listed filter item applies as soon as it is chosen, while typed text applies when editing
    // finishes.
    connect(SelFilter, &QComboBox::textActivated, this,
            guarded([this](const QString& t) { return cad_->SetFilterText(S(t)); }));
    connect(SelFilter->lineEdit(), &QLineEdit::editingFinished, this,
            guarded([this] { return cad_->SetFilterText(S(SelFilter->currentText())); }));
}

void TWireCadDlg::BuildPopupMenu() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    PopupMenu->setToolTipsVisible(true);
    // Each action passes its handler's return value to Follow as update flags. Unlike the control
    // handlers it is not guarded, but Follow ignores flags until the editor has opened.
    auto add = [this](QMenu* menu, const char* name, const char* caption, std::function<int()> action) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, action] { Follow(action()); });
        return a;
    };
    auto submenu = [this](const char* name, const char* caption) {
        QMenu* m = PopupMenu->addMenu(QString::fromUtf8(caption));
        m->menuAction()->setObjectName(name);
        return m;
    };
    // The lambdas hold c by reference; it is the object cad_ owns, which lives as long as the
    // dialog and its menu.
    WireCad& c = *cad_;
    WireCadScreens& screens = doc_.wireCadScreens;
    add(PopupMenu, "K4", "Центр на этом месте", [&c] { return c.CentreHere(); });
    add(PopupMenu, "K8", "Центр в начале координат", [&c] { return c.CentreOrigin(); });
    add(PopupMenu, "K9", "Центр на антенне", [this, &c] {
        // The new 3D flag is written into the settings, which OpenView reads the next time the
        // editor opens.
        const int r = c.Toggle3D();
        doc_.settings().ant3D = c.ant3D ? 1 : 0;
        return r;
    })->setCheckable(true);
    QMenu* recall = submenu("K12", "Вызвать из памяти экран:");
    const char* const recallNames[3] = {"K13", "K14", "K15"};
    const char* const recallCaptions[3] = {" A", " B", " C"};
    for (int k = 0; k < 3; ++k)
        add(recall, recallNames[k], recallCaptions[k], [&c, &screens, k] { return c.RecallScreen(screens.records[k]); });
    PopupMenu->addSeparator();
    QMenu* store = submenu("K16", "Запомнить этот экран как");
    const char* const storeNames[3] = {"K17", "K18", "K19"};
    const char* const storeCaptions[3] = {"Экран A", "Экран B", "Экран C"};
    for (int k = 0; k < 3; ++k)
        add(store, storeNames[k], storeCaptions[k], [&c, &screens, k] { return c.StoreScreen(k, screens); });
    PopupMenu->addSeparator();
    add(PopupMenu, "KU1", "&Отменить последнее действие ", [&c] { return c.Undo(); });
    // Returns kCadNone because EditSelectedWire already passes its own flags to Follow.
    add(PopupMenu, "K11", "Описание &Провода", [this] {
        EditSelectedWire();
        return int(kCadNone);
    });
    add(PopupMenu, "K3", "&Удалить провод", [&c] { return c.Delete(); });
    PopupMenu->addSeparator();
    add(PopupMenu, "K1", "Соединить с концом ближайшего провода", [&c] { return c.Connect(); });
    add(PopupMenu, "K5", "Разорвать соединение", [&c] { return c.Disconnect(); });
    PopupMenu->addSeparator();
    add(PopupMenu, "KS1", "Поменять местами начало и конец", [&c] { return c.Reverse(); });
    add(PopupMenu, "K10", "Установить центр провода на ноль координаты ", [&c] { return c.CentreWire(); });
    QMenu* split = submenu("K2", "Разделить провод на:");
    const char* const parts[9] = {"2 части",   "3  части",  "4  части",  "5  частей", "6  частей",
                                  "7  частей", "8  частей", "9  частей", "10  частей"};
    // Makes KP2 to KP10, with parts[n - 2] as the caption: n = 2 gives "2 части".
    for (int n = 2; n <= 10; ++n) {
        const std::string name = "KP" + std::to_string(n);
        add(split, name.c_str(), parts[n - 2], [&c, n] { return c.Split(n); });
    }
    PopupMenu->addSeparator();
    QMenu* grid = submenu("K6", "Установить начало сетки на:");
    add(grid, "K7", "начало координат", [&c] { return c.GridOriginZero(); });
    add(grid, "KX11", "конец выбранного провода", [&c] { return c.GridOriginAtEnd(); });
}

// Searches recursively by object name, so it finds actions inside submenus and a submenu's own
// menu action.
QAction* TWireCadDlg::item(const char* name) const { return findChild<QAction*>(QString::fromUtf8(name)); }

// The clamp keeps an out-of-range page from indexing past the four boxes.
TCadBox* TWireCadDlg::box() const { return PBox[std::clamp(cad_->page, 0, 3)]; }

// ====================================================================== opening and closing

void TWireCadDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The view is fitted to the boxes once they have their size.
    if (!opened_) QTimer::singleShot(0, this, &TWireCadDlg::OpenView);
}

void TWireCadDlg::OpenView() {
    // The queued call and Finish can both arrive here, and this guard keeps Open from running
    // twice.
    if (opened_) return;
    // The first box's size is the only size given to the editor when it opens.
    cad_->Open(doc_.description(), wire_, doc_.wireCadScreens, doc_.wavelength(), doc_.settings().ant3D != 0,
               PBox[0]->width(), PBox[0]->height());
    opened_ = true;
    Follow(kCadAll);
}

bool TWireCadDlg::Finish(bool accepted, int& wire) {
    // If exec ended before the queued OpenView ran, the editor is opened now so Close has state to
    // work on.
    if (!opened_) OpenView();
    return cad_->Close(accepted, doc_.description(), wire, doc_.wireCadScreens);
}

bool TWireCadDlg::EditGraphically(QWidget* parent, MainDocument& doc, int& wire) {
    TWireCadDlg dlg(parent, doc, wire);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // Finish runs on both outcomes; Close gets the acceptance flag and the wire index by
    // reference.
    return dlg.Finish(accepted, wire);
}

// ====================================================================== following the editor

void TWireCadDlg::Follow(int update) {
    if (!opened_) return;
    // A new scrollGeneration also forces a resync, because that is where the bars are recentred.
    if ((update & kCadControls) || cad_->scrollGeneration != scrollGeneration_) SyncControls();
    // Only kCadPicture rebuilds the cached pixmap; an overlay-only update repaints the old pixmap
    // with the pending lines on top.
    if (update & kCadPicture) pictureValid_ = false;
    if (update & (kCadPicture | kCadOverlay)) box()->update();
    if (update & kCadLabels) UpdateLabels();
    SyncTimer();
}

void TWireCadDlg::SyncControls() {
    const WireCad& c = *cad_;
    // While this is true, the signals fired by the setters below are dropped by the guarded
    // handlers.
    syncing_ = true;
    Page->setCurrentIndex(c.page);
    TBSC->setValue(c.P);
    TBDEG->setValue(c.turnDeg);
    TBZDEG->setValue(c.tiltDeg);
    TBZDEG->setEnabled(c.ant3D);
    SetComboText(GridWidth, c.gridText);
    ChkGrid->setChecked(c.gridOn);
    ChkAutoGrid->setChecked(c.autoGrid);
    SetComboText(SelFilter, c.filterText);
    if (QAbstractButton* b = modes_->button(c.mode)) b->setChecked(true);
    const bool view3D = c.page == kPage3D;
    for (QWidget* w : {static_cast<QWidget*>(TBDEG), static_cast<QWidget*>(TBZDEG), static_cast<QWidget*>(Label5)})
        w->setVisible(view3D);
    LCursor->setVisible(!view3D);
    // This compares against the old generation, before ResetScrollBars records the new one.
    if (c.scrollGeneration != scrollGeneration_) ResetScrollBars();
    syncing_ = false;
    // The labels are refreshed after syncing_ is cleared, so they always show the editor's final
    // text.
    UpdateLabels();
}

void TWireCadDlg::ResetScrollBars() {
    scrollGeneration_ = cad_->scrollGeneration;
    for (int k = 0; k < 4; ++k)
        for (QScrollBar* bar : {HSB[k], VSB[k]}) {
            // The blocker keeps valueChanged from firing while the bar is put back to its middle.
            const QSignalBlocker block(bar);
            bar->setValue(50);
        }
}

void TWireCadDlg::SyncTimer() {
    if (cad_->timerOn && !Timer->isActive()) Timer->start();
    if (!cad_->timerOn && Timer->isActive()) Timer->stop();
}

void TWireCadDlg::UpdateLabels() {
    LWire->setText(Q(cad_->WireText()));
    LCursor->setText(Q(cad_->CursorText()));
}

void TWireCadDlg::EditSelectedWire() {
    // EditSelected gets a callback that opens the wire table editor, and the update flags it
    // returns go to Follow.
    Follow(cad_->EditSelected(doc_.description(), [this](AntennaDescription& table, int index) {
        return EditWire(this, table, index, doc_.units());
    }));
}

// ====================================================================== the boxes

void TWireCadDlg::Paint(TCadBox& b, QPainter& p) {
    // Hidden boxes, and every box before opening, are just filled white.
    if (!opened_ || &b != box()) {
        p.fillRect(b.rect(), Qt::white);
        return;
    }
    const qreal ratio = b.devicePixelRatioF();
    // The pixmap is kept in device pixels and is rebuilt when it has been invalidated or when the
    // box size or pixel ratio changes. For example, a 400×300 box at ratio 2 needs an 800×600
    // pixmap.
    if (!pictureValid_ || picture_.size() != b.size() * ratio) {
        picture_ = QPixmap(b.size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        picture_.fill(Qt::white);
        QPainter pp(&picture_);
        pp.setFont(b.font());
        const QFontMetrics fm(b.font());
        // The editor measures text with the box's own font, so its layout matches what gets drawn.
        CadTextMetrics metrics;
        metrics.height = fm.height();
        metrics.width = [fm](const std::string& s) { return fm.horizontalAdvance(Q(s)); };
        PaintAntennaPicture(pp, cad_->Picture(metrics));
        pictureValid_ = true;
    }
    p.drawPixmap(0, 0, picture_);
    // Pending lines are drawn dotted over the cached picture, so drawing them never needs a
    // rebuild.
    const auto lines = cad_->PendingLines();
    if (lines.empty()) return;
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (const auto& [a, c] : lines) p.drawLine(a.x, a.y, c.x, c.y);
}

void TWireCadDlg::BoxPress(TCadBox& b, QMouseEvent* e) {
    if (!opened_ || &b != box()) return;
    const QPoint at = e->position().toPoint();
    Follow(cad_->Press(ButtonOf(e->button()), at.x(), at.y(), ModifierOf(e->modifiers())));
}

void TWireCadDlg::BoxMove(TCadBox& b, QMouseEvent* e) {
    if (!opened_ || &b != box()) return;
    const QPoint at = e->position().toPoint();
    Follow(cad_->Move(at.x(), at.y(), ModifierOf(e->modifiers())));
    // The cursor shape is updated only while no button is held.
    if (e->buttons() == Qt::NoButton) {
        const CadCursor c = cad_->CursorAt(at.x(), at.y());
        b.setCursor(c == CadCursor::Cross ? Qt::CrossCursor : c == CadCursor::Drag ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
}

void TWireCadDlg::BoxRelease(TCadBox& b, QMouseEvent* e) {
    if (!opened_ || &b != box()) return;
    const QPoint at = e->position().toPoint();
    Follow(cad_->Release(ButtonOf(e->button()), at.x(), at.y()));
}

void TWireCadDlg::BoxMenu(TCadBox& b, const QPoint& globalPos) {
    if (!opened_ || &b != box()) return;
    PreparePopupMenu();
    PopupMenu->exec(globalPos);
}

void TWireCadDlg::BoxResized(TCadBox& b) {
    // Only the visible box reports its new size to the editor.
    if (opened_ && &b == box()) Follow(cad_->Resize(b.width(), b.height()));
}

void TWireCadDlg::PreparePopupMenu() {
    const CadMenuState m = cad_->PreparePopup(doc_.wireCadScreens);
    // These items all need a selected wire. K2 is the split submenu's own action, so disabling it
    // disables the whole submenu.
    for (const char* name : {"K11", "K3", "KS1", "K10", "K2", "KX11"}) item(name)->setEnabled(m.wireItem);
    item("K1")->setEnabled(m.connect);
    item("K5")->setEnabled(m.disconnect);
    item("KU1")->setEnabled(m.undo);
    item("K9")->setEnabled(m.page3D);
    item("K9")->setChecked(m.flag3D);
    const char* const recall[3] = {"K13", "K14", "K15"};
    for (int k = 0; k < 3; ++k) item(recall[k])->setEnabled(m.recall[k]);
}

bool TWireCadDlg::eventFilter(QObject* watched, QEvent* e) {
    // Only button releases are acted on. Every event then goes on to the base filter, so the label
    // and the bars still get it.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == LWire) {
            EditSelectedWire();
        } else if (opened_ && qobject_cast<QScrollBar*>(watched)) {
            // A scroll ends when the button comes up on the bar.
            QTimer::singleShot(0, this, [this] { Follow(cad_->ScrollEnded()); });
        }
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace kavro::gui
