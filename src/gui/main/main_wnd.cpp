/*
 * Builds the main window and answers the document's DocumentView calls. The constructor creates
 * the document, then the run controller, then the four pages sharing one PageContext, then the
 * menus, since PageContext holds a reference to the run controller. View calls fan out to every
 * page in pageList_ order. A 100 ms timer and every run start or end call IdleUpdate, which turns
 * the window's situation into an Availability and applies it to commands, top menus and pages.
 * Closing waits for a run, asks about unsaved work and writes the settings file.
 */
#include "main/main_wnd.h"

#include "app/availability.h"
#include "main/calc_page.h"
#include "widgets/controls.h"
#include "main/geometry_page.h"
#include "widgets/grid.h"
#include "main/patterns_page.h"
#include "main/run_controller.h"
#include "main/text_edit_dlg.h"
#include "main/view_page.h"
#include "optimiser/optimiser_commands.h"
#include "model/file_io.h"
#include "model/settings_file.h"
#include "results/cres.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <stdexcept>

namespace kavro::gui {

// ====================================================================== construction

TMainWnd::TMainWnd(Platform& platform, const Options& options, QWidget* parent)
    : QMainWindow(parent), platform_(platform), options_(options) {
    setObjectName("TMainWnd");
    doc_ = std::make_unique<MainDocument>(platform_, *this, options_.programFolder, options_.screenWidth);
    // Created before BuildPages, which dereferences runs_ to fill PageContext.
    runs_ = new RunController(*doc_, this);
    connect(runs_, &RunController::runStarted, this, &TMainWnd::IdleUpdate);
    connect(runs_, &RunController::runFinished, this, &TMainWnd::IdleUpdate);

    BuildPages();
    BuildMenus();
    // The optimiser's commands join the same map here, before the check below counts controls.
    optimiser_ = new OptimiserCommands(*this, commands_);
    // Every command has its one control; a command left out would never be enabled.
    if (const QString missing = commands_.Missing(); !missing.isEmpty())
        qFatal("commands without a control: %s", qPrintable(missing));

    // The current page and the focused table feed IdleUpdate, so a page switch decides
    // availability at once instead of on the next tick.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
        doc_->PageChanged();
        IdleUpdate();
    });

    // Font size and view controls are applied after Start because ApplyFontSize reads the settings
    // that Start loads; an empty settingsPath reads none.
    doc_->Start(options_.settingsPath);
    view_->SyncViewControls();
    ApplyFontSize();
    resize(1024, 768);
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect avail = screen->availableGeometry();
        // For example a work area of 1024×728 is shorter than the 768 just set, so the window
        // takes the whole area and the centring below leaves it in place.
        if (avail.width() < width() || avail.height() < height()) setGeometry(avail);
        // The window opens in the middle of the work area.
        QRect placed = geometry();
        placed.moveCenter(avail.center());
        move(placed.topLeft());
    }

    // The poll catches changes that no signal reports here, such as focus moving between geometry
    // tables, which IdleUpdate reads.
    idle_ = new QTimer(this);
    idle_->setInterval(100);
    connect(idle_, &QTimer::timeout, this, &TMainWnd::IdleUpdate);
    idle_->start();
    IdleUpdate();
}

