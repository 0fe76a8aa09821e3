#!/usr/bin/env bash
# Vertical text in black and in red on the default background: in the preview and in a wallpaper
# saved as BMP, the smoothed edges of the glyphs blend with the background (no pixel of the text
# block is lighter in a channel than both the text colour and the background, and pixels between
# the two exist), so no light outline shows around the strokes.
# shellcheck source=SCRIPTDIR/../lib.sh
. "$E2E_LIB"

INI="$E2E_APP/Pelorin.ini"
read -r screen_w screen_h <<<"$(e2e_screen_size)"

# Fails unless the text of colour $3 in region $2 of picture $1 has clean, smoothed edges.
clean_edges() {
  local file=$1 region=$2 text=$3 background=$4 what=$5 lighter between
  read -r _ lighter _ between <<<"$(e2e_measure edges "$file" "$region" "$background" "$text")"
  e2e_log "$what: $lighter pixels lighter than text $text and background $background, $between between them"
  [ "$lighter" -eq 0 ] || e2e_fail "$what: $lighter pixels of the text block are lighter than text and background"
  [ "$between" -gt 0 ] || e2e_fail "$what: no smoothed edge pixels"
}

for case in "black 0 0,0,0" "red 255 255,0,0"; do
  read -r name value text <<<"$case"
  e2e_prepare_program
  printf '[Font]\r\nColor=%s\r\nSize=36\r\n' "$value" >"$INI"
  e2e_open_main "$name-horizontal"
  window=$E2E_MAIN horizontal=$E2E_MAIN_SHOT
  read -r background px py pw ph <<<"$(e2e_preview "$horizontal" "$window")"
  preview="${pw}x${ph}+${px}+${py}"

  read -r vx vy <<<"$E2E_AT_VERTICAL"
  e2e_click "$window" "$vx" "$vy"
  e2e_wait_change "$horizontal" "$preview" >/dev/null
  e2e_settle 3
  shot=$(e2e_screenshot "$name-vertical")
  read -r x y w h <<<"$(e2e_measure ink "$shot" "$preview" "$background")"
  [ "$h" -gt "$w" ] || e2e_fail "$name: the preview shows no column of text"
  clean_edges "$shot" "${w}x${h}+${x}+${y}" "$text" "$background" "$name preview"
  convert "$shot" -crop "${w}x$((h < 120 ? h : 120))+${x}+${y}" +repage -scale 400% \
    "$E2E_OUT/$E2E_CHECK-$name-preview-crop.png"

  out="$E2E_TMP/saved/$name.bmp"
  mkdir -p "$(dirname "$out")"
  e2e_key "$window" ctrl+s
  dialog=$(e2e_wait_dialog "$window" 10)
  e2e_settle 3
  e2e_type "$dialog" "$out"
  e2e_key "$dialog" Return
  e2e_wait_gone "$dialog"
  for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.2; done
  [ -s "$out" ] || e2e_fail "no file $out after the save"
  [ "$(head -c 2 "$out")" = BM ] || e2e_fail "$out is no BMP file"
  saved_bg=$(e2e_pixel "$out" $((screen_w - 20)) $((screen_h - 20)))
  read -r x y w h <<<"$(e2e_measure ink "$out" "${screen_w}x${screen_h}+0+0" "$saved_bg")"
  e2e_log "$name: saved text block ${w}x$h at $x,$y on $saved_bg"
  [ "$h" -gt "$w" ] || e2e_fail "$name: the saved wallpaper shows no column of text"
  clean_edges "$out" "${w}x${h}+${x}+${y}" "$text" "$saved_bg" "$name saved wallpaper"
  convert "$out" -crop "${w}x$((h < 160 ? h : 160))+${x}+${y}" +repage -scale 400% \
    "$E2E_OUT/$E2E_CHECK-$name-saved-crop.png"
  e2e_close_pelorin "$window"
done
