#include "main/main_wnd.h"

#include "app/help_texts.h"
#include "app/results_table.h"
#include "app/tables.h"
#include "engine/export_commands.h"
#include "engine/media_dlg.h"
#include "main/grid.h"
#include "main/layout.h"
#include "main/plot_boxes.h"
#include "main/text_edit_dlg.h"
#include "model/context.h"
#include "model/file_io.h"
#include "model/message_format.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "results/cres.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace kavro::gui {

namespace {

// The design size of a page: every control is placed in these coordinates and
// scaled with the page.
const QSize kPageSize(1016, 692);

const char* const kFrequencies[] = {"1.825",  "1.910",  "3.510",   "3.550",   "3.800",   "7.010",    "7.050",   "10.110",
                                    "10.130", "14.050", "14.150",  "14.200",  "18.080",  "18.120",   "21.050",  "21.200",
                                    "24.900", "24.940", "28.050",  "28.500",  "29.000",  "50.100",   "50.200",  "50.500",
                                    "51.000", "144.100", "145.000", "430.100", "435.000", "1294.100", "1295.000"};
const char* const kDM1List[] = {"100", "200", "400", "600", "800", "1200", "2000", "3000"};
const char* const kDM2List[] = {"10", "20", "40", "80", "120", "200", "300", "600"};
const char* const kSCList[] = {"1.01", "1.1", "1.3", "1.6", "2", "2.5", "3"};
const char* const kECList[] = {"1", "2", "4", "8", "16", "32", "64"};
const char* const kHeightList[] = {"0",  "3",  "5",  "7",  "10", "12", "15", "18", "20",
                                   "23", "25", "30", "35", "40", "45", "50", "80", "100"};

template <size_t N>
QComboBox* Combo(QWidget* parent, const char* name, const char* const (&items)[N]) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : items) c->addItem(QString::fromUtf8(item));
    return c;
}

QLabel* Label(QWidget* parent, const QString& text, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    return l;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void SetComboText(QComboBox* c, const std::string& text) {
    if (c->currentText() != Q(text)) c->setEditText(Q(text));
}

QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int value, int ticks) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(name);
    t->setRange(min, max);
    t->setValue(value);
    t->setTickInterval(ticks);
    t->setTickPosition(QSlider::TicksBelow);
    t->setPageStep(ticks);
    return t;
}

}  // namespace

// ====================================================================== construction

TMainWnd::TMainWnd(Platform& platform, const Options& options, QWidget* parent)
    : QMainWindow(parent), platform_(platform), options_(options) {
    setObjectName("TMainWnd");
    doc_ = std::make_unique<MainDocument>(platform_, *this, options_.programFolder, options_.screenWidth);

    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    const char* const titles[4] = {"Геометрия", "  Вид", "Вычисления", "Диаграммы направленности"};
    for (const char* title : titles) {
        auto* page = new AlignedPage(kPageSize, pages_);
        pageWidgets_.push_back(page);
        pages_->addTab(page, QString::fromUtf8(title));
    }
    setCentralWidget(pages_);
    BuildGeometryPage(pageWidgets_[0]);
    BuildViewPage(pageWidgets_[1]);
    BuildCalcPage(pageWidgets_[2]);
    BuildPatternsPage(pageWidgets_[3]);
    BuildMenus();
    BuildPopupAnt();

    connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
        doc_->PageChanged();
        IdleUpdate();
    });

    doc_->Start(options_.settingsPath);
    SyncViewControls();
    for (AlignedPage* p : pageWidgets_) p->fontSize = doc_->settings().fontSize;
    resize(1024, 768);
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect avail = screen->availableGeometry();
        if (avail.width() < width() || avail.height() < height()) setGeometry(avail);
    }

    idle_ = new QTimer(this);
    idle_->setInterval(100);
    connect(idle_, &QTimer::timeout, this, &TMainWnd::IdleUpdate);
    idle_->start();
    IdleUpdate();
}

