#!/usr/bin/env bash
# Runs a command with a private D-Bus session and a virtual display.
set -euo pipefail
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x800x24" "$@"
