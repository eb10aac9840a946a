// Implements: the program window's GtkWindow and its widgets: the menu bar over the first
// rows, painting from the canvas, the close button, Ctrl shortcuts, F10 opening the menu
// bar, the pointer's motion.
// Its frame (placement, full screen, zoom) is in ToplevelFrameGtk.cpp.
// Does not: hand plain keys to the program (only Ctrl combinations are commands), show a
// zoom button of its own (GTK has none; maximize stands for it).
#include "ToplevelGtk.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "AppDefs.h"
#include "CursorGtk.h"
#include "MenuBarGtk.h"
#include "ScreensGtk.h"

namespace pellorin::host {

ToplevelGtk::ToplevelGtk(WindowClient* client, const WindowParams& params, CursorGtk& cursor, ScreensGtk& screens)
    : fClient(client), fParams(params), fCursor(cursor), fScreens(screens), fCanvas(params.pixels),
      fScale(screens.ScaleAt(
          BPoint((params.frame.left + params.frame.right) / 2, (params.frame.top + params.frame.bottom) / 2))),
      fFrame(params.frame)
{
}

ToplevelGtk::~ToplevelGtk() = default;

void ToplevelGtk::Build()
{
    fWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(fWindow);
    gtk_window_set_title(window, fParams.title.c_str());
    gtk_window_set_resizable(window, fParams.resizable);
    gtk_window_set_deletable(window, fParams.closable);
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    gtk_widget_add_events(fWindow, GDK_POINTER_MOTION_MASK | GDK_STRUCTURE_MASK);

    // The bar is an overlay child, so its width never holds the window wider than its
    // frame, and the content keeps its rows under the bar as the window's pixels do.
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(fWindow), overlay);
    fArea = gtk_drawing_area_new();
    gtk_widget_add_events(fArea, GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(overlay), fArea);
    fBar = std::make_unique<MenuBarGtk>(fClient);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), fBar->Widget());
    gtk_widget_show(fArea);
    gtk_widget_show(overlay);

    g_signal_connect(overlay, "get-child-position", G_CALLBACK(PlaceBar), this);
    g_signal_connect(fArea, "draw", G_CALLBACK(Draw), this);
    g_signal_connect(fWindow, "configure-event", G_CALLBACK(Configured), this);
    g_signal_connect(fWindow, "map-event", G_CALLBACK(Mapped), this);
    g_signal_connect(fWindow, "unmap-event", G_CALLBACK(Mapped), this);
    g_signal_connect(fWindow, "window-state-event", G_CALLBACK(StateChanged), this);
    g_signal_connect(fWindow, "delete-event", G_CALLBACK(CloseRequested), this);
    g_signal_connect(fWindow, "key-press-event", G_CALLBACK(KeyPressed), this);
    g_signal_connect(fWindow, "motion-notify-event", G_CALLBACK(Moved), this);
    g_signal_connect(fWindow, "notify::scale-factor", G_CALLBACK(ScaleChanged), this);

    gtk_window_set_default_size(window, Pixels(fFrame.Width()), Pixels(fFrame.Height()));
    gtk_widget_realize(fWindow);
    // The window shows its front buffer as it is now until the first update is presented.
    int32 scale = 1;
    fCanvas.Take(gtk_widget_get_window(fWindow), &scale);
    fCursor.Add(fWindow);
    ScaleChanged(fWindow, nullptr, this);
}

void ToplevelGtk::Destroy()
{
    if (fWindow == nullptr)
        return;
    StopSettling();
    if (fReportTimer != 0)
        g_source_remove(fReportTimer);
    fReportTimer = 0;
    if (fFullScreenTimer != 0)
        g_source_remove(fFullScreenTimer);
    fFullScreenTimer = 0;
    fScreenSaver.Release();
    fCursor.Remove(fWindow);
    // An open menu closes while the bar still belongs to the window.
    gtk_menu_shell_cancel(GTK_MENU_SHELL(fBar->Widget()));
    gtk_widget_destroy(fWindow);
    fCanvas.Release();
    fWindow = nullptr;
    fArea = nullptr;
    fBar.reset();
}

void ToplevelGtk::Show()
{
    if (fWindow == nullptr)
        return;
    if (fMode != Mode::kFullScreenManaged)
        Place(fFrame);
    gtk_widget_show(fWindow);
}

void ToplevelGtk::Hide()
{
    if (fWindow != nullptr)
        gtk_widget_hide(fWindow);
}

void ToplevelGtk::SetTitle(const std::string& title)
{
    if (fWindow != nullptr)
        gtk_window_set_title(GTK_WINDOW(fWindow), title.c_str());
}

void ToplevelGtk::SetMenuBar(const MenuBarModel& model, int32 barHeight)
{
    if (fWindow == nullptr)
        return;
    fBarHeight = std::max(barHeight, int32(0));
    fBar->Build(model, fBarHeight);
    gtk_widget_set_visible(fBar->Widget(), fMode != Mode::kFullScreenManaged);
    gtk_widget_queue_resize(fBar->Widget());
}