TMainWnd::~TMainWnd() {
    if (runThread_) runThread_->wait();
    while (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

QAction* TMainWnd::Add(QMenu* menu, const char* id, const char* caption, const char* shortcut) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(id);
    if (shortcut) {
        a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (menu) menu->addAction(a);
    actions_[QString::fromUtf8(id)] = a;
    return a;
}

QAction* TMainWnd::action(const QString& id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

Grid* TMainWnd::grid(const QString& name) const { return findChild<Grid*>(name); }
QWidget* TMainWnd::control(const QString& name) const { return findChild<QWidget*>(name); }

void TMainWnd::BuildMenus() {
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QStringLiteral("&Файл"));
    connect(Add(fileMenu_, "K2", "&Новый (*.kva)"), &QAction::triggered, this, [this] { doc_->New(); });
    connect(Add(fileMenu_, "K3", "&Открыть  (*.kva)"), &QAction::triggered, this, [this] { doc_->Open(); });
    connect(Add(fileMenu_, "K4", "&Сохранить  (*.kva)"), &QAction::triggered, this, [this] { doc_->Save(); });
    connect(Add(fileMenu_, "K5", "Сохранить &Как  (*.kva)"), &QAction::triggered, this, [this] { doc_->SaveAs(); });
    connect(Add(fileMenu_, "K34", "Комментарии"), &QAction::triggered, this, [this] { doc_->EditComment(); });
    fileMenu_->addSeparator();
    connect(Add(fileMenu_, "K12", "Открыть  ДН ( *.kvb)"), &QAction::triggered, this, [this] { doc_->OpenPattern(); });
    connect(Add(fileMenu_, "K11", "Сохранить ДН ( *.kvb)"), &QAction::triggered, this, [this] { doc_->SavePattern(); });
    fileMenu_->addSeparator();
    Add(fileMenu_, "K19", "Открыть табл. оптимизации  (*.kvo)");
    Add(fileMenu_, "K20", "Сохранить табл. оптимизации  (*.kvo)");
    fileMenu_->addSeparator();
    auto saveChooser = [this](const FileRequest& r) { return ChooseSaveFile(r); };
    connect(Add(fileMenu_, "KC2", "Таблица токов  (*.csv)"), &QAction::triggered, this, [this, saveChooser] {
        if (auto work = PrepareCurrentsExport(*doc_, saveChooser)) RunInBackground(work);
    });
    connect(Add(fileMenu_, "K31", "Таблица напряженности полей  (*.csv)"), &QAction::triggered, this,
            [this, saveChooser] {
                if (auto work = PrepareNearFieldExport(this, *doc_, saveChooser)) RunInBackground(work);
            });
    connect(Add(fileMenu_, "K32", "Таблица углы/усиление  (*.csv)"), &QAction::triggered, this,
            [this, saveChooser] {
                if (auto work = PrepareFarFieldExport(this, *doc_, saveChooser)) RunInBackground(work);
            });
    Add(fileMenu_, "K49", "Таблица F/КСВ/Gain/Z  (*.csv)");
    fileMenu_->addSeparator();
    connect(Add(fileMenu_, "K6", "Вы&Ход"), &QAction::triggered, this, &QWidget::close);

    editMenu_ = bar->addMenu(QStringLiteral("&Правка"));
    connect(Add(editMenu_, "K13", "&Удалить", "Shift+Del"), &QAction::triggered, this, &TMainWnd::K7Click);
    connect(Add(editMenu_, "K14", "&Добавить", "Shift+Ins"), &QAction::triggered, this, &TMainWnd::K9Click);
    Add(editMenu_, "K27", "Поиск и &Замена", "Ctrl+R");
    Add(editMenu_, "K28", "&Подвинуть", "Ctrl+M");
    Add(editMenu_, "KT2", "&Описание провода ", "Ctrl+T");
    QMenu* parallel = editMenu_->addMenu(QStringLiteral("Установить параллельно"));
    actions_["KXY"] = parallel->menuAction();
    parallel->menuAction()->setObjectName("KXY");
    Add(parallel, "KXY1", "Оси X");
    Add(parallel, "KXZ1", "Оси Z");
    Add(parallel, "KYZ1", "Оси Y ");
    Add(editMenu_, "K33", "&Вращать");
    Add(editMenu_, "KS4", "&Масштабирование");
    QMenu* round = editMenu_->addMenu(QStringLiteral("Округлить цифры до"));
    actions_["K22"] = round->menuAction();
    round->menuAction()->setObjectName("K22");
    Add(round, "K23", "2 знаков после запятой");
    Add(round, "K24", "3  знаков после запятой");
    Add(round, "K25", "4  знаков после запятой");
    Add(round, "K26", "5  знаков после запятой");
    Add(editMenu_, "K37", "&Сделать стек");
    Add(editMenu_, "K45", "Установки &Комбинированного провода");
    editMenu_->addSeparator();
    connect(Add(editMenu_, "K38", "Открыть временные условия"), &QAction::triggered, this,
            [this] { doc_->OpenTempConditions(); });
    connect(Add(editMenu_, "K39", "Вернуться из временных условий"), &QAction::triggered, this,
            [this] { doc_->ReturnFromTempConditions(); });
    connect(Add(editMenu_, "K36", "Вернуться к условиям до оптимизации"), &QAction::triggered, this,
            [this] { doc_->ReturnToPreOptimisation(); });
    connect(Add(editMenu_, "K30", "Правка описания &Антенны"), &QAction::triggered, this,
            [this] { doc_->EditAntennaText(); });
    editMenu_->addSeparator();
    Add(editMenu_, "KCAD", "Правка п&Ровода", "Ctrl+W");
    Add(editMenu_, "K18", "Правка &Элемента", "Ctrl+E");

    serviceMenu_ = bar->addMenu(QStringLiteral("&Сервис "));
    Add(serviceMenu_, "KC1", "&Сравнить");
    connect(Add(serviceMenu_, "K17", "&Калькулятор"), &QAction::triggered, this, &TMainWnd::K17Click);
    Add(serviceMenu_, "K8", "&Оптимизация");
    Add(serviceMenu_, "K15", "Обзор &Шагов оптимизации");
    Add(serviceMenu_, "K21", "Сервис и &Установки");

    helpMenu_ = bar->addMenu(QStringLiteral("По&Мощь"));
    connect(Add(helpMenu_, "K16", "&Информация"), &QAction::triggered, this, &TMainWnd::K16Click);
    connect(Add(helpMenu_, "AppendTxt1", "&Параметры земли"), &QAction::triggered, this, &TMainWnd::AppendTxt1Click);
    connect(Add(helpMenu_, "KKAVROWebW1", "KAVRO  &В Интернете"), &QAction::triggered, this,
            &TMainWnd::OpenWebPage);
    connect(Add(helpMenu_, "K10", "&О программе"), &QAction::triggered, this, [this] {
        TVerDspDlg dlg(this);
        dlg.exec();
    });

    // The table menu of the three tables. Its delete and add share the
    // shortcuts of the Правка menu, so they carry none of their own.
    editPop_ = new QMenu(this);
    connect(Add(editPop_, "K7", "&Удалить"), &QAction::triggered, this, &TMainWnd::K7Click);
    connect(Add(editPop_, "K9", "&Добавить"), &QAction::triggered, this, &TMainWnd::K9Click);
    Add(editPop_, "K35", "Поменять &Местами начало и конец");
    Add(editPop_, "KR1", "Поиск и &Замена");
    Add(editPop_, "KM1", "&Подвинуть");
    Add(editPop_, "KT1", "&Описание провода.");
    Add(editPop_, "K46", "Установки &Комбинированного провода");
    Add(editPop_, "K47", "&Таблица размеров комб. провода");
    Add(editPop_, "O1", "Сервис и &Установки");
    action("K7")->setShortcutVisibleInContextMenu(true);
    action("K7")->setText(QStringLiteral("&Удалить\tShift+Del"));
    action("K9")->setText(QStringLiteral("&Добавить\tShift+Ins"));
    for (Grid* g : {Grid2, Grid3, Grid4}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) {
            IdleUpdate();
            editPop_->exec(g->viewport()->mapToGlobal(p));
        });
    }
}

// ====================================================================== pages

