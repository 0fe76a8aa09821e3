#!/usr/bin/env bash
# Runs the end-to-end checks (tests/e2e/checks/*.sh, in name order) against a built program folder,
# in a private X server of its own.
#
#   tests/e2e/run_e2e.sh <program-folder> <output-folder>
#
# Each check runs with DISPLAY, PELORIN_DIR, E2E_OUT, E2E_STATE and E2E_LIB set, in a process group
# of its own, within E2E_CHECK_TIMEOUT seconds (default 120). Screenshots, the program's logs and
# each check's output land in the output folder. Exit status 0 only when every check passed.
# E2E_ONLY, a shell pattern, runs only the checks whose names match it (E2E_ONLY='30_*').
set -euo pipefail

usage() { echo "usage: $0 <program-folder> <output-folder>" >&2; exit 2; }
say() { printf 'e2e: %s\n' "$*"; }
die() { printf 'e2e: %s\n' "$*" >&2; exit 1; }

[ $# -eq 2 ] || usage
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb.sh
. "$HERE/xvfb.sh"
[ -d "$1" ] || die "no program folder $1"
PELORIN_DIR=$(cd "$1" && pwd)
[ -x "$PELORIN_DIR/pelorin" ] || die "no executable $PELORIN_DIR/pelorin (build the target pelorin first)"
for tool in Xvfb xdpyinfo xdotool xwininfo xclip import convert compare identify python3 timeout; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/install-deps.sh installs it)"
done

mkdir -p "$2"
E2E_OUT=$(cd "$2" && pwd)
# What an earlier run left is removed, but only in a folder this script made.
if [ -e "$E2E_OUT/.e2e-out" ]; then
  find "$E2E_OUT" -mindepth 1 -maxdepth 1 ! -name .e2e-out -exec rm -rf {} +
elif [ -n "$(ls -A "$E2E_OUT")" ]; then
  die "$E2E_OUT is not empty and was not made by this script; give an empty or new folder"
fi
touch "$E2E_OUT/.e2e-out"

E2E_STATE=$(mktemp -d "${TMPDIR:-/tmp}/pelorin-e2e.XXXXXX")
XVFB_PID=""
CHECK_GROUP=""

# Ends what is left of a check's process group: a polite signal first, then a hard one.
end_check_group() {
  [ -n "$CHECK_GROUP" ] || return 0
  if kill -TERM -- "-$CHECK_GROUP" 2>/dev/null; then
    sleep 0.5
    kill -KILL -- "-$CHECK_GROUP" 2>/dev/null || true
  fi
  CHECK_GROUP=""
}

cleanup() {
  local status=$?
  end_check_group
  if [ -n "$XVFB_PID" ]; then
    kill -TERM "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$E2E_STATE"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xvfb() {
  local started=0
  xvfb_start 1280x1024 "$E2E_STATE/display" "$E2E_OUT/xvfb.log" && started=1
  XVFB_PID=$XVFB_STARTED_PID
  [ "$started" -eq 1 ] || die "$XVFB_ERROR"
  say "Xvfb on $DISPLAY (pid $XVFB_PID), 1280x1024x24"
}

# Runs one check in its own process group (timeout makes one) and ends whatever of the group is
# left when the check is over.
run_check() {
  local check=$1 name log status
  name=$(basename "$check" .sh)
  log="$E2E_OUT/$name.out"
  say "--- $name"
  timeout -k 10 "${E2E_CHECK_TIMEOUT:-120}" bash "$check" >"$log" 2>&1 &
  CHECK_GROUP=$!
  wait "$CHECK_GROUP" && status=0 || status=$?
  end_check_group
  sed 's/^/    /' "$log"
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    say "FAILED $name: did not finish within ${E2E_CHECK_TIMEOUT:-120}s"
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    say "FAILED $name (exit status $status)"
    return 1
  fi
  say "passed $name"
}

mapfile -t checks < <(find "$HERE/checks" -maxdepth 1 -name "${E2E_ONLY:-*}.sh" -type f | LC_ALL=C sort)
[ "${#checks[@]}" -gt 0 ] || die "no checks${E2E_ONLY:+ named $E2E_ONLY} in $HERE/checks"

start_xvfb
export PELORIN_DIR E2E_OUT E2E_STATE E2E_LIB="$HERE/lib.sh"

passed=0
failed=0
failures=()
for check in "${checks[@]}"; do
  if run_check "$check"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$(basename "$check" .sh)")
  fi
done

say "output in $E2E_OUT"
[ "$failed" -eq 0 ] || say "failed: ${failures[*]}"
echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
