// A window's GtkMenuBar, mirroring the MenuBarModel the window gives; main thread only.
// Its items post choices to the client; before each opening it asks the client for fresh
// item states and waits briefly to apply them before the menu is drawn. States that come
// later (ApplyStates) change the items in place, the open menu's too.
#pragma once

#include <unordered_map>
#include <vector>

#include "ClientLinkGtk.h"
#include "host/Host.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;

namespace pellorin::host {

class MenuBarGtk {
public:
    // Creates the (empty) bar widget; the caller packs it into its window.
    explicit MenuBarGtk(ClientLinkGtk<WindowClient>& client);
    MenuBarGtk(const MenuBarGtk&) = delete;
    MenuBarGtk& operator=(const MenuBarGtk&) = delete;

    GtkWidget* Widget() const { return fBar; }
    // Replaces every item by the model's, height pixels high.
    void Build(const MenuBarModel& model, int32 height);
    void ApplyStates(const std::vector<MenuItemState>& states);
    // F10: opens the first menu as a click on its title would, with fresh states before its
    // first frame; the keyboard then moves through the menus. Does nothing while the bar is
    // not shown.
    void OpenFromKeyboard();

private:
    struct Item {
        GtkWidget* widget = nullptr;
        unsigned long activateHandler = 0;
        bool check = false;
        bool marked = false;
    };

    static void InstallStyle();
    GtkWidget* MakeItem(const MenuItemModel& model, bool onBar);
    void Opening();
    void RefreshStates();
    static void Activated(GtkWidget* widget, void* self);
    static int Pressed(GtkWidget* widget, GdkEvent* event, void* self);
    static void Selected(GtkWidget* widget, void* self);
    static void Deactivated(GtkWidget* widget, void* self);

    ClientLinkGtk<WindowClient>& fClient;
    GtkWidget* fBar;
    std::unordered_map<int32, Item> fItems;
    bool fOpen = false;
};

}   // namespace pellorin::host
