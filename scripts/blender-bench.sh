#!/usr/bin/env bash
# The Blender add-on beside Blender's Cross and Gamma Cross at 1920x1080, in the Blender
# on the path: the add-on installed from the native build's zip into a user folder of
# the run's own, then bench/blender_bench.py twice, on two pictures with the
# sequencer's caches off (every frame reads both again, as a movie's new frames are
# read) and on two H.264 movies with Blender's default caches. The clips are made with
# ffmpeg (testsrc2 and mandelbrot). Debian 13's Blender 4.3 runs it in the tests' root:
#
#     scripts/blender-bench.sh [FRAMES] [ROUNDS]
#     tests/debian13/in_root.sh build/hosts/debian13 scripts/blender-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-24}
rounds=${2:-3}
zip=$(ls build/native/blender/pebblize-blender-*.zip 2>/dev/null | head -n 1)
[[ -n $zip ]] || { echo "blender-bench: no add-on zip in build/native/blender (build the native flavour first)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for clip in a b; do
  picture=$([[ $clip == a ]] && echo testsrc2 || echo mandelbrot)
  ffmpeg -loglevel error -f lavfi -i "$picture=size=1920x1080:rate=25" -frames:v 1 "$work/$clip.png"
  ffmpeg -loglevel error -f lavfi -i "$picture=size=1920x1080:rate=25" -frames:v $((3 * frames)) -c:v libx264 \
    -pix_fmt yuv420p "$work/$clip.mp4"
done

export HOME=$work/home
mkdir -p "$HOME"
blender -b --factory-startup --python-exit-code 1 --python tests/blender/install_addon.py -- "$PWD/$zip" \
  >"$work/install.log" 2>&1 || { tail -20 "$work/install.log" >&2; exit 1; }
for run in "png off" "mp4 default"; do
  set -- $run
  blender -b --python-exit-code 1 --python bench/blender_bench.py -- "$work/a.$1" "$work/b.$1" "$2" "$frames" "$rounds" \
    2>&1 | grep -A3 '^blender bench:'
done
