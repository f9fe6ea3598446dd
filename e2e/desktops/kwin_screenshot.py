#!/usr/bin/python3
# The screen as KWin composes it, Wayland and X11 windows and layer surfaces alike, through its
# org.kde.KWin.ScreenShot2 service (the compositor started with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS,
# as a test session is): the picture arrives raw through a pipe and is written as a PNG.
#
#   kwin_screenshot.py FILE.png
import os
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

path = sys.argv[1]
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
read_end, write_end = os.pipe()
fds = Gio.UnixFDList.new()
handle = fds.append(write_end)
os.close(write_end)
reply, _ = bus.call_with_unix_fd_list_sync(
    "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureActiveScreen",
    GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, handle)),
    GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, fds, None)
del fds  # the compositor holds its own copy of the write end; ours must go for the read to end
(meta,) = reply.unpack()
data = bytearray()
with os.fdopen(read_end, "rb") as pipe:
    while chunk := pipe.read(1 << 20):
        data += chunk
width, height, stride = meta["width"], meta["height"], meta["stride"]
# QImage's 32-bit formats are B, G, R, A in memory on this machine; GdkPixbuf wants R, G, B, A.
data[0::4], data[2::4] = data[2::4], data[0::4]
if meta.get("format") == 4:  # QImage::Format_RGB32: the fourth byte is not alpha
    data[3::4] = b"\xff" * (len(data) // 4)
pixbuf = GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(data)), GdkPixbuf.Colorspace.RGB, True, 8,
                                         width, height, stride)
pixbuf.savev(path, "png", [], [])
