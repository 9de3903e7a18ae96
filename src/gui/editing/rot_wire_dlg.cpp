/*
 * Builds the "Вращать антенну" dialog and applies the rotation it asks for. RotateAntenna shows
 * the dialog modally and evaluates the typed angle in degrees. It then passes the chosen axis to
 * RotateWires, whose result it returns.
 */
#include "editing/rot_wire_dlg.h"

#include "editing/edit_controls.h"
#include "editing/wire_rotate.h"
#include "model/numeric.h"
#include "widgets/controls.h"

#include <QLabel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavro::gui {

TRotWireDlg::TRotWireDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TRotWireDlg");
    setWindowTitle(QStringLiteral("Вращать антенну"));
    // Index 2 preselects Z; checkedId() is later cast straight to Axis, so the X, Y, Z order must
    // match that enum.
    BSel = RadioGroup(this, "BSel", QStringLiteral("Вокруг оси"), {"X", "Y", "Z"}, 2, 3);
    EditDeg = new QLineEdit(QStringLiteral("0"), this);
    EditDeg->setObjectName("EditDeg");
    auto* angle = new QHBoxLayout;
    angle->addWidget(Label(this, QStringLiteral("На угол")));
    angle->addWidget(EditDeg);
    angle->addWidget(Label(this, QStringLiteral("град")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxOf(BSel));
    layout->addLayout(angle);
    layout->addLayout(AcceptButtons(this));
}

bool RotateAntenna(QWidget* parent, AntennaDescription& d, double wavelength) {
    TRotWireDlg dlg(parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    const EvalResult angle = Evaluate(S(dlg.EditDeg->text()), wavelength);
    // An angle that does not evaluate leaves the description untouched and reports no change.
    if (!angle.ok) return false;
    return RotateWires(d, static_cast<Axis>(dlg.BSel->checkedId()), angle.value);
}

}  // namespace kavro::gui
