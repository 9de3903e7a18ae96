/*
 * Three modal optimiser setup dialogs backed by core functions. The goal dialog loads a GoalBox of
 * text fields from OpenGoalBox, lets the user edit them with up/down buttons and a hairpin helper,
 * and on "Да" gathers them with Fields and writes them through StoreGoalBox into the CACal and a
 * GroundSettings; Execute reports acceptance and whether antenna values changed. The band dialog
 * shows the band table in a Grid whose callbacks read and write the CACal directly, so every edit
 * takes effect at once, and it stores the priority switch on any close. The axis dialog shows a
 * vary switch and a three-way partner choice per axis, and returns the choice on OK or the preset
 * otherwise.
 */
#include "optimiser/acal_boxes.h"

#include "calculators/settings_page.h"
#include "model/antenna.h"
#include "optimiser/band_table.h"
#include "optimiser/cacal.h"
#include "calculators/matching_network.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

}  // namespace

// ====================================================================== goal details

TACalInfoBox::TACalInfoBox(QWidget* parent, CACal& cal, GroundSettings& ground, double wavelength)
    : QDialog(parent), cal_(cal), ground_(ground), wavelength_(wavelength) {
    setObjectName("TACalInfoBox");
    setWindowTitle(QStringLiteral("Детальные установки цели"));
    // Every value arrives as text, so each edit shows it unchanged and Fields reads it back as
    // text.
    const GoalBox b = OpenGoalBox(cal, ground, wavelength);

    auto* limits = new QGridLayout;
    EditGain = Edit("EditGain", b.gain);
    EditFB = Edit("EditFB", b.fb);
    EditJX = Edit("EditJX", b.jx);
    EditSWR = Edit("EditSWR", b.swr);
    // Each row pairs a caption, its edit and the GoalField whose rule steps that edit's up/down
    // buttons.
    const struct {
        const char* label;
        QLineEdit* edit;
        GoalField field;
    } rows[] = {{"Gain, dBi", EditGain, GoalField::Gain},
                {"F/B, dB", EditFB, GoalField::FB},
                {"jX, Ом", EditJX, GoalField::JX},
                {"КСВ", EditSWR, GoalField::SWR}};
    int r = 0;
    for (const auto& row : rows) {
        limits->addWidget(Label(this, QString::fromUtf8(row.label)), r, 0);
        limits->addWidget(WithUpDown(row.edit, row.field), r++, 1);
    }

    auto* matchBox = new QGroupBox(QStringLiteral("Согласование"), this);
    auto* matchLayout = new QVBoxLayout(matchBox);
    MatchSel = new QButtonGroup(this);
    MatchSel->setObjectName("MatchSel");
    // The button ids 0..2 follow this order; id 2, "Под выбранное Z", is the only mode that
    // enables the target R and jX edits.
    const char* const modes[3] = {"Емкостью", "Индуктивностью", "Под выбранное Z"};
    for (int m = 0; m < 3; ++m) {
        auto* rb = new QRadioButton(QString::fromUtf8(modes[m]), matchBox);
        rb->setObjectName(QStringLiteral("MatchSel%1").arg(m));
        MatchSel->addButton(rb, m);
        matchLayout->addWidget(rb);
    }
    // Checks the button whose id equals b.matchMode.
    MatchSel->button(b.matchMode)->setChecked(true);
    auto* target = new QGroupBox(QStringLiteral("Выбранное Z"), this);
    auto* targetLayout = new QHBoxLayout(target);
    EditTergR = Edit("EditTergR", b.targetR);
    EditTergJX = Edit("EditTergJX", b.targetX);
    targetLayout->addWidget(EditTergR);
    targetLayout->addWidget(Label(this, QStringLiteral("+j")));
    targetLayout->addWidget(EditTergJX);
    // idToggled fires for the button being unchecked as well as the one being checked;
    // FollowMatchMode reads checkedId, so both calls leave the same state.
    connect(MatchSel, &QButtonGroup::idToggled, this, [this](int, bool) { FollowMatchMode(); });

    auto* current = new QGroupBox(QStringLiteral("Ток в точке"), this);
    auto* currentLayout = new QHBoxLayout(current);
    EditCur = Edit("EditCur", b.curPoint);
    EditCur->setMaxLength(kMaxPositionChars);
    EditCur->setMinimumWidth(90);
    RBIMAX = new QRadioButton(QStringLiteral("Максимум"), current);
    RBIMAX->setObjectName("RBIMAX");
    RBIMIN = new QRadioButton(QStringLiteral("Минимум"), current);
    RBIMIN->setObjectName("RBIMIN");
    (b.curMinimise ? RBIMIN : RBIMAX)->setChecked(true);
    currentLayout->addWidget(EditCur);
    currentLayout->addWidget(RBIMAX);
    currentLayout->addWidget(RBIMIN);

    auto* back = new QGroupBox(QStringLiteral("Направление тыла для F/B"), this);
    auto* backLayout = new QGridLayout(back);
    EditFBH = Edit("EditFBH", b.backAzimuth);
    EditFBV = Edit("EditFBV", b.backElevation);
    backLayout->addWidget(Label(this, QStringLiteral("Азимут:")), 0, 0);
    backLayout->addWidget(WithUpDown(EditFBH, GoalField::BackAzimuth), 0, 1);
    backLayout->addWidget(Label(this, QStringLiteral("Элевация:")), 1, 0);
    backLayout->addWidget(WithUpDown(EditFBV, GoalField::BackElevation), 1, 1);

    auto* reference = new QGroupBox(QStringLiteral("Стандартное Z (КСВ=1)"), this);
    auto* referenceLayout = new QGridLayout(reference);
    // The reference R is picked from kReferenceRItems, and SetComboText puts the stored value into
    // the combo.
    EditSWRZ = Combo(reference, "EditSWRZ", kReferenceRItems);
    SetComboText(EditSWRZ, b.refR);
    EditSWRJX = Edit("EditSWRJX", b.refX);
    referenceLayout->addWidget(EditSWRZ, 0, 0);
    referenceLayout->addWidget(Label(this, QStringLiteral("+j")), 0, 1);
    referenceLayout->addWidget(EditSWRJX, 0, 2);
    auto* autoJX = Button(reference, "AutoJX", QStringLiteral("Установить Z для  hairpin-согласования"));
    referenceLayout->addWidget(autoJX, 1, 0, 1, 3);
    connect(autoJX, &QPushButton::clicked, this, [this] { AutoJXClick(); });

    auto* ok = Button(this, "OKBtn", QStringLiteral("Да"));
    auto* cancel = Button(this, "CancelBtn", QStringLiteral("Отказ"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addLayout(limits, 0, 0);
    grid->addWidget(matchBox, 0, 1);
    grid->addWidget(target, 1, 1);
    grid->addWidget(current, 1, 0);
    grid->addWidget(back, 2, 0);
    grid->addWidget(reference, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Run once after building so the target edits start disabled unless mode 2 is checked.
    FollowMatchMode();
}

// Creates a named line edit owned by the dialog and filled with `text`.
QLineEdit* TACalInfoBox::Edit(const char* name, const std::string& text) {
    auto* e = new QLineEdit(Q(text), this);
    e->setObjectName(name);
    return e;
}

// An edit with its up/down buttons (UDGain, ...), each step by the field's rule.
QWidget* TACalInfoBox::WithUpDown(QLineEdit* edit, GoalField field) {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit);
    // mid(4) drops the first four characters of the edit's name, so "EditGain" gives "UDGain" and
    // then the buttons "UDGainUp" and "UDGainDown".
    const QString name = QStringLiteral("UD") + edit->objectName().mid(4);
    for (int dir : {1, -1}) {
        auto* b = new QToolButton(box);
        b->setObjectName(name + (dir > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
        b->setArrowType(dir > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat makes a held button keep clicking, so the value steps repeatedly.
        b->setAutoRepeat(true);
        connect(b, &QToolButton::clicked, this, [this, edit, field, dir] {
            // StepGoalField gets the edit's current text, the direction +1 or -1 and the
            // wavelength, and its returned text replaces the edit's contents.
            edit->setText(Q(StepGoalField(field, S(edit->text()), dir, wavelength_)));
        });
        layout->addWidget(b);
    }
    return box;
}

void TACalInfoBox::FollowMatchMode() {
    const bool chosen = MatchSel->checkedId() == 2;
    EditTergR->setEnabled(chosen);
    EditTergJX->setEnabled(chosen);
}

GoalBox TACalInfoBox::Fields() const {
    GoalBox b;
    b.gain = S(EditGain->text());
    b.fb = S(EditFB->text());
    b.jx = S(EditJX->text());
    b.swr = S(EditSWR->text());
    // checkedId is -1 when no button is checked; that case stores mode 0.
    b.matchMode = MatchSel->checkedId() < 0 ? 0 : MatchSel->checkedId();
    b.targetR = S(EditTergR->text());
    b.targetX = S(EditTergJX->text());
    b.curPoint = S(EditCur->text());
    b.curMinimise = RBIMIN->isChecked();
    b.backAzimuth = S(EditFBH->text());
    b.backElevation = S(EditFBV->text());
    b.refR = S(EditSWRZ->currentText());
    b.refX = S(EditSWRJX->text());
    // The wavelength travels with the fields so StoreGoalBox and the hairpin functions can use it.
    b.wavelength = wavelength_;
    return b;
}

void TACalInfoBox::AutoJXClick(const QString* answer) {
    GoalBox b = Fields();
    // HairpinStartOf gives no value when the current fields allow no hairpin start, and then the
    // click does nothing.
    const std::optional<double> r0 = HairpinStartOf(b);
    if (!r0) return;
    QString text;
    // A supplied answer skips the input box; otherwise the box opens preset with
    // HairpinCablePreset(r0), and pressing cancel changes nothing.
    if (answer) {
        text = *answer;
    } else {
        bool ok = false;
        text = QInputDialog::getText(this, QStringLiteral("KAVRO"), QStringLiteral(" R кабеля питания"),
                                     QLineEdit::Normal, Q(HairpinCablePreset(*r0)), &ok);
        if (!ok) return;
    }
    // Only the reference jX edit takes the result; the other fields of `b` are read again from the
    // edits next time.
    ApplyHairpin(b, *r0, S(text));
    EditSWRJX->setText(Q(b.refX));
}

void TACalInfoBox::accept() {
    // Fields are stored only on acceptance; closing any other way leaves the CACal and ground
    // settings as they were.
    antennaChanged_ = StoreGoalBox(Fields(), cal_, ground_);
    QDialog::accept();
}

bool TACalInfoBox::Execute(bool* antennaChanged) {
    const bool ok = exec() == QDialog::Accepted;
    // Reports a change only when the dialog was also accepted.
    if (antennaChanged) *antennaChanged = ok && antennaChanged_;
    return ok;
}

// ====================================================================== band sources

namespace {
// One width per band column; the array is sized kBandColumns, so the list must match that count.
const int kBandWidths[kBandColumns] = {40, 80, 60, 50, 50, 60, 50, 50, 60, 50, 50, 60, 50, 50};
}

TACalMultDlg::TACalMultDlg(QWidget* parent, CACal& cal, double wavelength) : QDialog(parent), cal_(cal) {
    setObjectName("TACalMultDlg");
    setWindowTitle(QStringLiteral("Установки источников по диапазонам для многочастотной оптимизации"));
    GridSource source;
    source.columns = kBandColumns;
    // The callbacks capture the CACal itself, so the grid always shows and edits the live table;
    // grid row r maps to band r - 1, so grid row 1 is band 0.
    source.rows = [&cal] { return BandGridRows(cal); };
    source.header = [](int c) { return BandHeader(c); };
    source.cell = [&cal](int r, int c) { return BandCell(cal, r - 1, c); };
    source.setCell = [&cal, wavelength](int r, int c, const std::string& t) {
        return EnterBandCell(cal, r - 1, c, t, wavelength);
    };
    grid_ = new Grid("Grid", source, kBandWidths, this);
    // After an edit or a move, Follow reloads the whole model and rechecks the delete button.
    grid_->gridModel()->edited = [this](int, int) { Follow(); };
    connect(grid_, &Grid::currentCellChanged, this, [this](int, int) { Follow(); });

    Weight = new QCheckBox(QStringLiteral("Приоритет первому источнику"), this);
    Weight->setObjectName("Weight");
    Weight->setToolTip(QStringLiteral(" а  по остальным  -  как  уж выйдет"));
    Weight->setChecked(cal.firstBandPriority != 0);
    auto* del = Button(this, "DelBtn", QStringLiteral("Удалить строку"));
    DelBtn = del;
    connect(del, &QPushButton::clicked, this, &TACalMultDlg::DeleteClick);
    auto* ok = Button(this, "OKBtn", QStringLiteral("Да"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Weight);
    buttons->addStretch();
    buttons->addWidget(del);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(860, 340);
    Follow();
}

void TACalMultDlg::Follow() {
    // Deleting is allowed only while more than one band exists, so at least one band always
    // remains.
    DelBtn->setEnabled(cal_.bandCount > 1);
    grid_->gridModel()->Reload();
}

void TACalMultDlg::DeleteClick() {
    // The current grid row minus one is the band index, as in the cell callbacks.
    DeleteBand(cal_, grid_->currentRow() - 1);
    Follow();
}

// Stores the priority switch on every close, Esc included, since done runs for both accept and
// reject.
void TACalMultDlg::done(int r) {
    cal_.firstBandPriority = Weight->isChecked() ? 1 : 0;
    QDialog::done(r);
}

// Acceptance only; band edits were already written to the CACal as they were made.
bool TACalMultDlg::Execute() { return exec() == QDialog::Accepted; }

// ====================================================================== axis box

TACalEleBox::TACalEleBox(QWidget* parent, const AxisChoice& preset) : QDialog(parent), preset_(preset) {
    setObjectName("TACalEleBox");
    setWindowTitle(QStringLiteral("Установка изменения  размеров  всех элементов по  осям при оптимизации"));
    // The axes run in the order Y, Z, X; the same index picks the title, check box name and group
    // name.
    static const char* const titles[3] = {"Размер по оси Y", "Размер  по оси  Z", "Размер по оси  X"};
    static const char* const checks[3] = {"CBHW", "CBVW", "CBXW"};
    static const char* const groups[3] = {"RGHW", "RGVW", "RGXW"};
    auto* axes = new QHBoxLayout;
    for (int a = 0; a < 3; ++a) {
        auto* box = new QGroupBox(QString::fromUtf8(titles[a]), this);
        auto* layout = new QVBoxLayout(box);
        vary_[a] = new QCheckBox(QStringLiteral("можно изменять"), box);
        vary_[a]->setObjectName(checks[a]);
        // A preset axis that cannot vary starts unchecked and disabled, so it stays off; an axis
        // that can vary starts checked and may be unchecked.
        vary_[a]->setChecked(preset.vary[a]);
        vary_[a]->setEnabled(preset.vary[a]);
        layout->addWidget(vary_[a]);
        auto* with = new QGroupBox(QStringLiteral("совместно с"), box);
        with->setObjectName(groups[a]);
        auto* withLayout = new QVBoxLayout(with);
        partner_[a] = new QButtonGroup(this);
        for (int k = 0; k < 3; ++k) {
            // The partner buttons get their captions only in Relabel.
            items_[a][k] = new QRadioButton(with);
            items_[a][k]->setObjectName(QStringLiteral("%1_%2").arg(groups[a]).arg(k));
            partner_[a]->addButton(items_[a][k], k);
            withLayout->addWidget(items_[a][k]);
        }
        // The first partner choice is selected by default on every axis.
        items_[a][0]->setChecked(true);
        with->setEnabled(preset.vary[a]);
        layout->addWidget(with);
        axes->addWidget(box);
        // Any axis's switch relabels all three groups, because each axis's partner captions depend
        // on all three switches.
        connect(vary_[a], &QCheckBox::toggled, this, &TACalEleBox::Relabel);
    }
    auto* ok = Button(this, "OKBtn", QStringLiteral("OK"));
    ok->setToolTip(QStringLiteral("Не нажимайте, если не понимаете, что вы  установили!"));
    auto* cancel = Button(this, "CancelBtn", QStringLiteral("Отказ"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(axes);
    layout->addLayout(buttons);
    Relabel();
}

void TACalEleBox::Relabel() {
    std::array<bool, 3> vary{};
    for (int a = 0; a < 3; ++a) vary[a] = vary_[a]->isChecked();
    for (int a = 0; a < 3; ++a) {
        // AxisPartnerItems returns the three partner captions for axis `a`, given which axes may
        // vary.
        const std::array<std::string, 3> texts = AxisPartnerItems(a, vary);
        for (int k = 0; k < 3; ++k) items_[a][k]->setText(Q(texts[k]));
    }
}

AxisChoice TACalEleBox::choice() const {
    AxisChoice c;
    for (int a = 0; a < 3; ++a) {
        c.vary[a] = vary_[a]->isChecked();
        // A group with nothing checked (checkedId -1) is reported as partner 0.
        c.partner[a] = std::max(0, partner_[a]->checkedId());
    }
    return c;
}

AxisChoice TACalEleBox::Execute() { return exec() == QDialog::Accepted ? choice() : preset_; }

}  // namespace kavro::gui
