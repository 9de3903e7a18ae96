// The main window's menus and the commands that belong to the window itself:
// the File menu's exports run through the run controller; help texts, the
// calculator and the web page.

#include "app/availability.h"
#include "app/help_texts.h"
#include "calculators/calculator_pages.h"
#include "calculators/tools_dlg.h"
#include "editing/geometry_menu.h"
#include "editing/editor_commands.h"
#include "engine/export_commands.h"
#include "widgets/controls.h"
#include "main/geometry_page.h"
#include "main/main_wnd.h"
#include "main/run_controller.h"
#include "widgets/grid.h"
#include "main/text_edit_dlg.h"
#include "model/platform.h"
#include "model/settings_file.h"
#include "results/compare_dlg.h"
#include "sweep/sweep_commands.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kavro::gui {

// Builds the four menus in order File, Edit, Service, Help. For each command, CommandMap::Add
// creates its menu item and Handle binds what runs when it triggers; enabling is left to
// IdleUpdate, which passes the decided availability to the same map through Apply.
void TMainWnd::BuildMenus() {
    CommandMap& c = commands_;
    MainDocument& d = *doc_;
    QMenuBar* bar = menuBar();
    fileMenu_ = bar->addMenu(QStringLiteral("&Файл"));
    c.Add(fileMenu_, Command::K2, "&Новый (*.kva)");
    c.Add(fileMenu_, Command::K3, "&Открыть  (*.kva)");
    c.Add(fileMenu_, Command::K4, "&Сохранить  (*.kva)");
    c.Add(fileMenu_, Command::K5, "Сохранить &Как  (*.kva)");
    c.Add(fileMenu_, Command::K34, "Комментарии");
    fileMenu_->addSeparator();
    c.Add(fileMenu_, Command::K12, "Открыть  ДН ( *.kvb)");
    c.Add(fileMenu_, Command::K11, "Сохранить ДН ( *.kvb)");
    fileMenu_->addSeparator();
    c.Add(fileMenu_, Command::K19, "Открыть табл. оптимизации  (*.kvo)");
    c.Add(fileMenu_, Command::K20, "Сохранить табл. оптимизации  (*.kvo)");
    fileMenu_->addSeparator();
    c.Add(fileMenu_, Command::KC2, "Таблица токов  (*.csv)");
    c.Add(fileMenu_, Command::K31, "Таблица напряженности полей  (*.csv)");
    c.Add(fileMenu_, Command::K32, "Таблица углы/усиление  (*.csv)");
    c.Add(fileMenu_, Command::K49, "Таблица F/КСВ/Gain/Z  (*.csv)");
    fileMenu_->addSeparator();
    c.Add(fileMenu_, Command::NecImport, "Импорт NEC…");
    c.Add(fileMenu_, Command::NecExport, "Экспорт NEC…");
    fileMenu_->addSeparator();
    c.Add(fileMenu_, Command::K6, "Вы&Ход");
    // These file commands forward straight to the document with no window state of their own.
    c.Handle(Command::K2, [&d] { d.New(); });
    c.Handle(Command::K3, [&d] { d.Open(); });
    c.Handle(Command::K4, [&d] { d.Save(); });
    c.Handle(Command::K5, [&d] { d.SaveAs(); });
    c.Handle(Command::K34, [&d] { d.EditComment(); });
    c.Handle(Command::K12, [&d] { d.OpenPattern(); });
    c.Handle(Command::K11, [&d] { d.SavePattern(); });
    c.Handle(Command::NecImport, [&d] { d.ImportNec(); });
    c.Handle(Command::NecExport, [&d] { d.ExportNec(); });
    // One chooser is copied into each export handler, so an export's file prompt goes through
    // ChooseSaveFile and chooseFileHook can replace the dialog there too.
    const SaveChooser saveChooser = [this](const FileRequest& r) { return ChooseSaveFile(r); };
    // Each export is prepared here and handed to the run controller, whose runStarted and
    // runFinished signals make the window decide availability again.
    c.Handle(Command::KC2, [this, &d, saveChooser] { runs_->Start(PrepareCurrentsExport(d, saveChooser)); });
    c.Handle(Command::K31, [this, &d, saveChooser] { runs_->Start(PrepareNearFieldExport(this, d, saveChooser)); });
    c.Handle(Command::K32, [this, &d, saveChooser] { runs_->Start(PrepareFarFieldExport(this, d, saveChooser)); });
    // BwBtn gets only a handler in this method; no menu item is added for it here.
    c.Handle(Command::K49, [this] { K49Click(*this); });
    c.Handle(Command::BwBtn, [this] { BwBtnClick(*this); });
    c.Handle(Command::K6, [this] { close(); });

    editMenu_ = bar->addMenu(QStringLiteral("&Правка"));
    c.Add(editMenu_, Command::K13, "&Удалить", "Shift+Del");
    c.Add(editMenu_, Command::K14, "&Добавить", "Shift+Ins");
    c.Add(editMenu_, Command::K27, "Поиск и &Замена", "Ctrl+R");
    c.Add(editMenu_, Command::K28, "&Подвинуть", "Ctrl+M");
    c.Add(editMenu_, Command::KT2, "&Описание провода ", "Ctrl+T");
    // The submenu is itself registered under a command, KXY, beside its three items.
    QMenu* parallel = c.AddMenu(editMenu_, Command::KXY, "Установить параллельно");
    c.Add(parallel, Command::KXY1, "Оси X");
    c.Add(parallel, Command::KXZ1, "Оси Z");
    c.Add(parallel, Command::KYZ1, "Оси Y ");
    c.Add(editMenu_, Command::K33, "&Вращать");
    c.Add(editMenu_, Command::KS4, "&Масштабирование");
    QMenu* round = c.AddMenu(editMenu_, Command::K22, "Округлить цифры до");
    c.Add(round, Command::K23, "2 знаков после запятой");
    c.Add(round, Command::K24, "3  знаков после запятой");
    c.Add(round, Command::K25, "4  знаков после запятой");
    c.Add(round, Command::K26, "5  знаков после запятой");
    c.Add(editMenu_, Command::K37, "&Сделать стек");
    c.Add(editMenu_, Command::K45, "Установки &Комбинированного провода");
    editMenu_->addSeparator();
    c.Add(editMenu_, Command::K38, "Открыть временные условия");
    c.Add(editMenu_, Command::K39, "Вернуться из временных условий");
    c.Add(editMenu_, Command::K36, "Вернуться к условиям до оптимизации");
    c.Add(editMenu_, Command::K30, "Правка описания &Антенны");
    editMenu_->addSeparator();
    c.Add(editMenu_, Command::KCAD, "Правка п&Ровода", "Ctrl+W");
    c.Add(editMenu_, Command::K18, "Правка &Элемента", "Ctrl+E");
    // Row delete and insert belong to the geometry page, which works on whichever of its tables
    // has the focus.
    c.Handle(Command::K13, [this] { geometry_->K7Click(); });
    c.Handle(Command::K14, [this] { geometry_->K9Click(); });
    c.Handle(Command::K38, [&d] { d.OpenTempConditions(); });
    c.Handle(Command::K39, [&d] { d.ReturnFromTempConditions(); });
    c.Handle(Command::K36, [&d] { d.ReturnToPreOptimisation(); });
    c.Handle(Command::K30, [&d] { d.EditAntennaText(); });
    // Both helpers receive the window and this same map, so they can bind handlers to items added
    // above.
    HandleGeometryCommands(*this, c);
    HandleEditorCommands(*this, c);

    serviceMenu_ = bar->addMenu(QStringLiteral("&Сервис "));
    c.Add(serviceMenu_, Command::KC1, "&Сравнить");
    c.Add(serviceMenu_, Command::K17, "&Калькулятор");
    // K8 and K15 get no handler in this method; the constructor builds OptimiserCommands with this
    // same map right after BuildMenus.
    c.Add(serviceMenu_, Command::K8, "&Оптимизация");
    c.Add(serviceMenu_, Command::K15, "Обзор &Шагов оптимизации");
    c.Add(serviceMenu_, Command::K21, "Сервис и &Установки");
    c.Handle(Command::KC1, [this] { KC1Click(); });
    c.Handle(Command::K17, [this] { K17Click(); });
    c.Handle(Command::K21, [this] { K21Click(); });
    // O1 runs the same tools dialog as K21, so K21Click's early return during a run covers it as
    // well.
    c.Handle(Command::O1, [this] { K21Click(); });  // the table menu's item

    helpMenu_ = bar->addMenu(QStringLiteral("По&Мощь"));
    c.Add(helpMenu_, Command::K16, "&Информация");
    c.Add(helpMenu_, Command::AppendTxt1, "&Параметры земли");
    QAction* web = c.Add(helpMenu_, Command::KKAVROWebW1, "KAVRO  &В Интернете");
    c.Add(helpMenu_, Command::K10, "&О программе");
    if (options_.webPage.empty()) {
        // The item stays off without an address; it says where one is set.
        const std::string file = options_.settingsPath.empty() ? std::string("Kavro.ini") : options_.settingsPath;
        const QString hint = QStringLiteral("Адрес страницы не задан: его задает строка WebPage= раздела [Help] в %1")
                                 .arg(Q(file));
        web->setToolTip(hint);
        web->setStatusTip(hint);
        // QMenu hides item tool tips unless this is switched on; without it the hint would show
        // only in the status bar.
        helpMenu_->setToolTipsVisible(true);
    }
    c.Handle(Command::K16, [this] { K16Click(); });
    c.Handle(Command::AppendTxt1, [this] { AppendTxt1Click(); });
    c.Handle(Command::KKAVROWebW1, [this] { OpenWebPage(); });
    c.Handle(Command::K10, [this] {
        TVerDspDlg dlg(this);
        dlg.exec();
    });
}

