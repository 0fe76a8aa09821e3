#!/usr/bin/env bash
# "设置" → "设为壁纸" composes the wallpaper, writes it as a BMP of the screen's size into the
# program's data folder, enters it in the registry store and puts it on the X root window; no
# message box appears.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

BITMAP="$E2E_TMP/data/pelorin/KivoWallPaper.BMP"
REGISTRY="$E2E_TMP/config/pelorin/registry.ini"
read -r screen_w screen_h <<<"$(e2e_screen_size)"

e2e_open_main before
window=$E2E_MAIN before=$E2E_MAIN_SHOT
read -r background _ <<<"$(e2e_preview "$before" "$window")"
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
# A place of the root window that the main window leaves free.
ox=$((screen_w - 80)) oy=$((screen_h - 24))
[ "$ox" -ge $((wx + ww)) ] && [ "$oy" -ge $((wy + wh)) ] || e2e_fail "the window covers $ox,$oy"
root_before=$(e2e_pixel "$before" "$ox" "$oy")
e2e_log "preview background $background; root at $ox,$oy before: $root_before"
[ "$root_before" != "$background" ] || e2e_fail "the root already shows $background; nothing could be seen to change"

read -r mx my <<<"$E2E_AT_MENU_SETTINGS"
e2e_menu "$window" "$mx" "$my" Up
e2e_screenshot menu-item-selected >/dev/null
timeout 10 xdotool key --clearmodifiers Return
e2e_wait_change "$before" "1x1+$ox+$oy" 15 >/dev/null
e2e_settle 3
after=$(e2e_screenshot after)

# No message box and no menu left open: the main window is the program's only mapped window.
titled=$(e2e_visible_windows '^Pelorin$' | wc -l)
mapped=$(e2e_mapped_count)
[ "$titled" -eq 1 ] && [ "$mapped" -eq 1 ] ||
  e2e_fail "$titled windows titled Pelorin and $mapped mapped windows of the program after 设为壁纸 (an error box?)"

root_after=$(e2e_pixel "$after" "$ox" "$oy")
e2e_log "root at $ox,$oy after: $root_after"
[ "$root_after" = "$background" ] || e2e_fail "the root shows $root_after, not the background $background"

[ -f "$BITMAP" ] || e2e_fail "no wallpaper bitmap $BITMAP"
[ "$(head -c 2 "$BITMAP")" = BM ] || e2e_fail "$BITMAP does not start with BM"
format=$(identify -format '%m %wx%h' "$BITMAP")
e2e_log "wallpaper bitmap: $format, $(stat -c %s "$BITMAP") bytes"
case "$format" in
  "BMP ${screen_w}x$screen_h" | "BMP3 ${screen_w}x$screen_h") ;;
  *) e2e_fail "the wallpaper is \"$format\", not a BMP of ${screen_w}x$screen_h" ;;
esac
bits=$(od -An -tu2 -j28 -N2 "$BITMAP" | tr -d ' ')
depth=$(xdpyinfo | awk '/depth of root window:/ { print $5 }')
e2e_log "$bits bits per pixel on a display of depth $depth"

# The root shows exactly that bitmap wherever no window lies over it.
right="$((screen_w - wx - ww))x$screen_h+$((wx + ww))+0"
below="$((wx + ww))x$((screen_h - wy - wh))+0+$((wy + wh))"
for part in "$right" "$below"; do
  diff=$(e2e_differing "$BITMAP" "$part" "$after" "$part")
  [ "$diff" -eq 0 ] || e2e_fail "the root differs from the wallpaper bitmap in $diff pixels of $part"
done
e2e_log "the root window shows the wallpaper bitmap outside the main window"
drawn=$(e2e_measure count "$BITMAP" "${screen_w}x$screen_h+0+0" "$background")
[ "$drawn" -gt 100 ] || e2e_fail "the wallpaper holds the background only (no poem)"
e2e_log "the wallpaper holds $drawn pixels of text"
convert "$BITMAP" "$E2E_OUT/$E2E_CHECK-wallpaper-bitmap.png"

[ -f "$REGISTRY" ] || e2e_fail "no registry store $REGISTRY"
e2e_log "registry store: $(tr '\r\n' '  ' <"$REGISTRY")"
section=$(awk '/^\[/ { s = $0 } /^WallPaper=/ { print s }' "$REGISTRY" | tr -d '\r')
[ "$section" = '[Control Panel\Desktop]' ] || e2e_fail "WallPaper is not in [Control Panel\\Desktop] but in \"$section\""
values=$(tr -d '\r' <"$REGISTRY")
grep -qxF 'WallPaperStyle=0' <<<"$values" || e2e_fail "the registry store lacks WallPaperStyle=0"
grep -qxF "WallPaper=$BITMAP" <<<"$values" || e2e_fail "the registry store lacks WallPaper=$BITMAP"

e2e_close_pelorin "$window"
