#!/usr/bin/env bash
# Builds everything and runs every test. Without a display it starts a
# virtual one (Xvfb with a window manager) for the tests that need real X.
# $CTEST_ARGS adds to ctest's arguments (scripts/sanitize.sh picks tests so).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

# A throwaway PostgreSQL cluster, stopped and removed afterwards: the keyed
# file tests run a second time with their files as tables there.
PG_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vantor-pg-XXXXXX")"
stop_cluster() { "$ROOT/scripts/pg_cluster.sh" stop "$PG_DIR"; }
trap stop_cluster EXIT
VANTOR_TEST_DATABASE="$("$ROOT/scripts/pg_cluster.sh" start "$PG_DIR")"
export VANTOR_TEST_DATABASE

cleanup() { stop_cluster; }
if [ -z "${DISPLAY:-}" ]; then
  # A desktop of the run's own (scripts/x_desktop.sh). Without a window
  # manager the tests that need one fail and say so; without a display the
  # run ends here.
  source "$ROOT/scripts/x_desktop.sh"
  DESKTOP_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vantor-desktop-XXXXXX")"
  DESKTOP=()
  cleanup() {
    kill "${DESKTOP[@]}" 2>/dev/null || true
    rm -rf "$DESKTOP_DIR"
    stop_cluster
  }
  trap cleanup EXIT
  start_desktop "$DESKTOP_DIR" DESKTOP || [ -n "${DISPLAY:-}" ] || exit 1
fi
trap cleanup EXIT

# A headless Wayland compositor of the run's own, for the Qt tests that run
# again on Wayland (tests/CMakeLists.txt): its socket in a runtime folder of
# its own, named to the tests only, so nothing else of the run finds it.
WESTON_DIR=""
if command -v weston >/dev/null 2>&1; then
  WESTON_DIR="$(mktemp -d "${TMPDIR:-/tmp}/vantor-weston-XXXXXX")"
  chmod 700 "$WESTON_DIR"
  XDG_RUNTIME_DIR="$WESTON_DIR" weston --backend=headless-backend.so --socket=wayland-tests \
    --width=1280 --height=1024 --use-pixman --idle-time=0 >"$WESTON_DIR/weston.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 600); do [ -e "$WESTON_DIR/wayland-tests" ] && break; sleep 0.1; done
  if [ -e "$WESTON_DIR/wayland-tests" ]; then
    export VANTOR_TEST_WAYLAND_DISPLAY="$WESTON_DIR/wayland-tests"
  else
    echo "weston did not start (see below): the Wayland runs of the Qt tests are skipped" >&2
    cat "$WESTON_DIR/weston.log" >&2 || true
  fi
  stop_weston() {
    kill "$WESTON_PID" 2>/dev/null || true
    wait "$WESTON_PID" 2>/dev/null || true
    rm -rf "$WESTON_DIR"
  }
  trap 'stop_weston; cleanup' EXIT
else
  echo "weston is not installed: the Wayland runs of the Qt tests are skipped (scripts/setup.sh installs it)" >&2
fi

cd "$BUILD_DIR"
# shellcheck disable=SC2086
ctest --output-on-failure -j"$(nproc)" --timeout 300 ${CTEST_ARGS:-}
