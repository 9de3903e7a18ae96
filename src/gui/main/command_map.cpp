/*
 * Keeps two arrays indexed by command, one of menu actions and one of buttons. Claim stops the
 * program when a command already has either kind of control, so each command ends up with at most
 * one control. Handle connects a handler to whichever control exists and marks the command in
 * handled_. Apply switches every control on or off from an Availability. Missing names the
 * commands that still have no control.
 */
#include "main/command_map.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace kavro::gui {

namespace {
QString NameOf(Command c) {
    const std::string_view name = CommandName(c);
    // The length is passed explicitly, so the string_view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}
}  // namespace

// A command has one control; a second one would never be enabled or disabled.
void CommandMap::Claim(Command c) const {
    if (actions_[IndexOf(c)] || buttons_[IndexOf(c)])
        qFatal("command %s has a control already", qPrintable(NameOf(c)));
}

QAction* CommandMap::Add(QMenu* menu, Command c, const char* caption, const char* shortcut) {
    Claim(c);
    auto* a = new QAction(QString::fromUtf8(caption), owner_);
    a->setObjectName(NameOf(c));
    // Without a shortcut the action has none of its own; a null menu leaves the action unattached
    // but still registered.
    if (shortcut) {
        a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (menu) menu->addAction(a);
    actions_[IndexOf(c)] = a;
    return a;
}

QMenu* CommandMap::AddMenu(QMenu* menu, Command c, const char* caption) {
    Claim(c);
    // Unlike Add, menu must not be null here, because addMenu is called on it.
    QMenu* sub = menu->addMenu(QString::fromUtf8(caption));
    sub->menuAction()->setObjectName(NameOf(c));
    actions_[IndexOf(c)] = sub->menuAction();
    return sub;
}

QPushButton* CommandMap::AddButton(QWidget* page, Command c, const QString& caption) {
    Claim(c);
    auto* b = new QPushButton(caption, page);
    b->setObjectName(NameOf(c));
    buttons_[IndexOf(c)] = b;
    return b;
}

void CommandMap::Handle(Command c, std::function<void()> handler) {
    // Must follow Add, AddMenu or AddButton for the same command, or the program stops. The
    // handler is copied into the lambda. The connection's context is owner_, so it ends when
    // owner_ is destroyed.
    if (QAction* a = action(c))
        QObject::connect(a, &QAction::triggered, owner_, [handler] { handler(); });
    else if (QAbstractButton* b = button(c))
        QObject::connect(b, &QAbstractButton::clicked, owner_, [handler] { handler(); });
    else
        qFatal("command %s has no control to handle", qPrintable(NameOf(c)));
    handled_.set(IndexOf(c));
}

void CommandMap::Apply(const Availability& a) const {
    for (int i = 0; i < kCommandCount; ++i) {
        const bool on = a.enabled(CommandAt(i));
        if (actions_[i]) actions_[i]->setEnabled(on);
        if (buttons_[i]) buttons_[i]->setEnabled(on);
    }
}

QString CommandMap::Missing() const {
    QStringList missing;
    for (int i = 0; i < kCommandCount; ++i)
        if (!actions_[i] && !buttons_[i]) missing << NameOf(CommandAt(i));
    return missing.join(QLatin1Char(' '));
}

}  // namespace kavro::gui
