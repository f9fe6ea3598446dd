#!/usr/bin/python3
# A full-screen window of whatever a rider watches, on the display backend GDK is told to use
# (GDK_BACKEND=wayland or x11): it shows PICTURE drawn from the window's top edge moved down by
# OFFSET pixels, and writes "press X Y" on standard output for every button press it receives.
#
#   fullscreen_window.py TITLE PICTURE OFFSET
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GdkPixbuf, Gtk  # noqa: E402

title, picture, offset = sys.argv[1], sys.argv[2], int(sys.argv[3])
pixbuf = GdkPixbuf.Pixbuf.new_from_file(picture)

window = Gtk.Window(title=title)
area = Gtk.DrawingArea()
window.add(area)


def draw(_area, cr):
    Gdk.cairo_set_source_pixbuf(cr, pixbuf, 0, offset)
    cr.paint()
    return True


def press(_widget, event):
    print(f"press {int(event.x)} {int(event.y)}", flush=True)
    return True


area.connect("draw", draw)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
window.connect("button-press-event", press)
window.connect("map-event", lambda *_: print("mapped", flush=True))
window.connect("destroy", Gtk.main_quit)
window.fullscreen()
window.show_all()
Gtk.main()
