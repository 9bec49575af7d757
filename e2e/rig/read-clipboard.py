#!/usr/bin/python3
"""Prints the text on the X clipboard of $DISPLAY, as any other desktop program would paste it."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

if not Gtk.init_check(None)[0]:
    sys.exit("cannot open the display")
text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()
sys.stdout.write(text or "")
