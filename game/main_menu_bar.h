#pragma once

#include "platform/menu.h"

#include <span>

namespace kez {

// One row of the menu tree. A null shortcut is "not set"; an empty one is
// set to none. A null menu appends the item to the bar itself. The role is
// what the platform does when the item is chosen; the Quit row is made as
// the platform's own quit item.
struct MenuRow {
    const char* name;
    const char* text;
    const char* shortcut;
    const char* menu;
    MenuItem::Role role = MenuItem::Role::None;
};

// The rows of the File and the Edit menu: the menu itself first, then its
// items in order.
std::span<const MenuRow> FileMenuRows();
std::span<const MenuRow> EditMenuRows();

// The one menu bar of the application: File with Quit, and Edit with the
// usual editing items. Every window shows this very object.
class MainMenuBar : public ::MenuBar {
public:
    MainMenuBar();

private:
    void Untitled0(); // the File menu
    void Untitled1(); // the Edit menu
};

} // namespace kez

// The shared menu bar, built on the first call.
Ref<kez::MainMenuBar> MainMenuBar();
