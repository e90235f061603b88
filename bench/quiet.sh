#!/usr/bin/env bash
# An idle program's wake-ups and its start-up, in a real Qt program
# (tools/quiet_probe.cpp):
#   - four browse lists open over the sample recipes, once the start-up has
#     settled SECONDS idle (default 60): the wake-ups of all its threads together, per second; then how long
#     a change another process commits takes to show in every list;
#   - the same wake-ups of a bare QMainWindow under the same display: what
#     the toolkit wakes for on its own;
#   - the program's start-up to its first frame shown against a bare
#     QMainWindow's, paired runs (default 15), medians and their ratio;
#   - the same to its welcome box shown on a first run (no data files, no
#     INI file: the sample recipes are made first).
# Uses $DISPLAY; without one, an Xvfb of its own (with openbox when it is
# there) when there is one, else Qt's offscreen platform.
#   bench/quiet.sh [SECONDS] [RUNS]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BUILD_DIR:-$ROOT/build}/bin"
SECONDS_IDLE="${1:-60}"
RUNS="${2:-15}"
for t in quiet_probe sql_station make_sample_data; do
  [ -x "$BIN/$t" ] || { echo "build $t first (cmake --build build --target $t)" >&2; exit 2; }
done

WORK="$(mktemp -d "${TMPDIR:-/tmp}/quiet-bench-XXXXXX")"
XVFB_PID=""
WM_PID=""
cleanup() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  # A display of its own: another's would bring its windows' events.
  while :; do
    DISPLAY_NUMBER=$((100 + RANDOM % 100))
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ] || break
  done
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$DISPLAY_NUMBER"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
  # A desktop has a window manager; without one a new window waits for a
  # frame that never comes, looking again for a few seconds.
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 1
  fi
fi
if [ -n "${DISPLAY:-}" ]; then
  echo "platform: X display $DISPLAY$([ -n "$WM_PID" ] && echo ", openbox")"
else
  echo "platform: offscreen"
fi

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VANTOR_DATA_DIR="$WORK/recipes"
"$BIN/make_sample_data" "$VANTOR_DATA_DIR" >/dev/null

echo "== idle: four browses, $SECONDS_IDLE s"
"$BIN/quiet_probe" idle "$SECONDS_IDLE" "$BIN/sql_station" 2>/dev/null | grep -v '^ok$'

echo "== idle: a bare QMainWindow, $SECONDS_IDLE s"
"$BIN/quiet_probe" idle-bare "$SECONDS_IDLE" 2>/dev/null

echo "== start-up to the first frame shown: $RUNS paired runs"
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
: >"$WORK/minimal" ; : >"$WORK/demo"
for _ in $(seq "$RUNS"); do
  for kind in minimal demo; do
    t0=$(date +%s%N)
    QUIET_T0=$t0 "$BIN/quiet_probe" start "$kind" 2>/dev/null | awk '/^shown/ {print $2}' >>"$WORK/$kind"
  done
done
m=$(median <"$WORK/minimal")
d=$(median <"$WORK/demo")
echo "minimal_ms $m"
echo "program_ms $d"
awk -v d="$d" -v m="$m" 'BEGIN {printf "startup_ratio %.2f\n", d / m}'

echo "== start-up to the welcome box shown, first run: $RUNS paired runs"
: >"$WORK/minimal2" ; : >"$WORK/welcome"
for i in $(seq "$RUNS"); do
  for kind in minimal welcome; do
    first="$WORK/first-$i-$kind"
    mkdir -p "$first/home" "$first/config" "$first/data"
    t0=$(date +%s%N)
    HOME="$first/home" XDG_CONFIG_HOME="$first/config" XDG_DATA_HOME="$first/data" \
      VANTOR_DATA_DIR="$first/recipes" QUIET_T0=$t0 "$BIN/quiet_probe" start "$kind" 2>/dev/null |
      awk '/^shown/ {print $2}' >>"$WORK/$([ "$kind" = minimal ] && echo minimal2 || echo welcome)"
  done
done
m=$(median <"$WORK/minimal2")
w=$(median <"$WORK/welcome")
echo "minimal_ms $m"
echo "welcome_ms $w"
awk -v w="$w" -v m="$m" 'BEGIN {printf "welcome_ratio %.2f\n", w / m}'
