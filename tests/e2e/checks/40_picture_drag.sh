#!/usr/bin/env bash
# Ctrl+O opens the picture dialog "选择前景图片"; the chosen picture appears at (5, 5) in the preview
# and follows the mouse while the left button holds it; released outside the preview it stays where
# it was dropped and no longer follows the pointer.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

e2e_open_main no-picture
window=$E2E_MAIN empty=$E2E_MAIN_SHOT
read -r background px py pw ph <<<"$(e2e_preview "$empty" "$window")"
e2e_log "preview ${pw}x$ph at $px,$py, background $background"

e2e_key "$window" ctrl+o
dialog=$(e2e_wait_window 选择前景图片 10)
e2e_settle 3
e2e_screenshot dialog >/dev/null
e2e_type "$dialog" "$E2E_APP/samplepicture/plum-branch.jpg"
e2e_key "$dialog" Return
e2e_wait_gone "$dialog"
e2e_wait_change "$empty" "${pw}x${ph}+${px}+${py}" >/dev/null
e2e_settle 3
loaded=$(e2e_screenshot picture-loaded)

# The picture's box: what is not background, below the text layer's rows (the text lies in the
# upper part of the preview, over the picture's top).
read -r bx by bw bh <<<"$(e2e_measure ink "$loaded" "${pw}x${ph}+${px}+${py}" "$background")"
e2e_log "drawn over the background: ${bw}x$bh at $bx,$by"
[ "$((bx - px))" -eq 5 ] && [ "$((by - py))" -eq 5 ] ||
  e2e_fail "the picture's top-left is at $((bx - px)),$((by - py)) in the preview, not 5,5"
# 1280 × 800 pixels at the preview's scale (the preview stands for the 1280 × 1024 screen), cut off
# at the preview's right edge.
want_h=$((800 * ph / 1024))
[ "$bh" -ge $((want_h - 1)) ] && [ "$bh" -le $((want_h + 1)) ] && [ "$bw" -eq $((pw - 5)) ] ||
  e2e_fail "a picture of ${bw}x$bh is not the plum branch at the preview's scale (${want_h} high, $((pw - 5)) wide shown)"
pic_bottom=$((by + bh))

# A drag by (40, 30), grabbed at a point of the picture far from the text, in steps.
gx=$((px + 60)) gy=$((py + 250)) dx=40 dy=30
e2e_press "$gx" "$gy"
e2e_move $((gx + 10)) $((gy + 10))
e2e_move $((gx + 25)) $((gy + 20))
e2e_move $((gx + dx)) $((gy + dy))
e2e_release
e2e_wait_change "$loaded" "${pw}x${ph}+${px}+${py}" >/dev/null
e2e_settle 3
moved=$(e2e_screenshot dragged-40-30)
# A piece of the picture well inside the preview before and after is the same, shifted.
piece="200x80+$((px + 5))+$((py + 200))"
shifted="200x80+$((px + 5 + dx))+$((py + 200 + dy))"
diff=$(e2e_differing "$loaded" "$piece" "$moved" "$shifted")
e2e_log "the piece $piece, shifted by $dx,$dy: $diff pixels differ"
[ "$diff" -eq 0 ] || e2e_fail "the picture did not move by $dx,$dy"
# Where its left edge was, the background shows now.
strip="$((dx - 2))x100+$((px + 6))+$((py + 200))"
[ "$(e2e_measure count "$moved" "$strip" "$background")" -eq 0 ] || e2e_fail "the picture still covers $strip"

# Pressed on the picture, carried out of the preview into the black surround below it and
# released there: the picture follows to the release point and stays.
gx=$((px + 120)) gy=$((pic_bottom + dy - 40))
rx=$((gx + 20)) ry=$((py + ph + 12))
e2e_press "$gx" "$gy"
e2e_move "$gx" $((gy + 40))
e2e_move $((gx + 10)) $((py + ph - 2))
e2e_move "$rx" "$ry"
e2e_release
e2e_wait_change "$moved" "${pw}x${ph}+${px}+${py}" >/dev/null
e2e_settle 3
dropped=$(e2e_screenshot released-outside)
ddx=$((rx - gx)) ddy=$((ry - gy))
piece="200x60+$((px + 5 + dx))+$((py + 5 + dy + 40))"
shifted="200x60+$((px + 5 + dx + ddx))+$((py + 5 + dy + 40 + ddy))"
diff=$(e2e_differing "$moved" "$piece" "$dropped" "$shifted")
e2e_log "released outside the preview after moving by $ddx,$ddy: $diff pixels of $piece differ"
[ "$diff" -eq 0 ] || e2e_fail "the picture did not follow the held mouse out of the preview"

# The button is up: moving over the preview and the picture drags nothing.
e2e_move $((px + pw / 2)) $((py + ph / 2))
e2e_move $((px + 100)) $((py + 300))
e2e_move $((px + 300)) $((py + 200))
sleep 0.5
e2e_settle 3
after=$(e2e_screenshot moved-after-release)
diff=$(e2e_differing "$dropped" "${pw}x${ph}+${px}+${py}" "$after" "${pw}x${ph}+${px}+${py}")
e2e_log "after the release, moving the pointer changed $diff preview pixels"
[ "$diff" -eq 0 ] || e2e_fail "the picture still follows the pointer after the release"

e2e_close_pelorin "$window"
