# Reading pixels off the X display with libX11 through ctypes: the rig's screenshots and the start
# bench's paint watcher need no image package.
import ctypes

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]

_x = ctypes.cdll.LoadLibrary("libX11.so.6")
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XDefaultScreen.argtypes = [ctypes.c_void_p]
_x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XGetImage.restype = ctypes.POINTER(XImage)
_x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                         ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x.XFree.argtypes = [ctypes.c_void_p]

ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF


class Screen:
    """The default screen of $DISPLAY."""

    def __init__(self):
        self.display = _x.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("cannot open the X display")
        number = _x.XDefaultScreen(self.display)
        self.width = _x.XDisplayWidth(self.display, number)
        self.height = _x.XDisplayHeight(self.display, number)
        self.root = _x.XDefaultRootWindow(self.display)

    def pixels(self, left, top, width, height):
        """BGRX bytes of a rectangle, row after row (width * 4 bytes each), or None."""
        captured = _x.XGetImage(self.display, self.root, left, top, width, height, ALL_PLANES, ZPIXMAP)
        if not captured:
            return None
        image = captured.contents
        try:
            if image.bits_per_pixel != 32:
                raise SystemExit(f"unsupported depth: {image.bits_per_pixel} bits per pixel")
            raw = ctypes.string_at(image.data, image.bytes_per_line * height)
        finally:
            _x.XFree(image.data)
            _x.XFree(captured)
        stride = image.bytes_per_line
        return b"".join(raw[row * stride: row * stride + width * 4] for row in range(height))
