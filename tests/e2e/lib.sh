# Helpers for the end-to-end checks; every check sources this file:
#     . "$E2E_LIB"
# run_e2e.sh sets DISPLAY (a private Xvfb), PELORIN_DIR (the built program folder), E2E_OUT (where
# screenshots and logs go), E2E_STATE (the run's scratch folder) and E2E_LIB (this file).
#
#   e2e_start_pelorin [args...]   start a fresh copy of the program; sets PELORIN_PID, E2E_APP
#   e2e_wait_window [title] [s]   wait for a visible window with that exact title; prints its id
#   e2e_screenshot name [window]  save the screen (or one window) as $E2E_OUT/<check>-<name>.png
#   e2e_settle [s]                wait until the screen stops changing (at most s seconds)
#   e2e_pixel file x y            print the colour at (x, y) of a picture as "r,g,b"
#   e2e_click window x y [button] click at (x, y) inside a window
#   e2e_key window keys...        focus the window and press keys (xdotool names: ctrl+o, Return)
#   e2e_type window text          focus the window and type text
#   e2e_close_pelorin [window]    ask the window to close and wait until the program has ended
#   e2e_fail message              end the check with a message and the program's last log lines
#   e2e_log message               a line of the check's output
#   e2e_pelorin_running           true while the started program runs
#
# The program runs from a copy of PELORIN_DIR ($E2E_APP), with its working folder, HOME and XDG
# folders under the check's scratch folder $E2E_TMP; its output goes to
# $E2E_OUT/<check>-pelorin-<n>.log. Ids of windows are what xdotool prints.

set -euo pipefail

: "${DISPLAY:?run the checks through run_e2e.sh}" "${PELORIN_DIR:?}" "${E2E_OUT:?}" "${E2E_STATE:?}"

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_CHECK=$(basename "$0" .sh)
E2E_WINDOW_TIMEOUT=${E2E_WINDOW_TIMEOUT:-20}
E2E_CLOSE_TIMEOUT=${E2E_CLOSE_TIMEOUT:-10}
E2E_TMP=$(mktemp -d "$E2E_STATE/$E2E_CHECK.XXXXXX")
E2E_APP="$E2E_TMP/program"
PELORIN_PID=""
PELORIN_LOG=""
E2E_RUNS=0

# Messages go to stderr, so that what a helper prints on stdout (a window id, a file) can be captured.
e2e_log() { printf '[%s] %s\n' "$E2E_CHECK" "$*" >&2; }

e2e_fail() {
  printf '[%s] FAIL: %s\n' "$E2E_CHECK" "$*" >&2
  if [ -n "$PELORIN_LOG" ] && [ -s "$PELORIN_LOG" ]; then
    printf '[%s] last lines of %s:\n' "$E2E_CHECK" "$PELORIN_LOG" >&2
    tail -n 20 "$PELORIN_LOG" | sed 's/^/    /' >&2
  fi
  exit 1
}