void TMainWnd::BuildGeometryPage(AlignedPage* page) {
    CAlignList& a = page->align;
    a.Register(Label(page, QStringLiteral("Имя")), {8, 10, 34, 22});
    AntName = new QLineEdit(page);
    AntName->setObjectName("AntName");
    a.Register(AntName, {44, 8, 300, 24});
    a.Register(Label(page, QStringLiteral("F")), {360, 10, 14, 22});
    Freq = Combo(page, "Freq", kFrequencies);
    a.Register(Freq, {376, 8, 96, 24});
    a.Register(Label(page, QStringLiteral("MHz")), {476, 10, 36, 22});
    ChkRmd = new QCheckBox(QStringLiteral("В лямбдах"), page);
    ChkRmd->setObjectName("ChkRmd");
    a.Register(ChkRmd, {530, 8, 110, 24});
    ChkWith = new QCheckBox(QStringLiteral("Не разрывать"), page);
    ChkWith->setObjectName("ChkWith");
    a.Register(ChkWith, {650, 8, 130, 24});
    DocBtn = Button(page, QStringLiteral("Комментарии"), "DocBtn");
    a.Register(DocBtn, {890, 6, 118, 28});
    StackBtn = Button(page, QStringLiteral("Стек"), "StackBtn");
    a.Register(StackBtn, {890, 40, 118, 28});
    StackBtn->hide();

    a.Register(Label(page, QStringLiteral("Автосегментация:")), {8, 42, 140, 22});
    EditDM1 = Combo(page, "EditDM1", kDM1List);
    EditDM2 = Combo(page, "EditDM2", kDM2List);
    EditSC = Combo(page, "EditSC", kSCList);
    EditEC = Combo(page, "EditEC", kECList);
    EditDM1->setToolTip(QStringLiteral("DM1: самый короткий сегмент λ/DM1"));
    EditDM2->setToolTip(QStringLiteral("DM2: обычный сегмент λ/DM2"));
    EditSC->setToolTip(QStringLiteral("SC: скорость сужения сегментов (1 < SC ≤ 3)"));
    EditEC->setToolTip(QStringLiteral("EC: число коротких сегментов на конце (1..127)"));
    int x = 152;
    for (QComboBox* c : {EditDM1, EditDM2, EditSC, EditEC}) {
        a.Register(c, {x, 40, 80, 24});
        x += 88;
    }

    auto wireSource = GridSource{
        kWireColumns, [this] { return WireRowCount(doc_->description()); }, [this](int c) { return WireHeader(c, doc_->units()); },
        [this](int r, int c) { return WireCell(doc_->description(), r, c, doc_->units()); },
        [this](int r, int c, const std::string& t) {
            return SetWireCell(doc_->description(), r, c, t, ChkWith->isChecked(), doc_->units());
        }};
    Grid2 = new Grid("Grid2", wireSource, kWireColumnWidths, page);
    a.RegisterGrid(Grid2, {8, 72, 800, 330});
    WireCnt = Label(page, QString(), "WireCnt");
    a.Register(WireCnt, {820, 74, 180, 22});

    auto sourceSource = GridSource{
        kSourceColumns, [this] { return SourceRowCount(doc_->description()); }, [](int c) { return SourceHeader(c); },
        [this](int r, int c) { return SourceCell(doc_->description(), r, c); },
        [this](int r, int c, const std::string& t) { return SetSourceCell(doc_->description(), r, c, t, doc_->wavelength()); }};
    CurCnt = Label(page, QString(), "CurCnt");
    a.Register(CurCnt, {8, 410, 110, 22});
    AutoVol = new QCheckBox(QStringLiteral("Одинаковые источники"), page);
    AutoVol->setObjectName("AutoVol");
    a.Register(AutoVol, {120, 408, 220, 24});
    Grid3 = new Grid("Grid3", sourceSource, kSourceColumnWidths, page);
    a.RegisterGrid(Grid3, {8, 436, 330, 248});

    auto loadSource = GridSource{
        kLoadColumns, [this] { return LoadRowCount(doc_->description()); },
        [this](int c) { return LoadHeader(LoadHeaderType(doc_->description(), Grid4 ? Grid4->currentRow() : 0), c); },
        [this](int r, int c) { return LoadCell(doc_->description(), r, c); },
        [this](int r, int c, const std::string& t) { return SetLoadCell(doc_->description(), r, c, t, doc_->wavelength()); }};
    LoadCnt = Label(page, QString(), "LoadCnt");
    a.Register(LoadCnt, {350, 410, 110, 22});
    EnbLoad = new QCheckBox(QStringLiteral("Включить нагрузку(и)"), page);
    EnbLoad->setObjectName("EnbLoad");
    a.Register(EnbLoad, {470, 408, 220, 24});
    Grid4 = new Grid("Grid4", loadSource, kLoadColumnWidths, page);
    a.RegisterGrid(Grid4, {350, 436, 658, 248});
    // The type column is chosen from a menu, never typed.
    Grid4->editHook = [this](int row, int col) {
        if (col != 2) return false;
        LoadTypeMenu(row);
        return true;
    };
    connect(Grid4, &Grid::currentCellChanged, this, [this](int, int) { Grid4->gridModel()->Reload(); });

    for (Grid* g : {Grid2, Grid3, Grid4})
        g->gridModel()->edited = [this](int, int) {
            UpdateCounters();
            Grid3->gridModel()->Reload();
            Grid2->gridModel()->Reload();
        };

    connect(AntName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (loadingFields_) return;
        doc_->AntNameChanged(S(t));
        AntName2->setText(t);
        AntName3->setText(t);
    });
    connect(Freq, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (loadingFields_) return;
        if (std::optional<std::string> follow = doc_->FreqChanged(S(t))) {
            loadingFields_ = true;
            SetComboText(DoFreq, *follow);
            loadingFields_ = false;
            if (doc_->wavelengthDisplay()) Grid2->gridModel()->Reload();
        }
    });
    connect(EditDM1, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loadingFields_) doc_->DM1Changed(S(t));
    });
    connect(EditDM2, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loadingFields_) doc_->DM2Changed(S(t));
    });
    connect(EditEC, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loadingFields_) doc_->ECChanged(S(t));
    });
    connect(EditSC, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!loadingFields_) doc_->SCChanged(S(t));
    });
    connect(AutoVol, &QCheckBox::toggled, this, [this](bool on) {
        if (!loadingFields_) doc_->AutoVolChanged(on);
    });
    connect(EnbLoad, &QCheckBox::toggled, this, [this](bool on) {
        if (!loadingFields_) doc_->EnbLoadChanged(on);
    });
    connect(ChkRmd, &QCheckBox::toggled, this, [this](bool on) {
        doc_->SetWavelengthDisplay(on);
        Grid2->gridModel()->Reload();
    });
    connect(DocBtn, &QPushButton::clicked, this, [this] { doc_->EditComment(); });
}

