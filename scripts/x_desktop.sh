# Sourced by the scripts that need a desktop of their own.
#
#   start_desktop DIR PIDS   starts Xvfb on a display it picks and tells,
#                            then openbox on it; exports DISPLAY; adds both
#                            process ids to the array named PIDS (for the
#                            caller to end); logs in DIR
#
# A display number looked for first may be taken by another run before the
# server starts. The server never resets: when its last client leaves it
# would drop one still connecting. The desktop is up once openbox names its
# check window: a window mapped before is never framed. Returns 1, saying
# why on stderr, when either does not start.
start_desktop() {
  local dir="$1"
  local -n started="$2"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  started+=($!)
  for _ in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$dir/display")"
  openbox >"$dir/openbox.log" 2>&1 &
  local wm=$!
  started+=("$wm")
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY:" >&2
  cat "$dir/openbox.log" >&2
  return 1
}
