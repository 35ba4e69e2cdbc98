#!/usr/bin/env bash
# The README's picture of what the pebble size is for: one 1920x1080 frame of the
# transition at progress 0.5 between two ffmpeg test pictures, rendered in melt
# through the built MLT transition with cells of 1 and of 8 pixels, each shrunk to
# 640x360 as a screen shows a frame, side by side.
# Usage: scripts/cell-picture.sh [OUTPUT.png]   (after scripts/test.sh has built build/native)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/pebble-size.png}
module=$PWD/build/native/mlt/libmltpebblize.so
[[ -f $module ]] || { echo "cell-picture: build first (scripts/test.sh); no $module" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source scripts/mlt-modules.sh
link_mlt_modules "$work/modules" "$module"
export MLT_REPOSITORY=$work/modules

ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 "$work/a.png"
ffmpeg -loglevel error -f lavfi -i mandelbrot=size=1920x1080 -frames:v 1 "$work/b.png"
for cell in 1 8; do
  melt -silent "$work/a.png" out=0 -track "$work/b.png" out=0 \
       -transition pebblize in=0 out=0 a_track=0 b_track=1 progress=0.5 "cell=$cell" \
       -profile atsc_1080p_25 -consumer "avformat:$work/cell$cell.png" frames=1 >/dev/null 2>&1
done
ffmpeg -loglevel error -y -i "$work/cell1.png" -i "$work/cell8.png" \
       -filter_complex "[0]scale=640:360:flags=area[l];[1]scale=640:360:flags=area[r];[l][r]hstack" "$output"
echo "$output"
