// Implements: zwp_idle_inhibit_manager_v1 on the window's wl_surface, over GTK's own
// display connection. The manager is bound once, from a registry on an event queue of this
// file's own, so GTK's queue never sees its events.
// Does not: follow the manager's global going away (compositors keep it for their life).
#include "IdleInhibitWaylandGtk.h"

#include <gtk/gtk.h>

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#endif

namespace pellorin::host {

#ifdef GDK_WINDOWING_WAYLAND
namespace {

void GlobalAdded(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* manager = static_cast<zwp_idle_inhibit_manager_v1**>(data);
    if (*manager == nullptr && strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
        *manager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
    }
}

void GlobalRemoved(void*, wl_registry*, uint32_t)
{
}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

// The compositor's manager, or null without one; looked up at the first call, with one
// round trip to the compositor. With a manager the queue stays for the process's life: the
// manager and the inhibitors made from it belong to it, and none of them has events.
zwp_idle_inhibit_manager_v1* Manager(wl_display* display)
{
    static bool looked = false;
    static zwp_idle_inhibit_manager_v1* manager = nullptr;
    if (looked)
        return manager;
    looked = true;
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &manager);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (manager == nullptr)
        wl_event_queue_destroy(queue);
    return manager;
}

}   // namespace
#endif

IdleInhibitWaylandGtk::IdleInhibitWaylandGtk([[maybe_unused]] GdkWindow* window)
{
#ifdef GDK_WINDOWING_WAYLAND
    if (window == nullptr || !GDK_IS_WAYLAND_WINDOW(window))
        return;
    wl_display* display = gdk_wayland_display_get_wl_display(gdk_window_get_display(window));
    wl_surface* surface = gdk_wayland_window_get_wl_surface(window);
    zwp_idle_inhibit_manager_v1* manager = Manager(display);
    if (manager == nullptr || surface == nullptr)
        return;
    fInhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(manager, surface);
    wl_display_flush(display);
#endif
}

IdleInhibitWaylandGtk::~IdleInhibitWaylandGtk()
{
#ifdef GDK_WINDOWING_WAYLAND
    if (fInhibitor == nullptr)
        return;
    zwp_idle_inhibitor_v1_destroy(fInhibitor);
    wl_display_flush(gdk_wayland_display_get_wl_display(gdk_display_get_default()));
#endif
}

}   // namespace pellorin::host
