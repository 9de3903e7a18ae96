#pragma once
// TACalDlg "Oптимизация антенны": the setup of an optimisation. The variable
// grid edits the optimiser's table in place (its rules are core's
// optimiser/variable_table and setup_rules); the seven goal weights and the
// switches are stored when the dialog closes; "Старт" validates and prepares
// the optimiser and closes with the start result.

#include "optimiser/setup_rules.h"

#include <QDialog>

#include <array>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QSlider;

namespace kavro {
class CACal;
class MainDocument;
}

namespace kavro::gui {

class Grid;

class TACalDlg : public QDialog {
    Q_OBJECT
public:
    // `cal` is the document's optimiser, attached to its antenna.
    TACalDlg(QWidget* parent, MainDocument& doc, CACal& cal);
    // Shows the dialog; true only when it ended through "Старт".
    bool Execute();
    void done(int r) override;

    Grid* grid() const { return Grid_; }
    // The pop-up menus: the grid's commands, the kinds and each kind's parameters.
    QMenu* popup() const { return Popup; }
    QMenu* kindMenu() const { return PopupType; }
    QMenu* paramMenu(int kind) const;
    // The switches as the controls show them.
    SetupSwitches switches() const;

    // The controls' commands.
    void OKBtnClick();
    void DelBtnClick();
    void AllEleClick();
    // "Правка элемента": the element editor picks the row's wire or element dimension.
    void RefEleClick();
    void TerBtnClick();
    void BandBtnClick();
    void CommonStepClick(const QString* answer = nullptr);
    // Opens the kind (column 1) or parameter (column 3) menu of table row `row`
    // (0-based; rowCount is the "След" row) without waiting for it.
    void OpenCellMenu(int row, int col);
    // Decides the enabled controls and repaints the grid.
    void Refresh();

private:
    void BuildControls();
    void BuildMenus();
    void Chosen(int kindOrParam, bool kind);
    int SelectedRow() const;

    MainDocument& doc_;
    CACal& cal_;
    int menuRow_ = -1;
    std::array<QSlider*, 7> bars_{};  // in the order of the weights
    QCheckBox *TerDis, *PitchAbs, *DegUnit, *DispRes;
    QPushButton *TerBtn, *BandBtn, *DelBtn, *AllEle, *RefEle, *OKBtn, *CancelBtn;
    Grid* Grid_;
    QMenu *Popup, *PopupType;
    std::array<QMenu*, 8> params_{};  // by kind; null for height and frequency
    QAction *addRow_, *deleteRow_, *deleteAll_, *commonStep_, *jointElements_, *autoJoint_, *stackKind_;
};

}  // namespace kavro::gui
