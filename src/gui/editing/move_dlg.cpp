/*
 * Builds the "Подвинуть" dialog and carries out the move it asks for. TMoveDlgBox takes its
 * starting axis and distance from ProposeMove for the clicked table cell. MoveAntenna runs the
 * dialog modally, then turns the typed text into a distance. It applies MoveWires either to the
 * whole description or to the single wire of the given row.
 */
#include "editing/move_dlg.h"

#include "editing/edit_controls.h"
#include "editing/wire_move.h"
#include "widgets/controls.h"

#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavro::gui {

TMoveDlgBox::TMoveDlgBox(QWidget* parent, const AntennaDescription& d, int row, int col, const LengthUnits& units)
    : QDialog(parent) {
    setObjectName("TMoveDlgBox");
    setWindowTitle(QStringLiteral("Подвинуть"));
    const MoveProposal proposal = ProposeMove(d, row, col, units);
    // The proposed axis is cast to an int to pick the checked button; MoveAntenna casts
    // checkedId() back to Axis, so button ids and Axis values must stay in the same X, Y, Z order.
    VectSel = RadioGroup(this, "VectSel", QStringLiteral("По оси"), {"X", "Y", "Z"}, static_cast<int>(proposal.axis), 3);
    EditLen = new QLineEdit(Q(proposal.distance), this);
    EditLen->setObjectName("EditLen");
    ChkWith = new QCheckBox(QStringLiteral("Только точку выделенную"), this);
    ChkWith->setObjectName("ChkWith");
    ChkWith->setToolTip(QStringLiteral("в таблице проводов, закладки \"Геометрия\""));
    ChkAll = new QCheckBox(QStringLiteral("Всю антенну"), this);
    ChkAll->setObjectName("ChkAll");
    ChkAll->setChecked(true);
    // Moving one wire with the wires joined to it only makes sense when not moving everything, so
    // the box starts disabled because ChkAll starts checked.
    ChkWith->setEnabled(false);
    connect(ChkAll, &QCheckBox::toggled, this, [this](bool all) { ChkWith->setEnabled(!all); });

    auto* distance = new QHBoxLayout;
    distance->addWidget(Label(this, QStringLiteral("На")));
    distance->addWidget(EditLen);
    distance->addWidget(Label(this, units.wavelengths ? QStringLiteral("wl") : QStringLiteral("м"), "LUnit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxOf(VectSel));
    layout->addLayout(distance);
    layout->addWidget(ChkWith);
    layout->addWidget(ChkAll);
    layout->addLayout(AcceptButtons(this));
}

bool MoveAntenna(QWidget* parent, AntennaDescription& d, int row, int col, const LengthUnits& units) {
    TMoveDlgBox dlg(parent, d, row, col, units);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The typed text is parsed as an expression with the wavelength available; a parse failure
    // cancels the move as silently as pressing Cancel.
    const EvalResult distance = Evaluate(S(dlg.EditLen->text()), units.wavelength);
    if (!distance.ok) return false;
    const bool all = dlg.ChkAll->isChecked();
    // Table rows are 1-based: row 3 means wire index 2, and -1 tells MoveWires to move every wire.
    if (!all && (row < 1 || row > d.wireCount)) return false;
    const int wire = all ? -1 : row - 1;
    return MoveWires(d, static_cast<Axis>(dlg.VectSel->checkedId()), FromDisplayLength(distance.value, units), wire,
                     dlg.ChkWith->isChecked());
}

}  // namespace kavro::gui
