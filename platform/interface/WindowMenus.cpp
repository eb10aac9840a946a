// BWindow's menus: the model the desktop shows, fresh states when a menu opens, chosen
// items and shortcuts. The BMenu tree is the truth; ids number its items in a walk of
// the tree (each item, then its submenu's items).
#include "Window.h"

#include "AppDefs.h"
#include "MenuBar.h"
#include "MenuItem.h"
#include "Message.h"
#include "WindowImpl.h"

namespace host = pellorin::host;

namespace {

void CollectItems(const BMenu* menu, std::vector<BMenuItem*>* items)
{
    for (int32 i = 0; i < menu->CountItems(); i++) {
        BMenuItem* item = menu->ItemAt(i);
        items->push_back(item);
        if (item->Submenu() != nullptr)
            CollectItems(item->Submenu(), items);
    }
}

host::MenuItemModel ModelOf(const BMenuItem* item, int32* nextId)
{
    host::MenuItemModel model;
    model.id = (*nextId)++;
    model.label = item->Label();
    model.shortcut = item->Shortcut();
    model.separator = item->IsSeparator();
    model.enabled = item->IsEnabled();
    model.marked = item->IsMarked();
    if (const BMenu* submenu = item->Submenu()) {
        model.isSubmenu = true;
        for (int32 i = 0; i < submenu->CountItems(); i++)
            model.children.push_back(ModelOf(submenu->ItemAt(i), nextId));
    } else {
        model.markable = !model.separator;
    }
    return model;
}

uint32 AsciiLower(uint32 c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The modifier keys that tell one shortcut from another; lock keys do not.
constexpr uint32 kShortcutModifiers = B_SHIFT_KEY | B_COMMAND_KEY | B_CONTROL_KEY | B_OPTION_KEY;

// The item typed with exactly the command key and the item's own modifiers: a further
// modifier makes another shortcut, which no item has.
BMenuItem* ItemWithShortcut(const BMenu* bar, uint32 character, uint32 modifiers)
{
    std::vector<BMenuItem*> items;
    CollectItems(bar, &items);
    for (BMenuItem* item : items) {
        uint32 itemModifiers = 0;
        char shortcut = item->Shortcut(&itemModifiers);
        if (shortcut != 0 && AsciiLower(uchar(shortcut)) == AsciiLower(character)
            && (modifiers & kShortcutModifiers) == ((itemModifiers | B_COMMAND_KEY) & kShortcutModifiers))
            return item;
    }
    return nullptr;
}

}   // namespace

host::MenuBarModel BWindow::Impl::BuildMenuModel()
{
    host::MenuBarModel model;
    int32 nextId = 1;
    for (int32 i = 0; i < keyMenuBar->CountItems(); i++)
        model.menus.push_back(ModelOf(keyMenuBar->ItemAt(i), &nextId));
    return model;
}

std::vector<host::MenuItemState> BWindow::Impl::MenuStates()
{
    std::vector<host::MenuItemState> states;
    if (keyMenuBar == nullptr)
        return states;
    std::vector<BMenuItem*> items;
    CollectItems(keyMenuBar, &items);
    states.reserve(items.size());
    for (size_t i = 0; i < items.size(); i++)
        states.push_back(host::MenuItemState{int32(i) + 1, items[i]->IsEnabled(), items[i]->IsMarked()});
    return states;
}

BMenuItem* BWindow::Impl::MenuItemById(int32 id)
{
    if (keyMenuBar == nullptr)
        return nullptr;
    std::vector<BMenuItem*> items;
    CollectItems(keyMenuBar, &items);
    if (id < 1 || size_t(id) > items.size())
        return nullptr;
    return items[size_t(id) - 1];
}

void BWindow::Impl::AnswerMenuRefresh(int64 generation)
{
    // The host stopped waiting for this one and asked again: only the latest is answered.
    if (!menuExchange.IsCurrent(generation))
        return;
    self->MenusBeginning();
    std::vector<host::MenuItemState> states = MenuStates();
    menuExchange.Answer(generation, states);
    // The host waits only briefly, for the menu's first draw; when this thread was busy
    // (a long decode) the menu is open by now with older states, and takes these in place.
    // Sent in order with every other state change, so the last one sent is what stays.
    hostWindow->SetMenuStates(states);
}

void BWindow::Impl::ChooseMenuItem(int32 id)
{
    Invoke(MenuItemById(id));
}

void BWindow::Impl::HandleKey(uint32 character, uint32 modifiers)
{
    if ((modifiers & B_COMMAND_KEY) == 0 || character == 0 || keyMenuBar == nullptr)
        return;
    if (ItemWithShortcut(keyMenuBar, character, modifiers) == nullptr)
        return;
    // Fresh states first, so a shortcut never acts on a stale enabled state.
    self->MenusBeginning();
    hostWindow->SetMenuStates(MenuStates());
    Invoke(ItemWithShortcut(keyMenuBar, character, modifiers));
}

void BWindow::Impl::Invoke(BMenuItem* item)
{
    if (item != nullptr && item->IsEnabled() && item->Message() != nullptr)
        self->PostMessage(item->Message());
}
