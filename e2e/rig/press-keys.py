#!/usr/bin/python3
"""Presses a key chord in the window with the given title on $DISPLAY, as a user at the
keyboard would: the window gets the X input focus (no window manager runs under the rig),
then the keys go through the X server's XTEST extension.

    press-keys.py Zub Control_L q

Exits 1 when no window has that title.
"""
import ctypes
import sys
import time

title, keys = sys.argv[1].encode(), sys.argv[2:]

x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")


def windows(window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        return
    found = [children[i] for i in range(count.value)]
    for child in found:
        yield child
        yield from windows(child)


def titled(name):
    for window in windows(x11.XDefaultRootWindow(display)):
        fetched = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(fetched)) and fetched.value == name:
            return window
    return None


window = titled(title)
if window is None:
    sys.exit(f"no window titled {title.decode()}")
x11.XSetInputFocus(display, window, 2, 0)  # RevertToParent, CurrentTime
x11.XSync(display, 0)
time.sleep(0.3)

codes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(key.encode())) for key in keys]
for code in codes:
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
for code in reversed(codes):
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
x11.XSync(display, 0)
print("pressed", flush=True)
