/*
 * Builds two pieces the geometry dialogs share. The first is a QGroupBox holding radio buttons
 * registered in a QButtonGroup whose parent is that box. The second is a right-aligned row of
 * accept and reject buttons. GroupBoxOf relies on that parenting to get from a group back to its
 * box.
 */
#include "editing/edit_controls.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace kavro::gui {

QButtonGroup* RadioGroup(QWidget* parent, const char* name, const QString& title,
                         std::initializer_list<const char*> items, int checked, int columns) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    // The group's object name is the box's name plus "Buttons".
    group->setObjectName(QString::fromUtf8(name) + "Buttons");
    auto* layout = new QGridLayout(box);
    int id = 0;
    for (const char* item : items) {
        auto* b = new QRadioButton(QString::fromUtf8(item), box);
        group->addButton(b, id);
        // Buttons fill the grid row by row. With five items and two columns, ids 0 to 4 land at
        // (0,0), (0,1), (1,0), (1,1) and (2,0).
        layout->addWidget(b, id / columns, id % columns);
        // A `checked` value that matches no id leaves every button unchecked.
        if (id == checked) b->setChecked(true);
        ++id;
    }
    return group;
}

// Returns null when the group's parent is not a QGroupBox.
QGroupBox* GroupBoxOf(QButtonGroup* group) { return qobject_cast<QGroupBox*>(group->parent()); }

QHBoxLayout* AcceptButtons(QDialog* dialog, QPushButton** ok) {
    auto* yes = new QPushButton(QStringLiteral("Да"), dialog);
    yes->setObjectName("OKBtn");
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("Отказ"), dialog);
    no->setObjectName("CancelBtn");
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(no);
    // `ok` is optional, for callers that need the "Да" button, for example to enable or disable
    // it.
    if (ok) *ok = yes;
    return row;
}

}  // namespace kavro::gui
