/*
 * Builds the antenna view page: a drawing box, track bars and check boxes bound to the document's
 * AntennaViewState, two centring buttons, and a context menu that acts on the wire table's current
 * row. Control changes flow one way: each handler copies d.antennaView, changes one field, hands
 * the copy back with SetAntennaView and repaints the box. SyncViewControls flows the other way,
 * writing the document's state into the controls with their signals blocked so nothing is echoed
 * back. The wire table passed in as `wires` is shared state: clicks in the view set its current
 * row, and the menu commands read it. Apply takes an Availability and sets which controls are
 * enabled and which source-place item is checked.
 */
#include "main/view_page.h"

#include "app/antenna_view.h"
#include "app/availability.h"
#include "app/document.h"
#include "main/command_map.h"
#include "widgets/controls.h"
#include "widgets/grid.h"
#include "main/plot_boxes.h"
#include "model/settings_file.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace kavro::gui {

TViewPage::TViewPage(PageContext& context, Grid& wires, QWidget* parent) : MainPage(context, parent), wires_(wires) {
    // Controls first, then the menu; the menu-request handler built here only reads PopupAnt when
    // it runs, after both builders have finished.
    BuildControls();
    BuildPopupAnt();
}

void TViewPage::BuildControls() {
    CAlignList& a = align;
    CommandMap& commands = ctx_.commands;
    MainDocument& d = doc();
    AntName2 = Label(this, QString(), "AntName2");
    a.Register(AntName2, {8, 4, 600, 22}, 14);
    PBoxAnt = new TAntennaBox(d, this);
    // The box asks for the highlighted row through this callback each time it needs it, so it
    // always sees the wire table's current row without holding the grid.
    PBoxAnt->selectedRow = [this] { return wires_.currentRow(); };
    a.Register(PBoxAnt, {8, 30, 796, 654});

    // The controls start from a default-constructed view state, not from d.antennaView;
    // SyncViewControls is what later aligns them with the document.
    const AntennaViewState start;
    // Right-hand column: the antenna box spans 8 to 804 pixels, so x = 814 leaves a 10-pixel gap.
    const int x = 814, w = 194;
    OrgBtn = commands.AddButton(this, Command::OrgBtn, QStringLiteral("Центр: X=0 Y=0 Z=0"));
    a.Register(OrgBtn, {x, 30, w, 28});
    AllViewBtn = commands.AddButton(this, Command::AllViewBtn, QStringLiteral("Центр на антенну "));
    a.Register(AllViewBtn, {x, 62, w, 28});
    a.Register(Label(this, QStringLiteral("Верт. вращение")), {x, 102, w, 20});
    TBarDeg = TrackBar(this, "TBarDeg", 0, 360, start.alphaDeg, 20);
    a.Register(TBarDeg, {x, 122, w, 30});
    a.Register(Label(this, QStringLiteral("Гор. вращение")), {x, 160, w, 20});
    // Horizontal rotation runs from -90 to 90 and is enabled only while the 3D box is checked.
    TBarZDeg = TrackBar(this, "TBarZDeg", -90, 90, start.betaDeg, 10);
    a.Register(TBarZDeg, {x, 180, w, 30});
    a.Register(Label(this, QStringLiteral("Масштаб")), {x, 218, w, 20});
    TBarSC = TrackBar(this, "TBarSC", kViewScaleMin, kViewScaleMax, start.scalePos, 7);
    a.Register(TBarSC, {x, 238, w, 30});
    a.Register(Label(this, QStringLiteral("Масштаб токов")), {x, 276, w, 20});
    TBarCur = TrackBar(this, "TBarCur", 0, 100, start.currentScalePos, 5);
    a.Register(TBarCur, {x, 296, w, 30});
    DspCur = new QCheckBox(QStringLiteral("Токи"), this);
    DspCur->setObjectName("DspCur");
    DspCur->setChecked(start.showCurrents);
    a.Register(DspCur, {x, 340, w, 24});
    DspPlus = new QCheckBox(QStringLiteral("Сегменты"), this);
    DspPlus->setObjectName("DspPlus");
    DspPlus->setChecked(start.showSegments);
    a.Register(DspPlus, {x, 366, w, 24});
    Ant3D = new QCheckBox(QStringLiteral("3D вид"), this);
    Ant3D->setObjectName("Ant3D");
    a.Register(Ant3D, {x, 392, w, 24});

    // Takes a pointer-to-member so one handler body serves all four int fields; for example,
    // moving TBarZDeg to 30 copies the view, sets betaDeg = 30 and stores the copy, leaving every
    // other field as it was.
    auto slider = [this, &d](QSlider* t, int AntennaViewState::*field) {
        connect(t, &QSlider::valueChanged, this, [this, &d, field](int v) {
            AntennaViewState view = d.antennaView;
            view.*field = v;
            d.SetAntennaView(view);
            PBoxAnt->update();
        });
    };
    slider(TBarDeg, &AntennaViewState::alphaDeg);
    slider(TBarZDeg, &AntennaViewState::betaDeg);
    slider(TBarSC, &AntennaViewState::scalePos);
    slider(TBarCur, &AntennaViewState::currentScalePos);
    // Unlike the other toggles this one also runs ctx_.idleUpdate(), because Apply enables TBarCur
    // only while DspCur is checked.
    connect(DspCur, &QCheckBox::toggled, this, [this, &d](bool on) {
        AntennaViewState view = d.antennaView;
        view.showCurrents = on;
        d.SetAntennaView(view);
        ctx_.idleUpdate();
        PBoxAnt->update();
    });
    connect(DspPlus, &QCheckBox::toggled, this, [this, &d](bool on) {
        AntennaViewState view = d.antennaView;
        view.showSegments = on;
        d.SetAntennaView(view);
        PBoxAnt->update();
    });
    // Switching 3D goes through SetAnt3D with the box's size, then reloads every control from the
    // document, which also enables TBarZDeg only in 3D.
    connect(Ant3D, &QCheckBox::toggled, this, [this, &d](bool on) {
        d.SetAnt3D(on, PBoxAnt->width(), PBoxAnt->height());
        SyncViewControls();
        PBoxAnt->update();
    });
    commands.Handle(Command::OrgBtn, [this, &d] {
        d.ResetViewCentre();
        PBoxAnt->update();
    });
    commands.Handle(Command::AllViewBtn, [this] { FitAntennaView(); });
    connect(PBoxAnt, &TAntennaBox::wireClicked, this, &TViewPage::SelectWireRow);
    connect(PBoxAnt, &TAntennaBox::doubleClicked, this, &TViewPage::PBoxAntDblClick);
    // Right clicks during a run open no menu at all.
    connect(PBoxAnt, &TAntennaBox::menuRequested, this, [this, &d](const QPoint& at) {
        // Nothing may change the antenna while a run is active.
        if (d.running) return;
        PreparePopupAnt();
        PopupAnt->exec(at);
    });
}

