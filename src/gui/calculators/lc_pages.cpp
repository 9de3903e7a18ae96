// The component calculators: "Контур" (LC tank), "    L" (single-layer coil)
// and "L, C из линии" (the reactance of a line stub).

#include "calculators/tools_pages.h"

#include "model/numeric.h"
#include "widgets/controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

// ---------------------------------------------------------------- "Контур"

class TankTab : public ToolsPage {
public:
    // Each row pairs a getter that reads a TankPage member with an enter function that routes the
    // typed value through EnterTank with the field id. Only the checkbox and the wavelength label
    // are refreshed by WriteOther.
    TankTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Tank, parent) {
        TankPage& t = p_.tank;
        // The closures capture a reference to p_.tank rather than a copy, so every read sees the
        // current value. `member` selects the field through a pointer to member.
        auto field = [&t](TankField f, double TankPage::*member) {
            return std::pair{std::function<double()>([&t, member] { return t.*member; }),
                             std::function<bool(double)>([&t, f](double v) { return EnterTank(t, f, v); })};
        };
        auto [fGet, fEnter] = field(TankField::Frequency, &TankPage::frequency);
        auto [xGet, xEnter] = field(TankField::X, &TankPage::x);
        auto [lGet, lEnter] = field(TankField::L, &TankPage::l);
        auto [cGet, cEnter] = field(TankField::C, &TankPage::c);
        auto* grid = new QGridLayout;
        Row(grid, 0, QStringLiteral("Частота"), FrequencyBox("TankF", fGet, fEnter), QStringLiteral("MHz"));
        Row(grid, 1, QStringLiteral("X"), Edit("TankX", xGet, xEnter), QStringLiteral("Ом"));
        Row(grid, 2, QStringLiteral("L"), Edit("TankL", lGet, lEnter), QStringLiteral("uH"));
        Row(grid, 3, QStringLiteral("C"), Edit("TankC", cGet, cEnter), QStringLiteral("pF"));
        fix_ = new QCheckBox(QStringLiteral("Фиксировать частоту"), this);
        fix_->setObjectName("FixFreq");
        // The toggle is written back to p_.tank only while ctx_.entries is set; otherwise the
        // model keeps its value.
        connect(fix_, &QCheckBox::toggled, this, [this](bool on) {
            if (ctx_.entries) p_.tank.fixFrequency = on;
        });
        grid->addWidget(fix_, 4, 1, 1, 2);
        // The wavelength text can span several lines (see MultiLine), so the label is top-left
        // aligned across two columns.
        wl_ = Label(this, QString(), "TankWl");
        wl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(wl_, 5, 1, 1, 2);
        // Stretching the empty column 3 keeps the rows packed to the left when the page widens.
        grid->setColumnStretch(3, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addStretch();
    }

protected:
    void WriteOther(QWidget*) override {
        fix_->setChecked(p_.tank.fixFrequency);
        // The wavelength text is derived from the whole tank state on every refresh, not entered.
        wl_->setText(MultiLine(TankWavelengthText(p_.tank)));
    }

private:
    QCheckBox* fix_;
    QLabel* wl_;
};

// ---------------------------------------------------------------- "    L"

class CoilTab : public ToolsPage {
public:
    CoilTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Coil, parent) {
        CoilPage& k = p_.coil;
        // get and enter build the same getter/enter pairs as the tank page, bound by reference to
        // p_.coil.
        auto get = [&k](double CoilPage::*member) { return [&k, member] { return k.*member; }; };
        auto enter = [&k](CoilField f) { return [&k, f](double v) { return EnterCoil(k, f, v); }; };
        auto* grid = new QGridLayout;
        Row(grid, 0, QStringLiteral("Индуктивность"), Edit("CoilL", get(&CoilPage::l), enter(CoilField::L)),
            QStringLiteral("uH"));
        Row(grid, 1, QStringLiteral("Число витков"), Edit("CoilN", get(&CoilPage::turns), enter(CoilField::Turns)));
        Row(grid, 2, QStringLiteral("Диаметр катушки"),
            Edit("CoilD", get(&CoilPage::diameter), enter(CoilField::Diameter)), QStringLiteral("cm"));
        Row(grid, 3, QStringLiteral("Диаметр провода"), Edit("CoilWire", get(&CoilPage::wire), enter(CoilField::Wire)),
            QStringLiteral("mm"));
        Row(grid, 4, QStringLiteral("Зазор между витками"),
            Edit("CoilGap", get(&CoilPage::gap), enter(CoilField::Gap)), QStringLiteral("mm"));
        length_ = Label(this, QString(), "CoilLength");
        Row(grid, 5, QStringLiteral("Длина катушки"), length_, QStringLiteral("cm"));
        auto* box = new QGroupBox(QStringLiteral("Вычислить"), this);
        // Each button id is cast straight to CoilUnknown in the handler below, so the order of
        // these three labels must stay in step with that enum's values.
        unknown_ = Radios(box, "ACalSel", {"Индуктивность", "Число витков", "Диаметр катушки"});
        connect(unknown_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            // idToggled also fires for the button being unchecked; acting only on `on` keeps the
            // old id from being written. Writes are also skipped while ctx_.entries is unset.
            if (on && ctx_.entries) p_.coil.unknown = static_cast<CoilUnknown>(id);
        });
        // The "Вычислить" box spans rows 0–4 beside the edits, top-aligned.
        grid->addWidget(box, 0, 3, 5, 1, Qt::AlignTop);
        grid->setColumnStretch(4, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addStretch();
    }

