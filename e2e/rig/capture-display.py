# Writes a rectangle of the X display, as it is shown, as PNG to standard output:
#   capture-display.py X Y WIDTH HEIGHT
# The rig's screenshots come from here rather than from WebKit's own snapshot, which never
# answers for a page drawn without compositing layers. Only libX11 through ctypes and the
# standard library, so the rig needs no image package.
import ctypes, struct, sys, zlib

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
x.XDefaultScreen.argtypes = [ctypes.c_void_p]
x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
screen = x.XDefaultScreen(display)
left, top, width, height = (int(value) for value in sys.argv[1:5])
# Keep the rectangle on the screen: XGetImage fails for any part outside it.
left, top = max(0, left), max(0, top)
width = min(width, x.XDisplayWidth(display, screen) - left)
height = min(height, x.XDisplayHeight(display, screen) - top)
ZPixmap, AllPlanes = 2, 0xFFFFFFFF
captured = x.XGetImage(display, x.XDefaultRootWindow(display), left, top, width, height, AllPlanes, ZPixmap)
if not captured:
    sys.exit("the X server gave no image of that rectangle")
image = captured.contents
if image.bits_per_pixel != 32:
    sys.exit(f"unsupported depth: {image.bits_per_pixel} bits per pixel")
raw = ctypes.string_at(image.data, image.bytes_per_line * height)

rows = bytearray()
for y in range(height):
    line = raw[y * image.bytes_per_line: y * image.bytes_per_line + width * 4]
    rgb = bytearray(width * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX, little endian
    rows += b"\x00" + rgb

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
sys.stdout.buffer.write(png)
