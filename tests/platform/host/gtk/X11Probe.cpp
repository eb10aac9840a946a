/*
 * Carries out the probe's queries and simulated input as Xlib requests on a connection of its own,
 * apart from the one the host uses. Functions that send input end with XSync, so the X server has
 * processed the requests on return, but the host or a window manager may react later and callers
 * have to poll for the effect. Incoming events are read in one place, TakeEvents(), which Bells()
 * and SetLayout() run before they return. Bells are counted only after WatchBells() has selected
 * them and stored the event number to look for.
 */
#include "X11Probe.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

// A null name makes Xlib use the DISPLAY environment variable. When opening fails the constructor
// throws, so the destructor never runs with a null display.
X11Probe::X11Probe() : fDisplay(XOpenDisplay(nullptr))
{
    if (fDisplay == nullptr)
        throw std::runtime_error("X11Probe: cannot open the display");
}

X11Probe::~X11Probe()
{
    XCloseDisplay(fDisplay);
}

// Window managers that follow the EWMH standard put this property on the root window. One item is
// asked for, and a missing property gives a count of 0.
bool X11Probe::HasWindowManager()
{
    Atom check = XInternAtom(fDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(
        fDisplay, DefaultRootWindow(fDisplay), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
    bool found = count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

XID X11Probe::Find(const std::string& title)
{
    return FindBelow(DefaultRootWindow(fDisplay), title);
}

// Searches depth first and stops at the first match. It has to descend because a window manager
// usually puts client windows inside frame windows of its own, so they are not direct children of
// the root.
XID X11Probe::FindBelow(XID parent, const std::string& title)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(fDisplay, parent, &root, &up, &children, &count))
        return 0;
    XID found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char* name = nullptr;
        if (XFetchName(fDisplay, children[i], &name) && name != nullptr) {
            XWindowAttributes attributes;
            // IsViewable requires the window and all its ancestors to be mapped, so a hidden
            // window with the right title is passed over.
            if (title == name && XGetWindowAttributes(fDisplay, children[i], &attributes)
                && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        if (found == 0)
            found = FindBelow(children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

X11Probe::Geometry X11Probe::ClientGeometry(XID window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(fDisplay, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's own (0, 0) gives root coordinates either way.
    XTranslateCoordinates(fDisplay, window, DefaultRootWindow(fDisplay), 0, 0, &x, &y, &child);
    return Geometry{x, y, attributes.width, attributes.height};
}

std::optional<X11Probe::SizeHints> X11Probe::NormalHints(XID window)
{
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(fDisplay, window, &hints, &supplied))
        return std::nullopt;
    SizeHints result;
    // The flags tell which fields the window really set; a limit that was not supplied stays 0 in
    // the result.
    if (hints.flags & PMinSize) {
        result.minWidth = hints.min_width;
        result.minHeight = hints.min_height;
    }
    if (hints.flags & PMaxSize) {
        result.maxWidth = hints.max_width;
        result.maxHeight = hints.max_height;
    }
    return result;
}

uint32_t X11Probe::Pixel(int x, int y)
{
    return Pixels(x, y, 1, 1).at(0);
}

std::vector<uint32_t> X11Probe::Pixels(int x, int y, int width, int height)
{
    // Makes the server process this connection's earlier requests before the screen is read.
    XSync(fDisplay, False);
    XImage* image =
        XGetImage(fDisplay, DefaultRootWindow(fDisplay), x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    // Real pixels are masked to 24 bits below, so 0xFFFFFFFF cannot be mistaken for a colour. The
    // vector keeps its full size, so the at(0) in Pixel() works here too.
    if (image == nullptr)
        return std::vector<uint32_t>(size_t(width) * size_t(height), 0xFFFFFFFF);
    // Row by row: the pixel at (column, row) ends up at index row * width + column.
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++)
            pixels.push_back(uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
}

void X11Probe::Focus(XID window)
{
    // The window must be viewable, or the server answers with an error. If it later stops being
    // viewable, the focus reverts to the pointer root.
    XSetInputFocus(fDisplay, window, RevertToPointerRoot, CurrentTime);
    XSync(fDisplay, False);
}

void X11Probe::Key(const std::string& chord)
{
    std::vector<KeyCode> codes;
    std::istringstream names(chord);
    std::string name;
    // Turns the short modifier names into keysym names and takes other parts as they are:
    // "ctrl+shift+p" becomes Control_L, Shift_L and p.
    while (std::getline(names, name, '+')) {
        if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        else if (name == "alt")
            name = "Alt_L";
        else if (name == "altgr")
            name = "ISO_Level3_Shift";
        // All names are resolved before the first key goes down, so an unknown name throws without
        // leaving a modifier pressed.
        KeySym symbol = XStringToKeysym(name.c_str());
        if (symbol == NoSymbol)
            throw std::invalid_argument("X11Probe::Key: no keysym " + name);
        // The keycode names a physical key, not a shift level, so the chord itself must include
        // the modifiers its symbol needs.
        codes.push_back(XKeysymToKeycode(fDisplay, symbol));
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(fDisplay, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(fDisplay, *code, False, CurrentTime);
    XSync(fDisplay, False);
}

void X11Probe::MovePointer(int x, int y)
{
    XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), x, y, CurrentTime);
    XSync(fDisplay, False);
}

void X11Probe::Click(int x, int y)
{
    // XTest button events happen wherever the pointer is, so it has to be moved first.
    MovePointer(x, y);
    XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
    XSync(fDisplay, False);
}

void X11Probe::MoveResize(XID window, const Geometry& geometry)
{
    XMoveResizeWindow(fDisplay, window, geometry.x, geometry.y, unsigned(geometry.width), unsigned(geometry.height));
    XSync(fDisplay, False);
}

void X11Probe::RequestClose(XID window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(fDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the server delivers the event to the client that created the
    // window.
    XSendEvent(fDisplay, window, False, NoEventMask, &event);
    XSync(fDisplay, False);
}

void X11Probe::RequestMaximize(XID window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(fDisplay, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;   // _NET_WM_STATE_ADD
    // Both directions travel in one message, so the window manager gets a single request for a
    // full maximize.
    event.xclient.data.l[1] = long(XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(fDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 1;   // a normal application
    // The request goes to the root window with the substructure masks, which is where a window
    // manager listens; the window concerned is named inside the event.
    XSendEvent(fDisplay, DefaultRootWindow(fDisplay), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(fDisplay, False);
}

bool X11Probe::CursorIsBlank()
{
    XFixesCursorImage* image = XFixesGetCursorImage(fDisplay);
    if (image == nullptr)
        return false;
    bool blank = true;
    for (size_t i = 0; i < size_t(image->width) * size_t(image->height); i++) {
        // The top byte of each pixel is its alpha, so a single pixel that is not fully transparent
        // makes the cursor visible.
        if ((image->pixels[i] >> 24) != 0)
            blank = false;
    }
    XFree(image);
    return blank;
}

void X11Probe::WatchBells()
{
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    // Stores the event number of the keyboard extension, which TakeEvents() compares against.
    // Until then it is 0, which no X event uses, so nothing is counted.
    XkbQueryExtension(fDisplay, &opcode, &fXkbEventBase, &error, &major, &minor);
    XkbSelectEvents(fDisplay, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSync(fDisplay, False);
}

int X11Probe::Bells()
{
    TakeEvents();
    return fBells;
}

void X11Probe::TakeEvents()
{
    // Brings in the events the server has already generated, such as a bell rung just before, so
    // that the loop below sees them.
    XSync(fDisplay, False);
    while (XPending(fDisplay) > 0) {
        XEvent event;
        XNextEvent(fDisplay, &event);
        // The extension sends all its events under one type number and tells them apart by
        // xkb_type, which means something only once the type has matched.
        auto* xkb = reinterpret_cast<XkbEvent*>(&event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
        else if (event.type == fXkbEventBase && xkb->any.xkb_type == XkbBellNotify)
            fBells++;
    }
}

bool X11Probe::SetLayout(const std::string& layout)
{
    // Waits for the command to finish, so the layout change has been requested before the events
    // are read.
    if (std::system(("setxkbmap " + layout).c_str()) != 0)
        return false;
    // Key() finds keys through this connection's copy of the keyboard map.
    TakeEvents();
    return true;
}
