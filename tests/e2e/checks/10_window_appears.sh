#!/usr/bin/env bash
# The program starts and shows its main window, titled "Pelorin", and closes on request.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

e2e_start_pelorin
window=$(e2e_wait_window Pelorin 20)
e2e_log "main window $window"
e2e_settle 5
shot=$(e2e_screenshot started)
geometry=$(identify -format '%wx%h' "$shot")
[ "$geometry" = 1280x1024 ] || e2e_fail "the screenshot is $geometry, not the screen's 1280x1024"
e2e_close_pelorin "$window"
