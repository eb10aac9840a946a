// Keeps the screen awake while a window is full screen, through every inhibitor the
// session offers: the Wayland compositor's idle inhibitor, the session's D-Bus services
// and, on X11, the X screen saver. Main thread only.
#pragma once

#include <memory>

typedef struct _GtkWidget GtkWidget;

namespace pellorin::host {

class IdleInhibitWaylandGtk;
class SessionInhibitGtk;

class ScreenSaverGtk {
public:
    ScreenSaverGtk();
    ~ScreenSaverGtk();
    ScreenSaverGtk(const ScreenSaverGtk&) = delete;
    ScreenSaverGtk& operator=(const ScreenSaverGtk&) = delete;

    // Takes the inhibitors for the realized toplevel window; while they are held, a
    // second call does nothing.
    void Inhibit(GtkWidget* window);
    // Gives back what Inhibit took; without it, does nothing.
    void Release();

private:
    bool fInhibited = false;
    std::unique_ptr<IdleInhibitWaylandGtk> fWayland;
    std::unique_ptr<SessionInhibitGtk> fSession;
};

}   // namespace pellorin::host
