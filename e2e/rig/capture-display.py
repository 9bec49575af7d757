# Writes a rectangle of the X display, as it is shown, as PNG to standard output:
#   capture-display.py X Y WIDTH HEIGHT
# The rig's screenshots come from here rather than from WebKit's own snapshot, which never
# answers for a page drawn without compositing layers.
import struct, sys, zlib
from xlib_image import Screen

screen = Screen()
left, top, width, height = (int(value) for value in sys.argv[1:5])
# Keep the rectangle on the screen: XGetImage fails for any part outside it.
left, top = max(0, left), max(0, top)
width, height = min(width, screen.width - left), min(height, screen.height - top)
bgrx = screen.pixels(left, top, width, height)
if bgrx is None:
    sys.exit("the X server gave no image of that rectangle")

rows = bytearray()
for y in range(height):
    line = bgrx[y * width * 4: (y + 1) * width * 4]
    rgb = bytearray(width * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
    rows += b"\x00" + rgb

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))
sys.stdout.buffer.write(png)
