#!/usr/bin/env python3
"""Unplugs and plugs in the X screen's first monitor, through libXrandr (ctypes only).

    monitor.py off    turns the first CRTC off: GDK drops its monitor
    monitor.py on     drives the first output again at its first mode, at 0,0
"""
import ctypes
import ctypes.util
import sys

ulong_p = ctypes.POINTER(ctypes.c_ulong)


class ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("config_timestamp", ctypes.c_ulong),
                ("ncrtc", ctypes.c_int), ("crtcs", ulong_p),
                ("noutput", ctypes.c_int), ("outputs", ulong_p)]


class OutputInfo(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("crtc", ctypes.c_ulong),
                ("name", ctypes.c_char_p), ("name_length", ctypes.c_int),
                ("mm_width", ctypes.c_ulong), ("mm_height", ctypes.c_ulong),
                ("connection", ctypes.c_ushort), ("subpixel_order", ctypes.c_ushort),
                ("ncrtc", ctypes.c_int), ("crtcs", ulong_p),
                ("nclone", ctypes.c_int), ("clones", ulong_p),
                ("nmode", ctypes.c_int), ("npreferred", ctypes.c_int), ("modes", ulong_p)]


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("off", "on"):
        sys.exit(__doc__)
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    r = ctypes.CDLL(ctypes.util.find_library("Xrandr"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    r.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(ScreenResources)
    r.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    r.XRRGetOutputInfo.restype = ctypes.POINTER(OutputInfo)
    r.XRRGetOutputInfo.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
    r.XRRSetCrtcConfig.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                   ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ushort,
                                   ulong_p, ctypes.c_int]

    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("monitor.py: cannot open the display")
    resources = r.XRRGetScreenResourcesCurrent(display, x.XDefaultRootWindow(display))
    if not resources or resources.contents.ncrtc < 1 or resources.contents.noutput < 1:
        sys.exit("monitor.py: the screen has no CRTC or output")
    crtc = resources.contents.crtcs[0]
    output = resources.contents.outputs[0]
    current_time, no_mode, rotate_0 = 0, 0, 1
    if sys.argv[1] == "off":
        status = r.XRRSetCrtcConfig(display, resources, crtc, current_time, 0, 0, no_mode, rotate_0, None, 0)
    else:
        info = r.XRRGetOutputInfo(display, resources, output)
        if not info or info.contents.nmode < 1:
            sys.exit("monitor.py: the output has no mode")
        outputs = (ctypes.c_ulong * 1)(output)
        status = r.XRRSetCrtcConfig(display, resources, crtc, current_time, 0, 0, info.contents.modes[0],
                                    rotate_0, outputs, 1)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    sys.exit(0 if status == 0 else f"monitor.py: the server refused ({status})")


if __name__ == "__main__":
    main()
