/*
 * Builds the radiation-pattern page: a name label, a polarisation chooser, an elevation button, a
 * print button and the pattern plot, each registered in the alignment list with its design
 * rectangle and, for some, a font size. The plot asks for the chooser's index through waveChoice
 * each time it paints, and the print command passes the same index, so the screen and the printout
 * show the same polarisation.
 */
#include "main/patterns_page.h"

#include "app/document.h"
#include "main/command_map.h"
#include "widgets/controls.h"
#include "main/plot_boxes.h"
#include "printing/pattern_printout.h"
#include "results/cres.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kavro::gui {

TPatternsPage::TPatternsPage(PageContext& context, QWidget* parent) : MainPage(context, parent) {
    CAlignList& a = align;
    CommandMap& commands = ctx_.commands;
    AntName4 = Label(this, QString(), "AntName4");
    a.Register(AntName4, {8, 4, 290, 22}, 14);
    a.Register(Label(this, QStringLiteral("Показать ДН для поляризаций")), {300, 6, 216, 22});
    WaveSel = new QComboBox(this);
    WaveSel->setObjectName("WaveSel");
    for (const char* p : {"Верт.", "Гориз.", "Сумммарн.", "Верт. и Гор."}) WaveSel->addItem(QString::fromUtf8(p));
    // The page starts on the fourth entry, index 3.
    WaveSel->setCurrentIndex(3);
    a.Register(WaveSel, {518, 4, 130, 24});
    EleBtn = commands.AddButton(this, Command::EleBtn, QStringLiteral("Установить зенитный угол"));
    a.Register(EleBtn, {656, 2, 264, 28});
    PrintBtn = commands.AddButton(this, Command::PrintBtn, QStringLiteral("Печать"));
    a.Register(PrintBtn, {928, 2, 80, 28});
    PrintBtn->setToolTip(QStringLiteral("Печать обеих ДН и параметров антенны на листе A4"));
    // Both buttons are command controls, so availability enables them through the shared command
    // map like any menu item.
    commands.Handle(Command::EleBtn, [this] { EleBtnClick(); });
    commands.Handle(Command::PrintBtn, [this] { PrintBtnClick(); });
    PBoxPtn = new TPatternBox(doc(), this);
    PBoxPtn->waveChoice = [this] { return WaveSel->currentIndex(); };
    a.Register(PBoxPtn, {8, 34, 1000, 650}, 19);
    // A change of polarisation only repaints when a pattern has been calculated, which is marked
    // by a nonzero angle step.
    connect(WaveSel, &QComboBox::currentIndexChanged, this, [this](int) {
        if (doc().result().angleStep != 0) PBoxPtn->update();
    });
}

void TPatternsPage::DescriptionShown() { AntName4->setText(Q(doc().result().antennaName)); }

void TPatternsPage::Refresh() { PBoxPtn->update(); }

// New results carry their own antenna name, so the label is refreshed here as well as in
// DescriptionShown.
void TPatternsPage::ResultsChanged() { AntName4->setText(Q(doc().result().antennaName)); }

// The prompt opens with the document's current elevation text; on cancel nothing changes,
// otherwise the typed text goes to the document as it stands.
void TPatternsPage::EleBtnClick() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(window(), QStringLiteral("KAVRO"), QStringLiteral("ДН в гор плоскости для зенитного угла"),
                              QLineEdit::Normal, Q(doc().HorizontalElevationText()), &ok);
    if (ok) doc().SetHorizontalElevation(S(text));
}

void TPatternsPage::PrintBtnClick() { PrintPatterns(window(), doc().result(), WaveSel->currentIndex()); }

}  // namespace kavro::gui
