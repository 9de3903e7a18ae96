/*
 * Builds the two settings dialogs for the table exports and the three Prepare commands. Each
 * dialog starts from a settings struct and shows its values in named line edits. Its accept reads
 * the edits back through Evaluate or ReadInt with the wavelength. It replaces its settings only
 * when every number reads and the file name is not empty. Each Prepare command runs the file
 * chooser or a dialog. It returns a closure holding engine and platform pointers plus the chosen
 * file or settings, or an empty function on cancel.
 */
#include "engine/export_dlgs.h"

#include "app/document.h"
#include "engine/table_export.h"
#include "model/numeric.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kavro::gui {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* NamedEdit(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    return e;
}

// out is written only on success, so an unreadable field leaves the value it already held.
bool ReadDouble(QLineEdit* e, double wavelength, double& out) {
    EvalResult r = Evaluate(e->text().toStdString(), wavelength);
    if (r.ok) out = r.value;
    return r.ok;
}

// Works like ReadDouble, but reads whole counts through ReadInt.
bool ReadCount(QLineEdit* e, double wavelength, int& out) {
    IntResult r = ReadInt(e->text().toStdString(), wavelength);
    if (r.ok) out = r.value;
    return r.ok;
}

QHBoxLayout* NameRow(QWidget* parent, QLineEdit* name, const char* title, const SaveChooser& choose,
                     const std::string& folder) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Имя файла"), parent));
    row->addWidget(name, 1);
    auto* browse = new QPushButton(QStringLiteral("Обзор"), parent);
    browse->setObjectName("BrowseBtn");
    // The lambda keeps copies of choose and folder, so the button still works after NameRow
    // returns. With an empty chooser the button does nothing.
    QObject::connect(browse, &QPushButton::clicked, parent, [name, title, choose, folder] {
        if (!choose) return;
        std::string current = name->text().toStdString();
        size_t slash = current.rfind('/');
        // Only the part after the last slash is offered as the suggested name within folder. For
        // example, "out/near.csv" suggests "near.csv", and text with no slash is offered whole.
        FileRequest r{title, "CSV table ", "csv", folder, slash == std::string::npos ? current : current.substr(slash + 1)};
        // A cancelled choice leaves the edit unchanged.
        if (std::optional<std::string> path = choose(r)) name->setText(Q(*path));
    });
    row->addWidget(browse);
    return row;
}

QHBoxLayout* Buttons(QDialog* dlg) {
    auto* ok = new QPushButton(QStringLiteral("Да"), dlg);
    ok->setObjectName("OkBtn");
    auto* cancel = new QPushButton(QStringLiteral("Отказ"), dlg);
    // accept is virtual, so an OK click runs the dialog's own accept override with its checks.
    QObject::connect(ok, &QPushButton::clicked, dlg, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dlg, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

// ------------------------------------------------------------------ near field

TNearSetDlg::TNearSetDlg(QWidget* parent, const NearTableSettings& s, SaveChooser choose, const std::string& folder,
                         double wavelength)
    : QDialog(parent), settings_(s), choose_(std::move(choose)), folder_(folder), wavelength_(wavelength) {
    setObjectName("TNearSetDlg");
    setWindowTitle(QStringLiteral("Параметры таблицы напряженности полей "));
    auto* kind = new QGroupBox(QStringLiteral("Поле"), this);
    electric_ = new QRadioButton(QStringLiteral("Электр."), kind);
    magnetic_ = new QRadioButton(QStringLiteral("Магн."), kind);
    magnetic_->setObjectName("Magnetic");
    (s.kind == 1 ? magnetic_ : electric_)->setChecked(true);
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->addWidget(electric_);
    kindRow->addWidget(magnetic_);

    auto* name = NamedEdit(this, "FileName", Q(s.fileName));
    auto* power = NamedEdit(this, "Power", Q(FormatTrimmed(s.power)));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Старт (м)"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Шаг (м)"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Шагов"), this), 0, 3);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(axes[i]), this), i + 1, 0);
        // Names are Start, Step or Count plus the axis letter, such as StartX or CountZ. accept
        // finds the edits again by these names.
        grid->addWidget(NamedEdit(this, (std::string("Start") + axes[i]).c_str(), Q(FormatTrimmed(s.start[i]))), i + 1, 1);
        grid->addWidget(NamedEdit(this, (std::string("Step") + axes[i]).c_str(), Q(FormatTrimmed(s.step[i]))), i + 1, 2);
        grid->addWidget(NamedEdit(this, (std::string("Count") + axes[i]).c_str(), QString::number(s.count[i])), i + 1, 3);
    }
    auto* powerRow = new QFormLayout;
    powerRow->addRow(QStringLiteral("Мощность TX"), power);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addLayout(NameRow(this, name, "Сохранить табл полей", choose_, folder_));
    layout->addLayout(powerRow);
    layout->addLayout(grid);
    layout->addLayout(Buttons(this));
}

// Looks up an edit by object name, so the name must be one given in the constructor.
QLineEdit* TNearSetDlg::edit(const char* name) const { return findChild<QLineEdit*>(QString::fromUtf8(name)); }

void TNearSetDlg::accept() {
    // Works on a copy, so a failed read leaves settings_ as it was.
    NearTableSettings s = settings_;
    s.kind = magnetic_->isChecked() ? 1 : 0;
    s.fileName = edit("FileName")->text().toStdString();
    bool ok = ReadDouble(edit("Power"), wavelength_, s.power);
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        // The read comes before "&& ok", so every field is still read after an earlier failure.
        ok = ReadDouble(edit((std::string("Start") + axes[i]).c_str()), wavelength_, s.start[i]) && ok;
        ok = ReadDouble(edit((std::string("Step") + axes[i]).c_str()), wavelength_, s.step[i]) && ok;
        // Counts are read as whole numbers through ReadInt, with the same wavelength.
        ok = ReadCount(edit((std::string("Count") + axes[i]).c_str()), wavelength_, s.count[i]) && ok;
    }
    // Every number must read; otherwise the dialog stays.
    if (!ok || s.fileName.empty()) return;
    settings_ = s;
    QDialog::accept();
}

