/*
 * Keeps an ordered list of items the menu owns, each pointing back to its menu while listed. The
 * other adding calls end in the indexed AddItem, which refuses an item that already has a menu, so
 * none is owned twice. Removing an item hands it back to the caller; those still listed are
 * deleted with the menu. The FindItem searches descend into submenus, while FindMarked and IndexOf
 * stay on this level.
 */
#include "Menu.h"

#include <cstring>
#include <vector>

#include "MenuItem.h"

struct BMenu::Items {
    std::vector<BMenuItem*> list;
};

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW), fItems(std::make_unique<Items>()),
      fLayout(layout)
{
}

BMenu::~BMenu()
{
    for (BMenuItem* item : fItems->list) {
        // Cleared first, so an item being deleted no longer points to the menu whose list is being
        // walked.
        item->fMenu = nullptr;
        delete item;
    }
    // Deleted on its own, the menu must not stay the submenu of its item.
    if (fSuperitem != nullptr)
        fSuperitem->fSubmenu = nullptr;
}

bool BMenu::AddItem(BMenuItem* item)
{
    return AddItem(item, CountItems());
}

bool BMenu::AddItem(BMenuItem* item, int32 index)
{
    // An index equal to the count appends: with 3 items, 0 to 3 are accepted.
    if (item == nullptr || item->fMenu != nullptr || index < 0 || index > CountItems())
        return false;
    fItems->list.insert(fItems->list.begin() + index, item);
    item->fMenu = this;
    return true;
}

bool BMenu::AddItem(BMenu* submenu)
{
    if (submenu == nullptr || submenu->fSuperitem != nullptr)
        return false;
    return AddItem(new BMenuItem(submenu));
}

bool BMenu::AddSeparatorItem()
{
    return AddItem(new BSeparatorItem());
}

BMenuItem* BMenu::RemoveItem(int32 index)
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    BMenuItem* item = fItems->list[size_t(index)];
    fItems->list.erase(fItems->list.begin() + index);
    item->fMenu = nullptr;
    return item;
}

bool BMenu::RemoveItem(BMenuItem* item)
{
    // An item not listed here gives index -1, which the other RemoveItem turns into nullptr, so
    // the result is false.
    return RemoveItem(IndexOf(item)) != nullptr;
}

BMenuItem* BMenu::ItemAt(int32 index) const
{
    if (index < 0 || index >= CountItems())
        return nullptr;
    return fItems->list[size_t(index)];
}

int32 BMenu::CountItems() const
{
    return int32(fItems->list.size());
}

int32 BMenu::IndexOf(BMenuItem* item) const
{
    for (size_t i = 0; i < fItems->list.size(); i++) {
        if (fItems->list[i] == item)
            return int32(i);
    }
    return -1;
}

BMenuItem* BMenu::FindItem(const char* label) const
{
    if (label == nullptr)
        return nullptr;
    for (BMenuItem* item : fItems->list) {
        if (!item->IsSeparator() && strcmp(item->Label(), label) == 0)
            return item;
        // Depth first: a match inside this submenu wins over a later item of this menu.
        if (item->Submenu() != nullptr) {
            if (BMenuItem* found = item->Submenu()->FindItem(label))
                return found;
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindItem(uint32 command) const
{
    for (BMenuItem* item : fItems->list) {
        if (item->Message() != nullptr && item->Command() == command)
            return item;
        if (item->Submenu() != nullptr) {
            if (BMenuItem* found = item->Submenu()->FindItem(command))
                return found;
        }
    }
    return nullptr;
}

BMenuItem* BMenu::FindMarked() const
{
    for (BMenuItem* item : fItems->list) {
        if (item->IsMarked())
            return item;
    }
    return nullptr;
}

BMenu* BMenu::Supermenu() const
{
    return fSuperitem != nullptr ? fSuperitem->Menu() : nullptr;
}

BMenuItem* BMenu::Superitem() const
{
    return fSuperitem;
}

menu_layout BMenu::Layout() const
{
    return fLayout;
}
