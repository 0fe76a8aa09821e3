# shellcheck shell=bash
# Starting a private X server, for run_e2e.sh and for checks that need a screen of their own.
#
#   xvfb_start WxH number_file log
#
# Xvfb picks a free display number itself and writes it down once it accepts connections, so that
# runs side by side never race for a number. XVFB_STARTED_PID is the server's pid as soon as it
# runs; on success DISPLAY is exported, otherwise the status is 1 with the reason in XVFB_ERROR.
xvfb_start() {
  local size=$1 number_file=$2 log=$3 number=""
  XVFB_STARTED_PID="" XVFB_ERROR=""
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number_file" >"$log" 2>&1 &
  XVFB_STARTED_PID=$!
  for _ in $(seq 300); do
    number=$(tr -dc '0-9' <"$number_file")
    [ -n "$number" ] && break
    if ! kill -0 "$XVFB_STARTED_PID" 2>/dev/null; then
      XVFB_ERROR="Xvfb did not start: $(tail -n 5 "$log")"
      return 1
    fi
    sleep 0.1
  done
  if [ -z "$number" ]; then
    XVFB_ERROR="Xvfb gave no display number within 30s"
    return 1
  fi
  export DISPLAY=":$number"
  for _ in $(seq 300); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  XVFB_ERROR="Xvfb on $DISPLAY does not answer"
  return 1
}
