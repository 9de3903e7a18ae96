// "Установки": the settings page. Its fields are texts, checked and taken over
// only when the dialog closes with "Выход с сохранением изменений".

#include "calculators/tools_pages.h"

#include "widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// SettingsTab edits p_.settings in the shared context. Its text fields are kept as raw strings
// through texts_, while the two check boxes and the radio group store their values directly. Every
// handler tests ctx_.entries, so the changes Write and WriteOther make to the controls never flow
// back into the record.
class SettingsTab : public ToolsPage {
public:
    SettingsTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Settings, parent) {
        SettingsPage& s = p_.settings;

        auto* back = new QGroupBox(QStringLiteral("Направление тыла для  F/B"), this);
        auto* b = new QGridLayout(back);
        // Text names the edit and ties its text to s.backAzimuth. Each change copies the string
        // exactly as typed, with no number check at this point.
        Row(b, 0, QStringLiteral("Азимут:"), Text(new QLineEdit(back), "EEditFBR", &s.backAzimuth));
        Row(b, 1, QStringLiteral("Элевация:"), Text(new QLineEdit(back), "EEditFBRV", &s.backElevation));

        auto* ref = new QGroupBox(QStringLiteral("   Стандартное Z (КСВ=1)"), this);
        auto* r = new QGridLayout(ref);
        // The reference R is an editable combo filled from kReferenceRItems. Text gives it its
        // object name and mirrors its current text into s.refR.
        Row(r, 0, QStringLiteral("R"), Text(Combo(ref, "EEditRO", kReferenceRItems), "EEditRO", &s.refR),
            QStringLiteral("Ом"));
        Row(r, 1, QStringLiteral("jX"), Text(new QLineEdit(ref), "EditJXO", &s.refX), QStringLiteral("Ом"));
        auto* hairpin = new QPushButton(QStringLiteral("Автом. Z для hairpin согл."), ref);
        hairpin->setObjectName("AutojX");
        hairpin->setAutoDefault(false);
        hairpin->setToolTip(QStringLiteral("Вычислить оптимальное Z для согласования антенны параллельной L"));
        // The button takes its inputs from p_.settings and writes back through AutojXClick.
        // Because its auto-default is off, a focused button never becomes the dialog's default, so
        // Enter does not press it.
        connect(hairpin, &QPushButton::clicked, this, [this] { AutojXClick(); });
        r->addWidget(hairpin, 2, 0, 1, 3);

        auto* currents = new QGroupBox(QStringLiteral("Показывать токи"), this);
        curDir_ = new QCheckBox(QStringLiteral("учитывая фазу"), currents);
        curDir_->setObjectName("CBCurDir");
        (new QVBoxLayout(currents))->addWidget(curDir_);
        // curDir_ is not in texts_, so WriteOther sets it separately from the string fields.
        connect(curDir_, &QCheckBox::toggled, this, [this](bool on) {
            if (ctx_.entries) p_.settings.curDir = on;
        });

        auto* angle = new QGroupBox(QStringLiteral("Зенитный угол на ДН в св. пространствe"), this);
        fixAngle_ = Radios(angle, "RGFixAngle", {"Авто  = углу максимального излучения ", "Фиксированный = 0  град"});
        // idToggled fires for the button turned off as well as the one turned on. Only the "on"
        // call stores, so fixFreeAngle ends up as the id of the checked button: 0 for Auto, 1 for
        // fixed.
        connect(fixAngle_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            if (on && ctx_.entries) p_.settings.fixFreeAngle = id;
        });

        auto* pulses = new QGroupBox(QStringLiteral("Сегментов не более:"), this);
        QComboBox* pls = Combo(pulses, "EditPls", kPulseLimitItems);
        pls->setToolTip(QStringLiteral("В соответствии с ОЗУ: 8МБ-1024, 32 МБ-2048, 128МБ-4096 и т.д."));
        (new QVBoxLayout(pulses))->addWidget(Text(pls, "EditPls", &s.pulseLimit));

        auto* recent = new QGroupBox(QStringLiteral("Последние файлы"), this);
        auto* rc = new QGridLayout(recent);
        Row(rc, 0, QStringLiteral("в меню, шт:"),
            Text(Combo(recent, "EditRecentMax", kRecentMaxItems), "EditRecentMax", &s.recentMax));
        onlyKVA_ = new QCheckBox(QStringLiteral("Только KVA файлы"), recent);
        onlyKVA_->setObjectName("RecentKVA");
        connect(onlyKVA_, &QCheckBox::toggled, this, [this](bool on) {
            if (ctx_.entries) p_.settings.onlyKVA = on;
        });
        rc->addWidget(onlyKVA_, 1, 0, 1, 2);

        auto* font = new QGroupBox(QStringLiteral("   Размер шрифта"), this);
        (new QVBoxLayout(font))->addWidget(Text(Combo(font, "EditFont", kFontSizeItems), "EditFont", &s.fontSize));

        // The grid has two columns: back, ref (spanning rows 1 and 2) and currents on the left,
        // angle, pulses, recent and font on the right. The stretch in row 4 keeps the boxes packed
        // at the top.
        auto* grid = new QGridLayout(this);
        grid->addWidget(back, 0, 0);
        grid->addWidget(ref, 1, 0, 2, 1);
        grid->addWidget(currents, 3, 0);
        grid->addWidget(angle, 0, 1);
        grid->addWidget(pulses, 1, 1);
        grid->addWidget(recent, 2, 1);
        grid->addWidget(font, 3, 1);
        grid->setRowStretch(4, 1);
    }

