#pragma once
// TGrpWireDlg: the element editor. A table of the antenna's elements (shape,
// distance, width, height, perimeter or length, radius, segmentation, wire
// count) with its popup menu, and a page with the rotatable wireframe of the
// elements. All rules live in editing/element_editor.h; this window shows them.
//
// The optimisation setup opens it in picking mode:
//
//     if (auto pick = TGrpWireDlg::Pick(this, doc, cal, row.index, row.param)) {
//         if (pick->param < 0) ApplyPickedWire(cal, r, pick->object);
//         else ApplyPickedElement(cal, r, pick->object, pick->param);
//         // ... and the grid's selection moves to the next row
//     }

#include "editing/element_editor.h"
#include "model/antenna.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace kavro {
class CACal;
class MainDocument;
struct FileRequest;
}

namespace kavro::gui {

class Grid;
class TGrpWireDlg;

// The wireframe page's paint box.
class TEleBox : public QWidget {
    Q_OBJECT
public:
    TEleBox(TGrpWireDlg& dlg, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TGrpWireDlg& dlg_;
};

class TGrpWireDlg : public QDialog {
    Q_OBJECT
public:
    // What the editor asks of the main window.
    struct Services {
        // The save dialog for the CSV file.
        std::function<std::optional<std::string>(const FileRequest&)> chooseSaveFile;
        // Starts the external calculator; false when that failed.
        std::function<bool()> startCalculator;
        std::function<void(bool on)> waitCursor;
    };

    // `cal` given: picking mode, marking the cells that are variables already.
    TGrpWireDlg(QWidget* parent, MainDocument& doc, Services services, const CACal* cal = nullptr);
    ~TGrpWireDlg() override;

    // The main window's entry: 1 when the wires were written back (or only the
    // combined-wire table changed), else 0.
    static int Edit(QWidget* parent, MainDocument& doc, Services services);
    // The optimisation setup's entry: the chosen element dimension or wire (param -1).
    static std::optional<ElementPick> Pick(QWidget* parent, MainDocument& doc, const CACal& cal, int object,
                                           int param, Services services = {});

    // Runs the dialog until it may close; returns what Edit returns.
    int RunEdit();
    ElementEditor& editor() { return editor_; }
    ViewProjection& view() { return view_; }
    bool viewPage() const;

    QTabWidget* Page = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    Grid* grid = nullptr;
    TEleBox* PBox = nullptr;
    QSlider* TBarDeg = nullptr;
    QSlider* TBarZDeg = nullptr;
    QSlider* TBarSC = nullptr;
    QCheckBox* Ant3D = nullptr;
    QPushButton* AllViewBtn = nullptr;
    QPushButton* OrgBtn = nullptr;
    QCheckBox* ChkRmd = nullptr;
    QCheckBox* ChkIntval = nullptr;
    QRadioButton* EleWidthEdge = nullptr;
    QRadioButton* EleWidthAll = nullptr;
    QLabel* HelpStat = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* item(const char* name) const;

    // Enabling of the menu, the help line and "Да" (picking).
    void UpdateMenu();
    // The table and the view after a change of the list.
    void Changed();
    // A click on the view.
    void ViewClicked(Qt::MouseButton button, const QPoint& at);
    void PaintView(QPainter& p, const QSize& size);
    void FitView();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void BuildPopupMenu();
    void SaveCsv();
    void StoreFlags();

    MainDocument& doc_;
    Services services_;
    ElementEditor editor_;
    ViewProjection view_;
    bool fitted_ = false;
};

}  // namespace kavro::gui