void TViewPage::BuildPopupAnt() {
    CommandMap& commands = ctx_.commands;
    MainDocument& d = doc();
    PopupAnt = new QMenu(this);
    PopupAnt->setObjectName("PopupAnt");
    commands.Add(PopupAnt, Command::K29, "&Центр изображения на этой позиции");
    commands.Handle(Command::K29, [this, &d] {
        // The centre is the point where the mouse was last pressed in the box, not where the
        // cursor is when the item is chosen.
        const QPoint at = PBoxAnt->lastMouseDown();
        d.CentreAntennaView(PBoxAnt->width(), PBoxAnt->height(), at.x(), at.y());
        PBoxAnt->update();
    });
    commands.Add(PopupAnt, Command::K41, "&Удалить источник");
    commands.Handle(Command::K41, [this, &d] { d.RemoveWireSource(wires_.currentRow()); });
    SourceMenu = commands.AddMenu(PopupAnt, Command::K40, "Передвинуть\\добавить источник в");
    commands.HandleSubmenu(Command::K40);
    const struct {
        Command command;
        const char* caption;
        char letter;
    } places[] = {{Command::K42, "центр провода", 'C'}, {Command::K43, "начало провода", 'B'},
                  {Command::K44, "конец провода", 'E'}};
    // Each place passes its letter C, B or E to PlaceWireSource; Apply checks the item whose
    // letter equals a.wireSourcePlace.
    for (const auto& place : places) {
        commands.Add(SourceMenu, place.command, place.caption)->setCheckable(true);
        // Copied to a local char so the handler keeps its own value rather than a reference into
        // the local `places` array, which is gone once this method returns.
        const char letter = place.letter;
        commands.Handle(place.command, [this, &d, letter] { d.PlaceWireSource(wires_.currentRow(), letter); });
    }
    commands.Add(PopupAnt, Command::KS5, "Поменять &Местами начало и конец провода");
    commands.Add(PopupAnt, Command::KM2, "&Подвинуть.");
    commands.Add(PopupAnt, Command::KT3, "Описание п&Ровода");
    commands.Add(PopupAnt, Command::KC3, "Установки &Комбинированного провода");
    commands.Add(PopupAnt, Command::K48, "&Таблица размеров комб. провода");
}

