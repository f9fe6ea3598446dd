#!/usr/bin/env bash
# Installs what the build needs on Debian 12, as root; with --test also what the product needs
# at run time and what the tests, the demo and the benchmarks run on (displays, compositors, a
# browser, a keyring). Safe to run again: apt skips what is installed, npm ci only runs when the
# lock changed.
# With --desktops also the desktops of the desktop end-to-end files (GNOME Shell with its
# AppIndicator extension, KWin): a heavy install of its own, used only by `make test-desktops`.
# Usage: install-deps.sh [--test | --desktops]
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=false
with_desktops=false
case "${1:-}" in
  --test) with_tests=true ;;
  --desktops) with_tests=true; with_desktops=true ;;
  "") ;;
  *) echo "usage: $0 [--test | --desktops]" >&2; exit 2 ;;
esac

BUILD_PACKAGES=(
  # build
  build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
  # host libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libgtk-layer-shell-dev
  libboost-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev libarchive-dev
  libbrotli-dev libsecret-1-dev libgtest-dev libgmock-dev
  # interval cues through the desktop's sound server, the HUD's shortcut on X11
  libcanberra-dev libx11-dev
  # the XEmbed system tray's selection (XFixes), the HUD's shape without a compositor (X SHAPE)
  libxfixes-dev libxext-dev
  # packages and releases: metainfo and desktop entry checks, shared-library dependencies, signing
  appstream desktop-file-utils dpkg-dev minisign
  # node for the UI build, when the machine has none (below)
)
TEST_PACKAGES=(
  # run time and tests: display, compositor, session bus, screenshots, keyring
  xvfb xcompmgr x11-utils xdotool imagemagick dbus dbus-x11 at-spi2-core
  gnome-keyring libsecret-tools systemd
  # the SVG loader for the tray icons (also a dependency of the package)
  librsvg2-common
  # WebKitGTK's sandbox for the pages' web processes (also dependencies of the package)
  bubblewrap xdg-dbus-proxy
  # page tests and benchmarks (strace stamps the simulator's frames for the latency benchmark)
  chromium strace
  # Wayland overlay tests (XWayland for the HUD window on a compositor's displays; wtype and a
  # virtual pointer built with wayland-scanner for the keyboard and the mouse a headless sway lacks)
  sway grim xwayland wtype libwayland-bin
  # a window manager and a top panel for the desktop-integration tests
  openbox tint2
  # a sound server for the interval cues' tests (a null sink recorded through its monitor), and
  # libcanberra's driver for it (also a dependency of the package)
  pulseaudio pulseaudio-utils libcanberra-pulse
  # displays changed mid-ride (RandR), a root window's picture, and Python's GTK for the tests'
  # full-screen windows
  x11-xserver-utils hsetroot python3-gi python3-gi-cairo gir1.2-gtk-3.0
)

DESKTOP_PACKAGES=(
  # GNOME Shell headless, with and without a tray (the AppIndicator extension)
  gnome-shell mutter gnome-shell-extension-appindicator
  # KDE's compositor, and its fake-input protocol for the tests' clicks; Plasma's shell, whose
  # panel's system tray is the StatusNotifier host (with kded's watcher), on Qt's Wayland platform
  kwin-wayland plasma-wayland-protocols libwayland-dev
  plasma-desktop plasma-workspace kactivitymanagerd qtwayland5
  # the tests' full-screen windows and the shells' own screenshot and input services, from Python
  python3-gi python3-gi-cairo gir1.2-gtk-3.0
)

wanted=("${BUILD_PACKAGES[@]}")
$with_tests && wanted+=("${TEST_PACKAGES[@]}")
$with_desktops && wanted+=("${DESKTOP_PACKAGES[@]}")
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine (a second build, the desktop's updater) holds dpkg's lock for a
  # while: wait for it instead of failing.
  wait_for_lock=(-o DPkg::Lock::Timeout=900)
  apt-get "${wait_for_lock[@]}" update -q
  apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# UI modules: reinstall only when the lock file changed since the last install.
if [[ -f web/package-lock.json ]]; then
  stamp=web/node_modules/.lock-stamp
  if [[ ! -f $stamp ]] || ! cmp -s web/package-lock.json "$stamp"; then
    (cd web && npm ci --no-audit --no-fund)
    cp web/package-lock.json "$stamp"
  fi
fi
