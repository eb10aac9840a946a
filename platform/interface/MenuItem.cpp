/*
 * Menu entries that own a copy of their label, their message and their submenu, and hand out plain
 * pointers that last no longer than the item. Links run both ways, item to menu and submenu to
 * item, so the destructor cuts both before it frees anything.
 */
#include "MenuItem.h"

#include <cstdlib>
#include <cstring>

#include "Menu.h"
#include "Message.h"

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : fLabel(strdup(label != nullptr ? label : "")), fMessage(message), fShortcut(shortcut), fModifiers(modifiers)
{
}

BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : fLabel(strdup(submenu != nullptr && submenu->Name() != nullptr ? submenu->Name() : "")), fMessage(message),
      fSubmenu(submenu)
{
    if (submenu != nullptr)
        submenu->fSuperitem = this;
}

// A separator starts disabled, with an empty label so that Label still returns a string.
BMenuItem::BMenuItem() : fLabel(strdup("")), fEnabled(false), fSeparator(true)
{
}

BMenuItem::~BMenuItem()
{
    // Deleted while in a menu, the item leaves it rather than dangle there.
    if (fMenu != nullptr)
        fMenu->RemoveItem(this);
    if (fSubmenu != nullptr) {
        // The back link is cleared first, so the submenu's destructor cannot reach this
        // half-destroyed item through it.
        fSubmenu->fSuperitem = nullptr;
        delete fSubmenu;
    }
    delete fMessage;
    free(fLabel);
}

const char* BMenuItem::Label() const
{
    return fLabel;
}

BMessage* BMenuItem::Message() const
{
    return fMessage;
}

uint32 BMenuItem::Command() const
{
    // 0 also stands for an item without a message.
    return fMessage != nullptr ? fMessage->what : 0;
}

char BMenuItem::Shortcut(uint32* modifiers) const
{
    if (modifiers != nullptr)
        *modifiers = fModifiers;
    return fShortcut;
}

BMenu* BMenuItem::Submenu() const
{
    return fSubmenu;
}

BMenu* BMenuItem::Menu() const
{
    return fMenu;
}

void BMenuItem::SetMarked(bool marked)
{
    fMarked = marked;
}

bool BMenuItem::IsMarked() const
{
    return fMarked;
}

void BMenuItem::SetEnabled(bool enabled)
{
    fEnabled = enabled;
}

bool BMenuItem::IsEnabled() const
{
    return fEnabled;
}

bool BMenuItem::IsSeparator() const
{
    return fSeparator;
}

BSeparatorItem::BSeparatorItem() = default;
BSeparatorItem::~BSeparatorItem() = default;
