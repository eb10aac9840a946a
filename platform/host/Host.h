// The boundary between the Be API kits and the desktop. Everything the desktop provides
// (windows and their pixels, menus, keys, the clock, the beep, the cursor, the screen, the
// open panel, the modal alert, launching documents) sits behind this interface. Exactly one
// implementation is linked into each executable: the GTK host into the viewer, the headless
// host into the tests. No desktop type crosses this header.
//
// Threads: the kits call a Host and its Window/OpenPanel objects from any thread (window
// threads, the main thread); implementations marshal to their own UI thread. Client
// callbacks (WindowClient, OpenPanelClient, MainLoopClient) are made on the host's UI
// thread, which for the GTK host is the main thread; a callback must not block except
// where its contract says so with a bound.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Rect.h"
#include "SupportDefs.h"

namespace pellorin::host {

// How the desktop renders text; the kits give it to Pango on every thread.
struct TextSettings {
    double dpi = 96;
    std::string fontFamily = "Sans";
    // cairo_antialias_t, cairo_hint_style_t, cairo_subpixel_order_t, cairo_hint_metrics_t
    int antialias = 0;
    int hintStyle = 0;
    int subpixelOrder = 0;
    int hintMetrics = 0;
};

// A neutral image of one window's content: B, G, R, X bytes per pixel (cairo RGB24), in
// device pixels: scale of them per unit of the content's frame in each direction.
struct PixelBuffer {
    const uint8* data = nullptr;
    int32 width = 0;   // device pixels
    int32 height = 0;   // device pixels
    int32 stride = 0;   // bytes per row
    int32 scale = 1;
};

// A window's front buffer: the pixels of its last whole update, which the desktop shows.
// The window draws elsewhere and changes these pixels, or replaces the buffer, only with
// lock held, and only for as long as a copy takes; the host reads them only with lock
// held. No program code runs under lock: neither side ever waits for a Draw.
struct SharedPixels {
    std::mutex lock;
    PixelBuffer buffer;   // data NULL until the window has pixels
};

// An area in whole device pixels of a window's content: [x, x + width) x [y, y + height).
struct PixelRect {
    int32 x = 0, y = 0, width = 0, height = 0;
};

// The menu bar as the window describes it to the desktop. ids are unique in one window.
struct MenuItemModel {
    int32 id = 0;
    std::string label;
    char shortcut = 0;   // typed with the command key (Ctrl here); 0 for none
    bool separator = false;
    bool enabled = true;
    bool marked = false;
    bool markable = false;   // may ever be marked (shown as a check item)
    std::vector<MenuItemModel> children;   // non-empty or isSubmenu for a submenu
    bool isSubmenu = false;
};

struct MenuBarModel {
    std::vector<MenuItemModel> menus;   // the bar's titles, each with its items
};

struct MenuItemState {
    int32 id = 0;
    bool enabled = true;
    bool marked = false;
};

// Key press as the desktop reports it: the character the key produces (for Ctrl+P: 'p'),
// and the Be modifier bits (B_COMMAND_KEY for Ctrl, B_SHIFT_KEY, ...).
struct KeyPress {
    uint32 character = 0;
    uint32 modifiers = 0;
};

// Implemented by BWindow; called on the host's UI thread. Each call only posts to the
// window's looper, except RefreshMenuStates, which waits at most `timeout` microseconds.
class WindowClient {
public:
    virtual ~WindowClient() = default;
    // The user (or the window manager) moved or resized the content area.
    virtual void HostFrameChanged(BRect contentFrame) = 0;
    virtual void HostCloseRequested() = 0;
    virtual void HostZoomRequested() = 0;
    virtual void HostKeyDown(const KeyPress& key) = 0;
    virtual void HostMenuItemChosen(int32 id) = 0;
    // A menu of the bar is about to open: asks the window thread to run MenusBeginning and
    // fills states with the fresh states. Returns false when no answer came in time (or the
    // window thread is blocked in a modal alert); the host then keeps the states it has
    // until the answer comes through Window::SetMenuStates, which follows every answer.
    virtual bool HostRefreshMenuStates(std::vector<MenuItemState>* states, bigtime_t timeout) = 0;
    // The window's ScaleFactor() changed (it moved to a monitor of another scale).
    virtual void HostScaleChanged() = 0;
};

struct WindowParams {
    BRect frame;   // content area, screen coordinates (pixels: Width() + 1)
    std::string title;
    bool resizable = true;
    bool closable = true;
    bool zoomable = true;
    // The window's front buffer (the whole content, bar included); outlives the host window.
    SharedPixels* pixels = nullptr;
};

// A desktop window, owned by its BWindow. Calls come from the window's thread (or from its
// creator before Show) and never wait for the host's UI thread.
class Window {
public:
    virtual ~Window() = default;   // closes and destroys the desktop window
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    // Places the content area (screen coordinates). A frame that covers a whole screen
    // plus the menu bar above its top edge is the full-screen mode; the host makes it look
    // right under any window manager.
    virtual void SetFrame(BRect contentFrame) = 0;
    virtual void SetSizeLimits(float minWidth, float maxWidth, float minHeight, float maxHeight) = 0;
    // The menu bar along the top edge, barHeight pixels high; the content below it shows
    // the presented pixels from row barHeight down.
    virtual void SetMenuBar(const MenuBarModel& model, int32 barHeight) = 0;
    virtual void SetMenuStates(const std::vector<MenuItemState>& states) = 0;
    // Device pixels per unit of the content, in each direction, as the desktop shows the
    // window now; at least 1. Any thread; HostScaleChanged tells of a change.
    virtual int32 ScaleFactor() = 0;
    // Shows the areas of the front buffer (WindowParams::pixels) on the screen as one: no
    // frame shows some of them changed and others not yet, nor a part of an update with
    // the rest of the window from an older one. Called with its lock held, which the host
    // does not take again; the host reads the pixels then or later, under the lock.
    virtual void Present(const std::vector<PixelRect>& areas) = 0;
};

// Implemented by BFilePanel; called on the host's UI thread.
class OpenPanelClient {
public:
    virtual ~OpenPanelClient() = default;
    // The user confirmed an entry (a file or a folder): its absolute path.
    virtual void HostPanelChose(const std::string& path) = 0;
    // The panel was hidden (after a choice too, and then after HostPanelChose).
    virtual void HostPanelHidden() = 0;
};

class OpenPanel {
public:
    virtual ~OpenPanel() = default;
    // Shows the panel and returns at once: in startDirectory the first time and whenever
    // it differs from the one given before, else where the user left the panel. A panel
    // on screen stays as it is, only brought to the front.
    virtual void Show(const std::string& startDirectory) = 0;
    virtual void Hide() = 0;
    virtual bool IsShowing() const = 0;
};

// Implemented by BApplication; called on the main thread inside RunMainLoop.
class MainLoopClient {
public:
    virtual ~MainLoopClient() = default;
    // Handles every message queued for the application. Returns false once the loop must end.
    virtual bool HostDispatchPending() = 0;
};

struct AlertParams {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

class Host {
public:
    virtual ~Host() = default;

