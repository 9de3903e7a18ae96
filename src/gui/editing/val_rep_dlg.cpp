/*
 * Builds the "Поиск и замена" dialog and turns its controls into a replacement of wire-table
 * values. The wire-table constructor makes a ReplaceDialogState from the description and the
 * clicked cell, and takes both the starting text and whether the scope controls are enabled from
 * it. The single-value constructor leaves that state empty and switches the scope controls off.
 * After exec, Request asks the state to build a ReplaceRequest from the two texts, the checked
 * scope and the mirror switch, and ReplaceValues passes that request to ReplaceWireValues.
 */
#include "editing/val_rep_dlg.h"

#include "editing/edit_controls.h"
#include "widgets/controls.h"

#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavro::gui {

TValRepDlg::TValRepDlg(QWidget* parent, const AntennaDescription& d, int row, int col, const LengthUnits& units)
    : QDialog(parent), state_(std::in_place, d, row, col, units) {
    Build(state_->shownText(), state_->scopeEnabled());
}

TValRepDlg::TValRepDlg(QWidget* parent, const std::string& shown) : QDialog(parent) { Build(shown, false); }

void TValRepDlg::Build(const std::string& shown, bool scopeEnabled) {
    setObjectName("TValRepDlg");
    setWindowTitle(QStringLiteral("Поиск и замена"));
    EditOld = new QLineEdit(Q(shown), this);
    EditOld->setObjectName("EditOld");
    EditNew = new QLineEdit(Q(shown), this);
    EditNew->setObjectName("EditNew");
    // Request casts the group's checked id straight to ReplaceScope, so the ids these four buttons
    // get must line up with that enum.
    RepSel = RadioGroup(this, "RepSel", QStringLiteral("Координаты для замены"),
                        {"Все", "Только X", "Только Y", "Только Z"}, 0, 2);
    InvSel = new QCheckBox(QStringLiteral("Заменять и зеркальные значения"), this);
    InvSel->setObjectName("InvSel");
    // The mirror switch starts checked only when the scope is enabled, so in the single-value form
    // it is both off and unchecked.
    InvSel->setChecked(scopeEnabled);
    GroupBoxOf(RepSel)->setEnabled(scopeEnabled);
    InvSel->setEnabled(scopeEnabled);

    auto* fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Найти цифру ")), 0, 0);
    fields->addWidget(EditOld, 0, 1);
    fields->addWidget(Label(this, QStringLiteral("Заменить её на ")), 1, 0);
    fields->addWidget(EditNew, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(GroupBoxOf(RepSel));
    layout->addWidget(InvSel);
    layout->addLayout(AcceptButtons(this));
}

std::optional<ReplaceRequest> TValRepDlg::Request() const {
    // The single-value form has no state to build from, so it never yields a request.
    if (!state_) return std::nullopt;
    return state_->Request(S(EditOld->text()), S(EditNew->text()), static_cast<ReplaceScope>(RepSel->checkedId()),
                           InvSel->isChecked());
}

bool ReplaceValues(QWidget* parent, AntennaDescription& d, int row, int col, const LengthUnits& units) {
    TValRepDlg dlg(parent, d, row, col, units);
    // A cancelled dialog returns false and leaves the description untouched.
    if (dlg.exec() != QDialog::Accepted) return false;
    const std::optional<ReplaceRequest> r = dlg.Request();
    // False either when there is no request or when ReplaceWireValues reports that nothing was
    // rewritten.
    return r && ReplaceWireValues(d, *r);
}

}  // namespace kavro::gui
