#pragma once
// TACalResDlg "Обзор шагов оптимизации ": the recorded steps of the optimiser
// in a grid that sorts, the selected step's two patterns and the goal summary;
// "Да" turns the selected step back into the antenna. Its rules are core's
// optimiser/steps_browser.

#include "optimiser/steps_browser.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kavro {
class CACal;
class Platform;
}

namespace kavro::gui {

class Grid;

class TACalResDlg : public QDialog {
    Q_OBJECT
public:
    // `cal` is attached to the antenna.
    TACalResDlg(QWidget* parent, CACal& cal, Platform& platform);
    // True when a step was turned into the antenna.
    bool Execute();

    Grid* grid() const { return grid_; }
    const StepsBrowser& browser() const { return browser_; }
    // SortSel chose item `item` (0 "Evalutuon value" ... 5 "Elev.").
    void SortSelChange(int item);
    // "Да": with a selected row and Yes to the question, the step goes into the antenna.
    void OKBtnClick();
    // The grid row (0-based) of the step whose patterns are shown.
    int selectedStep() const;

private:
    void SelectCurrent();

    CACal& cal_;
    Platform& platform_;
    StepsBrowser browser_;
    Grid* grid_;
    QComboBox* SortSel;
    QLabel* CalCond;
    QWidget* PBox;
    QPushButton* OKBtn;
};

}  // namespace kavro::gui