void ToplevelGtk::SetMenuStates(const std::vector<MenuItemState>& states)
{
    if (fWindow != nullptr)
        fBar->ApplyStates(states);
}

void ToplevelGtk::Invalidate()
{
    if (fArea == nullptr)
        return;
    int32 scale = 1;
    std::vector<PixelRect> areas = fCanvas.Take(gtk_widget_get_window(fWindow), &scale);
    if (scale < 1)
        return;
    for (const PixelRect& area : areas) {
        // The units the area touches.
        int left = area.x / scale;
        int top = area.y / scale;
        int right = (area.x + area.width + scale - 1) / scale;
        int bottom = (area.y + area.height + scale - 1) / scale;
        gtk_widget_queue_draw_area(fArea, left, top - FirstVisibleRow(), right - left, bottom - top);
    }
}

void ToplevelGtk::ScaleChanged(void* widget, void*, void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    int32 scale = std::max(gtk_widget_get_scale_factor(GTK_WIDGET(widget)), 1);
    if (toplevel->fScale.exchange(scale) != scale)
        toplevel->fClient.With([](WindowClient& client) { client.HostScaleChanged(); });
}

int ToplevelGtk::FirstVisibleRow() const
{
    // Managed full screen hides the bar and puts the monitor's top at the bar's bottom.
    return fMode == Mode::kFullScreenManaged ? fBarHeight : 0;
}

int ToplevelGtk::CloseRequested(GtkWidget*, GdkEvent*, void* self)
{
    // The window's thread decides, and then destroys the window through its owner.
    static_cast<ToplevelGtk*>(self)->fClient.With([](WindowClient& client) { client.HostCloseRequested(); });
    return TRUE;
}

int ToplevelGtk::KeyPressed(GtkWidget*, GdkEvent* event, void* self)
{
    const GdkEventKey& key = event->key;
    if (key.keyval == GDK_KEY_F10 && (key.state & gtk_accelerator_get_default_mod_mask()) == 0) {
        static_cast<ToplevelGtk*>(self)->fBar->OpenFromKeyboard();
        return TRUE;
    }
    if ((key.state & GDK_CONTROL_MASK) == 0)
        return FALSE;
    // The modifiers the layout used to make the character are part of the character, not
    // of the shortcut: "." needs Shift on AZERTY, "\\" AltGr on most European layouts. Shift
    // still counts on a key that has a case, so Ctrl+Shift+P stays apart from Ctrl+P.
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    guint keyval = key.keyval;
    GdkModifierType consumed = GdkModifierType(0);
    if (!gdk_keymap_translate_keyboard_state(
            keymap, key.hardware_keycode, GdkModifierType(key.state), key.group, &keyval, nullptr, nullptr, &consumed))
        keyval = key.keyval;
    if (gdk_keyval_to_lower(keyval) != gdk_keyval_to_upper(keyval))
        consumed = GdkModifierType(consumed & ~GDK_SHIFT_MASK);
    const unsigned int modifiers = key.state & ~consumed;
    uint32 character = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    if (character >= 0x80) {
        // A non-Latin layout: shortcuts are the letters of the first layout group.
        guint latin = 0;
        if (gdk_keymap_translate_keyboard_state(
                keymap, key.hardware_keycode, GdkModifierType(0), 0, &latin, nullptr, nullptr, nullptr))
            character = gdk_keyval_to_unicode(gdk_keyval_to_lower(latin));
    }
    if (character == 0)
        return FALSE;
    KeyPress press{character, B_COMMAND_KEY};
    if ((modifiers & GDK_SHIFT_MASK) != 0)
        press.modifiers |= B_SHIFT_KEY;
    if ((modifiers & GDK_MOD1_MASK) != 0)
        press.modifiers |= B_OPTION_KEY;
    static_cast<ToplevelGtk*>(self)->fClient.With([press](WindowClient& client) { client.HostKeyDown(press); });
    return TRUE;
}

int ToplevelGtk::Moved(GtkWidget*, GdkEvent* event, void* self)
{
    static_cast<ToplevelGtk*>(self)->fCursor.Moved(event->motion.x_root, event->motion.y_root);
    return FALSE;
}

int ToplevelGtk::Draw(GtkWidget*, cairo_t* cr, void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    toplevel->fCanvas.Paint(cr, toplevel->FirstVisibleRow());
    return TRUE;
}

int ToplevelGtk::PlaceBar(GtkWidget* overlay, GtkWidget* child, void* allocation, void* self)
{
    auto* area = static_cast<GdkRectangle*>(allocation);
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    if (child != toplevel->fBar->Widget())
        return FALSE;
    area->x = 0;
    area->y = 0;
    area->width = gtk_widget_get_allocated_width(overlay);
    area->height = toplevel->fBarHeight;
    return TRUE;
}

}   // namespace pellorin::host