void TMainWnd::BuildViewPage(AlignedPage* page) {
    CAlignList& a = page->align;
    AntName2 = Label(page, QString(), "AntName2");
    a.Register(AntName2, {8, 4, 600, 22}, 14);
    PBoxAnt = new TAntennaBox(*doc_, page);
    PBoxAnt->selectedRow = [this] { return Grid2->currentRow(); };
    a.Register(PBoxAnt, {8, 30, 796, 654});

    const AntennaViewState start;
    const int x = 814, w = 194;
    OrgBtn = Button(page, QStringLiteral("Центр: X=0 Y=0 Z=0"), "OrgBtn");
    a.Register(OrgBtn, {x, 30, w, 28});
    AllViewBtn = Button(page, QStringLiteral("Центр на антенну "), "AllViewBtn");
    a.Register(AllViewBtn, {x, 62, w, 28});
    a.Register(Label(page, QStringLiteral("Верт. вращение")), {x, 102, w, 20});
    TBarDeg = TrackBar(page, "TBarDeg", 0, 360, start.alphaDeg, 20);
    a.Register(TBarDeg, {x, 122, w, 30});
    a.Register(Label(page, QStringLiteral("Гор. вращение")), {x, 160, w, 20});
    TBarZDeg = TrackBar(page, "TBarZDeg", -90, 90, start.betaDeg, 10);
    a.Register(TBarZDeg, {x, 180, w, 30});
    a.Register(Label(page, QStringLiteral("Масштаб")), {x, 218, w, 20});
    TBarSC = TrackBar(page, "TBarSC", kViewScaleMin, kViewScaleMax, start.scalePos, 7);
    a.Register(TBarSC, {x, 238, w, 30});
    a.Register(Label(page, QStringLiteral("Масштаб токов")), {x, 276, w, 20});
    TBarCur = TrackBar(page, "TBarCur", 0, 100, start.currentScalePos, 5);
    a.Register(TBarCur, {x, 296, w, 30});
    DspCur = new QCheckBox(QStringLiteral("Токи"), page);
    DspCur->setObjectName("DspCur");
    DspCur->setChecked(start.showCurrents);
    a.Register(DspCur, {x, 340, w, 24});
    DspPlus = new QCheckBox(QStringLiteral("Сегменты"), page);
    DspPlus->setObjectName("DspPlus");
    DspPlus->setChecked(start.showSegments);
    a.Register(DspPlus, {x, 366, w, 24});
    Ant3D = new QCheckBox(QStringLiteral("3D вид"), page);
    Ant3D->setObjectName("Ant3D");
    a.Register(Ant3D, {x, 392, w, 24});

    auto slider = [this](QSlider* t, int AntennaViewState::*field) {
        connect(t, &QSlider::valueChanged, this, [this, field](int v) {
            doc_->antennaView.*field = v;
            PBoxAnt->update();
        });
    };
    slider(TBarDeg, &AntennaViewState::alphaDeg);
    slider(TBarZDeg, &AntennaViewState::betaDeg);
    slider(TBarSC, &AntennaViewState::scalePos);
    slider(TBarCur, &AntennaViewState::currentScalePos);
    connect(DspCur, &QCheckBox::toggled, this, [this](bool on) {
        doc_->antennaView.showCurrents = on;
        IdleUpdate();
        PBoxAnt->update();
    });
    connect(DspPlus, &QCheckBox::toggled, this, [this](bool on) {
        doc_->antennaView.showSegments = on;
        PBoxAnt->update();
    });
    connect(Ant3D, &QCheckBox::toggled, this, [this](bool on) {
        doc_->SetAnt3D(on, PBoxAnt->width(), PBoxAnt->height());
        SyncViewControls();
        PBoxAnt->update();
    });
    connect(OrgBtn, &QPushButton::clicked, this, [this] {
        doc_->ResetViewCentre();
        PBoxAnt->update();
    });
    connect(AllViewBtn, &QPushButton::clicked, this, &TMainWnd::FitAntennaView);
    connect(PBoxAnt, &TAntennaBox::wireClicked, this, &TMainWnd::SelectWireRow);
    connect(PBoxAnt, &TAntennaBox::doubleClicked, this, &TMainWnd::PBoxAntDblClick);
    connect(PBoxAnt, &TAntennaBox::menuRequested, this, [this](const QPoint& at) {
        // Nothing may change the antenna while a run is active.
        if (doc_->running) return;
        PreparePopupAnt();
        PopupAnt->exec(at);
    });
}

void TMainWnd::BuildPopupAnt() {
    PopupAnt = new QMenu(this);
    PopupAnt->setObjectName("PopupAnt");
    connect(Add(PopupAnt, "K29", "&Центр изображения на этой позиции"), &QAction::triggered, this, [this] {
        const QPoint at = PBoxAnt->lastMouseDown();
        doc_->CentreAntennaView(PBoxAnt->width(), PBoxAnt->height(), at.x(), at.y());
        PBoxAnt->update();
    });
    connect(Add(PopupAnt, "K41", "&Удалить источник"), &QAction::triggered, this,
            [this] { doc_->RemoveWireSource(Grid2->currentRow()); });
    SourceMenu = PopupAnt->addMenu(QStringLiteral("Передвинуть\\добавить источник в"));
    SourceMenu->menuAction()->setObjectName("K40");
    actions_["K40"] = SourceMenu->menuAction();
    const struct {
        const char* id;
        const char* caption;
        char letter;
    } places[] = {{"K42", "центр провода", 'C'}, {"K43", "начало провода", 'B'}, {"K44", "конец провода", 'E'}};
    for (const auto& place : places) {
        QAction* item = Add(SourceMenu, place.id, place.caption);
        item->setCheckable(true);
        const char letter = place.letter;
        connect(item, &QAction::triggered, this, [this, letter] { doc_->PlaceWireSource(Grid2->currentRow(), letter); });
    }
    Add(PopupAnt, "KS5", "Поменять &Местами начало и конец провода");
    Add(PopupAnt, "KM2", "&Подвинуть.");
    Add(PopupAnt, "KT3", "Описание п&Ровода");
    Add(PopupAnt, "KC3", "Установки &Комбинированного провода");
    Add(PopupAnt, "K48", "&Таблица размеров комб. провода");
}

