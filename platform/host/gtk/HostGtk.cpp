// Implements: pellorin::host::Get() with the GTK host: the monotonic clock, the main loop and
// its wake-up, the beep, the cursor, screen frames, text settings, the menu bar's height,
// windows, the open panel, the alert, launching documents (LaunchGtk.cpp), the screen's colour
// profile (DisplayProfileGtk.cpp).
// Does not: run a second display connection (BackendGtk.cpp chooses X11 or Wayland).
#include "HostGtk.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "AlertGtk.h"
#include "BackendGtk.h"
#include "DisplayProfileGtk.h"
#include "LaunchGtk.h"
#include "OpenPanelGtk.h"
#include "TextSettingsGtk.h"
#include "WindowGtk.h"

namespace pellorin::host {

// As the closures handed to the main thread: after input, before the redraw.
static constexpr int kDispatchPriority = G_PRIORITY_HIGH_IDLE + 10;
// Deadlines beyond this (about 285 years) wait without one: the steady clock's nanoseconds
// would overflow.
static constexpr bigtime_t kFarFuture = bigtime_t(9) * 1000 * 1000 * 1000 * 1000 * 1000;

Host& Get()
{
    static HostGtk* host = new HostGtk;   // never destroyed: window threads may outlive main
    return *host;
}

HostGtk::HostGtk()
{
    if (gettid() != getpid()) {
        fprintf(stderr,
            "pellorin: the GTK host must be first used on the main thread "
            "(construct the BApplication before any other thread runs)\n");
        abort();
    }
    // Pango initialises fontconfig on a thread of its own when the first font map is made,
    // and the first text measured waits for it: made now, it runs while GTK starts.
    pango_cairo_font_map_get_default();
    if (g_get_prgname() == nullptr)
        g_set_prgname(program_invocation_short_name);
    StartGtkOnDesktop();
    // GTK's own F10 would open the menu bar without fresh states; the window's key
    // handler opens it through the bar instead.
    g_object_set(gtk_settings_get_default(), "gtk-menu-bar-accel", nullptr, nullptr);
    fScreens.Start();
    fTextSettings = ReadTextSettings();
    fMenuBarHeight = MeasureMenuBarHeight();
}

bigtime_t HostGtk::Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return bigtime_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000 + 1;
}

void HostGtk::WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, bigtime_t deadline)
{
    if (deadline >= kFarFuture) {
        cv.wait(lock);
        return;
    }
    // std::chrono::steady_clock is CLOCK_MONOTONIC, the clock of Now() (less its 1).
    cv.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(deadline - 1)));
}

void HostGtk::Beep()
{
    fMainThread.Post([] { gdk_display_beep(gdk_display_get_default()); });
}

void HostGtk::ObscureCursor()
{
    fMainThread.Post([this] { fCursor.Obscure(); });
}

void HostGtk::ActivateWindows()
{
    fMainThread.Post([] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            GtkWindow* window = GTK_WINDOW(item->data);
            if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_visible(GTK_WIDGET(window)))
                gtk_window_present(window);
        }
        g_list_free(windows);
    });
}

BRect HostGtk::ScreenFrame(BRect windowFrame)
{
    return fScreens.FrameAt(
        BPoint((windowFrame.left + windowFrame.right) / 2, (windowFrame.top + windowFrame.bottom) / 2));
}

TextSettings HostGtk::GetTextSettings()
{
    return fTextSettings;
}

int32 HostGtk::MenuBarHeight()
{
    return fMenuBarHeight;
}

void HostGtk::RunMainLoop(MainLoopClient* client)
{
    if (!fMainThread.IsCurrent()) {
        fprintf(stderr, "pellorin: RunMainLoop must be called on the main thread\n");
        abort();
    }
    fLoopClient = client;
    WakeMainLoop();
    gtk_main();
    fLoopClient = nullptr;
}

void HostGtk::WakeMainLoop()
{
    if (!fWakePending.exchange(true))
        g_idle_add_full(kDispatchPriority, DispatchCallback, this, nullptr);
}

int HostGtk::DispatchCallback(void* self)
{
    auto* host = static_cast<HostGtk*>(self);
    host->fWakePending = false;
    if (host->fLoopClient == nullptr)
        return G_SOURCE_REMOVE;
    if (host->fDispatching) {
        // A nested loop (an alert shown from a handler) runs while the application's
        // looper is busy; its messages wait until the handler returns.
        host->fMissedWake = true;
        return G_SOURCE_REMOVE;
    }
    host->fDispatching = true;
    bool goOn = host->fLoopClient->HostDispatchPending();
    host->fDispatching = false;
    if (!goOn) {
        host->fLoopClient = nullptr;
        gtk_main_quit();
    } else if (host->fMissedWake) {
        host->fMissedWake = false;
        host->WakeMainLoop();
    }
    return G_SOURCE_REMOVE;
}

std::unique_ptr<Window> HostGtk::CreateWindow(WindowClient* client, const WindowParams& params)
{
    return std::make_unique<WindowGtk>(fMainThread, fCursor, fScreens, client, params);
}

std::unique_ptr<OpenPanel> HostGtk::CreateOpenPanel(OpenPanelClient* client)
{
    return std::make_unique<OpenPanelGtk>(fMainThread, client);
}

int32 HostGtk::RunAlert(const AlertParams& params)
{
    return RunAlertGtk(fMainThread, params);
}

status_t HostGtk::LaunchDocument(const std::string& path)
{
    // On the calling thread: the window thread needs the result without waiting for the
    // main thread.
    return LaunchDocumentGtk(path);
}

void HostGtk::FollowScreenProfile(size_t maxBytes, std::function<void(std::span<const uint8>)> changed)
{
    fMainThread.Post([this, maxBytes, changed = std::move(changed)]() mutable {
        fDisplayProfile.Follow(maxBytes, std::move(changed));
    });
}

}   // namespace pellorin::host
