#!/usr/bin/env bash
# Prepares a private desktop home for a run of Orvane: its own data, config and cache folders,
# the browser stand-in as the default handler of https (and http) links, and Orvane as the
# handler of orvane:// links.
#
#   scripts/private-desktop.sh FOLDER ORVANE_BINARY
#
# Then run with HOME=FOLDER XDG_DATA_HOME=FOLDER/data XDG_CONFIG_HOME=FOLDER/config
# XDG_CACHE_HOME=FOLDER/cache. The stand-in logs the pages it visits to FOLDER/browser.log.
set -euo pipefail
home=$1
binary=$2
root=$(cd "$(dirname "$0")/.." && pwd)
node=$(command -v node)

apps=$home/data/applications
mkdir -p "$apps" "$home/config" "$home/cache"

cat >"$apps/orvane-browser-stand-in.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Browser stand-in
Exec=env BROWSER_STAND_IN_LOG="$home/browser.log" "$node" "$root/scripts/browser-stand-in.mjs" %u
MimeType=x-scheme-handler/https;x-scheme-handler/http;
NoDisplay=true
DESKTOP

cat >"$apps/orvane.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Orvane
Exec="$binary" %u
MimeType=x-scheme-handler/orvane;
NoDisplay=true
DESKTOP

cat >"$home/config/mimeapps.list" <<LIST
[Default Applications]
x-scheme-handler/https=orvane-browser-stand-in.desktop
x-scheme-handler/http=orvane-browser-stand-in.desktop
x-scheme-handler/orvane=orvane.desktop
LIST
