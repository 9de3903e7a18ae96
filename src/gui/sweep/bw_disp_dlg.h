#pragma once
// TBwDispDlg, "Графики": the impedance, SWR, gain/F-B and pattern graphs of the
// sweep table around the current result's frequency, and the page that sets
// the grid, the additional points, the matching network and the SWR limit.
// The rules live in sweep/sweep_graphs (core); the points are calculated on
// the run controller's worker thread while the window repaints, and "Стоп"
// ends a command after the points under way.

#include "sweep/graph.h"
#include "sweep/sweep_graphs.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kavro {
class CRes;
class MainDocument;
class PointRunner;
}  // namespace kavro

namespace kavro::gui {

class RunController;
class SweepPaintBox;

class TBwDispDlg : public QDialog {
    Q_OBJECT
public:
    // `resultsChanged` refreshes the main window's results table.
    TBwDispDlg(QWidget* parent, MainDocument& doc, RunController& runs, std::function<void()> resultsChanged);
    ~TBwDispDlg() override;

    // Shows the dialog modally; afterwards the result keeps the sweep table
    // and, when anything was calculated, is put back as it was at opening.
    // True when anything was calculated.
    bool Execute();
    // Ends the dialog as closing it does (the screenshots show it without a loop).
    void Close();

    const SweepGraphs& session() const { return *session_; }
    QTabWidget* pages() const { return pages_; }
    // The buttons' commands as the buttons run them.
    void MeasBtnClick();
    void HalfBtnClick();
    void TryBtnClick();
    void GetFoBtnClick();
    bool running() const;

protected:
    void reject() override;

private:
    void BuildGraphPages();
    QWidget* BuildPatternPage();
    QWidget* BuildSettingsPage();
    void BuildButtons();

    // Runs a command on a copy of the session on the worker thread; the copy
    // becomes the session when it has finished.
    void Run(std::function<void(SweepGraphs&, PointSource&)> command);
    void Finished(const std::shared_ptr<SweepGraphs>& work);
    // After every change: the matching point when it waits for a calculation,
    // the controls, the pictures.
    void AfterChange();
    void ShowState();
    void PageChanged(int index);

    void PaintPatterns(QPainter& p, const QRect& area);
    void PatternCellClicked(int row, int col);
    void ColorBtnClick();
    void MatchModeChosen(int mode);

    MainDocument& doc_;
    RunController& runs_;
    std::function<void()> resultsChanged_;
    std::unique_ptr<SweepGraphs> session_;
    std::shared_ptr<PointRunner> runner_;
    std::unique_ptr<CRes> opening_;
    bool computed_ = false;
    bool closeAfterRun_ = false;
    int lastPage_ = 0;
    CGraph graphR_, graphX_, graphSwr_, graphGain_, graphFb_;

    QTabWidget* pages_ = nullptr;
    SweepPaintBox* PBoxZ = nullptr;
    SweepPaintBox* PBoxS = nullptr;
    SweepPaintBox* PBoxG = nullptr;
    SweepPaintBox* PBPtn = nullptr;
    QTableWidget* PtnGrid = nullptr;
    QButtonGroup* RGPtn = nullptr;
    QPushButton* ColorBtn = nullptr;
    QComboBox* EditCenter = nullptr;
    QComboBox* BwSel = nullptr;
    QLineEdit* HalfAddCnt = nullptr;
    QButtonGroup* SelMatch = nullptr;
    QCheckBox* MatchCenter = nullptr;
    QLineEdit* MatchFreq = nullptr;
    QPushButton* MatchFreqUp = nullptr;
    QPushButton* MatchFreqDown = nullptr;
    QComboBox* LimitSWR = nullptr;
    QPushButton* TryBtn = nullptr;
    QPushButton* MeasBtn = nullptr;
    QPushButton* HalfBtn = nullptr;
    QPushButton* GetFoBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* StopBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QProgressBar* Progress = nullptr;
    QMenu* popup_ = nullptr;
    QAction* matchActions_[3] = {};
};

}  // namespace kavro::gui
