/*
 * Turns the shared MenuItem tree into Qt menus and gives items their standard behaviour. Render
 * clears a Qt menu bar and adds the tree recursively: leaves become actions, items with children
 * (and every top-level item) become submenus, and separators are kept only inside menus. A
 * triggered action calls its item's Choose through Runtime::Guard, which either quits or applies
 * the matching edit to the focused text field.
 */
#include "menu.h"

#include "runtime.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

using Role = MenuItem::Role;

// What each edit role does to the focused text field.
struct FieldEdit {
    Role role;
    void (*edit)(QLineEdit& field);
};

constexpr FieldEdit kFieldEdits[] = {
    {Role::Undo, [](QLineEdit& f) { f.undo(); }}, {Role::Cut, [](QLineEdit& f) { f.cut(); }},
    {Role::Copy, [](QLineEdit& f) { f.copy(); }}, {Role::Paste, [](QLineEdit& f) { f.paste(); }},
    {Role::Clear, [](QLineEdit& f) { f.del(); }}, {Role::SelectAll, [](QLineEdit& f) { f.selectAll(); }},
};

// Nothing happens unless a QLineEdit has the focus; None and Quit match no table entry and do
// nothing here.
void EditFocusedField(Role role)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field)
        return;
    for (const FieldEdit& e : kFieldEdits) {
        if (e.role == role)
            e.edit(*field);
    }
}

void AddItem(QWidget* menu, const Ref<MenuItem>& item);

void AddAction(QWidget* menu, const Ref<MenuItem>& item)
{
    // Parented to the menu, so clearing the bar deletes it.
    auto* action = new QAction(item->Text, menu);
    action->setObjectName(item->Name);
    if (item->KeyboardShortcut && !item->KeyboardShortcut->isEmpty())
        action->setShortcut(QKeySequence(NativeShortcut(*item->KeyboardShortcut)));
    action->setVisible(item->Visible);
    if (item->StandardRole == Role::Quit)
        action->setMenuRole(QAction::QuitRole);
    // The action holds only a weak pointer, so it does not keep the item alive; once the tree lets
    // the item go, triggering does nothing.
    std::weak_ptr<MenuItem> weak = item;
    QObject::connect(action, &QAction::triggered, action, [weak] {
        if (auto it = weak.lock())
            Runtime::Guard([&] { it->Choose(); });
    });
    menu->addAction(action);
}

void AddItem(QWidget* menu, const Ref<MenuItem>& item)
{
    if (item->IsSeparator()) {
        // A separator placed directly on the bar is dropped.
        if (auto* m = qobject_cast<QMenu*>(menu))
            m->addSeparator()->setObjectName(item->Name);
        return;
    }
    // On the bar even a childless item becomes a menu, never a bare action.
    if (item->Count() == 0 && !qobject_cast<QMenuBar*>(menu)) {
        AddAction(menu, item);
        return;
    }
    QMenu* sub = qobject_cast<QMenuBar*>(menu) ? static_cast<QMenuBar*>(menu)->addMenu(item->Text)
                                               : static_cast<QMenu*>(menu)->addMenu(item->Text);
    sub->menuAction()->setObjectName(item->Name);
    sub->menuAction()->setVisible(item->Visible);
    for (int i = 0; i < item->Count(); ++i)
        AddItem(sub, item->Item(i));
    if (item->AutoEnable) {
        // Automatic enabling: edit items are live only while a text field
        // has the focus.
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] {
            const bool field = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
            for (QAction* a : sub->actions()) {
                // Quit and submenu entries stay enabled so the game can always be left.
                if (!a->isSeparator() && a->menuRole() != QAction::QuitRole && !a->menu())
                    a->setEnabled(field);
            }
        });
    }
}

} // namespace

Ref<MenuItem> MenuItem::Item(int index) const
{
    // Out of range gives nothing: with three children, Item(3) and Item(-1) are both empty.
    if (index < 0 || index >= Count())
        return nullptr;
    return children_[static_cast<size_t>(index)];
}

Ref<MenuItem> MenuItem::Child(const QString& name) const
{
    for (const auto& child : children_) {
        if (child->Name == name)
            return child;
    }
    return nullptr;
}

Ref<MenuItem> MenuItem::FindItem(const QString& name) const
{
    // Depth first: a match inside the first child's subtree wins over a later sibling of the same
    // name.
    for (const auto& child : children_) {
        if (child->Name == name)
            return child;
        if (auto found = child->FindItem(name))
            return found;
    }
    return nullptr;
}

void MenuItem::Choose()
{
    if (StandardRole == Role::Quit)
        Runtime::Quit(0);
    else
        EditFocusedField(StandardRole);
}

void MenuBar::Render(QMenuBar* target) const
{
    // Rendering again replaces the old menus instead of adding to them.
    target->clear();
    for (int i = 0; i < Count(); ++i)
        AddItem(target, Item(i));
}

QString NativeShortcut(const QString& shortcut)
{
    QString s = shortcut;
    // The match ignores case and is replaced anywhere, so "Shift+cmd+Z" becomes "Shift+Ctrl+Z".
    s.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return s;
}
