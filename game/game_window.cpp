/*
 * Defines each menu item accessor of GameWindow with one macro, which turns the accessor's name
 * into the string passed to MenuItemAs for the requested kind.
 */
#include "game_window.h"

namespace kez {

// Each accessor looks up the item that bears its own name.
#define KEZ_MENU_ITEM_ACCESSOR(Kind, Item) \
    Ref<Kind> GameWindow::Item() const { return MenuItemAs<Kind>(QStringLiteral(#Item)); }

// FileQuit asks for a QuitMenuItem; every other accessor asks for a plain MenuItem.
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditMenu)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditSelectAll)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditSeparator2)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditClear)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditPaste)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditCopy)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditCut)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditSeparator1)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, EditUndo)
KEZ_MENU_ITEM_ACCESSOR(MenuItem, FileMenu)
KEZ_MENU_ITEM_ACCESSOR(QuitMenuItem, FileQuit)

#undef KEZ_MENU_ITEM_ACCESSOR

} // namespace kez