void TMainWnd::PreparePopupAnt() {
    IdleUpdate();
    const AntennaDescription& d = doc_->description();
    const int row = Grid2->currentRow();
    const bool wire = row >= 1 && row <= d.wireCount && !doc_->running;
    const WireSource source = wire ? SourceOnWire(d, row) : WireSource{};
    action("K41")->setEnabled(source.index >= 0);
    action("K40")->setEnabled(wire && d.sourceCount <= kMaxSources - 1 && d.wires[row - 1].R != 0);
    for (const auto& [id, letter] : {std::pair{"K42", 'C'}, std::pair{"K43", 'B'}, std::pair{"K44", 'E'}})
        action(QString::fromUtf8(id))->setChecked(source.index >= 0 && source.letter == letter);
    action("K29")->setEnabled(!doc_->running);
}

void TMainWnd::SelectWireRow(int row) {
    if (row < 1 || row > doc_->description().wireCount) return;
    Grid2->setCurrent(row, std::max(1, Grid2->currentCol()));
    PBoxAnt->update();
}

void TMainWnd::PBoxAntDblClick() {
    const int row = Grid2->currentRow();
    QAction* editor = action("KT3");
    if (doc_->running || row < 1 || row > doc_->description().wireCount || !editor || !editor->isEnabled()) return;
    editor->trigger();
}

void TMainWnd::SyncViewControls() {
    const AntennaViewState& v = doc_->antennaView;
    for (QSlider* t : {TBarDeg, TBarZDeg, TBarSC, TBarCur}) t->blockSignals(true);
    TBarDeg->setValue(v.alphaDeg);
    TBarZDeg->setValue(v.betaDeg);
    TBarSC->setValue(v.scalePos);
    TBarCur->setValue(v.currentScalePos);
    for (QSlider* t : {TBarDeg, TBarZDeg, TBarSC, TBarCur}) t->blockSignals(false);
    const QSignalBlocker b1(DspCur), b2(DspPlus), b3(Ant3D);
    DspCur->setChecked(v.showCurrents);
    DspPlus->setChecked(v.showSegments);
    Ant3D->setChecked(doc_->settings().ant3D != 0);
    TBarZDeg->setEnabled(Ant3D->isChecked());
}

void TMainWnd::FitAntennaView() {
    doc_->FitAntennaView(PBoxAnt->width(), PBoxAnt->height());
    SyncViewControls();
    PBoxAnt->update();
}

void TMainWnd::BuildCalcPage(AlignedPage* page) {
    CAlignList& a = page->align;
    AntName3 = Label(page, QString(), "AntName3");
    QFont bold = AntName3->font();
    bold.setBold(true);
    AntName3->setFont(bold);
    a.Register(AntName3, {8, 4, 600, 22}, 14);

    a.Register(Label(page, QStringLiteral("F")), {8, 34, 12, 22});
    DoFreq = Combo(page, "DoFreq", kFrequencies);
    a.Register(DoFreq, {22, 32, 96, 24});
    a.Register(Label(page, QStringLiteral("MГц")), {122, 34, 36, 22});
    a.Register(Label(page, QStringLiteral("Тип земли")), {168, 34, 76, 22});
    CalcSel = new QComboBox(page);
    CalcSel->setObjectName("CalcSel");
    for (const char* kind : kGroundKindNames) CalcSel->addItem(QString::fromUtf8(kind));
    a.Register(CalcSel, {246, 32, 200, 24});
    GndSetBtn = Button(page, QStringLiteral("Параметры"), "GndSetBtn");
    a.Register(GndSetBtn, {452, 31, 96, 26});
    HeightLabel = Label(page, QStringLiteral("Высота"), "HeightLabel");
    a.Register(HeightLabel, {560, 34, 56, 22});
    AntHeight = Combo(page, "AntHeight", kHeightList);
    a.Register(AntHeight, {618, 32, 80, 24});
    HeightUnit = Label(page, QStringLiteral("м"), "HeightUnit");
    a.Register(HeightUnit, {702, 34, 16, 22});
    a.Register(Label(page, QStringLiteral("Материал")), {730, 34, 70, 22});
    WireSel = new QComboBox(page);
    WireSel->setObjectName("WireSel");
    WireSel->setEditable(true);
    WireSel->setInsertPolicy(QComboBox::NoInsert);
    for (const char* m : kMaterialNames) WireSel->addItem(QString::fromUtf8(m));
    a.Register(WireSel, {802, 32, 206, 24});

    CalTrgBtn = Button(page, QStringLiteral("Пуск"), "CalTrgBtn");
    ACalBtn = Button(page, QStringLiteral("Оптимизация"), "ACalBtn");
    ACalResBtn = Button(page, QStringLiteral("Обзор шагов оптимизации"), "ACalResBtn");
    BwBtn = Button(page, QStringLiteral("Графики"), "BwBtn");
    WireCadBtn = Button(page, QStringLiteral("Правка провода"), "WireCadBtn");
    EleEditBtn = Button(page, QStringLiteral("Правка элемента"), "EleEditBtn");
    a.Register(CalTrgBtn, {8, 64, 120, 30});
    a.Register(ACalBtn, {136, 64, 120, 30});
    a.Register(ACalResBtn, {264, 64, 210, 30});
    a.Register(BwBtn, {482, 64, 110, 30});
    a.Register(WireCadBtn, {740, 64, 130, 30});
    a.Register(EleEditBtn, {878, 64, 130, 30});

    auto results = GridSource{
        kResultColumns, [this] { return ResultsRowCount(doc_->result()); },
        [this](int c) { return ResultsHeader(c, doc_->ground); },
        [this](int r, int c) { return ResultsCell(doc_->result(), doc_->ground, r, c); }, nullptr};
    Grid1 = new Grid("Grid1", results, kResultColumnWidths, page);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    a.RegisterGrid(Grid1, {8, 102, 1000, 300});
    CalMemo = new QPlainTextEdit(page);
    CalMemo->setObjectName("CalMemo");
    CalMemo->setReadOnly(true);
    CalMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    a.Register(CalMemo, {8, 410, 1000, 274});

    connect(CalTrgBtn, &QPushButton::clicked, this, &TMainWnd::CalTrgBtnClick);
    connect(ACalBtn, &QPushButton::clicked, this, [this] {
        // While a run is active this is the stop button.
        if (doc_->running) doc_->stopRequest = true;
    });
    connect(GndSetBtn, &QPushButton::clicked, this, &TMainWnd::GndSetBtnClick);
    auto conditionChanged = [this] {
        if (loadingFields_) return;
        doc_->CalcConditionChanged(ReadFields());
        doc_->ground.groundKind = CalcSel->currentIndex();
        IdleUpdate();
    };
    connect(DoFreq, &QComboBox::currentTextChanged, this, conditionChanged);
    connect(AntHeight, &QComboBox::currentTextChanged, this, conditionChanged);
    connect(WireSel, &QComboBox::currentTextChanged, this, conditionChanged);
    connect(CalcSel, &QComboBox::currentIndexChanged, this, conditionChanged);
}