// Rebuilds the recent-file entries from scratch on every call. deleteLater leaves the destruction
// to the event loop, so an action whose triggered signal is still being handled is not destroyed
// under it.
void TMainWnd::RecentChanged() {
    for (QAction* a : recentActions_) {
        fileMenu_->removeAction(a);
        a->deleteLater();
    }
    recentActions_.clear();
    // New entries go just above Exit in caption order, with object names Recent1, Recent2 and so
    // on.
    QAction* exit = commands_.action(Command::K6);
    const std::vector<std::string> captions = doc_->RecentMenuCaptions();
    const std::vector<std::string> entries = doc_->settings().recentFiles;
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* a = new QAction(Q(captions[i]), this);
        a->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        // The handler keeps its own copy of the path, not an index into the list.
        const std::string path = entries[i];
        connect(a, &QAction::triggered, this, [this, path] { doc_->OpenRecent(path); });
        fileMenu_->insertAction(exit, a);
        recentActions_.push_back(a);
    }
    // The separator between the entries and Exit is added only when there are entries, and is
    // tracked in recentActions_ so the next rebuild removes it too.
    if (!captions.empty()) {
        QAction* sep = new QAction(this);
        sep->setSeparator(true);
        fileMenu_->insertAction(exit, sep);
        recentActions_.push_back(sep);
    }
}

