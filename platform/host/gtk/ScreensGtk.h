// The monitors' frames, read on the main thread and kept current there; any thread may ask.
#pragma once

#include <mutex>
#include <vector>

#include "Rect.h"

typedef struct _GdkDisplay GdkDisplay;
typedef struct _GdkMonitor GdkMonitor;
typedef struct _GdkScreen GdkScreen;

namespace pellorin::host {

class ScreensGtk {
public:
    // Main thread, after GTK is initialised: reads the monitors and follows their changes.
    void Start();

    // Any thread: the frame of the monitor that holds point, or else of the nearest one
    // (Be coordinates: a 1024 x 768 monitor at the origin is (0, 0, 1023, 767)).
    BRect FrameAt(BPoint point);
    // Any thread: the scale factor of that monitor (1 while none is known).
    int ScaleAt(BPoint point);
    // Any thread: the index of the monitor whose frame is exactly frame, or -1.
    int IndexOf(const BRect& frame);
    // Any thread: whether the monitors are Xinerama's heads, which GDK does not know (it
    // sees one monitor covering them all), rather than GDK's monitors.
    bool XineramaHeads();

    // Main thread: whether the window manager (if any) supports _NET_WM_STATE_FULLSCREEN;
    // a Wayland compositor always has a full-screen state.
    static bool ManagerShowsFullScreen();

private:
    // The signals' own signatures: GdkDisplay's monitor-added and monitor-removed pass the
    // monitor before the user data, GdkScreen's monitors-changed passes none.
    static void MonitorAddedOrRemoved(GdkDisplay* display, GdkMonitor* monitor, void* self);
    static void MonitorsChanged(GdkScreen* screen, void* self);
    void Read();
    // Replaces frames and scales (GDK's) with Xinerama's heads when there are more of them,
    // each at the first monitor's scale; tells whether it did.
    static bool ReadXineramaHeads(GdkDisplay* display, std::vector<BRect>& frames, std::vector<int>& scales);
    // The index of the monitor that holds point, or else of the nearest one; -1 when there
    // is none (lock held).
    int NearestTo(BPoint point) const;

    std::mutex fLock;
    std::vector<BRect> fFrames;
    std::vector<int> fScales;
    bool fXineramaHeads = false;
};

}   // namespace pellorin::host
