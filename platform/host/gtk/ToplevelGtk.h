// One program window on the desktop: a GtkWindow whose client area is the content frame,
// the presented pixels below an optional menu bar that lies over the first barHeight rows.
// Created on any thread without touching GTK; everything else runs on the main thread,
// except Canvas() and DetachClient(), which any thread may call.
#pragma once

#include <atomic>
#include <memory>

#include "CanvasGtk.h"
#include "ClientLinkGtk.h"
#include "ScreenSaverGtk.h"
#include "host/Host.h"

typedef struct _GtkWidget GtkWidget;
typedef union _GdkEvent GdkEvent;
typedef struct _cairo cairo_t;

namespace pellorin::host {

class CursorGtk;
class MenuBarGtk;
class ScreensGtk;

class ToplevelGtk {
public:
    ToplevelGtk(WindowClient* client, const WindowParams& params, CursorGtk& cursor, ScreensGtk& screens);
    ~ToplevelGtk();
    ToplevelGtk(const ToplevelGtk&) = delete;
    ToplevelGtk& operator=(const ToplevelGtk&) = delete;

    CanvasGtk& Canvas() { return fCanvas; }
    int32 ScaleFactor() const { return fScale; }
    void DetachClient() { fClient.Clear(); }

    // Main thread. Build comes first; after Destroy the others do nothing.
    void Build();
    void Destroy();
    void Show();
    void Hide();
    void SetTitle(const std::string& title);
    void SetFrame(BRect frame);
    void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight);
    void SetMenuBar(const MenuBarModel& model, int32 barHeight);
    void SetMenuStates(const std::vector<MenuItemState>& states);
    // Brings the canvas up to date with the presented pixels and repaints what changed,
    // in one frame.
    void Invalidate();

private:
    enum class Mode { kNormal, kFullScreenManaged, kFullScreenBare };

    // The size in pixels of a length in Be units (a width W covers W + 1 pixels).
    static int Pixels(float length);
    void Place(const BRect& frame);
    void EnterFullScreen(int monitor);
    void LeaveFullScreen();
    // The index of the monitor that holds the window, or fallback when GDK knows none.
    int MonitorHolding(int fallback) const;
    // In managed full screen: takes the frame the window manager gave as the content's,
    // and reports it, so that the content fills what the monitor really shows; Soon does
    // it once the configure and state events have paused.
    void AdoptFullScreenFrameSoon();
    void AdoptFullScreenFrame();
    BRect ActualFrame() const;
    void StartSettling();
    void StopSettling();
    void AdoptActualFrame();
    int FirstVisibleRow() const;

    static int Configured(GtkWidget* widget, GdkEvent* event, void* self);
    static int Mapped(GtkWidget* widget, GdkEvent* event, void* self);
    static int StateChanged(GtkWidget* widget, GdkEvent* event, void* self);
    static int CloseRequested(GtkWidget* widget, GdkEvent* event, void* self);
    static int KeyPressed(GtkWidget* widget, GdkEvent* event, void* self);
    static int Moved(GtkWidget* widget, GdkEvent* event, void* self);
    static int Draw(GtkWidget* widget, cairo_t* cr, void* self);
    static int PlaceBar(GtkWidget* overlay, GtkWidget* child, void* area, void* self);
    static int SettleTimeout(void* self);
    static void ScaleChanged(void* widget, void* property, void* self);
    static int ReportTimeout(void* self);
    static int FullScreenTimeout(void* self);

    ClientLinkGtk<WindowClient> fClient;
    const WindowParams fParams;
    CursorGtk& fCursor;
    ScreensGtk& fScreens;
    CanvasGtk fCanvas;
    // The window's scale factor: the monitor's until the window is realized, then GTK's.
    std::atomic<int32> fScale;

    GtkWidget* fWindow = nullptr;
    GtkWidget* fArea = nullptr;
    std::unique_ptr<MenuBarGtk> fBar;
    int32 fBarHeight = 0;

    // The content frame the window is meant to have: the last one set, or the last one
    // the user gave it. Configure events that differ from it while the window manager is
    // still carrying out a request are steps on the way, not the user's doing.
    BRect fFrame;
    Mode fMode = Mode::kNormal;
    // Held while the window is full screen.
    ScreenSaverGtk fScreenSaver;
    bool fMapped = false;
    bool fPlacedOnce = false;
    bool fLeaving = false;
    // Whether the desktop has shown the window windowed (on X11 mapped unmaximized, on
    // Wayland focused and neither maximized nor full screen): only a maximize after that
    // is the user's zoom.
    bool fShownWindowed = false;
    unsigned int fSettleTimer = 0;
    unsigned int fReportTimer = 0;
    unsigned int fFullScreenTimer = 0;
    // Added to a requested position so that the client area, not the decorated frame,
    // lands on it; learnt at the first mapping, for window managers that place the frame.
    int fCorrectionX = 0;
    int fCorrectionY = 0;
};

}   // namespace pellorin::host
