/*
 * Builds the single-wire dialog around a WireEditor that holds the working wire and converts each
 * field to and from text. Text typed in a field edit goes to the editor. ShowFields then refills
 * the other fields, the unit labels, the held-end choice and the reset button from the editor. The
 * filled_ flag keeps the change handlers quiet until the constructor has filled the fields, and
 * also while ShowFields writes them. EditWire runs the dialog modally and lets the editor write
 * the wire back only on acceptance.
 */
#include "editing/wire_edit_dlg.h"

#include "editing/edit_controls.h"
#include "widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::gui {

TWireEditDlg::TWireEditDlg(QWidget* parent, const AntennaDescription& d, int index, const LengthUnits& units)
    : QDialog(parent), editor_(d.wires[index], index, units) {
    setObjectName("TWireEditDlg");
    setWindowTitle(Q(editor_.Caption()));
    // Object names in WireEditor::Field order. The loop index f is also the field passed to Type
    // and Text, so this order must match the enum.
    const char* const names[WireEditor::kFieldCount] = {"EditX1", "EditY1", "EditZ1", "EditX2", "EditY2", "EditZ2",
                                                        "EditR",  "EditSeg", "EditLen", "EditHDeg", "EditVDeg"};
    for (int f = 0; f < WireEditor::kFieldCount; ++f) {
        edits_[f] = new QLineEdit(this);
        edits_[f]->setObjectName(names[f]);
        connect(edits_[f], &QLineEdit::textChanged, this, [this, f](const QString& t) {
            // Text written before the constructor ends, or by ShowFields, is ignored. When Type
            // returns false, no other field is rewritten.
            if (!filled_ || !editor_.Type(static_cast<WireEditor::Field>(f), S(t))) return;
            // Every field except the one being typed is rewritten, so the user's text there stays
            // as typed.
            ShowFields(f);
        });
    }

    auto* cartesian = new QGroupBox(QStringLiteral("Описание провода в декартовых координатах"), this);
    cartesian->setObjectName("GroupBox1");
    auto* c = new QGridLayout(cartesian);
    const char* const captions[6] = {"X1", "Y1", "Z1", "X2", "Y2", "Z2"};
    for (int f = 0; f < 6; ++f) {
        // Start coordinates fill columns 0 to 2 and end coordinates fill columns 3 to 5. For
        // example, Y2 (f = 4) lands in row 1, with its label at column 3, its edit at 4 and its
        // unit at 5.
        const int row = f % 3, col = (f / 3) * 3;
        c->addWidget(Label(cartesian, QString::fromUtf8(captions[f])), row, col);
        c->addWidget(edits_[f], row, col + 1);
        lengthUnits_[f] = Label(cartesian, QString());
        c->addWidget(lengthUnits_[f], row, col + 2);
    }
    c->addWidget(Label(cartesian, QStringLiteral("Радиус")), 3, 0);
    c->addWidget(edits_[WireEditor::R], 3, 1);
    lengthUnits_[7] = Label(cartesian, QString());
    c->addWidget(lengthUnits_[7], 3, 2);
    c->addWidget(Label(cartesian, QStringLiteral("Seg.")), 3, 3);
    c->addWidget(edits_[WireEditor::Seg], 3, 4);

    auto* polar = new QGroupBox(QStringLiteral("Описание провода в полярные координатах"), this);
    polar->setObjectName("GroupBox2");
    auto* p = new QGridLayout(polar);
    p->addWidget(Label(polar, QStringLiteral("Длина")), 0, 0);
    p->addWidget(edits_[WireEditor::Len], 0, 1);
    lengthUnits_[6] = Label(polar, QString());
    p->addWidget(lengthUnits_[6], 0, 2);
    p->addWidget(Label(polar, QStringLiteral("Азимутальный угол")), 1, 0);
    p->addWidget(edits_[WireEditor::HDeg], 1, 1);
    p->addWidget(Label(polar, QStringLiteral("град")), 1, 2);
    p->addWidget(Label(polar, QStringLiteral("Зенитный угол")), 2, 0);
    p->addWidget(edits_[WireEditor::VDeg], 2, 1);
    p->addWidget(Label(polar, QStringLiteral("град")), 2, 2);
    // The button ids are HeldPoint values, and the button for the editor's current held end starts
    // checked.
    BaseSel = RadioGroup(polar, "BaseSel", QStringLiteral("Удерживать на месте"), {"Начало", "Конец", "Середину"},
                         static_cast<int>(editor_.held()), 2);
    p->addWidget(GroupBoxOf(BaseSel), 0, 3, 3, 1);
    connect(BaseSel, &QButtonGroup::idClicked, this, [this](int id) {
        // A click on the end already held changes nothing, so it is not passed to the editor.
        if (!filled_ || id == static_cast<int>(editor_.held())) return;
        editor_.SetHeld(static_cast<HeldPoint>(id));
        ShowFields();
    });

    ChkChen = new QCheckBox(QStringLiteral("Не разрывать соединения проводов"), this);
    ChkChen->setObjectName("ChkChen");
    ChkChen->setChecked(true);
    ChkRmd = new QCheckBox(QStringLiteral("в лямбдах"), this);
    ChkRmd->setObjectName("ChkRmd");
    ChkRmd->setChecked(units.wavelengths);
    // This handler has no filled_ guard. It is connected after setChecked, so only user toggles
    // reach it, and the editor switches its display before every field is rewritten.
    connect(ChkRmd, &QCheckBox::toggled, this, [this](bool on) {
        editor_.SetWavelengthDisplay(on);
        ShowFields();
    });
    InitBtn = new QPushButton(QStringLiteral("Сброс изменений"), this);
    InitBtn->setObjectName("InitBtn");
    InitBtn->setToolTip(QStringLiteral("сделанных сейчас в описании провода"));
    connect(InitBtn, &QPushButton::clicked, this, [this] {
        editor_.Reset();
        ShowFields();
    });
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = AcceptButtons(this, &ok);
    ok->setToolTip(QStringLiteral("Закрыть окно с сохранением изменений"));
    findChild<QPushButton*>("CancelBtn")->setToolTip(QStringLiteral("Закрыть окно без сохранения изменений"));
    buttons->insertWidget(0, InitBtn);

    auto* switches = new QHBoxLayout;
    switches->addWidget(ChkChen);
    switches->addWidget(ChkRmd);
    switches->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cartesian);
    layout->addWidget(polar);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    // filled_ is still false during this call, so the texts written here never reach Type. The
    // handlers start acting only after the next line.
    ShowFields();
    filled_ = true;
}

