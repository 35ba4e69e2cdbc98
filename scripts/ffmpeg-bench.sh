#!/usr/bin/env bash
# ffmpeg's xfade at 1080p: Pebblize as docs/ffmpeg.md gives it (the expression, read
# from the guide, and the OpenCL kernel on the machine's first device) beside xfade's
# own fade in the same run, on the processor and on OpenCL. Two raw RGB clips are made
# first, so that no decoding is timed; each transition of FRAMES frames goes to the null
# output, the best of ROUNDS interleaved rounds, in frames a second and over fade's.
# Usage: scripts/ffmpeg-bench.sh [FRAMES] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-50}
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for clip in a b; do
  source=$([[ $clip == a ]] && echo "testsrc2=size=1920x1080:rate=25" || echo "mandelbrot=size=1920x1080:rate=25")
  ffmpeg -loglevel error -f lavfi -i "$source" -frames:v "$frames" -pix_fmt gbrp -f rawvideo "$work/$clip.gbrp"
done
expr=$(grep -o "expr='[^']*'" docs/ffmpeg.md | head -n 1)
[[ -n $expr ]] || { echo "ffmpeg-bench: no xfade expression in docs/ffmpeg.md" >&2; exit 1; }
cp ffmpeg/pebblize_xfade.cl "$work/"
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 25 }')

# Both OpenCL runs copy each frame into one pool, as the guide's command does.
copy=program_opencl=source=pebblize_xfade.cl:kernel=pebblize_copy
declare -A graph=(
  [cpu-fade]="[0][1]xfade=transition=fade:duration=$seconds:offset=0"
  [cpu-pebblize]="[0][1]xfade=transition=custom:duration=$seconds:offset=0:$expr"
  [opencl-fade]="[0]hwupload[a];[1]hwupload[b];[a][b]xfade_opencl=transition=fade:duration=$seconds:offset=0,$copy,hwdownload,format=gbrp"
  [opencl-pebblize]="[0]hwupload[a];[1]hwupload[b];[a][b]xfade_opencl=transition=custom:source=pebblize_xfade.cl:kernel=pebblize1:duration=$seconds:offset=0,$copy,hwdownload,format=gbrp"
)
order=(cpu-fade cpu-pebblize opencl-fade opencl-pebblize)
declare -A best
for ((round = 0; round < rounds; ++round)); do
  for name in "${order[@]}"; do
    start=$(date +%s.%N)
    (cd "$work" && ffmpeg -loglevel error -init_hw_device opencl=gpu:0.0 -filter_hw_device gpu \
      -f rawvideo -pix_fmt gbrp -s 1920x1080 -r 25 -i a.gbrp -f rawvideo -pix_fmt gbrp -s 1920x1080 -r 25 -i b.gbrp \
      -filter_complex "${graph[$name]}" -f null - </dev/null)
    took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
    if [[ -z ${best[$name]:-} ]] || awk -v a="$took" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
      best[$name]=$took
    fi
  done
done

device=$(ffmpeg -v debug -init_hw_device opencl=gpu:0.0 -f lavfi -i nullsrc -frames:v 1 -f null - 2>&1 |
  sed -n 's/.*\] 0\.0: //p' | head -n 1)
echo "ffmpeg xfade, 1920x1080 gbrp, $frames frames, best of $rounds rounds; processor: $(lscpu | sed -n 's/^Model name: *//p'); OpenCL: $device"
for name in "${order[@]}"; do
  fade=${name%%-*}-fade
  awk -v n="$name" -v t="${best[$name]}" -v f="$frames" -v base="${best[$fade]}" \
    'BEGIN { printf "  %-16s %8.2f fps  %6.3fx %s\n", n, f / t, base / t, "fade'"'"'s speed" }'
done
