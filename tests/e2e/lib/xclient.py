#!/usr/bin/env python3
"""Sends a window what a window manager's buttons send, through libX11 (ctypes only).

    xclient.py close WINDOW      WM_DELETE_WINDOW, as the close button does
    xclient.py maximize WINDOW   _NET_WM_STATE add maximized (needs a window manager)

WINDOW is a decimal or 0x-prefixed id, as xdotool search prints it.
"""
import ctypes
import ctypes.util
import sys


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("close", "maximize"):
        sys.exit(__doc__)
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(Event)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("xclient.py: cannot open the display")
    window = int(sys.argv[2], 0)
    event = Event()
    message = event.xclient
    message.type = CLIENT_MESSAGE
    message.window = window
    message.format = 32
    if sys.argv[1] == "close":
        message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        target, mask = window, 0
    else:
        message.message_type = x.XInternAtom(display, b"_NET_WM_STATE", 0)
        message.data[0] = 1   # add
        message.data[1] = x.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
        message.data[2] = x.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
        message.data[3] = 1   # from an application
        target, mask = x.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY
    x.XSendEvent(display, target, 0, mask, ctypes.byref(event))
    x.XSync(display, 0)
    x.XCloseDisplay(display)


if __name__ == "__main__":
    main()
