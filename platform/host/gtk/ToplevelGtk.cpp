// Implements: the program window's GtkWindow: placement of the client area at the content
// frame, size limits as geometry hints, the menu bar over the first rows, painting from the
// canvas, close, zoom (the window manager's maximize), Ctrl shortcuts, full screen.
// Does not: hand plain keys to the program (only Ctrl combinations are commands), show a
// zoom button of its own (GTK has none; maximize stands for it).
#include "ToplevelGtk.h"

#include <gtk/gtk.h>

#include <cmath>

#include "AppDefs.h"
#include "CursorGtk.h"
#include "MenuBarGtk.h"
#include "ScreenSaverGtk.h"
#include "ScreensGtk.h"

namespace pellorin::host {

// How long a window manager may take to carry out a move or resize before the frame it
// shows counts as its answer.
static constexpr unsigned int kSettleMilliseconds = 600;
// Frame changes the user makes are handed on after this pause, which merges the flood of a
// drag and lets a maximize be told apart from a resize.
static constexpr unsigned int kReportMilliseconds = 30;

static int Pixels(float length)
{
    if (!(length >= 0))
        return 1;
    return int(std::clamp(std::lround(length) + 1, 1L, 32767L));
}

ToplevelGtk::ToplevelGtk(WindowClient* client, const WindowParams& params, CursorGtk& cursor,
    ScreensGtk& screens)
    : fClient(client)
    , fParams(params)
    , fCursor(cursor)
    , fScreens(screens)
    , fFrame(params.frame)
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

    gtk_window_set_default_size(window, Pixels(fFrame.Width()), Pixels(fFrame.Height()));
    gtk_widget_realize(fWindow);
    fCursor.Add(fWindow);
}

