#pragma once
// TWireCadDlg "Правка провода": the graphical wire editor. It shows the four
// views of its working copy (editing/wire_cad.h holds all of its state and
// rules) and turns mouse, scroll-bar, timer and menu events into calls there.
// While a wire is dragged only the dotted line is drawn again over a kept
// picture, so a model of 512 wires drags as smoothly as one of five.

#include "editing/wire_cad.h"

#include <QDialog>
#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kavro {
class MainDocument;
}

namespace kavro::gui {

class AlignedPage;
class TWireCadDlg;

// One of the four paint boxes (PBoxALL, PBoxXY, PBoxXZ, PBoxYZ).
class TCadBox : public QWidget {
    Q_OBJECT
public:
    TCadBox(TWireCadDlg& dlg, int page, QWidget* parent);
    const int page;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TWireCadDlg& dlg_;
};

class TWireCadDlg : public QDialog {
    Q_OBJECT
public:
    TWireCadDlg(QWidget* parent, MainDocument& doc, int wire);
    ~TWireCadDlg() override;

    // The main window's entry: edits the description's wire table; `wire` is
    // the wire of the table's current row in, the wire selected in the editor
    // out. True after "Да" (the description then holds the edited wires).
    static bool EditGraphically(QWidget* parent, MainDocument& doc, int& wire);
    // After exec(): the same follow-up as EditGraphically.
    bool Finish(bool accepted, int& wire);

    WireCad& cad() { return *cad_; }
    // The active paint box.
    TCadBox* box() const;
    // The box's picture as painted (tests look at it).
    bool opened() const { return opened_; }
    // Builds the view once the boxes have their size (runs right after the first show).
    void OpenView();

    // Controls, by their names.
    QTabWidget* Page = nullptr;
    std::array<TCadBox*, 4> PBox{};
    std::array<QScrollBar*, 4> HSB{}, VSB{};
    QPushButton* SBOrg = nullptr;
    QPushButton* SBView = nullptr;
    QSlider* TBSC = nullptr;
    QComboBox* SelFilter = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* ChkGrid = nullptr;
    QComboBox* GridWidth = nullptr;
    QCheckBox* ChkAutoGrid = nullptr;
    QLabel* Label5 = nullptr;
    QSlider* TBDEG = nullptr;
    QSlider* TBZDEG = nullptr;
    QLabel* LCursor = nullptr;
    QToolButton* SBSel = nullptr;
    QToolButton* SBLine = nullptr;
    QToolButton* SBLoop = nullptr;
    QLabel* LWire = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QTimer* Timer = nullptr;
    QMenu* PopupMenu = nullptr;

    // What a box asks of the editor.
    void Paint(TCadBox& box, QPainter& p);
    void BoxPress(TCadBox& box, QMouseEvent* e);
    void BoxMove(TCadBox& box, QMouseEvent* e);
    void BoxRelease(TCadBox& box, QMouseEvent* e);
    void BoxMenu(TCadBox& box, const QPoint& globalPos);
    void BoxResized(TCadBox& box);
    // The context menu's enabling for the last pointer position (also used before it opens).
    void PreparePopupMenu();
    QAction* item(const char* name) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    // Applies what an event of the editor changed.
    void Follow(int update);
    void SyncControls();
    void SyncTimer();
    void ResetScrollBars();
    void UpdateLabels();
    // The single-wire editor on the selected wire (K11, a click on LWire).
    void EditSelectedWire();

    MainDocument& doc_;
    int wire_ = -1;
    std::unique_ptr<WireCad> cad_;
    AlignedPage* panel_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    bool opened_ = false;
    bool syncing_ = false;
    int scrollGeneration_ = -1;
    // The picture without the dotted line, kept while a wire is dragged.
    QPixmap picture_;
    bool pictureValid_ = false;
};

}  // namespace kavro::gui