protected:
    // This is reached from Write, which has already cleared ctx_.entries, so the `take` handlers
    // ignore every change made here. A line edit is set only when its text differs, which avoids
    // needless textChanged signals.
    void WriteOther(QWidget* except) override {
        for (const TextField& f : texts_) {
            if (f.widget == except) continue;
            const QString text = Q(*f.text);
            if (auto* e = qobject_cast<QLineEdit*>(f.widget))
                if (e->text() != text) e->setText(text);
            if (auto* c = qobject_cast<QComboBox*>(f.widget)) SetComboText(c, *f.text);
        }
        // These controls are written whatever `except` is, since they are never the control being
        // typed into.
        curDir_->setChecked(p_.settings.curDir);
        Check(fixAngle_, p_.settings.fixFreeAngle);
        onlyKVA_->setChecked(p_.settings.onlyKVA);
    }

private:
    // A control paired with the std::string in p_.settings that it mirrors.
    struct TextField {
        QWidget* widget;
        std::string* text;
    };

    // A field (an edit or a combo box) whose text the page keeps as typed.
    QWidget* Text(QWidget* w, const char* name, std::string* text) {
        w->setObjectName(name);
        // Registering the pair lets WriteOther refresh the control from the string later. The
        // order of texts_ is creation order.
        texts_.push_back({w, text});
        // The edit and the combo share one handler that stores the text verbatim. The entries
        // guard drops changes made while the page writes itself.
        auto take = [this, text](const QString& t) {
            if (ctx_.entries) *text = S(t);
        };
        // Only QLineEdit and QComboBox get connected, so a widget of any other type would be
        // registered but never read.
        if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, take);
        if (auto* c = qobject_cast<QComboBox*>(w)) connect(c, &QComboBox::currentTextChanged, this, take);
        return w;
    }

    // "Автом. Z для hairpin согл.": asks for the feed cable's resistance and
    // puts the reactance that a shunt inductor matches into EditJXO.
    void AutojXClick() {
        // An empty result from HairpinStart ends the click with the settings unchanged. Otherwise
        // *r0 feeds both the proposed cable value and the final step.
        const std::optional<double> r0 = HairpinStart(p_.settings);
        if (!r0) return;
        // ok stays false when the input dialog is cancelled, and then nothing is applied.
        bool ok = false;
        const QString answer =
            QInputDialog::getText(this, QStringLiteral("KAVRO"), QStringLiteral(" R кабеля питания"), QLineEdit::Normal,
                                  Q(HairpinCablePreset(*r0)), &ok);
        if (!ok) return;
        // ApplyHairpinAnswer receives the typed text unparsed. Write() with no exception then
        // refreshes every field of this page with entries off, EditJXO included.
        ApplyHairpinAnswer(p_.settings, *r0, S(answer));
        Write();
    }

    // texts_ is filled only in the constructor.
    std::vector<TextField> texts_;
    QCheckBox* curDir_;
    QButtonGroup* fixAngle_;
    QCheckBox* onlyKVA_;
};

}  // namespace

// This factory is the Settings entry of the dialog's kPages table.
ToolsPage* NewSettingsPage(ToolsContext& c, QWidget* parent) { return new SettingsTab(c, parent); }

}  // namespace kavro::gui
