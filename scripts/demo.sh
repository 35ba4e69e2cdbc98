#!/usr/bin/env bash
# The transition as a user first meets it: installs what is missing, builds the module
# and the reference host, shows the module's description, renders the built-in
# pictures frame by frame, and makes a contact sheet and an animated GIF of them.
# Usage: scripts/demo.sh [OUTPUT-FOLDER]   (default: out/demo in the project)
# It never deletes anything: a folder that holds files of the user's is refused, and
# only the demo's own files are replaced when it runs again into its own folder.
set -euo pipefail

out=$(realpath -m "${1:-$(dirname "$0")/../out/demo}")
marker="$out/.pebblize-demo"
if [[ -e $out && ! -d $out ]]; then
  echo "demo: $out is a file, not a folder; give a new or empty folder" >&2
  exit 1
fi
if [[ -d $out && ! -f $marker && -n $(ls -A "$out") ]]; then
  echo "demo: $out already holds files that the demo did not write; give a new or empty folder" >&2
  exit 1
fi

cd "$(dirname "$0")/.."
scripts/install-deps.sh

build=build/module
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake >/dev/null
cmake --build "$build" -j "$(nproc)" --target pebblize_module vfxhost >/dev/null

vfxhost=("wine" "$build/tools/vfxhost/vfxhost.exe")
plugin="$build/plugin/PEBBLIZE.vfx"
mkdir -p "$out"
touch "$marker"

"${vfxhost[@]}" info "$plugin"
"${vfxhost[@]}" render "$plugin" --out "$out/frames" --sheet "$out/contact-sheet.bmp"

# One palette for all frames and no dithering, so every pixel keeps its source's colour.
ffmpeg -loglevel error -y -framerate 3 -i "$out/frames/frame-%03d.bmp" \
  -vf "split[frames][copy];[copy]palettegen=stats_mode=full[palette];[frames][palette]paletteuse=dither=none" \
  -loop 0 "$out/transition.gif"

echo
echo "demo output: $(cd "$out" && pwd)"
echo "  frames/frame-000.bmp ... frame-010.bmp, contact-sheet.bmp, transition.gif"
