#pragma once
// "Таблица физических размеров комбинированного  провода ": the tubes of one
// combined wire (TWCombDspDlg); it changes nothing.

#include "model/antenna.h"

#include <QDialog>

namespace kavro::gui {

class Grid;

class TWCombDspDlg : public QDialog {
    Q_OBJECT
public:
    // The pieces of wire table row `row` (1-based).
    TWCombDspDlg(QWidget* parent, const AntennaDescription& d, int row);
    Grid* grid() const { return Grid1; }

private:
    Grid* Grid1;
};

// K47Click: the table for a wire whose radius names a combined-wire entry;
// nothing for any other row.
void ShowPieces(QWidget* parent, const AntennaDescription& d, int row);

}  // namespace kavro::gui
