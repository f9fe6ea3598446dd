#!/usr/bin/env bash
# Runs a command inside a private headless desktop session: a virtual X display (Xvfb) with a
# compositing manager (xcompmgr, for transparent windows) and its own D-Bus session bus.
#
#   scripts/headless-session.sh <command> [args...]
#
# The command sees DISPLAY and DBUS_SESSION_BUS_ADDRESS; everything started here is stopped
# when it ends. SCREEN_SIZE (default 1920x1080x24) sets the display's size.
set -euo pipefail

size=${SCREEN_SIZE:-1920x1080x24}
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT

# Xvfb picks a free display number and writes it to the descriptor we give it.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 "$size" -nolisten tcp +extension Composite >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$display_fd" number || { echo "headless-session: Xvfb did not start" >&2; cat "$fifo_dir/xvfb.log" >&2; exit 1; }
exec {display_fd}>&-
export DISPLAY=":$number"

xcompmgr >/dev/null 2>&1 &
xcompmgr_pid=$!

cleanup() {
  kill "$xcompmgr_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xcompmgr_pid" "$xvfb_pid" 2>/dev/null || true
  rm -rf "$fifo_dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
