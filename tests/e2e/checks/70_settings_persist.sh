#!/usr/bin/env bash
# Closing the window writes Pelorin.ini beside the program with the window's bounds, the colours and
# the font settings, in a fixed order; edited by hand, the file decides where the next run's window
# opens and whether the bold button starts pressed. What the user changes reaches the file again.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

INI="$E2E_APP/Pelorin.ini"

e2e_open_main
window=$E2E_MAIN
[ ! -e "$INI" ] || e2e_fail "Pelorin.ini exists before the first close"
e2e_close_pelorin "$window"
[ -f "$INI" ] || e2e_fail "closing the window wrote no $INI"
grep -q $'\r$' "$INI" && e2e_log "Pelorin.ini has CR LF line ends" || e2e_log "Pelorin.ini has LF line ends"
mapfile -t lines < <(tr -d '\r' <"$INI")
e2e_log "Pelorin.ini: ${lines[*]}"

# The face: 宋体 when the font list has it, else no face (this machine's fonts decide).
name=""
for line in "${lines[@]}"; do [[ "$line" == Name=* ]] && name=${line#Name=}; done
[ -z "$name" ] || [ "$name" = 宋体 ] || e2e_fail "Name=$name is neither 宋体 nor empty"
expected=('[Form]' Left=30 Top=30 Width=800 Height=600 WinState=0 '[BackGround]' Color=-2147483647
  '[Font]' Color=-2147483630 "Name=$name" Size=20 LineBlank=5 Bold=0 Italic=0 UnderLine=0)
[ "${lines[*]}" = "${expected[*]}" ] || e2e_fail "Pelorin.ini holds \"${lines[*]}\", not \"${expected[*]}\""

# Bold on, the window moved to x 100 and made wide enough to show the bold button (it lies beyond
# the 800 pixels of the default width on this screen).
sed -i 's/^Bold=0/Bold=1/; s/^Left=30/Left=100/; s/^Width=800/Width=1100/' "$INI"
e2e_open_main bold-from-ini
window=$E2E_MAIN shot=$E2E_MAIN_SHOT
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
e2e_log "second run: window ${ww}x$wh at $wx,$wy"
[ "$wx" -eq 100 ] && [ "$wy" -eq 30 ] && [ "$ww" -eq 1100 ] && [ "$wh" -eq 600 ] ||
  e2e_fail "the window opened ${ww}x$wh at $wx,$wy, not 1100x600 at 100,30"

# A pressed tool button is shaded like the pressed 文字横排, a released one like 文字竖排.
face() {
  local at=E2E_AT_$2 x y
  read -r x y <<<"${!at}"
  e2e_pixel "$1" $((wx + x - 9)) $((wy + y - 10))
}
pressed=$(face "$shot" HORIZONTAL) released=$(face "$shot" VERTICAL)
[ "$pressed" != "$released" ] || e2e_fail "pressed and released tool buttons look alike ($pressed)"
[ "$(face "$shot" BOLD)" = "$pressed" ] || e2e_fail "the bold button is not pressed (shade $(face "$shot" BOLD), pressed $pressed)"
[ "$(face "$shot" ITALIC)" = "$released" ] || e2e_fail "the italic button is pressed"
e2e_log "bold button pressed (shade $pressed), italic released ($released)"

# The text is drawn bold: releasing the button thins it.
read -r _ px py pw ph <<<"$(e2e_preview "$shot" "$window")"
preview="${pw}x${ph}+${px}+${py}"
bold_ink=$(e2e_measure dark "$shot" "$preview" 60)
read -r bx by <<<"$E2E_AT_BOLD"
e2e_click "$window" "$bx" "$by"
e2e_pointer_to 1270 1010
e2e_wait_change "$shot" "$preview" >/dev/null
e2e_settle 3
plain=$(e2e_screenshot bold-released)
plain_ink=$(e2e_measure dark "$plain" "$preview" 60)
e2e_log "dark text pixels: $bold_ink bold, $plain_ink after releasing the bold button"
[ "$bold_ink" -gt $((plain_ink * 5 / 4)) ] || e2e_fail "the text was not drawn bold at start"
[ "$(face "$plain" BOLD)" = "$released" ] || e2e_fail "the bold button did not come up"

e2e_close_pelorin "$window"
mapfile -t lines < <(tr -d '\r' <"$INI")
e2e_log "Pelorin.ini: ${lines[*]}"
for want in Left=100 Top=30 Width=1100 Height=600 Bold=0; do
  printf '%s\n' "${lines[@]}" | grep -qxF "$want" || e2e_fail "the second close did not write $want"
done