// Help texts are looked up in the program and share folders and opened read-only, with the file
// name as caption; when ReadHelpText returns nothing the editor is not opened.
void TMainWnd::ShowHelpText(const char* name) {
    const std::string path = HelpFilePath(name, options_.programFolder, options_.shareFolder);
    std::optional<std::string> text = ReadHelpText(path, platform_);
    if (!text) return;
    EditText(*text, false, name);
}

void TMainWnd::K16Click() { ShowHelpText(kHelpFileName); }
void TMainWnd::AppendTxt1Click() { ShowHelpText(kGroundHelpFileName); }

void TMainWnd::OpenWebPage() {
    // IdleUpdate reports an empty webPage to availability as browserKnown false; an invalid URL or
    // another scheme does nothing here.
    const QUrl url(Q(options_.webPage));
    // Only web addresses are handed to the desktop; nothing is run through a shell.
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void TMainWnd::KC1Click() {
    TResCmpDlg dlg(*doc_, this);
    // The comparison dialog chooses its file through ChooseOpenFile, so chooseFileHook applies to
    // it as well.
    dlg.chooseFile = [this](const FileRequest& r) { return ChooseOpenFile(r); };
    dlg.Show();
}

void TMainWnd::K17Click() {
    // Tries these desktop calculators in the listed order and starts the first one found on the
    // search path, detached, so it is not tied to this window.
    static const char* const calculators[] = {"gnome-calculator", "kcalc", "qalculate-gtk",
                                              "galculator",       "mate-calc", "xcalc"};
    for (const char* name : calculators) {
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
    }
    platform_.ShowError("Не могу запустить калькулятор! ");
    // The flag goes to availability through IdleUpdate, called at once instead of waiting for the
    // timer tick.
    calculatorFailed_ = true;
    IdleUpdate();
}

// A load is offered to the calculators only when the geometry page is current and its load table
// has the focus.
CalculatorOpening TMainWnd::ToolsOpening() const {
    const MainDocument& d = *doc_;
    const Load* load = nullptr;
    if (pages_->currentIndex() == static_cast<int>(Page::Geometry) &&
        geometry_->FocusedTable() == FocusTable::Loads) {
        const int row = grid(QStringLiteral("Grid4"))->currentRow();
        // Load rows start at 1, so row 3 picks loads[2]; row 0 or a row past loadCount leaves load
        // null.
        if (row >= 1 && row <= d.description().loadCount) load = &d.description().loads[row - 1];
    }
    return CalculatorOpeningFor(d.description(), d.result(), grid(QStringLiteral("Grid1"))->currentRow(), load);
}

void TMainWnd::K21Click() {
    // The tools dialog does not open while a calculation runs.
    if (doc_->running) return;
    const SettingsStoreResult r = ExecuteTools(this, *doc_, ToolsOpening());
    // When the dialog was left without saving, neither the font nor the settings file changes.
    if (r.result == kToolsNotSaved) return;
    // A new font size makes every page lay out its controls again.
    if (r.fontSizeChanged) ApplyFontSize();
    // Kept at once, so a later crash does not lose them.
    if (!options_.settingsPath.empty()) doc_->WriteSettingsFile(options_.settingsPath);
    IdleUpdate();
}

}  // namespace kavro::gui
