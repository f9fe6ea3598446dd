#!/usr/bin/env bash
# Registers the built program with the user's desktop: a desktop entry that handles orvane://
# links, and the icons. Installs into $XDG_DATA_HOME (default ~/.local/share); no root needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
binary=$build/host/orvane
app_id=$(sed -n 's/^ORVANE_APP_ID:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
app_id=${app_id:-app.orvane.desktop}

[[ -x $binary ]] || { echo "install: $binary is not built yet (make build)" >&2; exit 1; }

data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications"
entry=$data/applications/$app_id.desktop
# The path goes into the Exec key quoted, as the desktop entry format asks.
exec_path=$(printf '"%s"' "$(printf '%s' "$binary" | sed -e 's/[\\"`$]/\\\\&/g')")
sed -e "s|@EXEC@|$(printf '%s' "$exec_path" | sed -e 's/[|&\\]/\\&/g')|" "$root/host/orvane.desktop.in" >"$entry.tmp"
mv "$entry.tmp" "$entry"

for size in 32 128 256; do
  src=$root/host/icons/${size}x${size}.png
  [[ $size == 256 ]] && src=$root/host/icons/128x128@2x.png
  mkdir -p "$data/icons/hicolor/${size}x${size}/apps"
  cp "$src" "$data/icons/hicolor/${size}x${size}/apps/orvane.png"
done
mkdir -p "$data/icons/hicolor/scalable/apps"
cp "$root/host/icons/orvane.svg" "$data/icons/hicolor/scalable/apps/orvane.svg"

# Make this entry the handler of orvane:// links.
command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
if command -v gio >/dev/null; then
  gio mime x-scheme-handler/orvane "$app_id.desktop" >/dev/null
fi
echo "installed $entry"
