#include "main_menu_bar.h"

#include "platform/errors.h"

#include <span>

namespace {

using Role = MenuItem::Role;

// One row of the menu tree. A null shortcut is "not set"; an empty one is
// set to none. A null menu appends the item to the bar itself. The role is
// what the platform does when the item is chosen; the Quit row is made as
// the platform's own quit item.
struct MenuRow {
    const char* name;
    const char* text;
    const char* shortcut;
    const char* menu;
    Role role = Role::None;
};

// The rows of the File and the Edit menu: the menu itself first, then its
// items in order.
constexpr MenuRow kFileMenu[] = {
    {"FileMenu", "&File", "", nullptr},
    {"FileQuit", "&Quit", "Cmd+Q", "FileMenu", Role::Quit},
};

constexpr MenuRow kEditMenu[] = {
    {"EditMenu", "&Edit", "", nullptr},
    {"EditUndo", "&Undo", "Cmd+Z", "EditMenu", Role::Undo},
    {"EditSeparator1", "-", nullptr, "EditMenu"},
    {"EditCut", "Cu&t", "Cmd+X", "EditMenu", Role::Cut},
    {"EditCopy", "&Copy", "Cmd+C", "EditMenu", Role::Copy},
    {"EditPaste", "&Paste", "Cmd+V", "EditMenu", Role::Paste},
    {"EditClear", "&Delete", "", "EditMenu", Role::Clear},
    {"EditSeparator2", "-", nullptr, "EditMenu"},
    {"EditSelectAll", "Select &All", "Cmd+A", "EditMenu", Role::SelectAll},
};

void MakeItems(::MenuBar& bar, std::span<const MenuRow> rows)
{
    for (const MenuRow& row : rows) {
        // The quit row makes the platform's own quit item.
        const Ref<MenuItem> item = row.role == Role::Quit ? New<QuitMenuItem>() : New<MenuItem>();
        item->Name = QString::fromLatin1(row.name);
        item->StandardRole = row.role;
        item->AutoEnable = true;
        item->Text = QString::fromUtf8(row.text);
        item->Visible = true;
        if (row.shortcut)
            item->KeyboardShortcut = QString::fromLatin1(row.shortcut);
        if (!row.menu)
            bar.Append(item);
        else
            Require(bar.Child(QString::fromLatin1(row.menu)), row.menu)->Append(item);
    }
}

Ref<kez::MainMenuBar> g_sharedMenuBar;

} // namespace

namespace kez {

MainMenuBar::MainMenuBar()
{
    Untitled0();
    Untitled1();
}

void MainMenuBar::Untitled0() { MakeItems(*this, kFileMenu); }

void MainMenuBar::Untitled1() { MakeItems(*this, kEditMenu); }

} // namespace kez

Ref<kez::MainMenuBar> MainMenuBar()
{
    if (!g_sharedMenuBar)
        g_sharedMenuBar = New<kez::MainMenuBar>();
    return g_sharedMenuBar;
}
