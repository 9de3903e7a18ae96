/*
 * Builds the stack (in-phase array) dialog over a StackDialogState copied from the description.
 * The state owns the counts, distances, unit and "same distance" rules; the widgets only show them
 * and pass edits in. The two distance fields mirror each other through the state, and a writing_
 * flag stops the mirroring from feeding back. Either accept button validates through Accept,
 * writes the settings with SetStack, and closes with its own result code.
 */
#include "editing/stack_dlg.h"

#include "app/geometry_commands.h"
#include "editing/edit_controls.h"
#include "model/platform.h"
#include "widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {
// Only suggested values: the combos are given edit text, so other counts can be typed and are
// checked later by the state.
const char* const kCountList[] = {"1", "2", "4", "8"};
}

TStackDlgBox::TStackDlgBox(QWidget* parent, AntennaDescription& d, Platform& platform)
    : QDialog(parent), d_(d), platform_(platform), state_(d) {
    setObjectName("TStackDlgBox");
    setWindowTitle(QStringLiteral("Сделать стек (синфазную решетку)"));
    HC = Combo(this, "HC", kCountList);
    HC->setEditText(Q(state_.CountText(d.HC)));
    VC = Combo(this, "VC", kCountList);
    VC->setEditText(Q(state_.CountText(d.VC)));
    HW = new QLineEdit(this);
    HW->setObjectName("HW");
    VW = new QLineEdit(this);
    VW->setObjectName("VW");
    LHW = Label(this, QString(), "LHW");
    LVW = Label(this, QString(), "LVW");
    CBRmdSel = new QCheckBox(QStringLiteral(" ВКЛ - дистанция в лямдах, ВЫКЛ - в м"), this);
    CBRmdSel->setObjectName("CBRmdSel");
    CBRmdSel->setChecked(state_.inWavelengths());
    CBSame = new QCheckBox(QStringLiteral("Горизонтальная дистанция=вертикальной "), this);
    CBSame->setObjectName("CBSame");
    CBSame->setChecked(state_.same());
    VT = RadioGroup(this, "VT", QStringLiteral("Положение по вертикали"),
                    {"Центр исходной антенны = центру стека", "Стек  вверх от исходной антены",
                     "Стек вниз от исходной антенны "},
                    d.VT >= 0 && d.VT <= 2 ? d.VT : 0);
    OKBtn = new QPushButton(QStringLiteral("Сделать стек для расчетов"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setToolTip(QStringLiteral("как систему одинаковых антенн, без записи новых проводов"));
    AntNewBtn = new QPushButton(QStringLiteral("Создать как одну антенну с полным описанием проводов"), this);
    AntNewBtn->setObjectName("AntNewBtn");
    AntNewBtn->setToolTip(QStringLiteral("и записать их в таблицу проводов закладки \"Геометрия\""));
    CancelBtn = new QPushButton(QStringLiteral("Отказ"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setToolTip(QStringLiteral("Закрыть окно без сохранения изменений"));
    ShowDistances();

    // Expanding into real wires is offered only for counts the state accepts, and the button is
    // refreshed on every count edit. The direct call sets its state before the first edit.
    auto followCounts = [this] { AntNewBtn->setEnabled(state_.CanExpand(S(HC->currentText()), S(VC->currentText()))); };
    connect(HC, &QComboBox::currentTextChanged, this, followCounts);
    connect(VC, &QComboBox::currentTextChanged, this, followCounts);
    followCounts();
    auto distance = [this](QLineEdit* other, bool horizontal) {
        return [this, other, horizontal](const QString& t) {
            // writing_ is set whenever the code fills a field itself. Without it, filling one
            // field would fire this handler and echo the text back to the field just typed in.
            if (writing_) return;
            const std::optional<std::string> same =
                horizontal ? state_.HorizontalTyped(S(t)) : state_.VerticalTyped(S(t));
            // No value means the distances are not linked, so the other field is left alone.
            if (!same) return;
            writing_ = true;
            other->setText(Q(*same));
            writing_ = false;
        };
    };
    connect(HW, &QLineEdit::textChanged, this, distance(VW, true));
    connect(VW, &QLineEdit::textChanged, this, distance(HW, false));
    connect(CBSame, &QCheckBox::toggled, this, [this](bool on) {
        // The current horizontal text is handed over so the state can adopt it as the shared
        // distance when the link is switched on.
        state_.SetSame(on, S(HW->text()));
        if (!on) return;
        writing_ = true;
        VW->setText(HW->text());
        writing_ = false;
    });
    connect(CBRmdSel, &QCheckBox::toggled, this, [this](bool on) {
        // Changing unit rewrites both fields from the stored distances in the new unit rather than
        // reinterpreting the text already typed.
        state_.SetInWavelengths(on);
        ShowDistances();
        HW->setFocus();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { Try(kStackForCalculation); });
    connect(AntNewBtn, &QPushButton::clicked, this, [this] { Try(kStackExpand); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("Этажей по горизонтали")), 0, 0);
    fields->addWidget(HC, 0, 1);
    fields->addWidget(Label(this, QStringLiteral("Этажей по вертикали")), 1, 0);
    fields->addWidget(VC, 1, 1);
    fields->addWidget(Label(this, QStringLiteral("Горизонтальная дистанция")), 2, 0);
    fields->addWidget(HW, 2, 1);
    fields->addWidget(LHW, 2, 2);
    fields->addWidget(Label(this, QStringLiteral("Вертикальная дистанция")), 3, 0);
    fields->addWidget(VW, 3, 1);
    fields->addWidget(LVW, 3, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(AntNewBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(CBRmdSel);
    layout->addWidget(CBSame);
    layout->addWidget(GroupBoxOf(VT));
    layout->addLayout(buttons);
}

void TStackDlgBox::ShowDistances() {
    writing_ = true;
    HW->setText(Q(state_.DistanceText(state_.hw())));
    VW->setText(Q(state_.DistanceText(state_.vw())));
    LHW->setText(Q(state_.UnitLabel()));
    LVW->setText(Q(state_.UnitLabel()));
    writing_ = false;
}

void TStackDlgBox::Try(int result) {
    const StackDialogState::Outcome out =
        state_.Accept(d_, S(HC->currentText()), S(VC->currentText()), VT->checkedId());
    // A failed check with an empty message keeps the dialog open without any popup.
    if (!out.check.ok) {
        if (!out.check.message.empty()) platform_.ShowError("%s", out.check.message.c_str());
        return;
    }
    // A 1×1 stack has nothing to expand into extra wires, so it is stored as a calculation stack
    // instead. The product is taken in long long so large typed counts cannot overflow int.
    if (result == kStackExpand && out.settings.HC * static_cast<long long>(out.settings.VC) == 1)
        result = kStackForCalculation;
    else if (result == kStackExpand && !platform_.AskYesNo("%s", kStackExpandQuestion))
        return;
    SetStack(d_, out.settings);
    // The result code closes the dialog and becomes the value EditStack returns; Cancel returns
    // the rejected code with the description unchanged.
    done(result);
}

int EditStack(QWidget* parent, AntennaDescription& d, Platform& platform) {
    TStackDlgBox dlg(parent, d, platform);
    return dlg.exec();
}

}  // namespace kavro::gui