TMainWnd::~TMainWnd() {
    // A worker still running uses the document's engine: it ends first.
    delete runs_;
    runs_ = nullptr;
    // Wait cursors pushed through WaitCursor and never released are popped, leaving the
    // application's cursor stack balanced.
    while (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

void TMainWnd::BuildPages() {
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    setCentralWidget(pages_);
    // Owned by the window through a pointer because every page keeps a reference to this context.
    pageContext_ = std::make_unique<PageContext>(PageContext{*doc_, commands_, *runs_, [this] { IdleUpdate(); }});
    PageContext& c = *pageContext_;
    geometry_ = new TGeometryPage(c, pages_);
    view_ = new TViewPage(c, geometry_->wireTable(), pages_);
    calc_ = new TCalcPage(c, pages_);
    patterns_ = new TPatternsPage(c, pages_);
    // IdleUpdate casts currentIndex straight to Page, so the tab order here has to follow that
    // enum.
    pageList_ = {geometry_, view_, calc_, patterns_};
    const char* const titles[4] = {"Геометрия", "  Вид", "Вычисления", "Диаграммы направленности"};
    for (int i = 0; i < 4; ++i) pages_->addTab(pageList_[i], QString::fromUtf8(titles[i]));

    connect(geometry_, &TGeometryPage::nameEdited, view_, &TViewPage::ShowName);
    connect(geometry_, &TGeometryPage::nameEdited, calc_, &TCalcPage::ShowName);
    connect(geometry_, &TGeometryPage::designFrequencyTaken, calc_, &TCalcPage::FollowDesignFrequency);
}

void TMainWnd::ApplyFontSize() {
    for (MainPage* p : pageList_) {
        // Each page takes the setting and lays its registered controls out again at its current
        // size.
        p->fontSize = doc_->settings().fontSize;
        p->align.Apply(p->size(), p->fontSize);
    }
}

QAction* TMainWnd::action(const QString& name) const {
    const std::optional<Command> c = CommandNamed(name.toStdString());
    QAction* a = c ? commands_.action(*c) : nullptr;
    // An unknown name and a command with no QAction both throw, so a caller never gets a null
    // item.
    if (!a) throw std::out_of_range("no menu item named " + name.toStdString());
    return a;
}

// Searches the window's whole child tree by object name; null when nothing matches.
Grid* TMainWnd::grid(const QString& name) const { return findChild<Grid*>(name); }

// ====================================================================== DocumentView

MainFields TMainWnd::ReadFields() {
    MainFields f;
    // Every page fills only its own part of the same MainFields.
    for (MainPage* p : pageList_) p->ReadFields(f);
    return f;
}

void TMainWnd::WriteFields(const MainFields& f) {
    for (MainPage* p : pageList_) p->WriteFields(f);
}

void TMainWnd::DescriptionShown() {
    setWindowTitle(Q(doc_->WindowTitle()));
    for (MainPage* p : pageList_) p->DescriptionShown();
    Refresh();
}

void TMainWnd::Refresh() {
    for (MainPage* p : pageList_) p->Refresh();
    update();
}

void TMainWnd::CloseEditors() { geometry_->CloseEditors(); }

void TMainWnd::ResultsChanged() {
    for (MainPage* p : pageList_) p->ResultsChanged();
}

namespace {
QString Filter(const FileRequest& r) {
    const QString ext = Q(r.extension);
    // With extension "kva" the pattern reads "(*.kva *.KVA)", so both spellings match on
    // case-sensitive file systems.
    return QStringLiteral("%1 (*.%2 *.%3)").arg(Q(r.filterName), ext.toLower(), ext.toUpper());
}
}  // namespace

std::optional<std::string> TMainWnd::ChooseOpenFile(const FileRequest& r) {
    // With a hook set no dialog opens; the bool tells the hook that this is an open request.
    if (chooseFileHook) return chooseFileHook(r, false);
    // A folder that is not an existing directory falls back to the program folder.
    QFileDialog dlg(this, Q(r.title), Q(IsDirectory(r.folder) ? r.folder : options_.programFolder), Filter(r));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setDefaultSuffix(Q(r.extension));
    // Cancelling, or accepting with nothing chosen, gives nullopt; otherwise the first chosen
    // file.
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

void TMainWnd::IdleUpdate() {
    // Collects what the core's rules need to know about the window, then decides availability once
    // for all commands.
    WindowSituation w;
    w.page = static_cast<Page>(pages_->currentIndex());
    w.focus = geometry_->FocusedTable();
    w.wireRow = geometry_->wireTable().currentRow();
    w.browserKnown = !options_.webPage.empty();
    w.calculatorFailed = calculatorFailed_;
    doc_->DescribeOptimiser(w);
    w.sweepMainPoints = doc_->result().sweep.count;
    w.handled = commands_.handled();
    const Availability a = DecideAvailability(*doc_, w);

    commands_.Apply(a);
    // While not idle the four top-level menus are disabled as a whole, not just their items.
    for (QMenu* m : {fileMenu_, editMenu_, serviceMenu_, helpMenu_}) m->menuAction()->setEnabled(a.idle);
    for (MainPage* p : pageList_) p->Apply(a);
}

void TMainWnd::WaitForRun() { runs_->Wait(); }

// ====================================================================== start and end

void TMainWnd::OpenStartFiles() {
    std::vector<std::string> files;
    // Swapping empties startFiles_ first, so a second call opens nothing again.
    files.swap(startFiles_);
    for (const std::string& f : files) doc_->OpenByExtension(f);
}

void TMainWnd::paintEvent(QPaintEvent* e) {
    QMainWindow::paintEvent(e);
    if (firstPaint_) {
        firstPaint_ = false;
        // The zero timer opens the files after the window has been shown, outside the paint
        // handler.
        QTimer::singleShot(0, this, &TMainWnd::OpenStartFiles);
    }
}

void TMainWnd::closeEvent(QCloseEvent* e) {
    // A run finishes first; then the window asks about saving.
    if (runs_->CloseAfterRun(this)) {
        // The close is refused for now while a run is still going.
        e->ignore();
        return;
    }
    // Open cell editors are closed, dropping their text, before the discard question is asked.
    CloseEditors();
    if (!doc_->ConfirmDiscard()) {
        e->ignore();
        return;
    }
    if (!options_.settingsPath.empty()) {
        // The state is stored as 2 for maximised, 1 for minimised and 0 for normal, and only when
        // a settings file is in use.
        doc_->SetWindowState(isMaximized() ? 2 : isMinimized() ? 1 : 0);
        doc_->WriteSettingsFile(options_.settingsPath);
    }
    e->accept();
}

}  // namespace kavro::gui
