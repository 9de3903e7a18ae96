#pragma once
// "Установки комбинированного провода": the combined-wire table (TWCombDlg).
// Edits act on the description's table at once; closing the window other than
// with "Да" puts the table back as it was.

#include "app/combined_table.h"

#include <QDialog>

#include <memory>

class QMenu;
class QPushButton;

namespace kavro::gui {

class Grid;

class TWCombDlg : public QDialog {
    Q_OBJECT
public:
    // `wavelength` is what "R" means in a typed value.
    TWCombDlg(QWidget* parent, AntennaDescription& d, double wavelength);
    Grid* grid() const { return Grid1; }
    QMenu* taperMenu() const { return TypePop; }
    // True when closed with "Да" and the table differs from the one opened with.
    bool changed() const { return accepted_ && table_->Changed(); }

    void accept() override;
    void reject() override;

private:
    std::shared_ptr<CombinedTable> table_;
    bool accepted_ = false;
    int taperRow_ = 0;
    Grid* Grid1;
    QMenu* TypePop;
    QPushButton* DelBtn;
};

// K45Click: the editor; true when the table changed (the caller normalises it).
bool EditCombined(QWidget* parent, AntennaDescription& d, double wavelength);

}  // namespace kavro::gui
