// Implements: the screen saver's suspension through the XScreenSaver extension.
// Does not: inhibit through D-Bus session services or on Wayland (GTK 3 offers that only to
// a GtkApplication); without libXss this does nothing.
#include "ScreenSaverGtk.h"

#ifdef PELLORIN_HAVE_XSS
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#endif

namespace pellorin::host {

static int sSuspended = 0;

static void Set([[maybe_unused]] bool suspend)
{
#ifdef PELLORIN_HAVE_XSS
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    int event = 0;
    int error = 0;
    if (XScreenSaverQueryExtension(display, &event, &error))
        XScreenSaverSuspend(display, suspend ? True : False);
#endif
}

void SuspendScreenSaver()
{
    if (sSuspended++ == 0)
        Set(true);
}

void ResumeScreenSaver()
{
    if (sSuspended > 0 && --sSuspended == 0)
        Set(false);
}

}   // namespace pellorin::host
