/*
 * Builds the common controls with object names so windows can find them by name, and writes combo
 * text only when it changes.
 */
#include "widgets/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace kavro::gui {

QComboBox* Combo(QWidget* parent, const char* name, const char* const* items, int count) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // Editable with NoInsert: typed text stays as edit text and is never added to the list.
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

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QSlider* TrackBar(QWidget* parent, const char* name, int min, int max, int value, int ticks) {
    auto* t = new QSlider(Qt::Horizontal, parent);
    t->setObjectName(name);
    t->setRange(min, max);
    t->setValue(value);
    t->setTickInterval(ticks);
    t->setTickPosition(QSlider::TicksBelow);
    // Page Up and Page Down move one tick interval.
    t->setPageStep(ticks);
    return t;
}

void SetComboText(QComboBox* c, const std::string& text) {
    if (c->currentText() != Q(text)) c->setEditText(Q(text));
}

}  // namespace kavro::gui
