#!/usr/bin/env python3
"""Floods the root window's _ICC_PROFILE, as a hostile or broken client may (ctypes only).

    profile-flood.py SECONDS [MEGABYTES]   sets a profile of MEGABYTES (8 unless given) of
                                           zeros, then appends nothing to it, as fast as the
                                           server takes it, for SECONDS; prints the count

Each append is a PropertyNotify for everyone watching the root window, the property's
contents unchanged. The property is deleted at the end.
"""
import ctypes
import ctypes.util
import sys
import time


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    seconds = float(sys.argv[1])
    size = int(float(sys.argv[2]) * (1 << 20)) if len(sys.argv) == 3 else 8 << 20
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                  ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("profile-flood.py: cannot open the display")
    root = x.XDefaultRootWindow(display)
    atom = x.XInternAtom(display, b"_ICC_PROFILE", 0)
    cardinal, prop_replace, prop_append = 6, 0, 2
    x.XChangeProperty(display, root, atom, cardinal, 8, prop_replace, bytes(size), size)
    x.XSync(display, 0)
    count = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for _ in range(50):
            x.XChangeProperty(display, root, atom, cardinal, 8, prop_append, b"", 0)
        x.XSync(display, 0)
        count += 50
    x.XDeleteProperty(display, root, atom)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    print(count)


if __name__ == "__main__":
    main()
