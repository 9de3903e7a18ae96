/*
 * Builds the real-ground dialog over a working copy of GroundSettings. A MediaTable made from that
 * copy feeds the grid through GridSource callbacks and also serves the context menu's row insert
 * and delete. The zone-type check box and the two radial fields edit the copy directly. accept
 * commits any cell being edited and reads the radial fields. editMedia hands the copy back to the
 * caller only when the dialog is accepted.
 */
#include "engine/media_dlg.h"

#include "app/media_table.h"
#include "widgets/grid.h"
#include "model/numeric.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kavro::gui {

namespace {
// Starting widths of the grid's columns, one per MediaTable column.
const int kMediaWidths[MediaTable::kColumns] = {50, 90, 110, 100, 90};
}

TMediaDlgBox::TMediaDlgBox(QWidget* parent, const GroundSettings& ground, double wavelength)
    : QDialog(parent), copy_(ground), wavelength_(wavelength) {
    setObjectName("TMediaDlgBox");
    setWindowTitle(QStringLiteral(" Параметры реальной земли "));
    // Shared, so the grid callbacks and the menu handler use one table, and each of them keeps it
    // alive after this constructor returns.
    auto table = std::make_shared<MediaTable>(copy_, wavelength_);
    GridSource source;
    source.columns = MediaTable::kColumns;
    source.rows = [table] { return table->RowCount(); };
    source.header = [table](int c) { return table->Header(c); };
    source.cell = [table](int r, int c) { return table->Cell(r, c); };
    source.setCell = [table](int r, int c, const std::string& t) { return table->SetCell(r, c, t); };
    grid_ = new Grid("Grid", source, kMediaWidths, this);

    // The grid's menu works on the selected row while the grid has the focus.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this, [this, table](const QPoint& p) {
        QMenu menu(this);
        QAction* del = menu.addAction(QStringLiteral("Удалить строку"));
        QAction* add = menu.addAction(QStringLiteral("Добавить строку"));
        const int row = grid_->currentRow();
        // Rows 1 to mediaCount can be deleted; row 0 and rows past the media cannot.
        del->setEnabled(row >= 1 && row <= copy_.mediaCount);
        // Inserting also needs mediaCount to be at most kMaxMedia - 2, so after one more row the
        // count stays below kMaxMedia.
        add->setEnabled(row >= 1 && row <= copy_.mediaCount && copy_.mediaCount <= kMaxMedia - 2);
        QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(p));
        if (chosen == del) table->DeleteRow(row);
        if (chosen == add) table->InsertRow(row);
        // The grid is reloaded after the menu closes, even when nothing was chosen (chosen is then
        // null and matches neither action).
        grid_->gridModel()->Reload();
    });

    gscrFlag_ = new QCheckBox(QStringLiteral("ВКЛ - радиальный тип (Rcor), ВЫКЛ -ступенчатый (Xcor)"), this);
    gscrFlag_->setObjectName("GScrFlag");
    gscrFlag_->setChecked(copy_.zoneType != 0);
    radCntLabel_ = new QLabel(QStringLiteral("Дополнительных проволочных радиалов в 1-й \"среде\""), this);
    radCnt_ = new QLineEdit(QString::number(static_cast<unsigned>(copy_.radialCount)), this);
    radCnt_->setObjectName("RadCnt");
    radRLabel_ = new QLabel(QStringLiteral("Радиус (В МЕТРАХ, а не в мм!) провода радиалов"), this);
    radR_ = new QLineEdit(QString::fromStdString(FormatNumber(copy_.radialRadius)), this);
    radR_->setObjectName("RadR");
    // Connected after setChecked, so only user toggles change zoneType here.
    connect(gscrFlag_, &QCheckBox::toggled, this, [this](bool on) {
        copy_.zoneType = on ? 1 : 0;
        FollowZoneType();
    });

    auto* ok = new QPushButton(QStringLiteral("Да"), this);
    ok->setObjectName("OkBtn");
    auto* cancel = new QPushButton(QStringLiteral("Отказ"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* radials = new QGridLayout;
    radials->addWidget(radCntLabel_, 0, 0);
    radials->addWidget(radCnt_, 0, 1);
    radials->addWidget(radRLabel_, 1, 0);
    radials->addWidget(radR_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(gscrFlag_);
    layout->addLayout(radials);
    layout->addLayout(buttons);
    resize(520, 520);
    // The toggle handler runs only on a change, so the enabled state for the starting zone type is
    // set here.
    FollowZoneType();
}

void TMediaDlgBox::FollowZoneType() {
    const bool radial = copy_.zoneType != 0;
    // The radial count and radius, with their labels, are editable only for the radial zone type.
    for (QWidget* w : {static_cast<QWidget*>(radCnt_), static_cast<QWidget*>(radR_),
                       static_cast<QWidget*>(radCntLabel_), static_cast<QWidget*>(radRLabel_)})
        w->setEnabled(radial);
    // Cells are read again from the table after each zone-type change.
    grid_->gridModel()->Reload();
}

void TMediaDlgBox::accept() {
    // A cell being edited counts as typed.
    grid_->setFocus();
    grid_->clearFocus();
    // Unreadable radial text keeps the previous value in the copy, and the dialog closes anyway.
    IntResult count = ReadInt(radCnt_->text().toStdString(), wavelength_);
    if (count.ok) copy_.radialCount = count.value;
    EvalResult radius = Evaluate(radR_->text().toStdString(), wavelength_);
    if (radius.ok) copy_.radialRadius = radius.value;
    QDialog::accept();
}

int editMedia(QWidget* parent, GroundSettings& ground, double wavelength) {
    TMediaDlgBox dlg(parent, ground, wavelength);
    // Returns 1 and replaces ground only on acceptance. On cancel, ground is left untouched and 0
    // is returned.
    if (dlg.exec() != QDialog::Accepted) return 0;
    ground = dlg.ground();
    return 1;
}

}  // namespace kavro::gui