void TWireEditDlg::ShowFields(int except) {
    // The previous flag is saved and restored. A call from the constructor therefore leaves
    // filled_ false, and a call from a handler leaves it true.
    const bool filled = filled_;
    filled_ = false;
    for (int f = 0; f < WireEditor::kFieldCount; ++f)
        if (f != except) edits_[f]->setText(Q(editor_.Text(static_cast<WireEditor::Field>(f))));
    for (int i = 0; i < 7; ++i) lengthUnits_[i]->setText(Q(editor_.LengthUnit()));
    lengthUnits_[7]->setText(Q(editor_.RadiusUnit()));
    BaseSel->button(static_cast<int>(editor_.held()))->setChecked(true);
    InitBtn->setEnabled(editor_.CanReset());
    filled_ = filled;
}

bool EditWire(QWidget* parent, AntennaDescription& d, int index, const LengthUnits& units) {
    // An index outside the wire table or at or past kMaxWires returns false without opening the
    // dialog.
    if (index < 0 || index >= d.wireCount || index >= kMaxWires) return false;
    TWireEditDlg dlg(parent, d, index, units);
    if (dlg.exec() != QDialog::Accepted) return false;
    // d is written only after acceptance, and ChkChen is read at that moment.
    return dlg.editor().Accept(d, dlg.ChkChen->isChecked());
}

}  // namespace kavro::gui
