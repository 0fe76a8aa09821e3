# shellcheck shell=bash
# Helpers for the end-to-end checks; every check sources this file:
#     . "$E2E_LIB"
# run_e2e.sh sets DISPLAY (a private Xvfb), PELORIN_DIR (the built program folder), E2E_OUT (where
# screenshots and logs go), E2E_STATE (the run's scratch folder) and E2E_LIB (this file).
#
#   e2e_start_pelorin [args...]   start a fresh copy of the program; sets PELORIN_PID, E2E_APP
#   e2e_open_main [name [args]]   start it, wait for the main window and a still screen; sets
#                                 E2E_MAIN (the window) and E2E_MAIN_SHOT (screenshot <name>)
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
#   e2e_own_screen WxH            give the check an X server of its own with a screen of that size
#                                 (DISPLAY is set to it; it ends with the check)
#
# Windows, pointer and clipboard:
#   e2e_geometry window           print "x y width height" of a window on the screen
#   e2e_screen_size               print "width height" of the screen
#   e2e_visible_windows [regex]   print the ids of the mapped windows whose title matches
#   e2e_wait_dialog known [s]     wait for a mapped, titled window other than `known`; prints its id
#   e2e_wait_gone window [s]      wait until a window is no longer mapped
#   e2e_menu window x y keys...   open the menu whose title is at (x, y) in the window, press keys
#   e2e_press x y / e2e_move x y / e2e_release
#                                 the left mouse button down, the pointer moved, the button up, at
#                                 screen coordinates, each step waited for
#   e2e_clipboard                 print the clipboard's text (UTF-8)
#   e2e_offer_clipboard text      make the text the clipboard's content (until someone else copies)
#
# E2E_AT_* are places in the main window (window coordinates, "x y"), see below.
#
# Pictures (REGION is an ImageMagick geometry WxH+X+Y, COLOUR is "r,g,b"):
#   e2e_measure command file REGION arg...   pixels.py: same, ink, count, dark, lines, bands, slots
#   e2e_differing fileA REGION fileB REGION  number of pixels that differ between two regions
#   e2e_wait_change file REGION [s]          new screenshot once REGION differs from `file`; prints it
#   e2e_preview file window                  "COLOUR x y w h": the background colour and the screen box
#                                            of the preview, read from a screenshot
#
# The program runs from a copy of PELORIN_DIR ($E2E_APP), with its working folder, HOME and XDG
# folders under the check's scratch folder $E2E_TMP; its output goes to
# $E2E_OUT/<check>-pelorin-<n>.log. Ids of windows are what xdotool prints.

set -euo pipefail

: "${DISPLAY:?run the checks through run_e2e.sh}" "${PELORIN_DIR:?}" "${E2E_OUT:?}" "${E2E_STATE:?}"

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xvfb.sh
. "$E2E_HERE/xvfb.sh"
E2E_CHECK=$(basename "$0" .sh)
E2E_WINDOW_TIMEOUT=${E2E_WINDOW_TIMEOUT:-20}
E2E_CLOSE_TIMEOUT=${E2E_CLOSE_TIMEOUT:-10}
E2E_TMP=$(mktemp -d "$E2E_STATE/$E2E_CHECK.XXXXXX")
E2E_APP="$E2E_TMP/program"
# Places in the main window, in window coordinates, as the layout of a 1280-pixel-wide screen puts
# them (every control scaled by 1280 / 1024): the three menu titles, the direction buttons (writing
# horizontally and vertically), the bold and italic buttons, a point inside the text box.
# shellcheck disable=SC2034  # the checks read them by name
declare E2E_AT_MENU_FILE="22 10" E2E_AT_MENU_SETTINGS="62 10" E2E_AT_MENU_HELP="102 10" \
  E2E_AT_HORIZONTAL="718 40" E2E_AT_VERTICAL="752 40" E2E_AT_BOLD="827 40" E2E_AT_ITALIC="860 40" \
  E2E_AT_TEXTBOX="100 480"

