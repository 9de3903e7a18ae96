#pragma once
// TMainWnd: the program's only top-level window. It holds the menus, the page
// control with its four pages (each owning its controls and their handlers),
// the command map and the run controller, and wires them together. It shows
// the document (src/core/app) and forwards gestures to it; availability is
// decided by the core's rules.

#include "app/document.h"
#include "main/command_map.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QTimer;

namespace kavro {
class Platform;
struct CalculatorOpening;
}

namespace kavro::gui {

class Grid;
class MainPage;
class OptimiserCommands;
class RunController;
class TCalcPage;
class TGeometryPage;
class TPatternsPage;
class TViewPage;
struct PageContext;

class TMainWnd : public QMainWindow, public DocumentView {
    Q_OBJECT
public:
    struct Options {
        std::string programFolder;  // where the program and its help texts are
        std::string shareFolder;    // installed help texts
        std::string settingsPath;   // empty: no settings file is read or written
        std::string webPage;        // the project's web page; empty: the command is off
        int screenWidth = 1024;
    };
    TMainWnd(Platform& platform, const Options& options, QWidget* parent = nullptr);
    ~TMainWnd() override;

    MainDocument& doc() { return *doc_; }
    // The menu item of a command by its object name (K4, KXY, ...); an unknown
    // name, or one whose control is a button, throws std::out_of_range.
    QAction* action(const QString& name) const;
    Grid* grid(const QString& name) const;
    QTabWidget* pages() const { return pages_; }
    TGeometryPage* geometryPage() const { return geometry_; }
    TViewPage* viewPage() const { return view_; }
    TCalcPage* calcPage() const { return calc_; }
    TPatternsPage* patternsPage() const { return patterns_; }
    RunController& runs() const { return *runs_; }
    const CommandMap& commands() const { return commands_; }
    OptimiserCommands& optimiserCommands() const { return *optimiser_; }

    // Files named on the command line: opened by extension at the first paint.
    void SetStartFiles(const std::vector<std::string>& files) { startFiles_ = files; }
    void OpenStartFiles();
    // Decides what is enabled (runs whenever the window is idle).
    void IdleUpdate();
    // Waits, letting events through, until a running calculation has finished.
    void WaitForRun();

    // Replacements for the modal choosers and the text editor (tests, scripts).
    std::function<std::optional<std::string>(const FileRequest&, bool save)> chooseFileHook;
    std::function<bool(std::string& text, bool editable, const std::string& caption)> editTextHook;

    // DocumentView
    MainFields ReadFields() override;
    void WriteFields(const MainFields& fields) override;
    void DescriptionShown() override;
    void Refresh() override;
    void CloseEditors() override;
    void RecentChanged() override;
    void ResultsChanged() override;
    std::optional<std::string> ChooseOpenFile(const FileRequest& r) override;
    std::optional<std::string> ChooseSaveFile(const FileRequest& r) override;
    bool EditText(std::string& text, bool editable, const std::string& caption) override;
    void WaitCursor(bool on) override;

    // Commands of the menus.
    void K16Click();  // help text
    void AppendTxt1Click();
    void K17Click();  // calculator
    void KC1Click();  // results comparison
    void K21Click();  // calculators and settings ("Сервис и Установки", also O1)
    // The values the calculators open with: a focused load of the load table,
    // the current row of the results table, the calculation frequency.
    CalculatorOpening ToolsOpening() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildPages();
    void BuildMenus();
    void ShowHelpText(const char* name);
    // The pages lay their controls out again with the font-size setting.
    void ApplyFontSize();
    void OpenWebPage();

    Platform& platform_;
    Options options_;
    std::unique_ptr<MainDocument> doc_;
    CommandMap commands_{this};
    RunController* runs_ = nullptr;
    OptimiserCommands* optimiser_ = nullptr;
    std::unique_ptr<PageContext> pageContext_;
    bool calculatorFailed_ = false;
    bool firstPaint_ = true;
    int waitCursors_ = 0;
    std::vector<std::string> startFiles_;

    std::vector<QAction*> recentActions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* serviceMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QTimer* idle_ = nullptr;
    QTabWidget* pages_ = nullptr;
    TGeometryPage* geometry_ = nullptr;
    TViewPage* view_ = nullptr;
    TCalcPage* calc_ = nullptr;
    TPatternsPage* patterns_ = nullptr;
    std::vector<MainPage*> pageList_;
};

}  // namespace kavro::gui