// Runs the idle update so the menu's enabled and checked states match the wire table's current row
// before the menu opens.
void TViewPage::PreparePopupAnt() { ctx_.idleUpdate(); }

void TViewPage::SelectWireRow(int row) {
    // Rows outside 1..wireCount are ignored; the column is kept but raised to at least 1, so a
    // current column of 0 becomes 1.
    if (row < 1 || row > doc().description().wireCount) return;
    wires_.setCurrent(row, std::max(1, wires_.currentCol()));
    PBoxAnt->update();
}

void TViewPage::PBoxAntDblClick() {
    // The click before it may have chosen the wire: decide on the wire chosen now.
    ctx_.idleUpdate();
    const int row = wires_.currentRow();
    QAction* editor = ctx_.commands.action(Command::KT3);
    // The editor runs only when no run is active, the row is a real wire and KT3 is enabled.
    if (doc().running || row < 1 || row > doc().description().wireCount || !editor->isEnabled()) return;
    editor->trigger();
}

void TViewPage::SyncViewControls() {
    const AntennaViewState& v = doc().antennaView;
    // Without blocking, each setValue would fire its valueChanged handler and call SetAntennaView
    // again.
    for (QSlider* t : {TBarDeg, TBarZDeg, TBarSC, TBarCur}) t->blockSignals(true);
    TBarDeg->setValue(v.alphaDeg);
    TBarZDeg->setValue(v.betaDeg);
    TBarSC->setValue(v.scalePos);
    TBarCur->setValue(v.currentScalePos);
    for (QSlider* t : {TBarDeg, TBarZDeg, TBarSC, TBarCur}) t->blockSignals(false);
    // The blockers keep Ant3D's handler from calling SetAnt3D and re-entering this method.
    const QSignalBlocker b1(DspCur), b2(DspPlus), b3(Ant3D);
    DspCur->setChecked(v.showCurrents);
    DspPlus->setChecked(v.showSegments);
    // The 3D state comes from the settings, not from antennaView.
    Ant3D->setChecked(doc().settings().ant3D != 0);
    TBarZDeg->setEnabled(Ant3D->isChecked());
}

void TViewPage::FitAntennaView() {
    doc().FitAntennaView(PBoxAnt->width(), PBoxAnt->height());
    SyncViewControls();
    PBoxAnt->update();
}

void TViewPage::ShowName(const QString& name) { AntName2->setText(name); }

void TViewPage::DescriptionShown() { ShowName(Q(doc().description().name)); }

void TViewPage::Refresh() { PBoxAnt->update(); }

void TViewPage::Apply(const Availability& a) {
    // The 3D flag is a setting; the view's other controls only change the picture.
    Ant3D->setEnabled(a.idle);
    TBarCur->setEnabled(DspCur->isChecked() && a.currentScale);
    TBarZDeg->setEnabled(Ant3D->isChecked());
    // When the check box and the 3D setting disagree, the view is refitted; FitAntennaView's
    // SyncViewControls then sets the box back to the setting and corrects TBarZDeg.
    if (Ant3D->isChecked() != (doc().settings().ant3D != 0)) FitAntennaView();
    for (const auto& [command, letter] : {std::pair{Command::K42, 'C'}, std::pair{Command::K43, 'B'},
                                          std::pair{Command::K44, 'E'}})
        ctx_.commands.action(command)->setChecked(a.wireSourcePlace == letter);
}

}  // namespace kavro::gui
