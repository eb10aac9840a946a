// Implements: monitor geometry for ScreenFrame and the full-screen test, from GdkMonitor,
// or from Xinerama where its heads are more than GDK's monitors.
// Does not: report work areas (panels are not subtracted; full screen covers them).
#include "ScreensGtk.h"

#include <X11/extensions/Xinerama.h>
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
    bool heads = ReadXineramaHeads(display, frames, scales);
    std::lock_guard lock(fLock);
    fFrames = std::move(frames);
    fScales = std::move(scales);
    fXineramaHeads = heads;
}

bool ScreensGtk::ReadXineramaHeads(GdkDisplay* display, std::vector<BRect>& frames, std::vector<int>& scales)
{
    // GDK 3 takes its monitors from RandR alone: a server without it (Xephyr's or Xdmx's
    // heads, a driver of its own) shows GDK one monitor as large as the whole desktop.
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    if (!XineramaIsActive(xdisplay))
        return false;
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(xdisplay, &count);
    bool more = heads != nullptr && size_t(count) > frames.size();
    if (more) {
        int scale = scales.empty() ? 1 : scales.front();
        frames.clear();
        scales.assign(size_t(count), scale);
        for (int i = 0; i < count; i++) {
            const XineramaScreenInfo& head = heads[i];
            frames.emplace_back(head.x_org, head.y_org, head.x_org + head.width - 1, head.y_org + head.height - 1);
        }
    }
    if (heads != nullptr)
        XFree(heads);
    return more;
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

// Read keeps GDK's monitor order, so the index serves as the monitor number EnterFullScreen passes
// to GTK.
int ScreensGtk::IndexOf(const BRect& frame)
{
    std::lock_guard lock(fLock);
    for (size_t i = 0; i < fFrames.size(); i++) {
        if (fFrames[i] == frame)
            return int(i);
    }
    return -1;
}

bool ScreensGtk::XineramaHeads()
{
    std::lock_guard lock(fLock);
    return fXineramaHeads;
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
