#pragma once
// The optimiser setup's three small boxes: the goal details TACalInfoBox, the
// band sources TACalMultDlg and the axis box TACalEleBox of "Все элементы".
// Their rules live in core (optimiser/goal_box, band_table, variable_table).

#include "optimiser/goal_box.h"
#include "optimiser/variable_table.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kavro {
class CACal;
struct GroundSettings;
class Platform;
}

namespace kavro::gui {

class Grid;

// "Детальные установки цели": edits a copy of the fields and stores it on "Да".
class TACalInfoBox : public QDialog {
    Q_OBJECT
public:
    TACalInfoBox(QWidget* parent, CACal& cal, GroundSettings& ground, double wavelength);
    // True on "Да"; `antennaChanged` tells whether the antenna's own values changed.
    bool Execute(bool* antennaChanged = nullptr);
    void accept() override;
    // AutoJX "Установить Z для  hairpin-согласования"; `answer` stands for the
    // input box (nothing: the box asks).
    void AutoJXClick(const QString* answer = nullptr);
    bool antennaChanged() const { return antennaChanged_; }

private:
    QLineEdit* Edit(const char* name, const std::string& text);
    QWidget* WithUpDown(QLineEdit* edit, GoalField field);
    void FollowMatchMode();
    GoalBox Fields() const;

    CACal& cal_;
    GroundSettings& ground_;
    double wavelength_;
    bool antennaChanged_ = false;
    QLineEdit *EditGain, *EditFB, *EditJX, *EditSWR, *EditTergR, *EditTergJX, *EditCur, *EditFBH, *EditFBV,
        *EditSWRJX;
    QComboBox* EditSWRZ;
    QButtonGroup* MatchSel;
    QRadioButton *RBIMAX, *RBIMIN;
};

// "Установки источников по диапазонам для многочастотной оптимизации": edits
// the band table in place; closing takes the priority switch.
class TACalMultDlg : public QDialog {
    Q_OBJECT
public:
    TACalMultDlg(QWidget* parent, CACal& cal, double wavelength);
    bool Execute();
    void done(int r) override;
    Grid* grid() const { return grid_; }
    // "Удалить строку" on the selected band.
    void DeleteClick();

private:
    void Follow();

    CACal& cal_;
    Grid* grid_;
    QCheckBox* Weight;
    QWidget* DelBtn;
};

// "Установка изменения  размеров  всех элементов по  осям при оптимизации".
class TACalEleBox : public QDialog {
    Q_OBJECT
public:
    // `preset`: which axes have a non-zero dimension (the others are off for good).
    TACalEleBox(QWidget* parent, const AxisChoice& preset);
    // The choice on OK; the preset when the box is closed otherwise.
    AxisChoice Execute();
    AxisChoice choice() const;

private:
    void Relabel();

    AxisChoice preset_;
    std::array<QCheckBox*, 3> vary_{};
    std::array<QButtonGroup*, 3> partner_{};
    std::array<std::array<QRadioButton*, 3>, 3> items_{};
};

}  // namespace kavro::gui
