// One entry of a menu: a label, an optional message posted to the window when it is
// chosen (or its shortcut typed with the command key), or a submenu. Owns its message and
// its submenu.
#pragma once

#include "SupportDefs.h"

class BMenu;
class BMessage;

class BMenuItem {
public:
    // Takes over message (may be NULL). shortcut 0 for none.
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item labelled with the submenu's name that opens it; takes over the submenu.
    explicit BMenuItem(BMenu* submenu, BMessage* message = nullptr);
    virtual ~BMenuItem();
    BMenuItem(const BMenuItem&) = delete;
    BMenuItem& operator=(const BMenuItem&) = delete;

    const char* Label() const;
    BMessage* Message() const;
    uint32 Command() const;
    char Shortcut(uint32* modifiers = nullptr) const;
    BMenu* Submenu() const;
    // The menu holding the item, or NULL.
    BMenu* Menu() const;

    virtual void SetMarked(bool marked);
    bool IsMarked() const;
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;
    bool IsSeparator() const;

protected:
    BMenuItem();   // a separator

private:
    friend class BMenu;
    char* fLabel = nullptr;
    BMessage* fMessage = nullptr;
    char fShortcut = 0;
    uint32 fModifiers = 0;
    BMenu* fSubmenu = nullptr;
    BMenu* fMenu = nullptr;
    bool fMarked = false;
    bool fEnabled = true;
    bool fSeparator = false;
};

class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem();
    ~BSeparatorItem() override;
};
