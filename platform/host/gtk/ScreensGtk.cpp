// Implements: monitor geometry for ScreenFrame and the full-screen test, from GdkMonitor.
// Does not: report work areas (panels are not subtracted; full screen covers them).
#include "ScreensGtk.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <limits>

#include "BackendGtk.h"

namespace pellorin::host {

void ScreensGtk::Start()
{
    GdkDisplay* display = gdk_display_get_default();
    g_signal_connect(display, "monitor-added", G_CALLBACK(MonitorAddedOrRemoved), this);
    g_signal_connect(display, "monitor-removed", G_CALLBACK(MonitorAddedOrRemoved), this);
    g_signal_connect(gdk_display_get_default_screen(display), "monitors-changed", G_CALLBACK(MonitorsChanged), this);
    Read();
}

void ScreensGtk::MonitorAddedOrRemoved(GdkDisplay*, GdkMonitor*, void* self)
{
    static_cast<ScreensGtk*>(self)->Read();
}

void ScreensGtk::MonitorsChanged(GdkScreen*, void* self)
{
    static_cast<ScreensGtk*>(self)->Read();
}

void ScreensGtk::Read()
{
    GdkDisplay* display = gdk_display_get_default();
    std::vector<BRect> frames;
    std::vector<int> scales;
    for (int i = 0; i < gdk_display_get_n_monitors(display); i++) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area;
        gdk_monitor_get_geometry(monitor, &area);
        frames.emplace_back(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1);
        scales.push_back(std::max(gdk_monitor_get_scale_factor(monitor), 1));
    }
    std::lock_guard lock(fLock);
    fFrames = std::move(frames);
    fScales = std::move(scales);
}

int ScreensGtk::NearestTo(BPoint point) const
{
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < fFrames.size(); i++) {
        const BRect& frame = fFrames[i];
        float dx = std::max({frame.left - point.x, 0.0f, point.x - frame.right});
        float dy = std::max({frame.top - point.y, 0.0f, point.y - frame.bottom});
        float distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

BRect ScreensGtk::FrameAt(BPoint point)
{
    std::lock_guard lock(fLock);
    int nearest = NearestTo(point);
    return nearest >= 0 ? fFrames[nearest] : BRect(0, 0, 1023, 767);   // only while no monitor is known
}

int ScreensGtk::ScaleAt(BPoint point)
{
    std::lock_guard lock(fLock);
    int nearest = NearestTo(point);
    return nearest >= 0 ? fScales[nearest] : 1;
}

int ScreensGtk::IndexOf(const BRect& frame)
{
    std::lock_guard lock(fLock);
    for (size_t i = 0; i < fFrames.size(); i++) {
        if (fFrames[i] == frame)
            return int(i);
    }
    return -1;
}

bool ScreensGtk::ManagerShowsFullScreen()
{
    // Every Wayland compositor has the full-screen state (xdg-shell).
    if (OnWayland())
        return true;
    return gdk_x11_screen_supports_net_wm_hint(
        gdk_screen_get_default(), gdk_atom_intern_static_string("_NET_WM_STATE_FULLSCREEN"));
}

}   // namespace pellorin::host