void ToplevelGtk::Destroy()
{
    if (fWindow == nullptr)
        return;
    StopSettling();
    if (fReportTimer != 0)
        g_source_remove(fReportTimer);
    fReportTimer = 0;
    if (fMode != Mode::kNormal)
        ResumeScreenSaver();
    fCursor.Remove(fWindow);
    // An open menu closes while the bar still belongs to the window.
    gtk_menu_shell_cancel(GTK_MENU_SHELL(fBar->Widget()));
    gtk_widget_destroy(fWindow);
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

void ToplevelGtk::SetFrame(BRect frame)
{
    if (fWindow == nullptr)
        return;
    fFrame = frame;
    // The full-screen frame: a monitor, with the bar's rows above its top edge.
    BRect screen(frame.left, frame.top + float(fBarHeight), frame.right, frame.bottom);
    int monitor = fScreens.IndexOf(screen);
    if (monitor >= 0) {
        EnterFullScreen(monitor);
        return;
    }
    if (fMode != Mode::kNormal)
        LeaveFullScreen();
    if (!fLeaving)
        Place(frame);
}

void ToplevelGtk::SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    if (fWindow == nullptr)
        return;
    GdkGeometry geometry{};
    geometry.min_width = Pixels(minWidth);
    geometry.max_width = Pixels(maxWidth);
    geometry.min_height = Pixels(minHeight);
    geometry.max_height = Pixels(maxHeight);
    gtk_window_set_geometry_hints(GTK_WINDOW(fWindow), nullptr, &geometry,
        GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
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

void ToplevelGtk::Invalidate(const PixelRect& area)
{
    if (fArea != nullptr)
        gtk_widget_queue_draw_area(fArea, area.x, area.y - FirstVisibleRow(), area.width, area.height);
}

int ToplevelGtk::FirstVisibleRow() const
{
    // Managed full screen hides the bar and puts the monitor's top at the bar's bottom.
    return fMode == Mode::kFullScreenManaged ? fBarHeight : 0;
}

void ToplevelGtk::Place(const BRect& frame)
{
    GtkWindow* window = GTK_WINDOW(fWindow);
    gtk_window_resize(window, Pixels(frame.Width()), Pixels(frame.Height()));
    gtk_window_move(window, int(std::lround(frame.left)) + fCorrectionX,
        int(std::lround(frame.top)) + fCorrectionY);
    StartSettling();
}

void ToplevelGtk::EnterFullScreen(int monitor)
{
    GdkScreen* screen = gtk_widget_get_screen(fWindow);
    if (fMode == Mode::kNormal)
        SuspendScreenSaver();
    fLeaving = false;
    if (ScreensGtk::ManagerShowsFullScreen()) {
        // A window manager keeps a plain window's title and bar on the screen; it shows
        // a full-screen window exactly on the monitor.
        fMode = Mode::kFullScreenManaged;
        StopSettling();
        gtk_widget_hide(fBar->Widget());
        gtk_window_fullscreen_on_monitor(GTK_WINDOW(fWindow), screen, monitor);
        gtk_widget_queue_draw(fArea);
        return;
    }
    // With no window manager X places the window exactly where it is asked to.
    fMode = Mode::kFullScreenBare;
    Place(fFrame);
}

void ToplevelGtk::LeaveFullScreen()
{
    ResumeScreenSaver();
    if (fMode == Mode::kFullScreenManaged) {
        // The frame is set once the window manager has given up full screen (or after a
        // while, if it never says so): it restores its own idea of the frame first.
        fLeaving = true;
        gtk_window_unfullscreen(GTK_WINDOW(fWindow));
        gtk_widget_set_visible(fBar->Widget(), fBarHeight > 0);
        gtk_widget_queue_draw(fArea);
        StartSettling();
    }
    fMode = Mode::kNormal;
}

BRect ToplevelGtk::ActualFrame() const
{
    GdkWindow* window = gtk_widget_get_window(fWindow);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(window, &x, &y);
    int width = gdk_window_get_width(window);
    int height = gdk_window_get_height(window);
    return BRect(float(x), float(y), float(x + width - 1), float(y + height - 1));
}

void ToplevelGtk::StartSettling()
{
    StopSettling();
    fSettleTimer = g_timeout_add(kSettleMilliseconds, SettleTimeout, this);
}

void ToplevelGtk::StopSettling()
{
    if (fSettleTimer != 0)
        g_source_remove(fSettleTimer);
    fSettleTimer = 0;
}

int ToplevelGtk::SettleTimeout(void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    toplevel->fSettleTimer = 0;
    if (toplevel->fLeaving) {
        toplevel->fLeaving = false;
        toplevel->Place(toplevel->fFrame);
    } else {
        toplevel->AdoptActualFrame();
    }
    return G_SOURCE_REMOVE;
}

int ToplevelGtk::ReportTimeout(void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    toplevel->fReportTimer = 0;
    GdkWindowState state = gdk_window_get_state(gtk_widget_get_window(toplevel->fWindow));
    if ((state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) == 0)
        toplevel->AdoptActualFrame();
    return G_SOURCE_REMOVE;
}

void ToplevelGtk::AdoptActualFrame()
{
    if (!fMapped || fMode != Mode::kNormal || fLeaving)
        return;
    BRect actual = ActualFrame();
    if (actual == fFrame)
        return;
    fFrame = actual;
    fClient.With([actual](WindowClient& client) { client.HostFrameChanged(actual); });
}

int ToplevelGtk::Configured(GtkWidget*, GdkEvent*, void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    if (!toplevel->fMapped || toplevel->fMode != Mode::kNormal || toplevel->fLeaving)
        return FALSE;
    if (toplevel->ActualFrame() == toplevel->fFrame) {
        toplevel->StopSettling();
        return FALSE;
    }
    if (toplevel->fSettleTimer == 0 && toplevel->fReportTimer == 0)
        toplevel->fReportTimer = g_timeout_add(kReportMilliseconds, ReportTimeout, self);
    return FALSE;
}

int ToplevelGtk::Mapped(GtkWidget*, GdkEvent* event, void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    toplevel->fMapped = event->type == GDK_MAP;
    if (!toplevel->fMapped || toplevel->fPlacedOnce || toplevel->fMode != Mode::kNormal)
        return FALSE;
    toplevel->fPlacedOnce = true;
    BRect actual = toplevel->ActualFrame();
    const BRect& wanted = toplevel->fFrame;
    if (actual.LeftTop() == wanted.LeftTop())
        return FALSE;
    // A window manager that put the decorated frame where the client area was asked for
    // ignores the static gravity: later requests ask for the frame's position. One that
    // placed the window elsewhere (its own placement) just gets asked again.
    GdkRectangle extents;
    gdk_window_get_frame_extents(gtk_widget_get_window(toplevel->fWindow), &extents);
    if (float(extents.x) == wanted.left && float(extents.y) == wanted.top) {
        toplevel->fCorrectionX = extents.x - int(actual.left);
        toplevel->fCorrectionY = extents.y - int(actual.top);
    }
    toplevel->Place(wanted);
    return FALSE;
}

int ToplevelGtk::StateChanged(GtkWidget*, GdkEvent* event, void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    const GdkEventWindowState& state = event->window_state;
    if ((state.changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0
        && (state.new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0 && toplevel->fParams.zoomable) {
        // The maximize button stands for the zoom button: the window decides what zooming
        // does, so the maximized frame is never reported.
        if (toplevel->fReportTimer != 0)
            g_source_remove(toplevel->fReportTimer);
        toplevel->fReportTimer = 0;
        gtk_window_unmaximize(GTK_WINDOW(toplevel->fWindow));
        toplevel->StartSettling();
        toplevel->fClient.With([](WindowClient& client) { client.HostZoomRequested(); });
    }
    if ((state.changed_mask & GDK_WINDOW_STATE_FULLSCREEN) != 0
        && (state.new_window_state & GDK_WINDOW_STATE_FULLSCREEN) == 0 && toplevel->fLeaving) {
        toplevel->fLeaving = false;
        toplevel->Place(toplevel->fFrame);
    }
    return FALSE;
}

int ToplevelGtk::CloseRequested(GtkWidget*, GdkEvent*, void* self)
{
    // The window's thread decides, and then destroys the window through its owner.
    static_cast<ToplevelGtk*>(self)->fClient.With([](WindowClient& client) {
        client.HostCloseRequested();
    });
    return TRUE;
}

int ToplevelGtk::KeyPressed(GtkWidget*, GdkEvent* event, void* self)
{
    const GdkEventKey& key = event->key;
    if ((key.state & GDK_CONTROL_MASK) == 0)
        return FALSE;
    uint32 character = gdk_keyval_to_unicode(gdk_keyval_to_lower(key.keyval));
    if (character >= 0x80) {
        // A non-Latin layout: shortcuts are the letters of the first layout group.
        guint keyval = 0;
        if (gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
                key.hardware_keycode, GdkModifierType(0), 0, &keyval, nullptr, nullptr, nullptr))
            character = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    }
    if (character == 0)
        return FALSE;
    KeyPress press{character, B_COMMAND_KEY};
    if ((key.state & GDK_SHIFT_MASK) != 0)
        press.modifiers |= B_SHIFT_KEY;
    if ((key.state & GDK_MOD1_MASK) != 0)
        press.modifiers |= B_OPTION_KEY;
    static_cast<ToplevelGtk*>(self)->fClient.With([press](WindowClient& client) {
        client.HostKeyDown(press);
    });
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
