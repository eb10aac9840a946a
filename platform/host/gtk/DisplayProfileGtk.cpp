#include "DisplayProfileGtk.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>
#include <span>
#include <string>

#include "translation/ColourProfile.h"
#include "translation/DisplayProfile.h"

namespace pellorin::host {

namespace {

// The property of the primary monitor: _ICC_PROFILE for the first, _ICC_PROFILE_n else.
std::string PropertyName(GdkDisplay* display)
{
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 1; primary != nullptr && i < gdk_display_get_n_monitors(display); i++) {
        if (gdk_display_get_monitor(display, i) == primary)
            return "_ICC_PROFILE_" + std::to_string(i);
    }
    return "_ICC_PROFILE";
}

// The bytes of a root window property (at most a profile's limit), or none.
void ReadProperty(Display* x11, const char* name)
{
    unsigned char* data = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    const Atom atom = XInternAtom(x11, name, True);
    const long maxLongs = long(translation::kMaxProfileBytes / 4);
    if (atom == None
        || XGetWindowProperty(x11, DefaultRootWindow(x11), atom, 0, maxLongs, False, AnyPropertyType, &type, &format,
               &count, &after, &data)
            != Success
        || format != 8 || after != 0) {
        if (data != nullptr)
            XFree(data);
        translation::SetDisplayProfile({});
        return;
    }
    translation::SetDisplayProfile(std::span<const uint8>(data, count));
    XFree(data);
}

void Read()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    Display* x11 = GDK_DISPLAY_XDISPLAY(display);
    std::string name = PropertyName(display);
    if (name != "_ICC_PROFILE" && XInternAtom(x11, name.c_str(), True) == None)
        name = "_ICC_PROFILE";   // no profile of its own: the first monitor's
    ReadProperty(x11, name.c_str());
}

GdkFilterReturn OnRootEvent(GdkXEvent* native, GdkEvent*, gpointer)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type != PropertyNotify)
        return GDK_FILTER_CONTINUE;
    char* name = XGetAtomName(event->xproperty.display, event->xproperty.atom);
    if (name != nullptr && strncmp(name, "_ICC_PROFILE", strlen("_ICC_PROFILE")) == 0)
        Read();
    if (name != nullptr)
        XFree(name);
    return GDK_FILTER_CONTINUE;
}

}   // namespace

void FollowDisplayProfile()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display))
        return;
    GdkWindow* root = gdk_get_default_root_window();
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(root, OnRootEvent, nullptr);
    Read();
}

}   // namespace pellorin::host
