#!/usr/bin/env bash
# Reads every window the program's frame can open through the accessibility
# bus, as a screen reader reads it (walk_windows.py says what is checked).
# Runs on a display, a D-Bus session and an accessibility bus of its own,
# with the sample recipes in a data folder of its own.
# Usage: walk_windows.sh BIN_DIR
set -euo pipefail
BIN="$(cd "$1" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d /tmp/a11y-walk.XXXXXX)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# A display of our own: another test's windows would take the keyboard.
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
export DISPLAY=":$n"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
openbox >/dev/null 2>&1 &
PIDS+=($!)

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
dbus-run-session -- /usr/bin/python3 "$HERE/walk_windows.py" "$BIN/demo" "$QTB_CONTROLS_LOG" 2>&1 |
  grep -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon'
exit "${PIPESTATUS[0]}"
