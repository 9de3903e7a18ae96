/*
 * Asks for the start, end and step of the frequency table and a three-way matching choice. Every
 * text change of the three range fields reruns Validate, which evaluates each text with the
 * wavelength, checks the range with CheckTableRange, keeps the outcome for the caller to read
 * after OK, shows the point count or "Error" and enables OK only for a valid range. The matching
 * frequency field is enabled only while the choice equals kTableMatchAt.
 */
#include "sweep/freq_set_dlg.h"

#include "model/numeric.h"
#include "widgets/controls.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// Radio ids 0..2 follow this order.
const char* const kChoices[3] = {"без согласующего устройства", "Fсогласования=центральной",
                                 "установить Fсогласования"};

QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text) {
    auto* e = new QLineEdit(Q(text), parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

TFreqSetDlg::TFreqSetDlg(QWidget* parent, const TableFields& fields, double wavelength)
    : QDialog(parent), wavelength_(wavelength) {
    setObjectName("TFreqSetDlg");
    setWindowTitle(QStringLiteral("Параметры таблицы  F/КСВ/Gain/Z"));
    BgnFreq = Edit(this, "BgnFreq", fields.from);
    EndFreq = Edit(this, "EndFreq", fields.to);
    FreqIntval = Edit(this, "FreqIntval", fields.stepKHz);
    LCount = Label(this, QString(), "LCount");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fмин"), BgnFreq);
    form->addRow(QStringLiteral("Fмакс"), EndFreq);
    form->addRow(QStringLiteral("Шаг"), FreqIntval);
    form->addRow(QStringLiteral("Число шагов"), LCount);
    // Connected after the fields get their initial texts, so no Validate runs before OkBtn exists;
    // the first call is at the end of the constructor.
    for (QLineEdit* e : {BgnFreq, EndFreq, FreqIntval}) connect(e, &QLineEdit::textChanged, this, &TFreqSetDlg::Validate);

    auto* match = new QGroupBox(this);
    match->setObjectName("MatchSel");
    auto* column = new QVBoxLayout(match);
    MatchSel = new QButtonGroup(match);
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(kChoices[i]), match);
        MatchSel->addButton(b, i);
        column->addWidget(b);
    }
    // fields.matchSel has to be one of the ids 0..2.
    MatchSel->button(fields.matchSel)->setChecked(true);
    MatchFreq = Edit(match, "MatchFreq", fields.matchFreq);
    auto* matchRow = new QFormLayout;
    matchRow->addRow(QStringLiteral("Fсогласования"), MatchFreq);
    column->addLayout(matchRow);
    // Run once at once so the field's initial enable matches the loaded choice.
    auto followChoice = [this] { MatchFreq->setEnabled(choice() == kTableMatchAt); };
    connect(MatchSel, &QButtonGroup::idClicked, this, followChoice);
    followChoice();

    OkBtn = new QPushButton(QStringLiteral("Да"), this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setToolTip(QStringLiteral("Рассчитать и записать файл *csv"));
    // Enter accepts, but only while Validate leaves the button enabled.
    OkBtn->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отказ"), this);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(match);
    layout->addLayout(buttons);
    Validate();
}

// With no button checked checkedId is -1, which is read as kTableNoMatch.
int TFreqSetDlg::choice() const { return MatchSel->checkedId() < 0 ? kTableNoMatch : MatchSel->checkedId(); }

std::string TFreqSetDlg::matchFreqText() const { return S(MatchFreq->text()); }

void TFreqSetDlg::Validate() {
    const EvalResult from = Evaluate(S(BgnFreq->text()), wavelength_);
    const EvalResult to = Evaluate(S(EndFreq->text()), wavelength_);
    const EvalResult step = Evaluate(S(FreqIntval->text()), wavelength_);
    // If any of the three texts fails to evaluate, the range is a default TableRange and
    // CheckTableRange is not called.
    range_ = from.ok && to.ok && step.ok ? CheckTableRange(from.value, to.value, step.value) : TableRange{};
    // The bounds are stored even when the range is invalid.
    from_ = from.value;
    to_ = to.value;
    LCount->setText(range_.ok ? QString::number(range_.count) : QStringLiteral("Error"));
    OkBtn->setEnabled(range_.ok);
}

}  // namespace kavro::gui