void TMainWnd::BuildPatternsPage(AlignedPage* page) {
    CAlignList& a = page->align;
    AntName4 = Label(page, QString(), "AntName4");
    a.Register(AntName4, {8, 4, 290, 22}, 14);
    a.Register(Label(page, QStringLiteral("Показать ДН для поляризаций")), {300, 6, 216, 22});
    WaveSel = new QComboBox(page);
    WaveSel->setObjectName("WaveSel");
    for (const char* p : {"Верт.", "Гориз.", "Сумммарн.", "Верт. и Гор."}) WaveSel->addItem(QString::fromUtf8(p));
    WaveSel->setCurrentIndex(3);
    a.Register(WaveSel, {518, 4, 130, 24});
    EleBtn = Button(page, QStringLiteral("Установить зенитный угол"), "EleBtn");
    a.Register(EleBtn, {656, 2, 264, 28});
    PrintBtn = Button(page, QStringLiteral("Печать"), "PrintBtn");
    a.Register(PrintBtn, {928, 2, 80, 28});
    connect(EleBtn, &QPushButton::clicked, this, &TMainWnd::EleBtnClick);
    PBoxPtn = new TPatternBox(*doc_, page);
    PBoxPtn->waveChoice = [this] { return WaveSel->currentIndex(); };
    a.Register(PBoxPtn, {8, 34, 1000, 650}, 19);
    connect(WaveSel, &QComboBox::currentIndexChanged, this, [this](int) {
        if (doc_->result().angleStep != 0) PBoxPtn->update();
    });
}

// ====================================================================== DocumentView

MainFields TMainWnd::ReadFields() {
    MainFields f;
    f.antName = S(AntName->text());
    f.freq = S(Freq->currentText());
    f.doFreq = S(DoFreq->currentText());
    f.dm1 = S(EditDM1->currentText());
    f.dm2 = S(EditDM2->currentText());
    f.sc = S(EditSC->currentText());
    f.ec = S(EditEC->currentText());
    f.autoVol = AutoVol->isChecked();
    f.enbLoad = EnbLoad->isChecked();
    f.calcSel = CalcSel->currentIndex();
    f.antHeight = S(AntHeight->currentText());
    f.wireSel = S(WireSel->currentText());
    return f;
}

void TMainWnd::WriteFields(const MainFields& f) {
    loadingFields_ = true;
    if (AntName->text() != Q(f.antName)) AntName->setText(Q(f.antName));
    SetComboText(Freq, f.freq);
    SetComboText(DoFreq, f.doFreq);
    SetComboText(EditDM1, f.dm1);
    SetComboText(EditDM2, f.dm2);
    SetComboText(EditSC, f.sc);
    SetComboText(EditEC, f.ec);
    AutoVol->setChecked(f.autoVol);
    EnbLoad->setChecked(f.enbLoad);
    CalcSel->setCurrentIndex(f.calcSel);
    SetComboText(AntHeight, f.antHeight);
    SetComboText(WireSel, f.wireSel);
    loadingFields_ = false;
}

void TMainWnd::DescriptionShown() {
    setWindowTitle(Q(doc_->WindowTitle()));
    const QString name = Q(doc_->description().name);
    AntName2->setText(name);
    AntName3->setText(name);
    AntName4->setText(Q(doc_->result().antennaName));
    DocBtn->setVisible(!doc_->comment.empty());
    Refresh();
}

void TMainWnd::Refresh() {
    UpdateCounters();
    for (Grid* g : {Grid2, Grid3, Grid4, Grid1}) g->gridModel()->Reload();
    update();
    PBoxAnt->update();
    PBoxPtn->update();
}

void TMainWnd::UpdateCounters() {
    WireCnt->setText(Q(doc_->WireCounterText()));
    CurCnt->setText(Q(doc_->SourceCounterText()));
    LoadCnt->setText(Q(doc_->LoadCounterText()));
}

void TMainWnd::CloseEditors() {
    for (Grid* g : {Grid2, Grid3, Grid4}) g->CloseEditor();
}

void TMainWnd::RecentChanged() {
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    recentActions_.clear();
    QAction* exit = action("K6");
    const std::vector<std::string> captions = doc_->RecentMenuCaptions();
    const std::vector<std::string> entries = doc_->settings().recentFiles;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* a = new QAction(Q(captions[i]), this);
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        const std::string path = entries[i];
        connect(a, &QAction::triggered, this, [this, path] { doc_->OpenRecent(path); });
        fileMenu_->insertAction(exit, a);
        recentActions_.push_back(a);
    }
    if (!captions.empty()) {
        QAction* sep = new QAction(this);
        sep->setSeparator(true);
        fileMenu_->insertAction(exit, sep);
        recentActions_.push_back(sep);
    }
}

