#pragma once
// TMainWnd: the program's only top-level window. Four pages (geometry, view,
// calculation, patterns), the three description tables, the results table and
// the log, the menus and buttons. It shows the document (src/core/app) and
// forwards gestures to it; availability is decided by the core's rules.

#include "app/availability.h"
#include "app/document.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QThread;
class QTimer;

namespace kavro {
class Platform;
}

namespace kavro::gui {

class Grid;
class AlignedPage;
class TAntennaBox;
class TPatternBox;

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
    QAction* action(const QString& id) const;
    Grid* grid(const QString& name) const;
    QWidget* control(const QString& name) const;
    QTabWidget* pages() const { return pages_; }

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

    // Commands.
    void CalTrgBtnClick();
    void K7Click();   // delete a row of the focused table
    void K9Click();   // insert a row
    void K16Click();  // help text
    void AppendTxt1Click();
    void K17Click();  // calculator
    void GndSetBtnClick();
    void EleBtnClick();
    // The antenna view's menu: items set for the wire of the wire table's current row.
    void PreparePopupAnt();
    // A click on the antenna view selected the wire of table row `row`.
    void SelectWireRow(int row);
    // A double click on the antenna view: the single-wire editor when it is available.
    void PBoxAntDblClick();
    // Runs `work` on a worker thread with the run controls off.
    void RunInBackground(std::function<void()> work);

signals:
    void calculationFinished();

protected:
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildMenus();
    void BuildGeometryPage(AlignedPage* page);
    void BuildViewPage(AlignedPage* page);
    void BuildCalcPage(AlignedPage* page);
    void BuildPatternsPage(AlignedPage* page);
    QAction* Add(QMenu* menu, const char* id, const char* caption, const char* shortcut = nullptr);
    void UpdateCounters();
    void SetRunControls(bool running);
    void ShowHelpText(const char* name);
    void OpenWebPage();
    FocusTable FocusedTable() const;
    Grid* FocusedGrid() const;
    void LoadTypeMenu(int row);
    void FinishRun();
    void BuildPopupAnt();
    // Track bars and check boxes of the view page show the document's view state.
    void SyncViewControls();
    void FitAntennaView();

    Platform& platform_;
    Options options_;
    std::unique_ptr<MainDocument> doc_;
    bool loadingFields_ = false;
    bool calculatorFailed_ = false;
    bool firstPaint_ = true;
    bool closeAfterRun_ = false;
    int waitCursors_ = 0;
    std::vector<std::string> startFiles_;
    std::unique_ptr<CalcJob> pendingJob_;
    std::function<void()> pendingWork_;
    QThread* runThread_ = nullptr;

    std::map<QString, QAction*> actions_;
    std::vector<QAction*> recentActions_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* serviceMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* editPop_ = nullptr;
    QTimer* idle_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::vector<AlignedPage*> pageWidgets_;

    // Geometry page.
    QLineEdit* AntName = nullptr;
    QComboBox* Freq = nullptr;
    QCheckBox* ChkRmd = nullptr;
    QCheckBox* ChkWith = nullptr;
    QComboBox* EditDM1 = nullptr;
    QComboBox* EditDM2 = nullptr;
    QComboBox* EditSC = nullptr;
    QComboBox* EditEC = nullptr;
    Grid* Grid2 = nullptr;
    Grid* Grid3 = nullptr;
    Grid* Grid4 = nullptr;
    QLabel* WireCnt = nullptr;
    QLabel* CurCnt = nullptr;
    QLabel* LoadCnt = nullptr;
    QCheckBox* AutoVol = nullptr;
    QCheckBox* EnbLoad = nullptr;
    QPushButton* DocBtn = nullptr;
    QPushButton* StackBtn = nullptr;
    // View page.
    QLabel* AntName2 = nullptr;
    TAntennaBox* PBoxAnt = nullptr;
    QPushButton* OrgBtn = nullptr;
    QPushButton* AllViewBtn = nullptr;
    QSlider* TBarDeg = nullptr;
    QSlider* TBarZDeg = nullptr;
    QSlider* TBarSC = nullptr;
    QSlider* TBarCur = nullptr;
    QCheckBox* DspCur = nullptr;
    QCheckBox* DspPlus = nullptr;
    QCheckBox* Ant3D = nullptr;
    QMenu* PopupAnt = nullptr;
    QMenu* SourceMenu = nullptr;  // K40 "Передвинуть\добавить источник в"
    // Calculation page.
    QLabel* AntName3 = nullptr;
    QComboBox* DoFreq = nullptr;
    QComboBox* CalcSel = nullptr;
    QPushButton* GndSetBtn = nullptr;
    QLabel* HeightLabel = nullptr;
    QComboBox* AntHeight = nullptr;
    QLabel* HeightUnit = nullptr;
    QComboBox* WireSel = nullptr;
    QPlainTextEdit* CalMemo = nullptr;
    Grid* Grid1 = nullptr;
    QPushButton* CalTrgBtn = nullptr;
    QPushButton* ACalBtn = nullptr;
    QPushButton* ACalResBtn = nullptr;
    QPushButton* BwBtn = nullptr;
    QPushButton* WireCadBtn = nullptr;
    QPushButton* EleEditBtn = nullptr;
    // Patterns page.
    QLabel* AntName4 = nullptr;
    TPatternBox* PBoxPtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QComboBox* WaveSel = nullptr;
    QPushButton* EleBtn = nullptr;
};

}  // namespace kavro::gui
