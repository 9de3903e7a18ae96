#pragma once
// " Параметры реальной земли ": the real-ground media table and the radials.
// Works on a copy of the ground settings and writes it back only on "Да".

#include "model/antenna.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QLabel;

namespace kavro::gui {

class Grid;

class TMediaDlgBox : public QDialog {
    Q_OBJECT
public:
    // `wavelength` is what "R" means in a typed value.
    TMediaDlgBox(QWidget* parent, const GroundSettings& ground, double wavelength);
    // The edited copy.
    const GroundSettings& ground() const { return copy_; }
    Grid* grid() const { return grid_; }
    QCheckBox* radialSwitch() const { return gscrFlag_; }
    QLineEdit* radialCount() const { return radCnt_; }
    QLineEdit* radialRadius() const { return radR_; }

    void accept() override;

private:
    void FollowZoneType();

    GroundSettings copy_;
    double wavelength_;
    Grid* grid_;
    QCheckBox* gscrFlag_;
    QLineEdit* radCnt_;
    QLineEdit* radR_;
    QLabel* radCntLabel_;
    QLabel* radRLabel_;
};

// editMedia: 1 when the user confirmed (and `ground` took the edited table), else 0.
int editMedia(QWidget* parent, GroundSettings& ground, double wavelength);

}  // namespace kavro::gui
