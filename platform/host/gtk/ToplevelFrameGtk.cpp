// Implements: the frame side of the program window: placing the client area at the content
// frame (and learning a window manager's offset), telling the user's moves and resizes from
// the steps of the window's own, size limits, full screen with and without a window
// manager, and the maximize button as the zoom button (a tiling compositor's layout is no
// zoom).
// Does not: place the window relative to others; the program gives every frame. On Wayland
// the compositor places windows and never tells a window where it is: there the window
// keeps the position the program gave it, and only sizes (the program's and the user's)
// and the full-screen state are carried out and reported.
#include "ToplevelGtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "BackendGtk.h"
#include "MenuBarGtk.h"
#include "ScreensGtk.h"

namespace pellorin::host {

// How long a window manager may take to carry out a move or resize before the frame it
// shows counts as its answer.
static constexpr unsigned int kSettleMilliseconds = 600;
// Frame changes the user makes are handed on after this pause, which merges the flood of a
// drag and lets a maximize be told apart from a resize; so is the frame a window manager
// gives a full-screen window, once its steps towards it are over.
static constexpr unsigned int kReportMilliseconds = 30;

int ToplevelGtk::Pixels(float length)
{
    if (!(length >= 0))
        return 1;
    return int(std::clamp(std::lround(length) + 1, 1L, 32767L));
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
    gtk_window_set_geometry_hints(
        GTK_WINDOW(fWindow), nullptr, &geometry, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void ToplevelGtk::Place(const BRect& frame)
{
    GtkWindow* window = GTK_WINDOW(fWindow);
    gtk_window_resize(window, Pixels(frame.Width()), Pixels(frame.Height()));
    gtk_window_move(window, int(std::lround(frame.left)) + fCorrectionX, int(std::lround(frame.top)) + fCorrectionY);
    StartSettling();
}

void ToplevelGtk::EnterFullScreen(int monitor)
{
    GdkScreen* screen = gtk_widget_get_screen(fWindow);
    fScreenSaver.Inhibit(fWindow);
    fLeaving = false;
    if (ScreensGtk::ManagerShowsFullScreen()) {
        // A window manager keeps a plain window's title and bar on the screen; it shows
        // a full-screen window on the monitor that holds it, at the size it chooses, which
        // the content then follows (AdoptFullScreenFrame).
        fMode = Mode::kFullScreenManaged;
        StopSettling();
        gtk_widget_hide(fBar->Widget());
        // GDK knows none of Xinerama's heads: its one monitor covers them all, and a window
        // put on it goes to the left head. There the window manager covers the head that
        // holds the window.
        if (fScreens.XineramaHeads())
            gtk_window_fullscreen(GTK_WINDOW(fWindow));
        else
            gtk_window_fullscreen_on_monitor(GTK_WINDOW(fWindow), screen, MonitorHolding(monitor));
        gtk_widget_queue_draw(fArea);
        return;
    }
    // With no window manager X places the window exactly where it is asked to.
    fMode = Mode::kFullScreenBare;
    Place(fFrame);
}

int ToplevelGtk::MonitorHolding(int fallback) const
{
    GdkWindow* surface = gtk_widget_get_window(fWindow);
    GdkDisplay* display = gdk_window_get_display(surface);
    GdkMonitor* holding = gdk_display_get_monitor_at_window(display, surface);
    for (int i = 0; holding != nullptr && i < gdk_display_get_n_monitors(display); i++) {
        if (gdk_display_get_monitor(display, i) == holding)
            return i;
    }
    return fallback;
}

void ToplevelGtk::AdoptFullScreenFrameSoon()
{
    if (fFullScreenTimer != 0)
        g_source_remove(fFullScreenTimer);
    fFullScreenTimer =
        fMode == Mode::kFullScreenManaged ? g_timeout_add(kReportMilliseconds, FullScreenTimeout, this) : 0;
}

int ToplevelGtk::FullScreenTimeout(void* self)
{
    auto* toplevel = static_cast<ToplevelGtk*>(self);
    toplevel->fFullScreenTimer = 0;
    toplevel->AdoptFullScreenFrame();
    return G_SOURCE_REMOVE;
}

void ToplevelGtk::AdoptFullScreenFrame()
{
    if (fMode != Mode::kFullScreenManaged
        || (gdk_window_get_state(gtk_widget_get_window(fWindow)) & GDK_WINDOW_STATE_FULLSCREEN) == 0)
        return;
    // The content frame keeps the bar's rows above the top edge of what the window shows.
    BRect shown = ActualFrame();
    BRect frame(shown.left, shown.top - float(fBarHeight), shown.right, shown.bottom);
    if (frame == fFrame)
        return;
    fFrame = frame;
    fClient.With([frame](WindowClient& client) { client.HostFrameChanged(frame); });
}

void ToplevelGtk::LeaveFullScreen()
{
    fScreenSaver.Release();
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
    if (OnWayland()) {
        // The surface holds the decorations GTK draws itself too; the content is the
        // window's child.
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(fWindow));
        int width = gtk_widget_get_allocated_width(content);
        int height = gtk_widget_get_allocated_height(content);
        return BRect(fFrame.left, fFrame.top, fFrame.left + float(width - 1), fFrame.top + float(height - 1));
    }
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
    // A maximize read as the zoom button is undone: not a frame.
    unsigned int passing = GDK_WINDOW_STATE_FULLSCREEN;
    if (toplevel->fParams.zoomable && toplevel->fShownWindowed)
        passing |= GDK_WINDOW_STATE_MAXIMIZED;
    if ((gdk_window_get_state(gtk_widget_get_window(toplevel->fWindow)) & passing) == 0)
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
    toplevel->AdoptFullScreenFrameSoon();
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
    // An X window manager maps a window in the state it lays it out in.
    if (toplevel->fMapped && !OnWayland()
        && (gdk_window_get_state(gtk_widget_get_window(toplevel->fWindow)) & GDK_WINDOW_STATE_MAXIMIZED) == 0)
        toplevel->fShownWindowed = true;
    if (!toplevel->fMapped || toplevel->fPlacedOnce || toplevel->fMode != Mode::kNormal)
        return FALSE;
    toplevel->fPlacedOnce = true;
    if (OnWayland())
        return FALSE;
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
    // Only a maximize that comes after the desktop showed the window windowed is the
    // user's. A tiling compositor lays a new window out maximized: GTK 3 speaks xdg-shell
    // without tiled states, so sway tells it that a tiled window is maximized, together
    // with its first focus. Such a window stays as the compositor lays it out. (GTK's map
    // comes before the compositor's first word on Wayland: there the witness is the focus.)
    bool shownWindowed = toplevel->fShownWindowed;
    if (OnWayland() && toplevel->fMapped && (state.new_window_state & GDK_WINDOW_STATE_FOCUSED) != 0
        && (state.new_window_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) == 0)
        toplevel->fShownWindowed = true;
    if ((state.changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0
        && (state.new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0 && toplevel->fParams.zoomable && shownWindowed) {
        // The maximize button stands for the zoom button: the window decides what zooming
        // does, so the maximized frame is never reported.
        if (toplevel->fReportTimer != 0)
            g_source_remove(toplevel->fReportTimer);
        toplevel->fReportTimer = 0;
        gtk_window_unmaximize(GTK_WINDOW(toplevel->fWindow));
        toplevel->StartSettling();
        toplevel->fClient.With([](WindowClient& client) { client.HostZoomRequested(); });
    }
    if ((state.changed_mask & GDK_WINDOW_STATE_FULLSCREEN) != 0)
        toplevel->AdoptFullScreenFrameSoon();
    if ((state.changed_mask & GDK_WINDOW_STATE_FULLSCREEN) != 0
        && (state.new_window_state & GDK_WINDOW_STATE_FULLSCREEN) == 0 && toplevel->fLeaving) {
        toplevel->fLeaving = false;
        toplevel->Place(toplevel->fFrame);
    }
    return FALSE;
}

}   // namespace pellorin::host