PELORIN_PID=""
PELORIN_LOG=""
E2E_OWN_XVFB_PID=""
E2E_RUNS=0
E2E_CLIPBOARD_PID=""
E2E_SHOTS=0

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
  if [ -n "$E2E_CLIPBOARD_PID" ]; then kill "$E2E_CLIPBOARD_PID" 2>/dev/null || true; fi
  if [ -n "$PELORIN_PID" ] && kill -0 "$PELORIN_PID" 2>/dev/null; then
    kill -TERM "$PELORIN_PID" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$PELORIN_PID" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$PELORIN_PID" 2>/dev/null || true
  elif [ -n "$PELORIN_PID" ]; then
    wait "$PELORIN_PID" 2>/dev/null && status=0 || status=$?
    e2e_log "the program had ended by itself, exit status $status"
  fi
  if [ -n "$E2E_OWN_XVFB_PID" ]; then
    kill -TERM "$E2E_OWN_XVFB_PID" 2>/dev/null || true
    wait "$E2E_OWN_XVFB_PID" 2>/dev/null || true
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

e2e_open_main() {
  local name=${1:-started}
  [ $# -eq 0 ] || shift
  e2e_start_pelorin "$@"
  # shellcheck disable=SC2034  # for the checks
  E2E_MAIN=$(e2e_wait_window Pelorin)
  e2e_settle 5
  # shellcheck disable=SC2034  # for the checks
  E2E_MAIN_SHOT=$(e2e_screenshot "$name")
}

# A check whose screen must differ from the run's own starts a server of its own, before it starts
# the program.
e2e_own_screen() {
  local started=0
  xvfb_start "$1" "$E2E_TMP/own-display" "$E2E_OUT/$E2E_CHECK-xvfb.log" && started=1
  E2E_OWN_XVFB_PID=$XVFB_STARTED_PID
  [ "$started" -eq 1 ] || e2e_fail "$XVFB_ERROR"
  e2e_log "own Xvfb on $DISPLAY, $1"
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
  local window=$1 x=$2 y=$3 button=${4:-1} wx wy _
  read -r wx wy _ _ <<<"$(e2e_geometry "$window")"
  e2e_pointer_to $((wx + x)) $((wy + y))
  timeout 10 xdotool click "$button" || e2e_fail "click at $x,$y in window $window failed"
}

# Moves the pointer to a point of the screen and waits until it is there (xdotool's own --sync
# waits for a movement, so it never returns when the pointer is there already).
e2e_pointer_to() {
  # shellcheck disable=SC2034  # SCREEN and WINDOW only keep what xdotool also prints local
  local X Y SCREEN WINDOW
  eval "$(timeout 10 xdotool getmouselocation --shell)" || e2e_fail "no pointer location"
  [ "$X" = "$1" ] && [ "$Y" = "$2" ] && return 0
  timeout 10 xdotool mousemove --sync "$1" "$2" || e2e_fail "the pointer did not move to $1,$2"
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

e2e_geometry() {
  # shellcheck disable=SC2034  # SCREEN and WINDOW only keep what xdotool also prints local
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$1")" || e2e_fail "no geometry for window $1"
  printf '%s %s %s %s\n' "$X" "$Y" "$WIDTH" "$HEIGHT"
}

e2e_screen_size() {
  local size
  size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
  [ -n "$size" ] || e2e_fail "xdpyinfo gave no screen size"
  printf '%s %s\n' "${size%x*}" "${size#*x}"
}

e2e_visible_windows() {
  timeout 10 xdotool search --onlyvisible --name "${1:-.}" 2>/dev/null || true
}

e2e_wait_dialog() {
  local known=$1 limit=${2:-$E2E_WINDOW_TIMEOUT} id
  for _ in $(seq $((limit * 5))); do
    for id in $(e2e_visible_windows .); do
      if [ "$id" != "$known" ]; then
        printf '%s\n' "$id"
        return 0
      fi
    done
    e2e_pelorin_running || e2e_fail "the program ended while a dialog was awaited"
    sleep 0.2
  done
  e2e_fail "no dialog appeared within ${limit}s"
}

e2e_wait_gone() {
  local window=$1 limit=${2:-5}
  for _ in $(seq $((limit * 5))); do
    e2e_visible_windows . | grep -qx "$window" || return 0
    sleep 0.2
  done
  e2e_fail "window $window is still shown after ${limit}s"
}

# A menu of the menu bar is a pop-up window of its own: the title is clicked, the pop-up awaited,
# then the keys go to it (Up from the title selects the menu's last item).
e2e_menu() {
  local window=$1 x=$2 y=$3 before after
  shift 3
  before=$(e2e_mapped_count)
  e2e_click "$window" "$x" "$y"
  for _ in $(seq 25); do
    after=$(e2e_mapped_count)
    [ "$after" -gt "$before" ] && break
    sleep 0.2
  done
  [ "$after" -gt "$before" ] || e2e_fail "no menu opened at $x,$y of window $window"
  [ $# -eq 0 ] || timeout 10 xdotool key --clearmodifiers --delay 80 "$@" || e2e_fail "keys $* in the menu failed"
}

# Mapped windows of the program, pop-up menus (which have no title of their own) included.
e2e_mapped_count() { (timeout 10 xdotool search --onlyvisible --class '^pelorin$' 2>/dev/null || true) | wc -l; }

e2e_press() {
  e2e_pointer_to "$1" "$2"
  timeout 10 xdotool mousedown 1 || e2e_fail "press at $1,$2 failed"
}
e2e_move() { e2e_pointer_to "$1" "$2"; }
e2e_release() { timeout 10 xdotool mouseup 1 || e2e_fail "release failed"; }

e2e_clipboard() {
  timeout 5 xclip -o -selection clipboard -target UTF8_STRING || e2e_fail "the clipboard holds no text"
}

# xclip serves the text from the foreground (-quiet) until another client owns the clipboard.
e2e_offer_clipboard() {
  if [ -n "$E2E_CLIPBOARD_PID" ]; then kill "$E2E_CLIPBOARD_PID" 2>/dev/null || true; fi
  printf '%s' "$1" | xclip -i -quiet -selection clipboard >/dev/null 2>&1 &
  E2E_CLIPBOARD_PID=$!
  for _ in $(seq 25); do
    [ "$(timeout 5 xclip -o -selection clipboard -target UTF8_STRING 2>/dev/null)" = "$1" ] && return 0
    sleep 0.2
  done
  e2e_fail "the clipboard did not take the text"
}

e2e_measure() {
  python3 "$E2E_HERE/pixels.py" "$@" || e2e_fail "measuring $2 ($1 $3) failed"
}

e2e_differing() {
  local a="$E2E_TMP/differing-a.png" b="$E2E_TMP/differing-b.png" out
  convert "$1" -crop "$2" +repage "$a" && convert "$3" -crop "$4" +repage "$b" ||
    e2e_fail "cannot cut $2 of $1 or $4 of $3"
  # compare prints the count on stderr and exits 1 when the pictures differ, 2 on trouble.
  out=$(compare -metric AE "$a" "$b" null: 2>&1) || true
  case "$out" in
    ''|*[!0-9]*) e2e_fail "cannot compare $2 of $1 with $4 of $3: $out" ;;
  esac
  printf '%s\n' "$out"
}

e2e_wait_change() {
  local reference=$1 region=$2 limit=${3:-5} shot
  for _ in $(seq $((limit * 4))); do
    E2E_SHOTS=$((E2E_SHOTS + 1))
    shot="$E2E_TMP/shot-$E2E_SHOTS.png"
    timeout 20 import -window root "$shot" || e2e_fail "screenshot failed"
    if [ "$(e2e_differing "$reference" "$region" "$shot" "$region")" -gt 0 ]; then
      printf '%s\n' "$shot"
      return 0
    fi
    sleep 0.25
  done
  e2e_fail "region $region did not change within ${limit}s"
}

# The preview is the one rectangle of the background colour right of the poem browser and below the
# tool row; the colour is read low in the middle of that area, where no text or picture lies at start.
e2e_preview() {
  local file=$1 x y w h left top width height probe box
  read -r x y w h <<<"$(e2e_geometry "$2")"
  left=$((x + 232)) top=$((y + 60)) width=$((w - 232)) height=$((h - 100))
  probe=$(e2e_pixel "$file" $((left + width / 2)) $((top + height * 85 / 100)))
  box=$(e2e_measure same "$file" "${width}x${height}+${left}+${top}" "$probe")
  [ "$box" != none ] || e2e_fail "no preview found in $file"
  printf '%s %s\n' "$probe" "$box"
}
