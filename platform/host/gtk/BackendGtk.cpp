// Implements: the choice between GDK's X11 and Wayland backends, and the message that names
// the missing displays.
// Does not: run on any other backend (broadway, a second display connection).
#include "BackendGtk.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace pellorin::host {

namespace {

// What an unset variable reads as: empty, as in the message for a display named nowhere.
std::string Variable(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? value : "";
}

}   // namespace

void StartGtkOnDesktop()
{
    // In this order: X11 first, so that a session with both (XWayland) keeps exact
    // placement.
    gdk_set_allowed_backends("x11,wayland");
    if (gtk_init_check(nullptr, nullptr))
        return;
    std::string x = Variable("DISPLAY");
    std::string wayland = Variable("WAYLAND_DISPLAY");
    const char* name = g_get_prgname();
    if (x.empty() && wayland.empty()) {
        fprintf(stderr,
            "%s: no display: neither an X display (DISPLAY) nor a Wayland display (WAYLAND_DISPLAY) is set\n", name);
    } else if (wayland.empty()) {
        fprintf(stderr, "%s: cannot open the X display '%s'\n", name, x.c_str());
    } else if (x.empty()) {
        fprintf(stderr, "%s: cannot open the Wayland display '%s' (and no X display is set)\n", name, wayland.c_str());
    } else {
        fprintf(stderr, "%s: cannot open the X display '%s' nor the Wayland display '%s'\n", name, x.c_str(),
            wayland.c_str());
    }
    exit(EXIT_FAILURE);
}

bool OnWayland()
{
#ifdef GDK_WINDOWING_WAYLAND
    return GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default());
#else
    return false;
#endif
}

}   // namespace pellorin::host
