#!/usr/bin/env bash
# On a scaled screen (device pixel ratio 2 on 1920x1080 real pixels) "设为壁纸" writes a wallpaper of
# the screen's real pixels, and the root window shows it over the whole screen, not as a picture
# of half the size in its middle. The window itself is laid out for the logical width, twice as big
# (as high as the screen allows).
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

e2e_own_screen 1920x1080
export QT_SCALE_FACTOR=2
BITMAP="$E2E_TMP/data/pelorin/KivoWallPaper.BMP"
read -r screen_w screen_h <<<"$(e2e_screen_size)"
[ "$screen_w x $screen_h" = "1920 x 1080" ] || e2e_fail "the own screen is ${screen_w}x$screen_h"

e2e_open_main before
window=$E2E_MAIN before=$E2E_MAIN_SHOT
read -r wx wy ww wh <<<"$(e2e_geometry "$window")"
e2e_log "main window at $wx,$wy, ${ww}x$wh"
# The settings' 800 x 600 window in real pixels, its height kept within the screen.
[ "$ww" -eq 1600 ] && [ "$wh" -le "$screen_h" ] || e2e_fail "the window is ${ww}x$wh, not 1600 wide within the screen"
ox=$((screen_w - 30)) oy=$((screen_h - 30))
[ "$ox" -ge $((wx + ww)) ] || e2e_fail "the window covers $ox,$oy"
root_before=$(e2e_pixel "$before" "$ox" "$oy")

# "设置" stands where it stands on a 1024-pixel layout, doubled; Up picks the menu's last item.
e2e_menu "$window" 112 16 Up
timeout 10 xdotool key --clearmodifiers Return
after=$(e2e_wait_change "$before" "1x1+$ox+$oy" 15)
e2e_settle 3
after=$(e2e_screenshot after)

[ -f "$BITMAP" ] || e2e_fail "no wallpaper bitmap $BITMAP"
format=$(identify -format '%m %wx%h' "$BITMAP")
e2e_log "wallpaper bitmap: $format"
case "$format" in
  "BMP 1920x1080" | "BMP3 1920x1080") ;;
  *) e2e_fail "the wallpaper is \"$format\", not a BMP of the screen's 1920x1080 real pixels" ;;
esac
convert "$BITMAP" "$E2E_OUT/$E2E_CHECK-wallpaper-bitmap.png"

# The bitmap's own corner is the background colour, and the root shows that colour in its corner
# and the bitmap pixel for pixel right of the window.
background=$(e2e_pixel "$BITMAP" $((screen_w - 2)) $((screen_h - 2)))
root_after=$(e2e_pixel "$after" "$ox" "$oy")
e2e_log "root at $ox,$oy: $root_before before, $root_after after; background $background"
[ "$root_after" = "$background" ] || e2e_fail "the root's corner shows $root_after, not the background $background"
right="$((screen_w - wx - ww))x$screen_h+$((wx + ww))+0"
diff=$(e2e_differing "$BITMAP" "$right" "$after" "$right")
[ "$diff" -eq 0 ] || e2e_fail "the root differs from the wallpaper bitmap in $diff pixels of $right"

e2e_close_pelorin "$window"
