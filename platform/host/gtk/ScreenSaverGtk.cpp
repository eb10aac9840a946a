// Implements: the screen saver's suspension for a full-screen window: the Wayland idle
// inhibitor (IdleInhibitWaylandGtk.cpp), the D-Bus services' inhibitions
// (SessionInhibitGtk.cpp) and, on X11, the XScreenSaver extension's suspension, with a
// reset of the X screen saver's timer every few seconds for savers that only watch the
// X server's activity.
// Does not: suspend the X screen saver without libXss (the reset still runs).
#include "ScreenSaverGtk.h"

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#ifdef PELLORIN_HAVE_XSS
#include <X11/extensions/scrnsaver.h>
#endif
#endif

#include "IdleInhibitWaylandGtk.h"
#include "SessionInhibitGtk.h"

namespace pellorin::host {

#ifdef GDK_WINDOWING_X11
namespace {

// Well below the shortest timeout a saver offers (xset's and xscreensaver's minimum, one
// minute).
constexpr unsigned int kResetSeconds = 20;

// The X screen saver belongs to the display, so its suspension is counted across windows.
int sSuspended = 0;
unsigned int sResetTimer = 0;

int ResetScreenSaver(void*)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XResetScreenSaver(display);
    XFlush(display);
    return G_SOURCE_CONTINUE;
}

void SuspendX11(bool suspend)
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
#ifdef PELLORIN_HAVE_XSS
    int event = 0;
    int error = 0;
    if (XScreenSaverQueryExtension(display, &event, &error))
        XScreenSaverSuspend(display, suspend ? True : False);
#endif
    if (suspend) {
        XResetScreenSaver(display);
        sResetTimer = g_timeout_add_seconds(kResetSeconds, ResetScreenSaver, nullptr);
    } else {
        g_source_remove(sResetTimer);
        sResetTimer = 0;
    }
    XFlush(display);
}

bool OnX11()
{
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
}

}   // namespace
#endif

ScreenSaverGtk::ScreenSaverGtk() = default;

ScreenSaverGtk::~ScreenSaverGtk()
{
    Release();
}

void ScreenSaverGtk::Inhibit(GtkWidget* window)
{
    if (fInhibited)
        return;
    fInhibited = true;
    GdkWindow* surface = gtk_widget_get_window(window);
    unsigned long xid = 0;
#ifdef GDK_WINDOWING_X11
    if (OnX11()) {
        if (sSuspended++ == 0)
            SuspendX11(true);
        if (surface != nullptr)
            xid = gdk_x11_window_get_xid(surface);
    }
#endif
    fWayland = std::make_unique<IdleInhibitWaylandGtk>(surface);
    fSession = std::make_unique<SessionInhibitGtk>(xid);
}

void ScreenSaverGtk::Release()
{
    if (!fInhibited)
        return;
    fInhibited = false;
    fWayland.reset();
    fSession.reset();
#ifdef GDK_WINDOWING_X11
    if (OnX11() && sSuspended > 0 && --sSuspended == 0)
        SuspendX11(false);
#endif
}

}   // namespace pellorin::host