void TMainWnd::ResultsChanged() {
    Grid1->gridModel()->Reload();
    AntName4->setText(Q(doc_->result().antennaName));
    QString text;
    for (const std::string& line : doc_->logLines()) text += Q(line) + QLatin1Char('\n');
    if (text != CalMemo->toPlainText()) {
        CalMemo->setPlainText(text);
        CalMemo->verticalScrollBar()->setValue(CalMemo->verticalScrollBar()->maximum());
    }
}

namespace {
QString Filter(const FileRequest& r) {
    const QString ext = Q(r.extension);
    return QStringLiteral("%1 (*.%2 *.%3)").arg(Q(r.filterName), ext.toLower(), ext.toUpper());
}
}  // namespace

std::optional<std::string> TMainWnd::ChooseOpenFile(const FileRequest& r) {
    if (chooseFileHook) return chooseFileHook(r, false);
    QFileDialog dlg(this, Q(r.title), Q(IsDirectory(r.folder) ? r.folder : options_.programFolder), Filter(r));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(Q(r.extension));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return S(dlg.selectedFiles().front());
}

std::optional<std::string> TMainWnd::ChooseSaveFile(const FileRequest& r) {
    if (chooseFileHook) return chooseFileHook(r, true);
    QFileDialog dlg(this, Q(r.title), Q(IsDirectory(r.folder) ? r.folder : options_.programFolder), Filter(r));
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(Q(r.extension));
    if (!r.proposedName.empty()) dlg.selectFile(Q(r.proposedName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return S(dlg.selectedFiles().front());
}

bool TMainWnd::EditText(std::string& text, bool editable, const std::string& caption) {
    if (editTextHook) return editTextHook(text, editable, caption);
    return gui::EditText(this, text, editable, caption);
}

void TMainWnd::WaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitCursors_;
    } else if (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

// ====================================================================== idle update

FocusTable TMainWnd::FocusedTable() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w == Grid2) return FocusTable::Wires;
        if (w == Grid3) return FocusTable::Sources;
        if (w == Grid4) return FocusTable::Loads;
    }
    return FocusTable::None;
}

Grid* TMainWnd::FocusedGrid() const {
    switch (FocusedTable()) {
        case FocusTable::Wires: return Grid2;
        case FocusTable::Sources: return Grid3;
        case FocusTable::Loads: return Grid4;
        default: return nullptr;
    }
}

void TMainWnd::IdleUpdate() {
    WindowSituation w;
    w.page = static_cast<Page>(pages_->currentIndex());
    w.focus = FocusedTable();
    w.wireRow = Grid2->currentRow();
    w.browserKnown = !options_.webPage.empty();
    w.calculatorFailed = calculatorFailed_;
    const Availability a = DecideAvailability(*doc_, w);

    HeightLabel->setEnabled(a.heightEnabled && a.idle);
    AntHeight->setEnabled(a.heightEnabled && a.idle);
    HeightUnit->setEnabled(a.heightEnabled);
    GndSetBtn->setVisible(a.groundParamsVisible);

    auto enable = [this](const char* id, bool on) {
        if (QAction* act = action(QString::fromUtf8(id))) act->setEnabled(on);
    };
    enable("K11", a.savePattern);
    for (const char* id : {"KC2", "K31", "K32"}) enable(id, a.exports);
    enable("K49", false);  // the frequency table comes with the frequency sweep
    for (const char* id : {"K7", "K9", "K13", "K14"}) enable(id, a.deleteAdd);
    enable("K4", a.save);
    enable("K5", a.save);
    enable("K38", a.openTemp);
    enable("K36", a.returnPreOpt);
    enable("K39", a.returnTemp);
    enable("KKAVROWebW1", a.webPage);
    enable("K17", a.calculator);
    // Commands whose dialogs and editors come with later parts of the program.
    for (const char* id : {"K19", "K20", "K27", "KR1", "K35", "K28", "KM1", "KT1", "KT2", "KXY", "KXY1", "KXZ1",
                           "KYZ1", "K33", "KS4", "K22", "K23", "K24", "K25", "K26", "K37", "K45", "K46", "K47",
                           "KCAD", "K18", "KC1", "K8", "K15", "K21", "O1", "KS5", "KM2", "KT3", "KC3", "K48"})
        enable(id, false);
    CalTrgBtn->setEnabled(a.calculate && a.idle);
    ACalBtn->setEnabled(doc_->running);  // the optimiser is not there yet; while running it stops
    for (QPushButton* b : {ACalResBtn, BwBtn, WireCadBtn, EleEditBtn, PrintBtn}) b->setEnabled(false);
    EleBtn->setEnabled(a.elevationCut && a.idle);
    StackBtn->setEnabled(a.stack && a.idle);
    DocBtn->setVisible(a.commentButton);
    SetRunControls(doc_->running);
    // The antenna view.
    AllViewBtn->setEnabled(a.fitView);
    TBarCur->setEnabled(DspCur->isChecked() && a.currentScale);
    TBarZDeg->setEnabled(Ant3D->isChecked());
    if (Ant3D->isChecked() != (doc_->settings().ant3D != 0)) FitAntennaView();
    if (ChkRmd->isChecked() != doc_->wavelengthDisplay()) {
        ChkRmd->setChecked(doc_->wavelengthDisplay());
        Grid2->gridModel()->Reload();
    }
}

void TMainWnd::SetRunControls(bool running) {
    const bool idle = !running;
    if (running) CalTrgBtn->setEnabled(false);
    if (running)
        ACalBtn->setText(QStringLiteral("Остановить"));
    else if (ACalBtn->text() == QStringLiteral("Остановить"))
        ACalBtn->setText(QStringLiteral("Оптим."));
    pageWidgets_[0]->setEnabled(idle);
    for (QMenu* m : {fileMenu_, editMenu_, serviceMenu_, helpMenu_}) m->menuAction()->setEnabled(idle);
    for (QWidget* w : {static_cast<QWidget*>(DoFreq), static_cast<QWidget*>(GndSetBtn),
                       static_cast<QWidget*>(CalcSel), static_cast<QWidget*>(WireSel)})
        w->setEnabled(idle);
    // The 3D flag is a setting; the view's other controls only change the picture.
    Ant3D->setEnabled(idle);
    if (running) {
        AntHeight->setEnabled(false);
        for (QPushButton* b : {ACalResBtn, BwBtn, WireCadBtn, EleEditBtn, PrintBtn, EleBtn}) b->setEnabled(false);
    }
}

