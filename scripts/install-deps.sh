#!/usr/bin/env bash
# Installs everything the build, the product and the tests need on Debian 12, as root.
# Safe to run again: apt skips what is installed, npm ci only runs when the lock changed.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # build
  build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
  # host libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libgtk-layer-shell-dev
  libboost-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev libarchive-dev
  libbrotli-dev libsecret-1-dev libgtest-dev libgmock-dev
  # node for the UI build, when the machine has none
  # run time and tests: display, compositor, session bus, screenshots, keyring
  xvfb xcompmgr x11-utils xdotool imagemagick dbus dbus-x11 at-spi2-core
  gnome-keyring libsecret-tools systemd minisign
  # packaging: metainfo and desktop entry checks, shared-library dependencies
  appstream desktop-file-utils dpkg-dev
  # the SVG loader for the tray icons (also a dependency of the package)
  librsvg2-common
  # WebKitGTK's sandbox for the pages' web processes (also dependencies of the package)
  bubblewrap xdg-dbus-proxy
  # page tests and benchmarks (strace stamps the simulator's frames for the latency benchmark)
  chromium strace
  # Wayland overlay tests (XWayland for the HUD window on a compositor's displays)
  sway grim xwayland
  # a window manager and a top panel for the desktop-integration tests
  openbox tint2
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# UI modules: reinstall only when the lock file changed since the last install.
if [[ -f web/package-lock.json ]]; then
  stamp=web/node_modules/.lock-stamp
  if [[ ! -f $stamp ]] || ! cmp -s web/package-lock.json "$stamp"; then
    (cd web && npm ci --no-audit --no-fund)
    cp web/package-lock.json "$stamp"
  fi
fi
