// Moves the X input focus away from the app's window to a window of our own and back, as a user
// switching to another application and returning does. No window manager runs under the rig, so
// the focus is set directly through Xlib (python's ctypes, no extra package).
import { execFileSync } from "node:child_process";

const SCRIPT = String.raw`
import ctypes, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
for name in ("XMapWindow", "XDestroyWindow"):
    getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
focused, revert = ctypes.c_ulong(), ctypes.c_int()
x.XGetInputFocus(d, ctypes.byref(focused), ctypes.byref(revert))
other = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0)
x.XMapWindow(d, other)
x.XSync(d, 0)
x.XSetInputFocus(d, other, 2, 0)
x.XSync(d, 0)
time.sleep(0.5)
x.XSetInputFocus(d, focused.value if focused.value > 1 else 1, 2, 0)
x.XDestroyWindow(d, other)
x.XSync(d, 0)
print(focused.value)
`;

/** Takes the focus from whatever window has it and gives it back; returns that window's id. */
export function focusAwayAndBack(display: string): number {
  const out = execFileSync("python3", ["-c", SCRIPT], { env: { ...process.env, DISPLAY: display }, encoding: "utf8" });
  return Number(out.trim());
}
