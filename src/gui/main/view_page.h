#pragma once
// "  Вид": the antenna view with its track bars, check boxes and centring
// buttons, and the view's menu acting on the wire of the wire table's row.

#include "main/main_page.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;

namespace kavro::gui {

class Grid;
class TAntennaBox;

class TViewPage : public MainPage {
    Q_OBJECT
public:
    // `wires` is the wire table: the view selects its rows and acts on its current row.
    TViewPage(PageContext& context, Grid& wires, QWidget* parent);

    void DescriptionShown() override;
    void Refresh() override;
    void Apply(const Availability& a) override;
    // The labels follow the name as it is typed.
    void ShowName(const QString& name);
    // Track bars and check boxes show the document's view state.
    void SyncViewControls();

    // The view's menu: decides its items for the wire table's current row.
    void PreparePopupAnt();
    // A click on the antenna view selected the wire of table row `row`.
    void SelectWireRow(int row);
    // A double click on the antenna view: the single-wire editor when it is available.
    void PBoxAntDblClick();
    // "Центр на антенну ".
    void FitAntennaView();

private:
    void BuildControls();
    void BuildPopupAnt();

    Grid& wires_;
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
};

}  // namespace kavro::gui
