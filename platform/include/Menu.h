// A menu: an ordered list of items, some of which open submenus. Owns its items.
#pragma once

#include "InterfaceDefs.h"
#include "View.h"

class BMenuItem;

class BMenu : public BView {
public:
    explicit BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    ~BMenu() override;

    // Append in call order; adding a menu appends an item labelled with its name.
    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    bool AddItem(BMenu* submenu);
    bool AddSeparatorItem();
    BMenuItem* RemoveItem(int32 index);
    bool RemoveItem(BMenuItem* item);

    BMenuItem* ItemAt(int32 index) const;
    int32 CountItems() const;
    int32 IndexOf(BMenuItem* item) const;
    // Searches this menu and every submenu below it, at any depth; NULL when absent.
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;
    // The first marked item of this menu (not of its submenus), or NULL.
    BMenuItem* FindMarked() const;
    BMenu* Supermenu() const;
    BMenuItem* Superitem() const;
    menu_layout Layout() const;

private:
    friend class BMenuItem;
    struct Items;
    std::unique_ptr<Items> fItems;
    menu_layout fLayout;
    BMenuItem* fSuperitem = nullptr;
};
