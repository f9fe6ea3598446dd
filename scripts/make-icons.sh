#!/usr/bin/env bash
# Renders the icon set under host/icons/ from the one drawing host/icons/hill.mvg.
# Run once after changing the drawing; the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")/../host/icons"

render() { convert -background none MVG:hill.mvg -resize "$1x$1" -depth 8 -define png:exclude-chunks=date,time "PNG32:$2"; }

render 32 32x32.png
render 128 128x128.png
render 256 128x128@2x.png
render 512 /tmp/orvane-icon-512.png
render 1024 /tmp/orvane-icon-1024.png
render 64 /tmp/orvane-icon-64.png
render 16 /tmp/orvane-icon-16.png
render 48 /tmp/orvane-icon-48.png
render 256 /tmp/orvane-icon-256.png

# The default window icon, compiled into the program: 32 x 32 raw RGBA.
convert 32x32.png -depth 8 rgba:32x32.rgba

# Windows icon: several sizes in one file.
convert /tmp/orvane-icon-16.png 32x32.png /tmp/orvane-icon-48.png /tmp/orvane-icon-256.png icon.ico

# macOS icon: an "icns" container of PNG entries (type, big-endian length, data).
python3 - <<'PY'
import struct
entries = [(b"ic11", "32x32.png"), (b"ic12", "/tmp/orvane-icon-64.png"), (b"ic07", "128x128.png"),
           (b"ic08", "/tmp/orvane-icon-256.png"), (b"ic13", "128x128@2x.png"),
           (b"ic09", "/tmp/orvane-icon-512.png"), (b"ic10", "/tmp/orvane-icon-1024.png")]
body = b""
for kind, path in entries:
    data = open(path, "rb").read()
    body += kind + struct.pack(">I", len(data) + 8) + data
open("icon.icns", "wb").write(b"icns" + struct.pack(">I", len(body) + 8) + body)
PY
rm -f /tmp/orvane-icon-*.png
ls -l
