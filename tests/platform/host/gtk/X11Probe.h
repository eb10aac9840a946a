// A second, plain Xlib connection to the test display: sees what the GTK host put on the
// screen (windows, geometry, hints, pixels, the cursor, the bell) and plays the user
// (keys and clicks through XTest, close and maximize requests as a window manager gets them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef unsigned long XID;

class X11Probe {
public:
    struct Geometry {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Geometry&) const = default;
    };
    struct SizeHints {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    };

    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    bool HasWindowManager();
    // The viewable client window titled exactly title, or 0.
    XID Find(const std::string& title);
    // Client area in root coordinates.
    Geometry ClientGeometry(XID window);
    std::optional<SizeHints> NormalHints(XID window);
    // 0xRRGGBB of the screen at (x, y).
    uint32_t Pixel(int x, int y);
    std::vector<uint32_t> Pixels(int x, int y, int width, int height);

    void Focus(XID window);
    // A key chord such as "ctrl+p", "ctrl+shift+p", "ctrl+altgr+ssharp", "Return", "F10":
    // keysym names joined by '+', each pressed on the key that has it in the current layout,
    // in order, and released in reverse.
    void Key(const std::string& chord);
    // Makes layout (setxkbmap's argument, such as "fr") the keyboard's; false if it failed.
    bool SetLayout(const std::string& layout);
    void MovePointer(int x, int y);
    void Click(int x, int y);
    // What a user's drag asks for (a window manager carries it out, or X without one).
    void MoveResize(XID window, const Geometry& geometry);
    // What a window manager's close button sends: WM_DELETE_WINDOW.
    void RequestClose(XID window);
    // What a window manager's maximize button asks for: _NET_WM_STATE add maximized.
    void RequestMaximize(XID window);

    // The pointer's current cursor image is fully transparent.
    bool CursorIsBlank();
    // From now on, bells rung on the display are counted by Bells().
    void WatchBells();
    int Bells();

private:
    XID FindBelow(XID parent, const std::string& title);
    // Handles the events that came: counts bells, follows keyboard map changes.
    void TakeEvents();

    Display* fDisplay;
    int fXkbEventBase = 0;
    int fBells = 0;
};
