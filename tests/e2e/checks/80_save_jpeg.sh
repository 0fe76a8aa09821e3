#!/usr/bin/env bash
# Ctrl+S asks for a file name; a name ending in .JPG gets a JPEG file of the wallpaper's size (the
# screen's), quality 100, with the preview's background and the poem.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

OUT="$E2E_TMP/saved/wall.JPG"
mkdir -p "$(dirname "$OUT")"
read -r screen_w screen_h <<<"$(e2e_screen_size)"

e2e_open_main
window=$E2E_MAIN shot=$E2E_MAIN_SHOT
read -r background _ <<<"$(e2e_preview "$shot" "$window")"

e2e_key "$window" ctrl+s
dialog=$(e2e_wait_dialog "$window" 10)
e2e_settle 3
e2e_screenshot save-dialog >/dev/null
e2e_log "save dialog \"$(xdotool getwindowname "$dialog")\""
e2e_type "$dialog" "$OUT"
e2e_key "$dialog" Return
e2e_wait_gone "$dialog"
for _ in $(seq 50); do [ -s "$OUT" ] && break; sleep 0.2; done
[ -s "$OUT" ] || e2e_fail "no file $OUT after the save"
e2e_settle 3
e2e_screenshot saved >/dev/null
[ "$(e2e_mapped_count)" -eq 1 ] || e2e_fail "a window besides the main window is shown after the save (an error box?)"

[ "$(od -An -tx1 -N2 "$OUT" | tr -d ' ')" = ffd8 ] || e2e_fail "$OUT does not start with FF D8"
info=$(identify -format '%m %wx%h %[colorspace] quality %Q' "$OUT")
e2e_log "saved: $info, $(stat -c %s "$OUT") bytes"
case "$info" in
  "JPEG ${screen_w}x$screen_h sRGB quality 100") ;;
  *) e2e_fail "the saved picture is \"$info\", not a colour JPEG of ${screen_w}x$screen_h at quality 100" ;;
esac

# The background far from the text, within what JPEG coding changes at quality 100.
IFS=, read -r r g b <<<"$background"
IFS=, read -r sr sg sb <<<"$(e2e_pixel "$OUT" $((screen_w - 40)) $((screen_h - 40)))"
for d in $((sr - r)) $((sg - g)) $((sb - b)); do
  [ "${d#-}" -le 3 ] || e2e_fail "the saved background is $sr,$sg,$sb, not the preview's $background"
done
dark=$(e2e_measure dark "$OUT" "${screen_w}x$screen_h+0+0" 40)
e2e_log "background $sr,$sg,$sb (preview $background); $dark dark text pixels"
[ "$dark" -gt 100 ] || e2e_fail "the saved picture holds no text"
convert "$OUT" -resize 50% "$E2E_OUT/$E2E_CHECK-saved-half-size.png"

e2e_close_pelorin "$window"