protected:
    void WriteOther(QWidget*) override {
        Check(unknown_, static_cast<int>(p_.coil.unknown));
        // The coil length has no edit: it is recomputed from the page with CoilLength on each
        // refresh.
        length_->setText(Q(FormatShort3(CoilLength(p_.coil))));
    }

private:
    QLabel* length_;
    QButtonGroup* unknown_;
};

// ---------------------------------------------------------------- "L, C из линии"

class StubTab : public ToolsPage {
public:
    StubTab(ToolsContext& c, QWidget* parent) : ToolsPage(c, CalculatorPage::Stub, parent) {
        StubPage& s = p_.stub;
        auto get = [&s](double StubPage::*member) { return [&s, member] { return s.*member; }; };
        auto enter = [&s](StubField f) { return [&s, f](double v) { return EnterStub(s, f, v); }; };
        auto* grid = new QGridLayout;
        type_ = new QComboBox(this);
        type_->setObjectName("LineType");
        // The combo is editable, so a line type can be typed by name, but NoInsert keeps typed
        // text out of the item list. The text is resolved by SelectStubLineName.
        type_->setEditable(true);
        type_->setInsertPolicy(QComboBox::NoInsert);
        for (const LineType& t : kLineTypes) type_->addItem(QString::fromUtf8(t.name));
        connect(type_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
            // Entry is told type_ is the source widget, so the WriteOther call it leads to skips
            // rewriting the combo while the user is typing in it (see the `except` test there).
            Entry(type_, [&] { return SelectStubLineName(p_.stub, S(name)); });
        });
        Row(grid, 0, QStringLiteral("Тип линии"), type_);
        k_ = Edit("StubK", get(&StubPage::K), enter(StubField::K));
        zo_ = Edit("StubZo", get(&StubPage::Zo), enter(StubField::Zo));
        Row(grid, 1, QStringLiteral("K укорочения"), k_);
        Row(grid, 2, QStringLiteral("Zo"), zo_, QStringLiteral("Ом"));
        Row(grid, 3, QStringLiteral("Частота"), FrequencyBox("StubF", get(&StubPage::frequency), enter(StubField::Frequency)),
            QStringLiteral("MHz"));
        Row(grid, 4, QStringLiteral("X"), Edit("StubX", get(&StubPage::x), enter(StubField::X)), QStringLiteral("Ом"));
        Row(grid, 5, QStringLiteral("Длина"), Edit("StubLength", get(&StubPage::length), enter(StubField::Length)),
            QStringLiteral("cm"));
        type2_ = Label(this, QString(), "CLCType");
        unit_ = Label(this, QString(), "CLCUnit");
        grid->addWidget(type2_, 6, 0);
        // One edit serves the value row; its caption and unit come from StubValueType and
        // StubValueUnit on refresh.
        grid->addWidget(Edit("StubValue", get(&StubPage::value), enter(StubField::Value)), 6, 1);
        grid->addWidget(unit_, 6, 2);
        fo_ = Label(this, QString(), "StubFo");
        grid->addWidget(fo_, 7, 1, 1, 2);
        auto* box = new QGroupBox(QStringLiteral("Линия на конце:"), this);
        end_ = Radios(box, "CStub", {"разомкнута", "закорочена"});
        connect(end_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
            // The button id is cast to StubEnd, so the order of "разомкнута" and "закорочена" must
            // match that enum. No widget is excepted from the refresh.
            if (on) Entry(nullptr, [&] { return SetStubEnd(p_.stub, static_cast<StubEnd>(id)); });
        });
        grid->addWidget(box, 0, 3, 4, 1, Qt::AlignTop);
        grid->setColumnStretch(4, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addStretch();
    }

protected:
    void WriteOther(QWidget* except) override {
        const StubPage& s = p_.stub;
        // Skipped when the combo itself caused the refresh, so the text being typed is not
        // replaced.
        if (except != type_) SetComboText(type_, kLineTypes[s.lineType].name);
        // K and Zo are editable only for the user line type; for every other type they stay
        // disabled.
        const bool user = s.lineType == kUserLineType;
        k_->setEnabled(user);
        zo_->setEnabled(user);
        Check(end_, static_cast<int>(s.end));
        type2_->setText(QString::fromUtf8(StubValueType(s)));
        unit_->setText(QString::fromUtf8(StubValueUnit(s)));
        // The fo_ label shows StubFoText of the current page and is refreshed with the rest.
        fo_->setText(Q(StubFoText(s)));
    }

private:
    QComboBox* type_;
    QLineEdit* k_;
    QLineEdit* zo_;
    QLabel* type2_;
    QLabel* unit_;
    QLabel* fo_;
    QButtonGroup* end_;
};

}  // namespace

// Each factory hands `parent` to the tab, and through it to ToolsPage; callers only see the
// ToolsPage base.
ToolsPage* NewTankPage(ToolsContext& c, QWidget* parent) { return new TankTab(c, parent); }
ToolsPage* NewCoilPage(ToolsContext& c, QWidget* parent) { return new CoilTab(c, parent); }
ToolsPage* NewStubPage(ToolsContext& c, QWidget* parent) { return new StubTab(c, parent); }

}  // namespace kavro::gui
