#pragma once

#include "object.h"

#include <QString>

#include <optional>
#include <vector>

class QMenuBar;
class QWidget;

// A menu or a menu item. Items form a tree under a MenuBar; each window
// shows the one shared tree through a Qt menu bar of its own.
class MenuItem {
public:
    // The standard behaviour the platform gives an item when it is chosen:
    // the edit roles act on the focused text field, Quit quits.
    enum class Role { None, Undo, Cut, Copy, Paste, Clear, SelectAll, Quit };

    virtual ~MenuItem() = default;

    QString Name;
    Role StandardRole = Role::None;
    QString Text;                            // "&" marks the access key; "-" is a separator
    std::optional<QString> KeyboardShortcut; // "Cmd+Q" style; unset or empty: none
    bool AutoEnable = false;
    bool Visible = true;

    bool IsSeparator() const { return Text == QLatin1String("-"); }

    void Append(Ref<MenuItem> item) { children_.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(children_.size()); }
    Ref<MenuItem> Item(int index) const;
    // The direct child of this name, or nothing.
    Ref<MenuItem> Child(const QString& name) const;
    // The item of this name anywhere below this one, or nothing.
    Ref<MenuItem> FindItem(const QString& name) const;

    // What choosing the item does: what its standard role says, else nothing.
    void Choose();

private:
    std::vector<Ref<MenuItem>> children_;
};

// The platform's quit item: choosing it, or its shortcut, quits the
// application with status 0.
class QuitMenuItem : public MenuItem {
public:
    QuitMenuItem() { StandardRole = Role::Quit; }
};

class MenuBar : public MenuItem {
public:
    // Fills a Qt menu bar with this tree; each action, separators and the
    // menus' own included, carries its item's name as its object name.
    void Render(QMenuBar* target) const;
};

// "Cmd+X" to the Qt form: the command modifier is Ctrl on Linux.
QString NativeShortcut(const QString& shortcut);
