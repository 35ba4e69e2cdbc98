#!/usr/bin/env bash
# ffmpeg's routes as docs/ffmpeg.md gives them, read from the guide, beside xfade's own
# fade in the same run, at 1920x1080 and 3840x2160: on the processor the graph of
# ffmpeg's own filters and xfade's expression, on OpenCL the kernel (on the machine's
# first device). Two raw RGB clips of each size are made first, so that no decoding is
# timed; each transition of FRAMES frames (the whole of both clips) goes to the null
# output, the best of ROUNDS interleaved rounds, in frames a second and over fade's on
# the same device.
# Usage: scripts/ffmpeg-bench.sh [FRAMES] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-50}
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seconds=$(awk -v f="$frames" 'BEGIN { printf "%.2f", f / 25 }')

# The guide's graph, its lines joined, its values those of a transition over the whole clip.
graph=$(awk '/^    start=/ { found = 1; next }
             found == 1 && /-filter_complex "$/ { found = 2; next }
             found == 2 && /^    " / { exit }
             found == 2 { sub(/^ +/, ""); printf "%s", $0 }' docs/ffmpeg.md)
expr=$(grep -o "expr='[^']*'" docs/ffmpeg.md | head -n 1)
[[ -n $graph && -n $expr ]] || { echo "ffmpeg-bench: no graph or expression in docs/ffmpeg.md" >&2; exit 1; }
graph=${graph//\$start/0}
graph=${graph//\$length/$seconds}
graph=${graph//\$pebble/1}
cp ffmpeg/pebblize_xfade.cl "$work/"

# Both OpenCL runs copy each frame into one pool, as the guide's command does.
copy=program_opencl=source=pebblize_xfade.cl:kernel=pebblize_copy
declare -A route=(
  [cpu-fade]="[0][1]xfade=transition=fade:duration=$seconds:offset=0"
  [cpu-graph]="$graph"
  [cpu-expression]="[0][1]xfade=transition=custom:duration=$seconds:offset=0:$expr"
  [opencl-fade]="[0]hwupload[a];[1]hwupload[b];[a][b]xfade_opencl=transition=fade:duration=$seconds:offset=0,$copy,hwdownload,format=gbrp"
  [opencl-kernel]="[0]hwupload[a];[1]hwupload[b];[a][b]xfade_opencl=transition=custom:source=pebblize_xfade.cl:kernel=pebblize1:duration=$seconds:offset=0,$copy,hwdownload,format=gbrp"
)
order=(cpu-fade cpu-graph cpu-expression opencl-fade opencl-kernel)
sizes=(1920x1080 3840x2160)

for size in "${sizes[@]}"; do
  for clip in a b; do
    picture=$([[ $clip == a ]] && echo testsrc2 || echo mandelbrot)
    ffmpeg -loglevel error -f lavfi -i "$picture=size=$size:rate=25" -frames:v "$frames" -pix_fmt gbrp -f rawvideo \
      "$work/$clip-$size.gbrp"
  done
done

declare -A best
for ((round = 0; round < rounds; ++round)); do
  for size in "${sizes[@]}"; do
    for name in "${order[@]}"; do
      start=$(date +%s.%N)
      (cd "$work" && ffmpeg -loglevel error -init_hw_device opencl=gpu:0.0 -filter_hw_device gpu \
        -f rawvideo -pix_fmt gbrp -s "$size" -r 25 -i "a-$size.gbrp" -f rawvideo -pix_fmt gbrp -s "$size" -r 25 -i "b-$size.gbrp" \
        -filter_complex "${route[$name]}" -f null - </dev/null)
      took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
      key=$size/$name
      if [[ -z ${best[$key]:-} ]] || awk -v a="$took" -v b="${best[$key]}" 'BEGIN { exit !(a < b) }'; then
        best[$key]=$took
      fi
    done
  done
done

device=$(ffmpeg -v debug -init_hw_device opencl=gpu:0.0 -f lavfi -i nullsrc -frames:v 1 -f null - 2>&1 |
  sed -n 's/.*\] 0\.0: //p' | head -n 1)
echo "ffmpeg $(ffmpeg -version | sed -n 's/^ffmpeg version \([^ ]*\).*/\1/p'), gbrp, $frames frames, best of $rounds rounds;" \
  "processor: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) threads; OpenCL: $device"
for size in "${sizes[@]}"; do
  for name in "${order[@]}"; do
    fade=$size/${name%%-*}-fade
    awk -v n="$size $name" -v t="${best[$size/$name]}" -v f="$frames" -v base="${best[$fade]}" \
      'BEGIN { printf "  %-26s %8.2f fps  %6.3fx %s\n", n, f / t, base / t, "fade'"'"'s speed" }'
  done
done
