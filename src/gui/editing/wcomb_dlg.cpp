/*
 * Shows the combined-wire table in a Grid whose callbacks read and write a CombinedTable built
 * over the description, so each edit reaches the table as soon as it is made. The taper column (2)
 * is not typed into: clicking it opens a four-entry popup menu instead. "Удалить" removes the
 * current row. accept marks the dialog as accepted, while reject calls Restore to take every edit
 * back. EditCombined ignores exec's result and reports changed(), which needs both the acceptance
 * and a table that differs.
 */
#include "editing/wcomb_dlg.h"

#include "widgets/grid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {
// Lengths are wide enough for "99999.9", the rest of the wire.
const int kCombinedWidths[CombinedTable::kColumns] = {40, 56, 44, 64, 56, 64, 56, 64, 56, 64, 56, 64,
                                                      56, 64, 56, 64, 56, 64, 56, 64, 56, 64, 56};
}

TWCombDlg::TWCombDlg(QWidget* parent, AntennaDescription& d, double wavelength)
    : QDialog(parent), table_(std::make_shared<CombinedTable>(d, wavelength)) {
    setObjectName("TWCombDlg");
    setWindowTitle(QStringLiteral("Установки комбинированного провода"));
    // Child widgets are deleted by the QWidget base destructor, which runs after table_ is gone,
    // so the grid's callbacks keep their own shared reference to the table.
    auto table = table_;
    GridSource source;
    source.columns = CombinedTable::kColumns;
    source.rows = [table] { return table->RowCount(); };
    source.header = [table](int c) { return table->Header(c); };
    source.cell = [table](int r, int c) { return table->Cell(r, c); };
    source.setCell = [table](int r, int c, const std::string& t) { return table->SetCell(r, c, t); };
    Grid1 = new Grid("Grid1", source, kCombinedWidths, this);

    // The type is chosen from its menu at the cell.
    TypePop = new QMenu(this);
    TypePop->setObjectName("TypePop");
    // Entry t (named K1 to K4) applies taper t to the row remembered in taperRow_ and reloads the
    // grid to show it.
    for (int t = 0; t < 4; ++t) {
        QAction* a = TypePop->addAction(QString::fromUtf8(kTaperMenuTexts[t]));
        a->setObjectName(QStringLiteral("K%1").arg(t + 1));
        connect(a, &QAction::triggered, this, [this, t] {
            table_->SetTaper(taperRow_, t);
            Grid1->gridModel()->Reload();
        });
    }
    // Returning true tells the grid the hook has handled the edit, and only column 2 is taken
    // over. The hook's row is one above the model row: hook row 3 maps to model index row 2.
    Grid1->editHook = [this](int row, int col) {
        if (col != 2) return false;
        // The menu actions were built before any row was known, so they read the row from here.
        taperRow_ = row;
        const QRect cell = Grid1->visualRect(Grid1->gridModel()->index(row - 1, 2));
        TypePop->exec(Grid1->viewport()->mapToGlobal(cell.bottomLeft()));
        return true;
    };

    DelBtn = new QPushButton(QStringLiteral("Удалить"), this);
    DelBtn->setObjectName("DelBtn");
    DelBtn->setToolTip(QStringLiteral("Удалить выделенную курсором  строку"));
    connect(DelBtn, &QPushButton::clicked, this, [this] {
        // Any open cell editor is closed before the row goes, so no edit is still open across the
        // deletion.
        Grid1->CloseEditor();
        // The grid reloads only when DeleteRow reports that a row was actually removed.
        if (table_->DeleteRow(Grid1->currentRow())) Grid1->gridModel()->Reload();
        Grid1->setFocus();
    });
    auto* ok = new QPushButton(QStringLiteral("Да"), this);
    ok->setObjectName("OKBtn");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DelBtn);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1, 1);
    layout->addLayout(buttons);
    resize(960, 320);
}

void TWCombDlg::accept() {
    // A cell being typed into counts as typed.
    Grid1->setFocus();
    Grid1->clearFocus();
    accepted_ = true;
    QDialog::accept();
}

void TWCombDlg::reject() {
    // Closed without "Да": the edits made are taken back.
    Grid1->CloseEditor();
    // Edits were written into the table as they were made, so a reject has to undo them
    // explicitly.
    table_->Restore();
    QDialog::reject();
}

bool EditCombined(QWidget* parent, AntennaDescription& d, double wavelength) {
    TWCombDlg dlg(parent, d, wavelength);
    // Both "Да" and closing end up here, and changed() decides the result.
    dlg.exec();
    return dlg.changed();
}

}  // namespace kavro::gui
