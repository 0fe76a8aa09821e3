#!/bin/sh
# Makes the small picture files the picture tests read, with ImageMagick, from a 7 x 5 pattern
# whose pixel (x, y) is red 36x, green 60y, blue 255 - 30x. Run it in this folder.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{
  printf 'P3\n7 5\n255\n'
  for y in 0 1 2 3 4; do
    for x in 0 1 2 3 4 5 6; do
      printf '%d %d %d\n' $((36 * x)) $((60 * y)) $((255 - 30 * x))
    done
  done
} > "$tmp/pattern.ppm"
convert "$tmp/pattern.ppm" BMP3:pattern24.bmp
convert "$tmp/pattern.ppm" -type Palette -compress None BMP3:pattern8.bmp
convert "$tmp/pattern.ppm" -type Palette -compress RLE BMP3:pattern_rle8.bmp
convert "$tmp/pattern.ppm" -alpha on -define bmp:format=bmp4 BMP:pattern32.bmp
# An icon whose left column is transparent.
convert "$tmp/pattern.ppm" -alpha on -fill none -draw 'color 0,0 point' -draw 'line 0,0 0,4' \
  -region 1x5+0+0 -alpha transparent +region ICO:pattern.ico
