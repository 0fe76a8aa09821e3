#!/usr/bin/env bash
# "帮助" → "关于软件" shows the about box "关于" centred on the main window; Esc leaves it open,
# Enter closes it, and so does a click on its button "好的".
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

# The button "好的": 75 × 25 at 131, 210 in the box's design, scaled by 1280 / 1024.
OK_X=$(((131 * 2 + 75) * 5 / 8)) OK_Y=$(((210 * 2 + 25) * 5 / 8))

e2e_open_main
window=$E2E_MAIN
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
read -r mx my <<<"$E2E_AT_MENU_HELP"

open_about() {
  e2e_menu "$window" "$mx" "$my" Up Return
  e2e_wait_window 关于 10
}

about=$(open_about)
e2e_settle 3
shown=$(e2e_screenshot about-open)
read -r ax ay aw ah <<<"$(e2e_geometry "$about")"
e2e_log "about box ${aw}x$ah at $ax,$ay over the main window ${ww}x$wh at $wx,$wy"
# It is drawn on top: most of its rectangle looks different from the screen before.
box="${aw}x${ah}+${ax}+${ay}"
changed=$(e2e_differing "$E2E_MAIN_SHOT" "$box" "$shown" "$box")
[ "$changed" -gt $((aw * ah / 2)) ] || e2e_fail "only $changed pixels of the about box's rectangle changed: is it hidden?"
# Its client area is 337 × 242 at design, scaled like the main window's controls.
[ "$aw" -eq 421 ] && [ "$ah" -eq 303 ] || e2e_fail "the about box is ${aw}x$ah, not 421x303 (337x242 scaled by 1.25)"
off_x=$(((ax * 2 + aw) - (wx * 2 + ww))) off_y=$(((ay * 2 + ah) - (wy * 2 + wh)))
[ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 2 ] ||
  e2e_fail "the about box is not centred on the main window: its centre is $((off_x / 2)),$((off_y / 2)) off"

e2e_key "$about" Escape
sleep 0.5
e2e_visible_windows '^关于$' | grep -qx "$about" || e2e_fail "Esc closed the about box"
e2e_log "Esc leaves the about box open"

e2e_key "$about" Return
e2e_wait_gone "$about"
e2e_log "Enter closes the about box"

about=$(open_about)
e2e_settle 3
e2e_click "$about" "$OK_X" "$OK_Y"
e2e_wait_gone "$about"
e2e_log "a click on 好的 at $OK_X,$OK_Y closes the about box"
[ "$(e2e_mapped_count)" -eq 1 ] || e2e_fail "a window of the program besides the main window is still shown"

e2e_close_pelorin "$window"