# Ends the program this check started and forgets the check's scratch files. (run_e2e.sh runs each
# check in a process group of its own and ends what is left of that group afterwards.)
e2e_cleanup() {
  local status
  if [ -n "$PELORIN_PID" ] && kill -0 "$PELORIN_PID" 2>/dev/null; then
    kill -TERM "$PELORIN_PID" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$PELORIN_PID" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$PELORIN_PID" 2>/dev/null || true
  elif [ -n "$PELORIN_PID" ]; then
    wait "$PELORIN_PID" 2>/dev/null && status=0 || status=$?
    e2e_log "the program had ended by itself, exit status $status"
  fi
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
trap "exit 143" TERM
trap "exit 130" INT

# A fresh copy of the program folder per check, so that what the program writes beside itself (its
# settings file) starts empty and never reaches the build tree. A second start within one check runs
# the same copy and so sees what the first run wrote.
e2e_prepare_program() {
  [ -x "$PELORIN_DIR/pelorin" ] || e2e_fail "no program at $PELORIN_DIR/pelorin"
  if [ ! -d "$E2E_APP" ]; then
    cp -a "$PELORIN_DIR" "$E2E_APP"
    mkdir -p "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/data" "$E2E_TMP/cache" "$E2E_TMP/cwd"
    mkdir -m 700 "$E2E_TMP/runtime"
  fi
}

e2e_start_pelorin() {
  e2e_prepare_program
  E2E_RUNS=$((E2E_RUNS + 1))
  PELORIN_LOG="$E2E_OUT/$E2E_CHECK-pelorin-$E2E_RUNS.log"
  e2e_log "starting $E2E_APP/pelorin${*:+ $*} (log: $PELORIN_LOG)"
  # A private home and XDG folders keep the user's real settings and desktop untouched; without a
  # desktop session the program can only reach the test server's root window.
  (
    cd "$E2E_TMP/cwd"
    exec env -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u XDG_SESSION_DESKTOP \
      -u GNOME_DESKTOP_SESSION_ID -u KDE_FULL_SESSION -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
      -u SESSION_MANAGER \
      HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data" \
      XDG_CACHE_HOME="$E2E_TMP/cache" XDG_RUNTIME_DIR="$E2E_TMP/runtime" \
      QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 \
      "$E2E_APP/pelorin" "$@"
  ) >"$PELORIN_LOG" 2>&1 &
  PELORIN_PID=$!
}

e2e_pelorin_running() { [ -n "$PELORIN_PID" ] && kill -0 "$PELORIN_PID" 2>/dev/null; }

# Waits with xdotool's own --sync search, and gives up early when the program has already ended.
e2e_wait_window() {
  local title=${1:-Pelorin} limit=${2:-$E2E_WINDOW_TIMEOUT} found search status pattern
  found=$(mktemp "$E2E_TMP/window.XXXXXX")
  pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$?+(){}|/]/\\&/g')\$"
  timeout "$limit" xdotool search --sync --onlyvisible --name "$pattern" >"$found" 2>/dev/null &
  search=$!
  while kill -0 "$search" 2>/dev/null; do
    if [ -n "$PELORIN_PID" ] && ! e2e_pelorin_running; then
      kill "$search" 2>/dev/null || true
      e2e_fail "the program ended before a window titled \"$title\" appeared"
    fi
    sleep 0.2
  done
  wait "$search" && status=0 || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$found" ]; then
    e2e_fail "no visible window titled \"$title\" within ${limit}s"
  fi
  head -n 1 "$found"
}

e2e_screenshot() {
  local name=$1 window=${2:-root} file
  file="$E2E_OUT/$E2E_CHECK-$name.png"
  timeout 20 import -window "$window" "$file" || e2e_fail "screenshot $name of window $window failed"
  e2e_log "screenshot $file"
  printf '%s\n' "$file"
}

# Waits (at most the given seconds, default 5) until two screenshots taken 0.3 s apart are alike,
# so that a picture shows the window after it has painted.
e2e_settle() {
  local limit=${1:-5} before="" now tries
  tries=$(awk "BEGIN { print int($limit / 0.3) + 1 }")
  for _ in $(seq "$tries"); do
    now=$(import -window root rgb:- 2>/dev/null | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
    sleep 0.3
  done
  e2e_log "the screen still changed after ${limit}s"
}

e2e_pixel() {
  local at="p{$2,$3}"
  convert "$1" -format "%[fx:round(255*$at.r)],%[fx:round(255*$at.g)],%[fx:round(255*$at.b)]" info: ||
    e2e_fail "cannot read pixel $2,$3 of $1"
}

e2e_focus() {
  timeout 10 xdotool windowfocus --sync "$1" || e2e_fail "window $1 did not take the focus"
}

e2e_click() {
  local window=$1 x=$2 y=$3 button=${4:-1}
  timeout 10 xdotool mousemove --window "$window" --sync "$x" "$y" click "$button" ||
    e2e_fail "click at $x,$y in window $window failed"
}

e2e_key() {
  local window=$1
  shift
  e2e_focus "$window"
  timeout 10 xdotool key --clearmodifiers --delay 50 "$@" || e2e_fail "keys $* failed"
}

e2e_type() {
  e2e_focus "$1"
  timeout 60 xdotool type --clearmodifiers --delay 30 -- "$2" || e2e_fail "typing into window $1 failed"
}

# Closes the program as a user would, through the window's close request, and fails when it does
# not end by itself within E2E_CLOSE_TIMEOUT seconds or ends with an error status.
e2e_close_pelorin() {
  local window=${1:-} status
  e2e_pelorin_running || e2e_fail "the program is not running"
  if [ -z "$window" ]; then window=$(e2e_wait_window Pelorin 5); fi
  timeout 10 python3 "$E2E_HERE/wm_delete.py" "$window" || e2e_fail "could not ask window $window to close"
  for _ in $(seq $((E2E_CLOSE_TIMEOUT * 5))); do
    e2e_pelorin_running || break
    sleep 0.2
  done
  e2e_pelorin_running && e2e_fail "the program did not end within ${E2E_CLOSE_TIMEOUT}s of the close request"
  wait "$PELORIN_PID" && status=0 || status=$?
  PELORIN_PID=""
  [ "$status" -eq 0 ] || e2e_fail "the program ended with exit status $status"
  e2e_log "the program closed"
}
