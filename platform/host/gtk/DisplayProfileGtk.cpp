// Implements: DisplayProfileGtk: the root window's _ICC_PROFILE properties, read when a
// burst of PropertyNotify events for them has settled.
// Does not: judge the bytes; the follower decides what a profile is worth.
#include "DisplayProfileGtk.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

namespace pellorin::host {

// A burst of changes is read once it has been quiet this long, and a flood at the latest
// this long after its first change.
static constexpr bigtime_t kQuietMicroseconds = 150000;
static constexpr bigtime_t kLongestMicroseconds = 500000;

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

bigtime_t Now()
{
    return g_get_monotonic_time();
}

GdkFilterReturn OnRootEvent(GdkXEvent* native, GdkEvent*, gpointer self)
{
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == PropertyNotify)
        static_cast<DisplayProfileGtk*>(self)->PropertyChanged(event->xproperty.atom);
    return GDK_FILTER_CONTINUE;
}

}   // namespace

DisplayProfileGtk::DisplayProfileGtk() : fSettling(kQuietMicroseconds, kLongestMicroseconds)
{
}

DisplayProfileGtk::~DisplayProfileGtk()
{
    if (fTimer != 0)
        g_source_remove(fTimer);
    if (fWatching)
        gdk_window_remove_filter(gdk_get_default_root_window(), OnRootEvent, this);
}

void DisplayProfileGtk::Follow(size_t maxBytes, std::function<void(std::span<const uint8>)> changed)
{
    fMaxBytes = maxBytes;
    fChanged = std::move(changed);
    GdkDisplay* display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) {
        fChanged({});
        return;
    }
    if (!fWatching) {
        GdkWindow* root = gdk_get_default_root_window();
        gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
        gdk_window_add_filter(root, OnRootEvent, this);
        fWatching = true;
    }
    Read();
}

bool DisplayProfileGtk::IsProfileAtom(unsigned long atom)
{
    auto known = fProfileAtoms.find(atom);
    if (known != fProfileAtoms.end())
        return known->second;
    char* name = XGetAtomName(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), atom);
    bool profile = name != nullptr && strncmp(name, "_ICC_PROFILE", strlen("_ICC_PROFILE")) == 0;
    if (name != nullptr)
        XFree(name);
    fProfileAtoms.emplace(atom, profile);
    return profile;
}

void DisplayProfileGtk::PropertyChanged(unsigned long atom)
{
    if (IsProfileAtom(atom) && fSettling.Notice(Now()))
        Schedule();
}

void DisplayProfileGtk::Schedule()
{
    bigtime_t wait = fSettling.DueTime() - Now();
    fTimer = g_timeout_add(guint(wait > 0 ? (wait + 999) / 1000 : 0), CheckTimeout, this);
}

int DisplayProfileGtk::CheckTimeout(void* self)
{
    auto* profile = static_cast<DisplayProfileGtk*>(self);
    profile->fTimer = 0;
    if (profile->fSettling.Check(Now()))
        profile->Read();
    else
        profile->Schedule();
    return G_SOURCE_REMOVE;
}

void DisplayProfileGtk::Read()
{
    GdkDisplay* display = gdk_display_get_default();
    Display* x11 = GDK_DISPLAY_XDISPLAY(display);
    std::string name = PropertyName(display);
    if (name != "_ICC_PROFILE" && XInternAtom(x11, name.c_str(), True) == None)
        name = "_ICC_PROFILE";   // no profile of its own: the first monitor's
    unsigned char* data = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    const Atom atom = XInternAtom(x11, name.c_str(), True);
    const long maxLongs = long(fMaxBytes / 4);
    const bool read = atom != None
        && XGetWindowProperty(x11, DefaultRootWindow(x11), atom, 0, maxLongs, False, AnyPropertyType, &type, &format,
               &count, &after, &data)
            == Success
        && format == 8 && after == 0;
    if (read)
        fChanged(std::span<const uint8>(data, count));
    else
        fChanged({});
    if (data != nullptr)
        XFree(data);
}

}   // namespace pellorin::host
