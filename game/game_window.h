#pragma once

#include "platform/menu.h"
#include "platform/window.h"

namespace kez {

// A window of the game. Every screen shows the shared menu bar and hands
// out each of its items by the item's name, looked up anywhere in the
// window's menu bar. Nothing in the game calls them; they are how the
// menu's items are reached from a screen.
class GameWindow : public Window {
public:
    Ref<MenuItem> EditMenu() const;
    Ref<MenuItem> EditSelectAll() const;
    Ref<MenuItem> EditSeparator2() const;
    Ref<MenuItem> EditClear() const;
    Ref<MenuItem> EditPaste() const;
    Ref<MenuItem> EditCopy() const;
    Ref<MenuItem> EditCut() const;
    Ref<MenuItem> EditSeparator1() const;
    Ref<MenuItem> EditUndo() const;
    Ref<MenuItem> FileMenu() const;
    // The platform's quit item; the failed-class-conversion error if the
    // item of that name is another kind.
    Ref<QuitMenuItem> FileQuit() const;

protected:
    using Window::Window;
};

} // namespace kez
