# Watches small patches of the X display and prints, for each, the wall-clock time (epoch ms)
# at which every pixel of the patch first shows the wanted colour:
#   watch-paint.py TIMEOUT_S NAME:X:Y:SIZE:KIND [...]
# KIND "green" is the app's primary green (its logo tile, its record button); "tinted" is any
# clear shift towards it (a green mark beginning to fade in over the light background). Prints
# "ready" once it watches, then "NAME EPOCH_MS" per patch as it appears, or "NAME timeout";
# exits when all are seen. Polling 8 × 8 pixels every few milliseconds costs the X server next
# to nothing.
import os, sys, time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "rig"))
from xlib_image import Screen

def green(blue, green_, red):
    return green_ > 150 and green_ > red + 60 and green_ > blue + 40

def tinted(blue, green_, red):
    return green_ > red + 25 and green_ > blue + 15

KINDS = {"green": green, "tinted": tinted}

screen = Screen()
deadline = time.time() + float(sys.argv[1])
patches = []
for argument in sys.argv[2:]:
    name, left, top, size, kind = argument.split(":")
    patches.append((name, int(left), int(top), int(size), KINDS[kind]))

def shows(left, top, size, wanted):
    bgrx = screen.pixels(left, top, size, size)
    return bgrx is not None and all(wanted(*bgrx[at:at + 3]) for at in range(0, len(bgrx), 4))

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
