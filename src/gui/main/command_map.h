#pragma once
// The one place where the main window's commands meet their controls: each
// Command gets exactly one menu item or page button, named after it, and
// optionally its handler. Availability decided in core is applied here per
// command, so no command is ever looked up by a string inside the program.

#include "app/availability.h"
#include "app/commands.h"

#include <QString>

#include <array>
#include <bitset>
#include <functional>

class QAbstractButton;
class QAction;
class QMenu;
class QObject;
class QPushButton;
class QWidget;

namespace kavro::gui {

class CommandMap {
public:
    // Controls' signals are connected in the context of `owner`.
    explicit CommandMap(QObject* owner) : owner_(owner) {}

    // A menu item for `c` in `menu`, named after the command. A shortcut
    // applies only while the window it belongs to is active.
    QAction* Add(QMenu* menu, Command c, const char* caption, const char* shortcut = nullptr);
    // A submenu of `menu` whose menu item stands for `c`.
    QMenu* AddMenu(QMenu* menu, Command c, const char* caption);
    // A page button for `c`.
    QPushButton* AddButton(QWidget* page, Command c, const QString& caption);

    // What `c` does when chosen. A command without a handler is shown but stays
    // off until its dialog arrives.
    void Handle(Command c, std::function<void()> handler);
    // A submenu is carried out by its items.
    void HandleSubmenu(Command c) { handled_.set(IndexOf(c)); }
    const std::bitset<kCommandCount>& handled() const { return handled_; }

    // The command's control: a menu item or a button (the other is null).
    QAction* action(Command c) const { return actions_[IndexOf(c)]; }
    QAbstractButton* button(Command c) const { return buttons_[IndexOf(c)]; }

    // Enables every command as decided.
    void Apply(const Availability& a) const;
    // The commands that have no control yet, by name; empty once the window is built.
    QString Missing() const;

private:
    void Claim(Command c) const;

    QObject* owner_;
    std::array<QAction*, kCommandCount> actions_{};
    std::array<QAbstractButton*, kCommandCount> buttons_{};
    std::bitset<kCommandCount> handled_;
};

}  // namespace kavro::gui
