#!/usr/bin/python3
"""Answers the app's save dialog as a user at the keyboard would: once a window titled "Save"
is on $DISPLAY, replaces the text of its name field (focused when the dialog opens) with the
given full path and presses Return. Keys go through the X server's XTEST extension.

    answer-save-dialog.py /tmp/zub-e2e-export-x/call.md [timeout-seconds]

Prints "saved" once the keys are sent; exits 1 when no dialog appears in time.
"""
import ctypes
import sys
import time

path = sys.argv[1]
deadline = time.monotonic() + float(sys.argv[2] if len(sys.argv) > 2 else 30)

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
x11.XFlush.argtypes = [ctypes.c_void_p]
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


def dialog_open():
    for window in windows(x11.XDefaultRootWindow(display)):
        name = ctypes.c_char_p()
        if x11.XFetchName(display, window, ctypes.byref(name)) and name.value == b"Save":
            return True
    return False


while not dialog_open():
    if time.monotonic() > deadline:
        sys.exit("no save dialog appeared")
    time.sleep(0.2)
time.sleep(1.0)  # let the dialog take the keyboard focus and select the suggested name

SYMBOLS = {"/": "slash", ".": "period", "-": "minus", "_": "underscore", " ": "space"}


def key(name, shift=False, control=False):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    held = [m for m, on in (("Shift_L", shift), ("Control_L", control)) if on]
    held_codes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(m.encode())) for m in held]
    for modifier in held_codes:
        xtst.XTestFakeKeyEvent(display, modifier, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    for modifier in reversed(held_codes):
        xtst.XTestFakeKeyEvent(display, modifier, 0, 0)
    x11.XSync(display, 0)
    time.sleep(0.02)


# The dialog selects the suggested name without its extension; replace the whole field.
key("a", control=True)


for char in path:
    if char in SYMBOLS:
        key(SYMBOLS[char], shift=char == "_")
    else:
        key(char.lower() if char.isalpha() else char, shift=char.isupper())
time.sleep(0.3)
key("Return")
print("saved", flush=True)
