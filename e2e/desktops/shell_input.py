#!/usr/bin/python3
# What a rider's hands and eyes do on a GNOME Shell session, through the shell's own D-Bus
# services: a screenshot (org.gnome.Shell.Screenshot, which answers only the callers that own one
# of its allowed names, as the screenshot tool does), and pointer clicks and key presses through a
# remote-desktop session of mutter (org.gnome.Mutter.RemoteDesktop), which reach whatever window
# the compositor finds under the pointer.
#
#   shell_input.py screenshot FILE.png
#   shell_input.py click X Y WIDTH HEIGHT      (the screen's logical size)
#   shell_input.py keys KEYSYM[+KEYSYM...]     e.g. 0xff1b (Escape), 0xffe9+0xffc1 (Alt+F4)
import sys
import time

from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, signature=None, args=None, timeout=20000):
    parameters = GLib.Variant(signature, args) if signature else None
    return bus.call_sync(name, path, interface, method, parameters, None, Gio.DBusCallFlags.NONE, timeout, None)


def screenshot(file):
    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
         "(su)", ("org.gnome.Screenshot", 4))
    ok, written = call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                       "Screenshot", "(bbs)", (False, False, file)).unpack()
    if not ok:
        sys.exit(f"the shell took no screenshot into {file}")


class RemoteDesktop:
    NAME = "org.gnome.Mutter.RemoteDesktop"

    def __enter__(self):
        (self.path,) = call(self.NAME, "/org/gnome/Mutter/RemoteDesktop", self.NAME, "CreateSession").unpack()
        self.session("Start")
        return self

    def __exit__(self, *_):
        time.sleep(0.05)
        self.session("Stop")

    def session(self, method, signature=None, args=None):
        call(self.NAME, self.path, self.NAME + ".Session", method, signature, args)


def click(x, y, width, height):
    with RemoteDesktop() as rd:
        # Relative motion needs no screen-cast stream: into the bottom-right corner first (the
        # top-left one opens the overview), then back to the point.
        rd.session("NotifyPointerMotionRelative", "(dd)", (100000.0, 100000.0))
        time.sleep(0.05)
        rd.session("NotifyPointerMotionRelative", "(dd)", (float(x - width + 1), float(y - height + 1)))
        time.sleep(0.05)
        for pressed in (True, False):
            rd.session("NotifyPointerButton", "(ib)", (0x110, pressed))  # BTN_LEFT


def keys(chord):
    syms = [int(k, 0) for k in chord.split("+")]
    with RemoteDesktop() as rd:
        for sym in syms:
            rd.session("NotifyKeyboardKeysym", "(ub)", (sym, True))
        for sym in reversed(syms):
            rd.session("NotifyKeyboardKeysym", "(ub)", (sym, False))


if __name__ == "__main__":
    command, *rest = sys.argv[1:]
    {"screenshot": screenshot, "click": lambda *xywh: click(*map(int, xywh)), "keys": keys}[command](*rest)
