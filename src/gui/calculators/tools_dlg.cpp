/*
 * The calculators dialog is built from the kPages table, and this code also provides the ToolsPage
 * machinery that every page shares. Each page registers its number fields with a getter. Text
 * typed into a field goes to Typed, which reads it against the context's wavelength and hands the
 * number to the page's rule. Entry then rewrites the page, except the control being typed into,
 * when the rule accepts. Write clears ctx_.entries for its whole run so its own setText calls
 * never re-enter the handlers. The dialog writes every page once before enabling entries, and
 * rewrites a page each time its tab comes to the front, after telling the records which page is
 * current.
 */
#include "calculators/tools_dlg.h"

#include "app/document.h"
#include "calculators/tools_pages.h"
#include "model/band_frequencies.h"
#include "widgets/controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kavro::gui {

// ====================================================================== one page

ToolsPage::ToolsPage(ToolsContext& context, CalculatorPage page, QWidget* parent)
    : QWidget(parent), ctx_(context), p_(context.pages), page_(page) {}

// The order of fields_ is the order in which Write refreshes the fields.
void ToolsPage::Bind(QWidget* w, std::function<double()> get) { fields_.push_back({w, std::move(get)}); }

QLineEdit* ToolsPage::Edit(const char* name, std::function<double()> get, std::function<bool(double)> enter) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    Bind(e, std::move(get));
    // The edit passes itself as `from`, so after an accepted value the page is rewritten around
    // the text still being typed.
    connect(e, &QLineEdit::textChanged, this, [this, e, enter](const QString& text) { Typed(e, text, enter); });
    return e;
}

QComboBox* ToolsPage::FrequencyBox(const char* name, std::function<double()> get, std::function<bool(double)> enter) {
    // Combo fills the list from kBandFrequencies. Listening to currentTextChanged means a chosen
    // band and an edited text take the same path.
    QComboBox* c = Combo(this, name, kBandFrequencies);
    Bind(c, std::move(get));
    connect(c, &QComboBox::currentTextChanged, this, [this, c, enter](const QString& text) { Typed(c, text, enter); });
    return c;
}

void ToolsPage::Typed(QWidget* from, const QString& text, const std::function<bool(double)>& enter) {
    Entry(from, [&] {
        // When CalculatorEntryValue cannot read the text, for example an empty field, it returns
        // an empty optional. The rule is then never called, nothing changes and the page is not
        // rewritten.
        const std::optional<double> v = CalculatorEntryValue(S(text), ctx_.wavelength);
        return v && enter(*v);
    });
}

void ToolsPage::Entry(QWidget* from, const std::function<bool()>& change) {
    // The flag is false throughout construction and during every Write, so programmatic changes
    // stop here.
    if (!ctx_.entries) return;
    if (change()) Write(from);
}

void ToolsPage::Write(QWidget* except) {
    // The previous flag is saved and restored rather than set to true, so a Write run while
    // entries are off (the dialog's first pass) leaves them off.
    const bool entries = ctx_.entries;
    ctx_.entries = false;
    for (const Field& f : fields_) {
        if (f.widget == except) continue;
        const QString text = Q(CalculatorFieldText(f.get()));
        if (auto* e = qobject_cast<QLineEdit*>(f.widget)) {
            // Skipping equal texts avoids signals and edits in fields that already show the value.
            if (e->text() != text) e->setText(text);
        } else if (auto* c = qobject_cast<QComboBox*>(f.widget)) {
            if (c->currentText() != text) c->setEditText(text);
        }
    }
    // WriteOther runs inside the same guarded span, so a subclass's updates cannot trigger entries
    // either.
    WriteOther(except);
    ctx_.entries = entries;
}

QButtonGroup* ToolsPage::Radios(QGroupBox* box, const char* name, std::initializer_list<const char*> captions) {
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    // Ids run 0, 1, ... in caption order, and each object name ends with its id. For example,
    // "RGFixAngle" gives RGFixAngle_0 and RGFixAngle_1.
    int id = 0;
    for (const char* caption : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), box);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(id));
        group->addButton(b, id++);
        layout->addWidget(b);
    }
    return group;
}

void ToolsPage::Check(QButtonGroup* group, int id) {
    // Nothing happens when `id` has no button, for example a stored value past the last caption.
    // Nothing happens when the button is already checked either, so no idToggled is emitted.
    if (QAbstractButton* b = group->button(id); b && !b->isChecked()) b->setChecked(true);
}

// Every CR is removed, so "a\r\nb" becomes "a\nb".
QString ToolsPage::MultiLine(const std::string& text) { return Q(text).remove(QLatin1Char('\r')); }

void ToolsPage::Row(QGridLayout* grid, int row, const QString& caption, QWidget* field, const QString& unit) {
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(field, row, 1);
    // Column 2 is used only when a unit is given.
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit), row, 2);
}

// ====================================================================== the dialog

