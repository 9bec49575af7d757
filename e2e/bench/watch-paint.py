# Watches small patches of the X display and prints, for each, the wall-clock time (epoch ms)
# at which every pixel of the patch first shows the wanted colour:
#   watch-paint.py TIMEOUT_S NAME:X:Y:SIZE:KIND [...]
# KIND "green" is the app's primary green (its logo tile, its record button); "tinted" is any
# clear shift towards it (a green mark beginning to fade in over the light background). Prints
# "ready" once it watches, then "NAME EPOCH_MS" per patch as it appears, or "NAME timeout";
# exits when all are seen.
# A few-millisecond poll with XGetImage of 8 × 8 pixels costs the X server next to nothing.
import ctypes, sys, time

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XFree.argtypes = [ctypes.c_void_p]

def green(blue, green_, red):
    return green_ > 150 and green_ > red + 60 and green_ > blue + 40

def tinted(blue, green_, red):
    return green_ > red + 25 and green_ > blue + 15

KINDS = {"green": green, "tinted": tinted}

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
root = x.XDefaultRootWindow(display)
deadline = time.time() + float(sys.argv[1])
patches = []
for spec in sys.argv[2:]:
    name, left, top, size, kind = spec.split(":")
    patches.append((name, int(left), int(top), int(size), KINDS[kind]))

def shows(left, top, size, wanted):
    captured = x.XGetImage(display, root, left, top, size, size, 0xFFFFFFFF, 2)
    if not captured:
        return False
    image = captured.contents
    raw = ctypes.string_at(image.data, image.bytes_per_line * size)
    x.XFree(image.data)
    x.XFree(captured)
    for row in range(size):
        line = raw[row * image.bytes_per_line: row * image.bytes_per_line + size * 4]
        for pixel in range(0, size * 4, 4):
            if not wanted(line[pixel], line[pixel + 1], line[pixel + 2]):
                return False
    return True

print("ready", flush=True)
while patches and time.time() < deadline:
    for patch in list(patches):
        name, left, top, size, wanted = patch
        if shows(left, top, size, wanted):
            print(f"{name} {time.time() * 1000:.0f}", flush=True)
            patches.remove(patch)
    time.sleep(0.002)
for name, *_ in patches:
    print(f"{name} timeout", flush=True)
