#!/usr/bin/env bash
# Whole-pipeline speed in MLT's melt: the same 1080p transition between two colour
# clips with frei0r.pebblize, with MLT's own luma dissolve and with frei0r.xfade0r,
# each rendered to the null consumer (real_time=-1: every frame's image is made, on
# one thread, none dropped; terminate_on_pause=1: melt ends with the clips). Prints frames per second, the best of a few
# interleaved rounds, and each figure over luma's from the same run.
# Usage: scripts/melt-bench.sh [FRAMES] [ROUNDS]   (after scripts/test.sh has built build/native)
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-250}
rounds=${2:-3}
plugin_dir=$PWD/build/native/frei0r
[[ -f $plugin_dir/pebblize.so ]] || { echo "melt-bench: build first (scripts/test.sh); no $plugin_dir/pebblize.so" >&2; exit 1; }
export FREI0R_PATH=$plugin_dir:/usr/lib/frei0r-1

last=$((frames - 1))
clips=(-profile atsc_1080p_25 color:0x2080c0ff out=$last -track color:0xd04010ff out=$last)
declare -A transition=(
  [pebblize]="frei0r.pebblize progress=0=0;$last=1"
  [luma]="luma"
  [xfade0r]="frei0r.xfade0r fader=0=0;$last=1"
)
names=(pebblize luma xfade0r)
declare -A best

for ((round = 0; round < rounds; ++round)); do
  for name in "${names[@]}"; do
    read -r -a service <<<"${transition[$name]}"
    start=$(date +%s.%N)
    melt "${clips[@]}" -transition "${service[0]}" in=0 out=$last a_track=0 b_track=1 "${service[@]:1}" \
      -consumer null real_time=-1 terminate_on_pause=1 >/dev/null 2>&1
    end=$(date +%s.%N)
    fps=$(awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", f / (e - s) }')
    if [[ -z ${best[$name]:-} ]] || awk -v a="$fps" -v b="${best[$name]}" 'BEGIN { exit !(a > b) }'; then
      best[$name]=$fps
    fi
  done
done

echo "melt, 1920x1080, $frames frames, best of $rounds rounds:"
for name in "${names[@]}"; do
  awk -v n="$name" -v f="${best[$name]}" -v l="${best[luma]}" 'BEGIN { printf "  %-9s %7.1f fps  %.2fx luma\n", n, f, f / l }'
done