namespace {

// The table order is also the tab order and the order of pages_.
struct PageEntry {
    CalculatorPage page;
    const char* name;   // tools:NAME
    const char* title;  // the tab
    ToolsPage* (*make)(ToolsContext&, QWidget*);
};

// With one entry per tab, index i here is tab index i, which ShowPage and PageShown depend on.
const PageEntry kPages[] = {
    {CalculatorPage::Tank, "tank", "Контур", NewTankPage},
    {CalculatorPage::Coil, "coil", "    L", NewCoilPage},
    {CalculatorPage::Stub, "stub", "L, C из линии", NewStubPage},
    {CalculatorPage::LMatch, "lmatch", "СУ на LC", NewLMatchPage},
    {CalculatorPage::Line1, "line1", "СУ на линиях 1", NewLinePage},
    {CalculatorPage::Line2, "line2", "СУ на линиях 2", NewStubMatchPage},
    {CalculatorPage::Settings, "settings", "Установки", NewSettingsPage},
};

}  // namespace

// A linear search by name; an unknown name gives nullopt.
std::optional<CalculatorPage> ToolsPageNamed(const std::string& name) {
    for (const PageEntry& e : kPages)
        if (name == e.name) return e.page;
    return std::nullopt;
}

const std::vector<std::string>& ToolsPageNames() {
    // The list is built once, on the first call, in kPages order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const PageEntry& e : kPages) n.push_back(e.name);
        return n;
    }();
    return names;
}

TOptDlgBox::TOptDlgBox(QWidget* parent, const CalculatorOpening& opening, const ProgramSettings& settings,
                       const GroundSettings& ground, double wavelength, int fontSize)
    : QDialog(parent), ctx_(std::make_unique<ToolsContext>()) {
    setObjectName("TOptDlgBox");
    setWindowTitle(QStringLiteral("Сервис и установки"));
    QFont f = font();
    // The pixel size is 13 + fontSize, with a floor of 6. For example, fontSize -2 gives 11, and
    // -10 gives 6 rather than 3.
    f.setPixelSize(std::max(6, 13 + fontSize));
    setFont(f);

    // The records are filled before any page exists, because the page constructors bind getters
    // and string pointers into ctx_->pages.
    ctx_->pages = OpenCalculators(opening, settings, ground, wavelength);
    ctx_->wavelength = wavelength;

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("Pages");
    tabs_->setUsesScrollButtons(false);  // every page's title in sight, whatever the font size
    for (const PageEntry& e : kPages) {
        // Each page holds a reference to *ctx_, which this dialog owns.
        ToolsPage* page = e.make(*ctx_, tabs_);
        page->setObjectName(QString::fromUtf8(e.name));
        pages_.push_back(page);
        tabs_->addTab(page, QString::fromUtf8(e.title));
    }

    auto* save = new QPushButton(QStringLiteral("Выход с сохранением изменений"), this);
    save->setObjectName("SaveBtn");
    auto* cancel = new QPushButton(QStringLiteral("Выход без сохранения изменений"), this);
    cancel->setObjectName("CancelBtn");
    // No button is default or auto-default, so Enter in a field never closes the dialog.
    save->setDefault(false);
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    // Every field written once, then the entries are on.
    for (ToolsPage* page : pages_) page->Write();
    // Entries are enabled only after every page has been written. The tab signal is connected
    // afterwards, so the current-index changes caused by addTab never reach PageShown.
    ctx_->entries = true;
    connect(tabs_, &QTabWidget::currentChanged, this, &TOptDlgBox::PageShown);
}

TOptDlgBox::~TOptDlgBox() = default;

CalculatorPages& TOptDlgBox::pages() { return ctx_->pages; }

void TOptDlgBox::ShowPage(CalculatorPage page) {
    // setCurrentIndex emits currentChanged only when the index actually changes, and that goes
    // through PageShown exactly as a click would. A page already in front is left as it is.
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->page() == page) tabs_->setCurrentIndex(static_cast<int>(i));
}

void TOptDlgBox::PageShown(int index) {
    // Guards against -1 (no current tab) and any index outside pages_.
    if (index < 0 || index >= static_cast<int>(pages_.size())) return;
    ToolsPage* page = pages_[static_cast<size_t>(index)];
    // The records are told which page is now in front before the rewrite, so Write shows them as
    // ShowCalculatorPage leaves them.
    ShowCalculatorPage(ctx_->pages, page->page());
    page->Write();
}

SettingsStoreResult ExecuteTools(QWidget* parent, MainDocument& doc, const CalculatorOpening& opening) {
    TOptDlgBox dlg(parent, opening, doc.settings(), doc.ground, doc.wavelength(), doc.settings().fontSize);
    // Any close other than the save button, including the window's close box, skips StoreSettings
    // entirely.
    if (dlg.exec() != QDialog::Accepted) return SettingsStoreResult{kToolsNotSaved, false};
    // Only the settings record goes to the document; every other page's values are dropped with
    // the dialog.
    return doc.StoreSettings(dlg.pages().settings);
}

}  // namespace kavro::gui