// ====================================================================== commands

void TMainWnd::CalTrgBtnClick() {
    if (doc_->running || runThread_) return;
    std::unique_ptr<CalcJob> job = doc_->BeginCalculation();
    if (!job) {
        IdleUpdate();
        return;
    }
    pendingJob_ = std::move(job);
    SetRunControls(true);
    CalcJob* raw = pendingJob_.get();
    // The engine works on a thread of its own; the window keeps repainting and
    // reads only the document, which the run does not touch.
    runThread_ = QThread::create([raw] { MainDocument::RunCalcJob(*raw); });
    connect(runThread_, &QThread::finished, this, &TMainWnd::FinishRun, Qt::QueuedConnection);
    runThread_->start();
}

void TMainWnd::RunInBackground(std::function<void()> work) {
    if (doc_->running || runThread_ || !work) return;
    doc_->running = true;
    WaitCursor(true);
    SetRunControls(true);
    pendingWork_ = std::move(work);
    runThread_ = QThread::create([this] { pendingWork_(); });
    connect(runThread_, &QThread::finished, this, &TMainWnd::FinishRun, Qt::QueuedConnection);
    runThread_->start();
}

void TMainWnd::FinishRun() {
    if (runThread_) {
        runThread_->wait();
        runThread_->deleteLater();
        runThread_ = nullptr;
    }
    if (pendingJob_) doc_->FinishCalculation(std::move(pendingJob_));
    if (pendingWork_) {
        pendingWork_ = nullptr;
        doc_->running = false;
        WaitCursor(false);
    }
    SetRunControls(false);
    IdleUpdate();
    emit calculationFinished();
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainWnd::WaitForRun() {
    while (doc_->running || runThread_) QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

void TMainWnd::K7Click() {
    Grid* g = FocusedGrid();
    if (!g || pages_->currentIndex() != 0) return;
    g->CloseEditor();
    AntennaDescription& d = doc_->description();
    const int row = g->currentRow();
    if (g == Grid2) d.DeleteWire(row);
    if (g == Grid3) d.DeleteSource(row);
    if (g == Grid4) d.DeleteLoad(row);
    Refresh();
}

void TMainWnd::K9Click() {
    Grid* g = FocusedGrid();
    if (!g || pages_->currentIndex() != 0) return;
    g->CloseEditor();
    AntennaDescription& d = doc_->description();
    const int row = g->currentRow();
    if (g == Grid2) d.InsertWire(row);
    if (g == Grid3) d.InsertSource(row);
    if (g == Grid4) d.InsertLoad(row);
    Refresh();
}

void TMainWnd::LoadTypeMenu(int row) {
    QMenu menu(this);
    menu.setObjectName("PopupLoad");
    QAction* types[3];
    const char* ids[3] = {"KS1", "KS2", "KS3"};
    for (int t = 0; t < 3; ++t) {
        types[t] = menu.addAction(QString::fromUtf8(kLoadTypeNames[t]));
        types[t]->setObjectName(ids[t]);
    }
    const QRect cell = Grid4->visualRect(Grid4->gridModel()->index(row - 1, 2));
    QAction* chosen = menu.exec(Grid4->viewport()->mapToGlobal(cell.bottomLeft()));
    for (int t = 0; t < 3; ++t)
        if (chosen == types[t] && SetLoadTypeAt(doc_->description(), row, t)) {
            Refresh();
        }
}

void TMainWnd::GndSetBtnClick() {
    if (editMedia(this, doc_->ground, doc_->wavelength())) {
        doc_->description().geometryDirty = 1;
        doc_->ResetSweep();
    }
}

void TMainWnd::EleBtnClick() {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("KAVRO"), QStringLiteral("ДН в гор плоскости для зенитного угла"),
                                               QLineEdit::Normal, Q(doc_->HorizontalElevationText()), &ok);
    if (ok) doc_->SetHorizontalElevation(S(text));
}

void TMainWnd::ShowHelpText(const char* name) {
    const std::string path = HelpFilePath(name, options_.programFolder, options_.shareFolder);
    std::optional<std::string> text = ReadHelpText(path);
    if (!text) {
        platform_.ShowError("'%s' Этого файла нет!", path.c_str());
        return;
    }
    EditText(*text, false, name);
}

void TMainWnd::K16Click() { ShowHelpText(kHelpFileName); }
void TMainWnd::AppendTxt1Click() { ShowHelpText(kGroundHelpFileName); }

void TMainWnd::OpenWebPage() {
    const QUrl url(Q(options_.webPage));
    // Only web addresses are handed to the desktop; nothing is run through a shell.
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void TMainWnd::K17Click() {
    static const char* const calculators[] = {"gnome-calculator", "kcalc", "qalculate-gtk",
                                              "galculator",       "mate-calc", "xcalc"};
    for (const char* name : calculators) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
    }
    platform_.ShowError("Не могу запустить калькулятор! ");
    calculatorFailed_ = true;
    IdleUpdate();
}

// ====================================================================== start and end

void TMainWnd::OpenStartFiles() {
    std::vector<std::string> files;
    files.swap(startFiles_);
    for (const std::string& f : files) doc_->OpenByExtension(f);
}

void TMainWnd::paintEvent(QPaintEvent* e) {
    QMainWindow::paintEvent(e);
    if (firstPaint_) {
        firstPaint_ = false;
        QTimer::singleShot(0, this, &TMainWnd::OpenStartFiles);
    }
}

void TMainWnd::closeEvent(QCloseEvent* e) {
    doc_->stopRequest = true;
    if (doc_->running || runThread_) {
        // The run finishes first; then the window asks about saving.
        closeAfterRun_ = true;
        e->ignore();
        return;
    }
    CloseEditors();
    if (!doc_->ConfirmDiscard()) {
        doc_->stopRequest = false;
        e->ignore();
        return;
    }
    if (!options_.settingsPath.empty()) {
        doc_->settings().windowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
        doc_->WriteSettingsFile(options_.settingsPath);
    }
    e->accept();
}

}  // namespace kavro::gui
