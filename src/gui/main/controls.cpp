/*
 * Small factories for the page controls: editable combo boxes that never add typed text as an
 * item, labels that get an object name only when one is given, and tick-marked horizontal sliders.
 * Also sets combo text without causing a change signal when the text is already shown.
 */
#include "main/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace kavro::gui {

// 31 entries, matching the declared bound, from 1.825 up to 1295.000.
const char* const kFrequencyList[31] = {
    "1.825",  "1.910",  "3.510",  "3.550",  "3.800",   "7.010",   "7.050",   "10.110",  "10.130",   "14.050", "14.150",
    "14.200", "18.080", "18.120", "21.050", "21.200",  "24.900",  "24.940",  "28.050",  "28.500",   "29.000", "50.100",
    "50.200", "50.500", "51.000", "144.100", "145.000", "430.100", "435.000", "1294.100", "1295.000"};

QComboBox* Combo(QWidget* parent, const char* name, const char* const* items, int count) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < count; ++i) c->addItem(QString::fromUtf8(items[i]));
    return c;
}

QLabel* Label(QWidget* parent, const QString& text, const char* name) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    return l;
}

QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int value, int ticks) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(name);
    t->setRange(min, max);
    t->setValue(value);
    t->setTickInterval(ticks);
    t->setTickPosition(QSlider::TicksBelow);
    // The page step equals the tick interval, so a page key moves the slider exactly one tick.
    t->setPageStep(ticks);
    return t;
}

void SetComboText(QComboBox* c, const std::string& text) {
    // The comparison avoids setEditText, and the currentTextChanged signal it would cause, when
    // the box already shows the text.
    if (c->currentText() != Q(text)) c->setEditText(Q(text));
}

}  // namespace kavro::gui
