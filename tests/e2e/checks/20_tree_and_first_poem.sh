#!/usr/bin/env bash
# At start the main window shows its three menus, the poem tree grouped by dynasty with the first
# poem (唐 / 孟浩然 / 春晓) selected, that poem's text in the text box (read back through the
# clipboard) and its dynasty, metre, author and title in the status bar.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

WHITE=255,255,255
EXPECTED_POEM=$'春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。'

e2e_open_main
window=$E2E_MAIN shot=$E2E_MAIN_SHOT
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
e2e_log "main window $window at $wx,$wy, ${ww}x$wh"

# The menu bar: each of the three titles opens a menu of its own.
for title in FILE SETTINGS HELP; do
  at=E2E_AT_MENU_$title
  read -r mx my <<<"${!at}"
  e2e_menu "$window" "$mx" "$my"
  [ "$title" = HELP ] && e2e_screenshot help-menu-open >/dev/null
  timeout 10 xdotool key Escape
  for _ in $(seq 25); do [ "$(e2e_mapped_count)" -eq 1 ] && break; sleep 0.2; done
  [ "$(e2e_mapped_count)" -eq 1 ] || e2e_fail "the menu at $mx,$my did not close on Esc"
done
e2e_log "the menu bar opens three menus"

# The tree. Its inside starts below its top border: a column near its left edge is white there
# except for the selection bar, which spans the whole row.
column="1x280+$((wx + 4))+$((wy + 60))"
mapfile -t bands < <(e2e_measure lines "$shot" "$column" "$WHITE")
[ "${#bands[@]}" -ge 2 ] || e2e_fail "no tree frame and selection bar in column $column: ${bands[*]}"
read -r _ frame_bottom _ _ <<<"${bands[0]}"
read -r bar_top bar_bottom _ _ <<<"${bands[1]}"
tree_top=$((frame_bottom + 1))
pitch=$((bar_bottom - bar_top + 1))
[ "$pitch" -ge 12 ] && [ "$pitch" -le 40 ] || e2e_fail "a selection bar $pitch pixels high is no tree row"
[ $(((bar_top - tree_top) % pitch)) -eq 0 ] || e2e_fail "the selection bar is not on a row boundary"
selected=$(((bar_top - tree_top) / pitch))
[ "$selected" -eq 7 ] || e2e_fail "the selected node is row $selected, not row 7 (先秦 汉 魏晋 晋 南北 唐 孟浩然 春晓)"

# Row by row, the left and right ends of what is drawn on white: five group labels of 2, 1, 2, 1, 2
# characters at one indent; 唐 with an expander before it; 孟浩然 with an expander one level in; the
# selection; the next poems two levels in.
mapfile -t rows < <(e2e_measure slots "$shot" "210x$((10 * pitch))+$((wx + 2))+$tree_top" "$WHITE" "$pitch")
e2e_log "tree rows (left right): ${rows[*]}"
read -r l0 r0 <<<"${rows[0]}"; read -r l1 r1 <<<"${rows[1]}"; read -r l2 r2 <<<"${rows[2]}"
read -r l3 r3 <<<"${rows[3]}"; read -r l4 r4 <<<"${rows[4]}"; read -r l5 _ <<<"${rows[5]}"
read -r l6 _ <<<"${rows[6]}"; read -r l8 _ <<<"${rows[8]}"
[ "$l0" = "$l1" ] && [ "$l0" = "$l2" ] && [ "$l0" = "$l3" ] && [ "$l0" = "$l4" ] ||
  e2e_fail "the first five groups do not start at one indent: ${rows[*]:0:5}"
[ "$r0" = "$r2" ] && [ "$r0" = "$r4" ] && [ "$r1" = "$r3" ] && [ "$r1" -lt "$r0" ] ||
  e2e_fail "the first five labels are not 2, 1, 2, 1, 2 characters wide: ${rows[*]:0:5}"
[ "$l5" -lt "$l0" ] || e2e_fail "row 5 (唐) has no expander before its label"
[ "$l6" -gt "$l5" ] || e2e_fail "row 6 (孟浩然) is not one level in"
[ "$l8" -gt "$l6" ] || e2e_fail "the row after the selection is not two levels in"
e2e_log "tree: 7 rows above the selection, groups at one indent, 唐 and 孟浩然 expanded"

# The status bar: 19 pixels high with four panels of 80, 80, 80 and 100 pixels at design, scaled by
# 1280 / 1024 on this screen, the last one reaching the bar's right end, holding 唐, 五言绝句, 孟浩然
# and 春晓 centred, so the drawn widths rank 4 > 3 > 2 > 1 characters.
bar_y=$((wy + wh - 24))
widths=()
panel_left=$wx
for width in 100 100 100 $((ww - 300)); do
  box=$(e2e_measure ink "$shot" "$((width - 8))x14+$((panel_left + 4))+$((bar_y + 5))" "$(e2e_pixel "$shot" $((panel_left + 4)) $((bar_y + 5)))")
  [ "$box" != none ] || e2e_fail "status panel at x=$panel_left is empty"
  read -r bx _ bw _ <<<"$box"
  widths+=("$bw")
  centre=$((bx + bw / 2 - panel_left))
  [ $((2 * centre - width)) -le 6 ] && [ $((width - 2 * centre)) -le 6 ] ||
    e2e_fail "the text of the status panel at x=$panel_left, $width wide, is not centred in it (centre $centre)"
  panel_left=$((panel_left + width))
done
e2e_log "status bar text widths: ${widths[*]}, each centred in its panel"
[ "${widths[1]}" -gt "${widths[2]}" ] && [ "${widths[2]}" -gt "${widths[3]}" ] && [ "${widths[3]}" -gt "${widths[0]}" ] ||
  e2e_fail "status panel texts are not 1, 4, 3 and 2 characters wide: ${widths[*]}"

# The text box, read the way a user copies it.
read -r tx ty <<<"$E2E_AT_TEXTBOX"
e2e_click "$window" "$tx" "$ty"
e2e_key "$window" ctrl+a ctrl+c
text=""
for _ in $(seq 25); do
  text=$(timeout 5 xclip -o -selection clipboard -target UTF8_STRING 2>/dev/null || true)
  [ -n "$text" ] && break
  sleep 0.2
done
e2e_screenshot text-selected >/dev/null
case "$text" in
  *$'\r\n'*) e2e_log "the copied text has CR LF line breaks" ;;
  *$'\n'*) e2e_log "the copied text has LF line breaks" ;;
esac
[ "${text//$'\r'/}" = "$EXPECTED_POEM" ] || e2e_fail "the text box holds \"$text\", not the first poem"
e2e_log "the text box holds 春晓"

e2e_close_pelorin "$window"
