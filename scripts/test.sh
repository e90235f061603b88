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
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  cleanup() {
    kill "$WM_PID" "$XVFB_PID" 2>/dev/null || true
    stop_cluster
  }
fi
trap cleanup EXIT

cd "$BUILD_DIR"
# shellcheck disable=SC2086
ctest --output-on-failure -j"$(nproc)" --timeout 300 ${CTEST_ARGS:-}