// ------------------------------------------------------------------ far field

TFarSetDlg::TFarSetDlg(QWidget* parent, const FarTableSettings& s, SaveChooser choose, const std::string& folder,
                       double wavelength)
    : QDialog(parent), settings_(s), choose_(std::move(choose)), folder_(folder), wavelength_(wavelength) {
    setObjectName("TFarSetDlg");
    setWindowTitle(QStringLiteral("Параметры таблицы  углы/усиление"));
    auto* name = NamedEdit(this, "FileName", Q(s.fileName));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Старт, гр."), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Шаг, гр."), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Шагов"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Азитмут"), this), 1, 0);
    grid->addWidget(NamedEdit(this, "AzStart", Q(FormatTrimmed(s.azimuthStart))), 1, 1);
    grid->addWidget(NamedEdit(this, "AzStep", Q(FormatTrimmed(s.azimuthStep))), 1, 2);
    grid->addWidget(NamedEdit(this, "AzCount", QString::number(s.azimuthCount)), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Зенит"), this), 2, 0);
    grid->addWidget(NamedEdit(this, "ZenStart", Q(FormatTrimmed(s.zenithStart))), 2, 1);
    grid->addWidget(NamedEdit(this, "ZenStep", Q(FormatTrimmed(s.zenithStep))), 2, 2);
    grid->addWidget(NamedEdit(this, "ZenCount", QString::number(s.zenithCount)), 2, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Сделать таблицу для диапазона углов:"), this));
    layout->addLayout(NameRow(this, name, "Сохр. табл углы/Gain", choose_, folder_));
    layout->addLayout(grid);
    layout->addLayout(Buttons(this));
}

QLineEdit* TFarSetDlg::edit(const char* name) const { return findChild<QLineEdit*>(QString::fromUtf8(name)); }

void TFarSetDlg::accept() {
    FarTableSettings s = settings_;
    s.fileName = edit("FileName")->text().toStdString();
    // Same rule as the near-field dialog: each read runs first and is then combined with ok.
    bool ok = ReadDouble(edit("AzStart"), wavelength_, s.azimuthStart);
    ok = ReadDouble(edit("AzStep"), wavelength_, s.azimuthStep) && ok;
    ok = ReadCount(edit("AzCount"), wavelength_, s.azimuthCount) && ok;
    ok = ReadDouble(edit("ZenStart"), wavelength_, s.zenithStart) && ok;
    ok = ReadDouble(edit("ZenStep"), wavelength_, s.zenithStep) && ok;
    ok = ReadCount(edit("ZenCount"), wavelength_, s.zenithCount) && ok;
    // Any unreadable number or an empty file name keeps the dialog open, and settings_ stays as it
    // was.
    if (!ok || s.fileName.empty()) return;
    settings_ = s;
    QDialog::accept();
}

// ------------------------------------------------------------------ commands

std::function<void()> PrepareCurrentsExport(MainDocument& doc, const SaveChooser& choose) {
    std::optional<std::string> path = choose(doc.CurrentsExportRequest());
    // No path means the user cancelled. The empty function tells the caller there is no work to
    // run.
    if (!path) return {};
    Engine* engine = &doc.engine();
    Platform* platform = &doc.platform();
    // The work holds only pointers to the engine and platform plus a copy of the path, so the
    // document must outlive the work.
    return [engine, platform, file = *path] { ExportCurrentsTable(*engine, file, *platform); };
}

std::function<void()> PrepareNearFieldExport(QWidget* parent, MainDocument& doc, const SaveChooser& choose) {
    NearTableSettings s;
    // Apart from the file name, the dialog starts from default settings.
    s.fileName = doc.DefaultTablePath();
    TNearSetDlg dlg(parent, s, choose, doc.TableFolder(), doc.wavelength());
    // On cancel this returns an empty function, as the other commands do.
    if (dlg.exec() != QDialog::Accepted) return {};
    Engine* engine = &doc.engine();
    Platform* platform = &doc.platform();
    // The accepted settings are copied into the work, so it stays valid after the dialog is
    // destroyed on return.
    return [engine, platform, settings = dlg.settings()] { ExportNearFieldTable(*engine, settings, *platform); };
}

std::function<void()> PrepareFarFieldExport(QWidget* parent, MainDocument& doc, const SaveChooser& choose) {
    FarTableSettings s;
    s.fileName = doc.DefaultTablePath();
    TFarSetDlg dlg(parent, s, choose, doc.TableFolder(), doc.wavelength());
    if (dlg.exec() != QDialog::Accepted) return {};
    Engine* engine = &doc.engine();
    Platform* platform = &doc.platform();
    // Same pattern for the angle/gain table: settings are copied and the engine and platform are
    // held by pointer.
    return [engine, platform, settings = dlg.settings()] { ExportFarFieldTable(*engine, settings, *platform); };
}

}  // namespace kavro::gui
