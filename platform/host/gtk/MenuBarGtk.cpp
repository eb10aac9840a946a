// Implements: the menu bar from the model (check items for markable entries, submenus, the
// separator, "Ctrl+P" shortcut labels), item states, choices, the refresh before opening.
// Does not: act on shortcuts; the window's key handler sends them to the client, so the
// labels carry no accelerator group and GTK never acts on them itself.
#include "MenuBarGtk.h"

#include <gtk/gtk.h>

#include <cctype>

namespace pellorin::host {

// How long an opening menu waits for the window thread's fresh states.
static constexpr bigtime_t kRefreshTimeout = 100000;

MenuBarGtk::MenuBarGtk(ClientLinkGtk<WindowClient>& client) : fClient(client), fBar(gtk_menu_bar_new())
{
    InstallStyle();
    gtk_style_context_add_class(gtk_widget_get_style_context(fBar), "pellorin");
    g_signal_connect(fBar, "button-press-event", G_CALLBACK(Pressed), this);
    g_signal_connect(fBar, "deactivate", G_CALLBACK(Deactivated), this);
}

void MenuBarGtk::InstallStyle()
{
    // An item that may be marked is a check item; unmarked, it shows no empty box, as a
    // plain item would. The bar lies over the window's first rows, so it paints its own
    // background, as the window's would show behind it.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider,
        "menu menuitem check:not(:checked) { border-color: transparent; background: none;"
        " box-shadow: none; -gtk-icon-source: none; }"
        "menubar.pellorin { background-color: @theme_bg_color; }",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(
        gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

void MenuBarGtk::Build(const MenuBarModel& model, int32 height)
{
    GList* children = gtk_container_get_children(GTK_CONTAINER(fBar));
    for (GList* child = children; child != nullptr; child = child->next)
        gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
    fItems.clear();

    for (const MenuItemModel& menu : model.menus) {
        GtkWidget* title = MakeItem(menu, true);
        g_signal_connect(title, "select", G_CALLBACK(Selected), this);
        gtk_menu_shell_append(GTK_MENU_SHELL(fBar), title);
    }
    gtk_widget_set_size_request(fBar, -1, height);
    gtk_widget_show_all(fBar);
}

GtkWidget* MenuBarGtk::MakeItem(const MenuItemModel& model, bool onBar)
{
    if (model.separator)
        return gtk_separator_menu_item_new();

    bool submenu = onBar || model.isSubmenu || !model.children.empty();
    bool check = !submenu && model.markable;
    GtkWidget* widget = check ? gtk_check_menu_item_new_with_label(model.label.c_str())
                              : gtk_menu_item_new_with_label(model.label.c_str());
    Item item{widget, 0, check, false};

    if (submenu) {
        GtkWidget* menu = gtk_menu_new();
        for (const MenuItemModel& child : model.children)
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), MakeItem(child, false));
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), menu);
    } else {
        item.activateHandler = g_signal_connect(widget, "activate", G_CALLBACK(Activated), this);
        g_object_set_data(G_OBJECT(widget), "pellorin-id", GINT_TO_POINTER(model.id));
    }
    if (model.shortcut != 0) {
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
        guint key = gdk_unicode_to_keyval(uint32(std::tolower(uchar(model.shortcut))));
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, GDK_CONTROL_MASK);
    }
    gtk_widget_set_sensitive(widget, model.enabled);
    if (check && model.marked) {
        item.marked = true;
        g_signal_handler_block(widget, item.activateHandler);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), TRUE);
        g_signal_handler_unblock(widget, item.activateHandler);
    }
    fItems[model.id] = item;
    return widget;
}

void MenuBarGtk::ApplyStates(const std::vector<MenuItemState>& states)
{
    for (const MenuItemState& state : states) {
        auto found = fItems.find(state.id);
        if (found == fItems.end())
            continue;
        Item& item = found->second;
        gtk_widget_set_sensitive(item.widget, state.enabled);
        if (!item.check)
            continue;
        item.marked = state.marked;
        // Setting the state emits "activate", which must not read as the user's choice.
        g_signal_handler_block(item.widget, item.activateHandler);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item.widget), state.marked);
        g_signal_handler_unblock(item.widget, item.activateHandler);
    }
}

void MenuBarGtk::Opening()
{
    // Once per opening: moving from one title to the next keeps the same states.
    if (fOpen)
        return;
    fOpen = true;
    RefreshStates();
}

void MenuBarGtk::RefreshStates()
{
    bool fresh = false;
    std::vector<MenuItemState> states;
    fClient.With([&](WindowClient& client) { fresh = client.HostRefreshMenuStates(&states, kRefreshTimeout); });
    if (fresh)
        ApplyStates(states);
}

void MenuBarGtk::OpenFromKeyboard()
{
    if (!gtk_widget_get_mapped(fBar) || fOpen)
        return;
    // The menu pops up before the wait for fresh states, and its request goes out at once: a
    // Wayland compositor grants the popup's grab only for the latest key event it sent, so
    // a grab sent after the wait would come after the key's release and be refused. The
    // states still arrive before the menu's first frame.
    fOpen = true;
    gtk_menu_shell_select_first(GTK_MENU_SHELL(fBar), FALSE);
    // No title could be selected: nothing opened, and no deactivation will follow.
    if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(fBar)) == nullptr) {
        fOpen = false;
        return;
    }
    gdk_display_flush(gtk_widget_get_display(fBar));
    RefreshStates();
}

void MenuBarGtk::Activated(GtkWidget* widget, void* self)
{
    auto* bar = static_cast<MenuBarGtk*>(self);
    int32 id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "pellorin-id"));
    auto found = bar->fItems.find(id);
    if (found != bar->fItems.end() && found->second.check) {
        // GTK toggled the mark itself; the window decides marks, so put back what it said.
        Item& item = found->second;
        g_signal_handler_block(widget, item.activateHandler);
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.marked);
        g_signal_handler_unblock(widget, item.activateHandler);
    }
    bar->fClient.With([id](WindowClient& client) { client.HostMenuItemChosen(id); });
}

int MenuBarGtk::Pressed(GtkWidget*, GdkEvent*, void* self)
{
    static_cast<MenuBarGtk*>(self)->Opening();
    return FALSE;
}

void MenuBarGtk::Selected(GtkWidget*, void* self)
{
    static_cast<MenuBarGtk*>(self)->Opening();
}

void MenuBarGtk::Deactivated(GtkWidget*, void* self)
{
    static_cast<MenuBarGtk*>(self)->fOpen = false;
}

}   // namespace pellorin::host
