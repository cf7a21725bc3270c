#include "menu.h"

#include "runtime.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace {

// The standard editing behaviour of the Edit items, by item name.
void EditFocusedField(const QString& itemName)
{
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!field)
        return;
    if (itemName == QLatin1String("EditUndo"))
        field->undo();
    else if (itemName == QLatin1String("EditCut"))
        field->cut();
    else if (itemName == QLatin1String("EditCopy"))
        field->copy();
    else if (itemName == QLatin1String("EditPaste"))
        field->paste();
    else if (itemName == QLatin1String("EditClear"))
        field->del();
    else if (itemName == QLatin1String("EditSelectAll"))
        field->selectAll();
}

void AddItem(QWidget* menu, const Ref<MenuItem>& item);

void AddAction(QWidget* menu, const Ref<MenuItem>& item)
{
    auto* action = new QAction(item->Text, menu);
    if (item->KeyboardShortcut && !item->KeyboardShortcut->isEmpty())
        action->setShortcut(QKeySequence(NativeShortcut(*item->KeyboardShortcut)));
    action->setVisible(item->Visible);
    if (dynamic_cast<QuitMenuItem*>(item.get()))
        action->setMenuRole(QAction::QuitRole);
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
        if (auto* m = qobject_cast<QMenu*>(menu))
            m->addSeparator();
        return;
    }
    if (item->Count() == 0 && !qobject_cast<QMenuBar*>(menu)) {
        AddAction(menu, item);
        return;
    }
    QMenu* sub = qobject_cast<QMenuBar*>(menu) ? static_cast<QMenuBar*>(menu)->addMenu(item->Text)
                                                : static_cast<QMenu*>(menu)->addMenu(item->Text);
    sub->menuAction()->setVisible(item->Visible);
    for (int i = 0; i < item->Count(); ++i)
        AddItem(sub, item->Item(i));
    if (item->AutoEnable) {
        // Automatic enabling: edit items are live only while a text field
        // has the focus.
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] {
            const bool field = qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
            for (QAction* a : sub->actions()) {
                if (!a->isSeparator() && a->menuRole() != QAction::QuitRole && !a->menu())
                    a->setEnabled(field);
            }
        });
    }
}

} // namespace

Ref<MenuItem> MenuItem::Item(int index) const
{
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
    for (const auto& child : children_) {
        if (child->Name == name)
            return child;
        if (auto found = child->FindItem(name))
            return found;
    }
    return nullptr;
}

void MenuItem::Choose() { EditFocusedField(Name); }

void QuitMenuItem::Choose() { Runtime::Quit(0); }

void MenuBar::Render(QMenuBar* target) const
{
    target->clear();
    for (int i = 0; i < Count(); ++i)
        AddItem(target, Item(i));
}

QString NativeShortcut(const QString& shortcut)
{
    QString s = shortcut;
    s.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return s;
}
