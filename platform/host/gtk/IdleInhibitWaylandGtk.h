// Keeps a Wayland compositor from going idle (blanking, locking the screen) while one
// window's surface is on screen, through the idle-inhibit protocol. Main thread only.
#pragma once

typedef struct _GdkWindow GdkWindow;
struct zwp_idle_inhibitor_v1;

namespace pellorin::host {

class IdleInhibitWaylandGtk {
public:
    // Inhibits idling while window shows; does nothing off Wayland or where the
    // compositor lacks the protocol.
    explicit IdleInhibitWaylandGtk(GdkWindow* window);
    // Lets the compositor go idle again.
    ~IdleInhibitWaylandGtk();
    IdleInhibitWaylandGtk(const IdleInhibitWaylandGtk&) = delete;
    IdleInhibitWaylandGtk& operator=(const IdleInhibitWaylandGtk&) = delete;

private:
    zwp_idle_inhibitor_v1* fInhibitor = nullptr;
};

}   // namespace pellorin::host
