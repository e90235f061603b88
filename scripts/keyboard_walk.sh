#!/usr/bin/env bash
# A graph made, saved and printed with the keyboard alone, as a user would
# without a mouse: New Graph, the toolbox, a 2D bar graph of three sets of
# six points typed into the data grid, Save Graph into "sales" (the
# documents folder), Print Graph (a PDF there, with no printer set up).
# Runs the real program under its own Xvfb and openbox, presses the keys
# with xdotool, keeps a screenshot of each step, and checks the file and
# the printout at the end.
#
#   scripts/keyboard_walk.sh [build dir] [folder for the screenshots]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-}"
KEEP_SHOTS=1
if [ -z "$OUT" ]; then OUT="$(mktemp -d /tmp/keyboard-walk.XXXXXX)"; KEEP_SHOTS=0; fi
mkdir -p "$OUT"
HOME_DIR="$(mktemp -d /tmp/keyboard-walk-home.XXXXXX)"
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config"
# A runtime folder of its own: with the shared default, a copy of the program
# another run left there takes this start as its second and answers for it.
export XDG_RUNTIME_DIR="$HOME_DIR/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_DATA_HOME VANTOR_DATA_DIR

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT

# A display and window manager of its own.
source "$ROOT/scripts/x_desktop.sh"
start_desktop "$OUT" pids || exit 1
(cd "$HOME_DIR" && exec "$BUILD/bin/demo") >"$OUT/demo.log" 2>&1 &
pids+=($!)
DEMO_PID=$!
WM_PID=${pids[1]}

# Waits until the program and the window manager have done with what was
# sent: every thread asleep and no CPU time spent over two looks. A fixed
# pause alone is not enough on a loaded machine (or under the sanitizers),
# where keys sent before a window took the focus went to the one before.
busy_of() {
  local p
  # (A process that is gone counts as idle: under set -e and pipefail a
  # failed look would end the walk without a word.)
  for p in "$@"; do
    cat /proc/"$p"/task/*/stat 2>/dev/null | sed 's/.*) //' || true
  done | awk '{ t += $12 + $13; if ($1 == "R" || $1 == "D") r = 1 } END { print t + 0, r + 0 }'
}
settle() {
  local prev="" cur
  sleep 0.05
  for _ in $(seq 300); do
    cur=$(busy_of "$DEMO_PID" "$WM_PID")
    if [ "$cur" = "$prev" ] && [ "${cur#* }" = 0 ]; then return 0; fi
    prev=$cur
    sleep 0.1
  done
}

step=0
shot() {  # a screenshot named after the step
  step=$((step + 1))
  import -window root "$OUT/$(printf '%02d' $step)-$1.png"
}
# One key at a time, each handled before the next is sent: a key that
# changes the toolbox's page rebuilds its controls, and on a slow run keys
# already queued reached the controls of the page before.
keys() {
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.2
    settle
  done
  sleep 0.4
}
typed() { xdotool type --delay 40 "$1"; sleep 0.3; settle; }
# Waits until a window of that title is shown (keys sent before would be lost).
shown() {
  if ! timeout 30 xdotool search --sync --onlyvisible --name "$1" >/dev/null; then
    echo "no window \"$1\""
    shot "missing"
    exit 1
  fi
  sleep 0.5
  settle
}

shown "Vantor Templates Demo"
shot splash
keys Return                      # the splash's Continue
keys alt+p alt+p                 # "Vantor &Popup", then "&Plotwell": the second Alt+P goes on
shot plotwell-menu
keys n                           # "&New Graph"
shown "Graph Worksheet"
shot worksheet
keys alt+p g                     # "&Graph Settings": the toolbox, on the graph type list
shown "Graph Settings"
keys Down Down Down              # "2D Bar"
shot type-chosen
keys shift+Tab Down Tab          # back to the page radios, on to "Data", into the grid
keys Up                          # the labels row
for label in Jan Feb Mar Apr May Jun; do typed "$label"; keys Tab; done
keys Return                      # down to set 1, where the labels began
for set in 1 2 3; do
  for point in 1 2 3 4 5 6; do typed "$((set * 10 + point))"; keys Tab; done
  keys Return
done
shot data-typed
keys F6                          # back to the worksheet
shot worksheet-drawn
keys alt+p s                     # "&Save Graph": the save window, on the file name
shown "Save Graph"
xdotool key ctrl+a
settle
typed sales
keys Tab Tab                     # the file name taken, past "...", on to the graph name
xdotool key ctrl+a
settle
typed "Regional 2024"
shot save-window
keys Return                      # Ok
sleep 1
settle
shot saved
keys alt+p p                     # "&Print Graph"
shown "^Print$"
shot printed
keys Return                      # the message that tells where the printout went
shot done

file="$HOME_DIR/Documents/sales.gph"
fail=0
if [ -f "$file" ]; then
  values=$(sqlite3 "$file" "select count(*) from GRAPHDATA where DATATYPE = 1")
  labels=$(sqlite3 "$file" "select group_concat(DATAVALUE, ' ') from (select DATAVALUE from GRAPHDATA where DATATYPE = 2 order by POINTNUM)")
  name=$(sqlite3 "$file" "select DATAVALUE from GRAPHDATA where DATATYPE = 8")
  type=$(sqlite3 "$file" "select DATAVALUE from GRAPHDATA where DATATYPE = 10")
  echo "saved: $values values, labels: $labels, name: $name, type: $type"
  [ "$values" = 18 ] || fail=1
  [ "$(echo $labels)" = "Jan Feb Mar Apr May Jun" ] || fail=1
  [ "$(echo $name)" = "Regional 2024" ] || fail=1
  [ "$(echo $type)" = 3 ] || fail=1
else
  echo "no $file"
  fail=1
fi
pdfs=$(find "$HOME_DIR/Documents" -name '*.pdf' | wc -l)
echo "printouts in the documents folder: $pdfs"
[ "$pdfs" -ge 1 ] || fail=1
if [ "$fail" = 0 ] && [ "$KEEP_SHOTS" = 0 ]; then rm -rf "$OUT"; else echo "screenshots in $OUT"; fi
if [ "$fail" = 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$fail"
