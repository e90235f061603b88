#!/usr/bin/env bash
# Runs a check of the real program through the accessibility bus, as a
# screen reader reads it, on a display, a D-Bus session and an accessibility
# bus of its own, with the sample recipes in a data folder of its own.
# Usage: session.sh CHECK.py BIN_DIR   (the check gets the program and the
# file where the program logs its windows' controls)
set -euo pipefail
CHECK="$1"
BIN="$(cd "$2" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d /tmp/a11y-check.XXXXXX)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own (another test's windows would take the keyboard)
# and a window manager on it.
source "$HERE/../../scripts/x_desktop.sh"
start_desktop "$WORK" PIDS || exit 1

mkdir -p "$WORK/home" "$WORK/run" "$WORK/config" "$WORK/data" "$WORK/bin"
chmod 700 "$WORK/run"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config"
export VANTOR_DATA_DIR="$WORK/data"
"$BIN/make_sample_data" "$VANTOR_DATA_DIR" >/dev/null
# The order form would start the desktop's word processor.
printf '#!/bin/sh\nexit 0\n' >"$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QTB_CONTROLS_LOG="$WORK/controls.log"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
dbus-run-session -- /usr/bin/python3 "$HERE/$CHECK" "$BIN/demo" "$QTB_CONTROLS_LOG" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
