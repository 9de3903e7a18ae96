/*
 * Shows a read-only grid of the pieces of one combined wire. The pieces are computed once into a
 * shared vector, and the grid's row, header and cell callbacks read from that vector. No setCell
 * callback is given, so the grid has no way to write. ShowPieces opens the dialog only when the
 * row yields at least one piece.
 */
#include "editing/wcomb_dsp_dlg.h"

#include "editing/combined_pieces.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kavro::gui {

namespace {
const int kPieceWidths[kPieceColumns] = {44, 80, 80, 80, 80, 80, 80, 70, 70};
}

TWCombDspDlg::TWCombDspDlg(QWidget* parent, const AntennaDescription& d, int row) : QDialog(parent) {
    setObjectName("TWCombDspDlg");
    setWindowTitle(QStringLiteral("Таблица физических размеров комбинированного  провода "));
    // The callbacks share ownership of this vector, so it lives as long as the grid does.
    auto pieces = std::make_shared<std::vector<CombinedPiece>>(CombinedPieces(d, row));
    auto* LStat = Label(this, Q(PiecesLabel(row, static_cast<int>(pieces->size()))), "LStat");
    GridSource source;
    source.columns = kPieceColumns;
    // The grid is told there is one row more than there are pieces, and PieceCell decides what
    // each row index shows.
    source.rows = [pieces] { return static_cast<int>(pieces->size()) + 1; };
    source.header = [](int c) { return PieceHeader(c); };
    source.cell = [pieces](int r, int c) { return PieceCell(*pieces, r, c); };
    Grid1 = new Grid("Grid1", source, kPieceWidths, this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("OKBtn");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LStat);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    resize(720, 280);
}

void ShowPieces(QWidget* parent, const AntennaDescription& d, int row) {
    // The pieces are computed here only to decide whether to open, and the constructor computes
    // them again.
    if (CombinedPieces(d, row).empty()) return;
    TWCombDspDlg dlg(parent, d, row);
    dlg.exec();
}

}  // namespace kavro::gui
