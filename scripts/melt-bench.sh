#!/usr/bin/env bash
# Whole-pipeline speed in MLT's melt: the same 1080p transition between two clips with
# the native pebblize transition (yuv422, as the consumer asks by default, and rgba),
# MLT's own luma dissolve, frei0r.pebblize, frei0r.xfade0r and no transition at all,
# each rendered to the null consumer (real_time=-1: every frame's image is made, on
# one thread, none dropped; terminate_on_pause=1: melt ends with the clips). Once with
# two colour clips and once with two encoded 1080p clips that the script makes with
# ffmpeg. Prints frames per second, the best of a few interleaved rounds, and each
# figure over luma's from the same run.
# Usage: scripts/melt-bench.sh [FRAMES] [ROUNDS]   (after scripts/test.sh has built build/native)
# Long runs (1000 frames by default): melt takes about 0.15 s to start, a third of a
# short run.
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-1000}
rounds=${2:-3}
build=$PWD/build/native
for built in "$build/frei0r/pebblize.so" "$build/mlt/libmltpebblize.so"; do
  [[ -f $built ]] || { echo "melt-bench: build first (scripts/test.sh); no $built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# MLT takes a folder of modules instead of its own: the system's and the built one.
source scripts/mlt-modules.sh
link_mlt_modules "$work/modules" "$build/mlt/libmltpebblize.so"
export MLT_REPOSITORY=$work/modules FREI0R_PATH=$build/frei0r:/usr/lib/frei0r-1

last=$((frames - 1))
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 25 }')
for clip in a b; do
  source=$([[ $clip == a ]] && echo "testsrc2=size=1920x1080:rate=25" || echo "mandelbrot=size=1920x1080:rate=25")
  ffmpeg -loglevel error -f lavfi -i "$source" -t "$seconds" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
    "$work/$clip.mp4"
done

declare -A transition=(
  [pebblize]="pebblize"
  [pebblize-rgba]="pebblize"
  [luma]="luma"
  [frei0r.pebblize]="frei0r.pebblize progress=0=0;$last=1"
  [frei0r.xfade0r]="frei0r.xfade0r fader=0=0;$last=1"
  [none]=""
)
names=(pebblize pebblize-rgba luma frei0r.pebblize frei0r.xfade0r none)

bench() {  # $1: a title, then the two clips' melt arguments
  local title=$1
  shift
  local -a clips=("$@")
  declare -A best=()
  for ((round = 0; round < rounds; ++round)); do
    for name in "${names[@]}"; do
      read -r -a service <<<"${transition[$name]}"
      local -a args=(-profile atsc_1080p_25 "${clips[@]}")
      [[ ${#service[@]} -gt 0 ]] && args+=(-transition "${service[0]}" in=0 out=$last a_track=0 b_track=1 "${service[@]:1}")
      args+=(-consumer null real_time=-1 terminate_on_pause=1)
      [[ $name == pebblize-rgba ]] && args+=(mlt_image_format=rgba)
      local start end fps
      start=$(date +%s.%N)
      melt "${args[@]}" >/dev/null 2>&1
      end=$(date +%s.%N)
      fps=$(awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", f / (e - s) }')
      if [[ -z ${best[$name]:-} ]] || awk -v a="$fps" -v b="${best[$name]}" 'BEGIN { exit !(a > b) }'; then
        best[$name]=$fps
      fi
    done
  done
  echo "melt, 1920x1080, $title, $frames frames, best of $rounds rounds:"
  for name in "${names[@]}"; do
    awk -v n="$name" -v f="${best[$name]}" -v l="${best[luma]}" \
      'BEGIN { printf "  %-16s %7.1f fps  %.2fx luma\n", n, f, f / l }'
  done
}

bench "two colour clips" color:0x2080c0ff out=$last -track color:0xd04010ff out=$last
bench "two encoded clips (H.264)" "$work/a.mp4" out=$last -track "$work/b.mp4" out=$last