    // Clock: microseconds, monotonic, never 0.
    virtual bigtime_t Now() = 0;
    // Waits on cv (lock held by the caller) until notified or until Now() reaches deadline
    // (B_INFINITE_TIMEOUT: no deadline). May return early; callers re-check their state.
    virtual void WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, bigtime_t deadline) = 0;

    virtual void Beep() = 0;
    // Hides the pointer over the program's windows until the pointer really moves.
    virtual void ObscureCursor() = 0;
    // Brings the program's windows to the front (another start of the program asked for it).
    virtual void ActivateWindows() = 0;
    // Frame of the screen showing the window at frame (Be coordinates: (0, 0, 1023, 767)).
    virtual BRect ScreenFrame(BRect windowFrame) = 0;
    virtual TextSettings GetTextSettings() = 0;
    // Height in pixels that a menu bar takes on this desktop.
    virtual int32 MenuBarHeight() = 0;

    // Runs the desktop's event loop on the calling (main) thread until client says to end.
    virtual void RunMainLoop(MainLoopClient* client) = 0;
    // Thread-safe: makes the loop call client->HostDispatchPending() soon.
    virtual void WakeMainLoop() = 0;

    virtual std::unique_ptr<Window> CreateWindow(WindowClient* client, const WindowParams& params) = 0;
    virtual std::unique_ptr<OpenPanel> CreateOpenPanel(OpenPanelClient* client) = 0;
    // Shows a modal alert and blocks the calling (window) thread until it is answered;
    // returns the index of the button pressed.
    virtual int32 RunAlert(const AlertParams& params) = 0;
    // Opens the document at path in the desktop's default application for it.
    virtual status_t LaunchDocument(const std::string& path) = 0;

    // The screen's colour profile as the desktop publishes it: changed gets its ICC bytes
    // (empty when there is none, or when it is larger than maxBytes) on the host's UI thread,
    // once soon and again after the profile changes; a burst of changes is read once it
    // settles. A later call replaces changed. Any thread.
    virtual void FollowScreenProfile(size_t maxBytes, std::function<void(std::span<const uint8>)> changed) = 0;
    // Whether the program's standard output may go unread while it runs, as a desktop
    // program's may: the kits then make printing never wait for a reader.
    virtual bool OutputMayGoUnread() = 0;
};

// The host linked into this executable.
Host& Get();

}   // namespace pellorin::host
