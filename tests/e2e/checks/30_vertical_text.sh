#!/usr/bin/env bash
# The direction buttons turn the text layer of the preview: "文字竖排" draws the poem in columns,
# the first line rightmost, "文字横排" in rows again. A text whose first line is the longer one shows
# which column is the first.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

e2e_open_main horizontal
window=$E2E_MAIN horizontal=$E2E_MAIN_SHOT
read -r background px py pw ph <<<"$(e2e_preview "$horizontal" "$window")"
preview="${pw}x${ph}+${px}+${py}"
e2e_log "preview $preview, background $background"

# What the text layer has drawn: its box, and its bands of rows and of columns.
layer() {
  local file=$1 box
  box=$(e2e_measure ink "$file" "$preview" "$background")
  [ "$box" != none ] || e2e_fail "no text in the preview of $file"
  printf '%s %s %s\n' "$box" "$(e2e_measure bands "$file" "$preview" "$background" rows)" \
    "$(e2e_measure bands "$file" "$preview" "$background" cols)"
}

read -r _ _ w h rows _ <<<"$(layer "$horizontal")"
e2e_log "horizontal text: ${w}x$h, $rows bands of rows"
[ "$w" -gt "$h" ] && [ "$rows" -eq 2 ] || e2e_fail "the poem is not drawn in two rows at start"

read -r vx vy <<<"$E2E_AT_VERTICAL"
e2e_click "$window" "$vx" "$vy"
changed=$(e2e_wait_change "$horizontal" "$preview")
e2e_settle 3
vertical=$(e2e_screenshot vertical)
e2e_log "after a click on 文字竖排 $(e2e_differing "$horizontal" "$preview" "$changed" "$preview") preview pixels changed"
read -r x y w h _ cols <<<"$(layer "$vertical")"
e2e_log "vertical text: ${w}x$h at $x,$y, $cols bands of columns"
[ "$h" -gt "$w" ] && [ "$cols" -eq 2 ] || e2e_fail "the poem is not drawn in two columns after 文字竖排"
convert "$vertical" -crop "$((w + 8))x$((h + 8))+$((x - 4))+$((y - 4))" +repage -scale 400% \
  "$E2E_OUT/$E2E_CHECK-vertical-columns.png"

# A first line of six characters and a second of one: the long column must be the right one.
read -r tx ty <<<"$E2E_AT_TEXTBOX"
e2e_offer_clipboard $'一二三四五六\n七'
e2e_click "$window" "$tx" "$ty"
e2e_key "$window" ctrl+a ctrl+v
e2e_wait_change "$vertical" "$preview" >/dev/null
e2e_settle 3
uneven=$(e2e_screenshot vertical-uneven-lines)
read -r x y w h _ cols <<<"$(layer "$uneven")"
[ "$cols" -eq 2 ] || e2e_fail "two lines give $cols columns"
half=$((w / 2))
read -r _ _ _ left_h <<<"$(e2e_measure ink "$uneven" "${half}x${h}+${x}+${y}" "$background")"
read -r _ _ _ right_h <<<"$(e2e_measure ink "$uneven" "$((w - half))x${h}+$((x + half))+${y}" "$background")"
e2e_log "columns: left ${left_h} high, right ${right_h} high"
[ "$right_h" -gt $((left_h * 3)) ] || e2e_fail "the first (six-character) line is not the rightmost column"
convert "$uneven" -crop "$((w + 8))x$((h + 8))+$((x - 4))+$((y - 4))" +repage -scale 400% \
  "$E2E_OUT/$E2E_CHECK-uneven-columns.png"

read -r hx hy <<<"$E2E_AT_HORIZONTAL"
e2e_click "$window" "$hx" "$hy"
e2e_wait_change "$uneven" "$preview" >/dev/null
e2e_settle 3
again=$(e2e_screenshot horizontal-again)
read -r _ _ w h rows _ <<<"$(layer "$again")"
e2e_log "after 文字横排: ${w}x$h, $rows bands of rows"
[ "$w" -gt "$h" ] && [ "$rows" -eq 2 ] || e2e_fail "the text is not drawn in two rows after 文字横排"
read -r x y w h <<<"$(e2e_measure ink "$again" "$preview" "$background")"
half=$((h / 2))
read -r _ _ top_w _ <<<"$(e2e_measure ink "$again" "${w}x${half}+${x}+${y}" "$background")"
read -r _ _ bottom_w _ <<<"$(e2e_measure ink "$again" "${w}x$((h - half))+${x}+$((y + half))" "$background")"
e2e_log "rows: top ${top_w} wide, bottom ${bottom_w} wide"
[ "$top_w" -gt $((bottom_w * 3)) ] || e2e_fail "the first (six-character) line is not the top row"
e2e_close_pelorin "$window"
