/*
 * Builds the scaling dialog around a ScaleDialogState seeded with the design frequency. The
 * new-frequency combo and the factor edit each hand typed text to the state. When the state yields
 * a value, the handler writes it into the other control under the writing_ flag. ScaleAntenna runs
 * the dialog and calls ScaleWires with the chosen factor, axes and new frequency.
 */
#include "editing/wire_scale_dlg.h"

#include "editing/edit_controls.h"
#include "model/band_frequencies.h"
#include "widgets/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kavro::gui {

TWireScaleDlg::TWireScaleDlg(QWidget* parent, double designFrequency, double wavelength)
    : QDialog(parent), state_(designFrequency), wavelength_(wavelength) {
    setObjectName("TWireScaleDlg");
    setWindowTitle(QStringLiteral("Масштабирование "));
    DFreq = Label(this, Q(state_.DesignFrequencyLabel()), "DFreq");
    TFreq = Combo(this, "TFreq", kBandFrequencies, static_cast<int>(kBandFrequencyCount));
    TFreq->setEditText(Q(state_.FrequencyText()));
    TSC = new QLineEdit(Q(state_.FactorText()), this);
    TSC->setObjectName("TSC");
    TSC->setToolTip(QStringLiteral("Отношение текущей F  к новой"));

    auto* what = new QGroupBox(QStringLiteral("Что масштабировать"), this);
    // Creates one named check box inside the group. X, Y and Z start checked; the radius does not.
    auto check = [what](const char* name, const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), what);
        c->setObjectName(name);
        c->setChecked(on);
        return c;
    };
    WireXSW = check("WireXSW", "ось X ", true);
    WireYSW = check("WireYSW", "ось Y ", true);
    WireZSW = check("WireZSW", "ось Z", true);
    WireRSW = check("WireRSW", "Радиус провода", false);
    auto* boxes = new QVBoxLayout(what);
    for (QCheckBox* c : {WireXSW, WireYSW, WireZSW, WireRSW}) boxes->addWidget(c);

    connect(TFreq, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        // Text written by the other handler arrives here too. Returning early stops the two
        // controls from rewriting each other back and forth.
        if (writing_) return;
        // When the state yields no factor for this text, the factor edit keeps its current text.
        if (std::optional<std::string> factor = state_.FrequencyTyped(S(t), wavelength_)) {
            writing_ = true;
            TSC->setText(Q(*factor));
            writing_ = false;
        }
    });
    connect(TSC, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (writing_) return;
        // The same pattern in reverse: a readable factor rewrites the frequency text, and an
        // unreadable one leaves it alone.
        if (std::optional<std::string> frequency = state_.FactorTyped(S(t), wavelength_)) {
            writing_ = true;
            TFreq->setEditText(Q(*frequency));
            writing_ = false;
        }
    });

    auto* fields = new QGridLayout;
    fields->addWidget(Label(this, QStringLiteral("F")), 0, 0);
    fields->addWidget(DFreq, 0, 1);
    fields->addWidget(Label(this, QStringLiteral("Новая F")), 1, 0);
    fields->addWidget(TFreq, 1, 1);
    fields->addWidget(Label(this, QStringLiteral("MHz")), 1, 2);
    fields->addWidget(Label(this, QStringLiteral("Множитель")), 2, 0);
    fields->addWidget(TSC, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(what);
    layout->addLayout(AcceptButtons(this));
}

// Reads the four boxes at call time, in X, Y, Z, radius order.
ScaleAxes TWireScaleDlg::axes() const {
    return {WireXSW->isChecked(), WireYSW->isChecked(), WireZSW->isChecked(), WireRSW->isChecked()};
}

bool ScaleAntenna(QWidget* parent, AntennaDescription& d, double wavelength) {
    TWireScaleDlg dlg(parent, d.frequency, wavelength);
    // A factor of exactly 1 returns false without scaling, whatever the check boxes say.
    if (dlg.exec() != QDialog::Accepted || dlg.state().factor() == 1) return false;
    ScaleWires(d, dlg.state().factor(), dlg.axes(), dlg.state().newFrequency());
    // Also with no box checked the antenna counts as changed.
    return true;
}

}  // namespace kavro::gui
