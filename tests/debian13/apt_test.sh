#!/usr/bin/env bash
# The Debian packages installed with apt in the Debian 13 root, as a user installs them,
# and removed again: apt takes them with their dependencies from the root's release
# (libobs0t64 for pebblize-obs's libobs0, say); once installed, MLT's melt lists both
# transitions, OBS 30.2's libobs loads the OBS plug-in from where the package put it and
# it renders every pixel right, Blender 4.3 lists the add-on and it passes its tests,
# and the OpenFX bundle, the luma maps and the page are in place; once purged, the root's files are as before, to the file, size and mode.
#
#     tests/debian13/apt_test.sh ROOT WORK PACKAGES OBS_TESTS
#
# PACKAGES is the folder of the build's .deb files, OBS_TESTS the OBS transition's test
# program. The cached root is never written: the packages go into an overlay of it in
# WORK, which lives only as long as the test, so other tests in the root never see them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
watchdog=$here/../support/watchdog.sh

if [[ ${1:-} == --in-root ]]; then
  packages=$2 obs_tests=$3 log=$4 out=$(dirname "$4")
  failures=0
  fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
  }
  # Every file but apt's and dpkg's own records, caches and logs, with its mode and
  # size; every folder with its mode (the overlay gives a folder it copies another size).
  snapshot() {
    find / -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /tmp \
      -o -path /root \) -prune -o -type d -printf 'd %m %p\n' -o -printf '%y %m %s %p\n' | sort >"$out/$1.files"
  }
  # A program's output, into the log and back, under the watchdog.
  run() {
    local limit=$1
    shift
    : >"$log.last"
    bash "$watchdog" "$limit" --log "$log.last" "$@" || true
    cat "$log.last" >>"$log"
    cat "$log.last"
  }
  lists() { run 120 --prints melt -query "transition=$1" | grep -q "identifier: $1"; }

  snapshot before
  names=()
  for deb in "$packages"/*.deb; do
    name=$(basename "$deb")
    names+=("${name%%_*}")
  done
  # apt takes local packages by their paths, and fetches what they depend on.
  run 600 env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$packages"/*.deb >/dev/null
  for name in "${names[@]}"; do
    dpkg-query -W -f '${Status}\n' "$name" 2>/dev/null | grep -q '^install ok installed$' || fail "apt did not install $name"
  done
  lists pebblize || fail "melt does not list the installed transition pebblize"
  lists frei0r.pebblize || fail "melt does not list the installed frei0r transition frei0r.pebblize"
  obs_module=$(dpkg-query -L pebblize-obs | grep '/obs-pebblize\.so$') obs_data=/usr/share/obs/obs-plugins
  obs_plugins=$(dirname "$obs_module")
  run 300 xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 "$obs_tests" "$obs_module" "$obs_data/obs-pebblize" \
    "$obs_plugins" "$obs_data" | grep -q '^\[  PASSED  \]' || fail "the installed OBS plug-in does not pass its tests in libobs"
  # Blender 4.3 finds the add-on as a system extension, enabled by the user.
  run 300 bash "$(dirname "$watchdog")/../blender/run.sh" installed "$out/blender" | grep -q '^blender tests: .* passed' ||
    fail "Blender does not list the installed add-on, or it fails its tests there"
  for file in /usr/OFX/Plugins/Pebblize.ofx.bundle/Contents/Info.plist /usr/share/mlt-7/lumas/HD/pebblize-1920x1080-pebble-1.pgm \
    /usr/share/mlt-7/lumas/PAL/pebblize-720x576-pebble-8.pgm /usr/share/pebblize/web/index.html; do
    [[ -f $file ]] || fail "no $file once installed"
  done

  run 600 env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${names[@]}" >/dev/null
  snapshot after
  diff "$out/before.files" "$out/after.files" >"$out/left.files" || fail "the packages, purged, left files behind:
$(head -20 "$out/left.files")"
  lists pebblize && fail "melt still lists pebblize once the packages are purged"
  if ((failures)); then
    echo "$failures failures; the programs' output is in $log"
    exit 1
  fi
  echo "every package installed, worked and went away"
  exit 0
fi

root=$(realpath "$1") work=$2 packages=$(realpath "$3") obs_tests=$(realpath "$4")
rm -rf "$work"
mkdir -p "$work"/{upper,scratch,merged}
work=$(realpath "$work")
exec unshare --mount --fork -- bash -c '
  set -e
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$2/upper,workdir=$2/scratch" "$2/merged"
  exec bash "$3/in_root.sh" "$2/merged" bash "$3/apt_test.sh" --in-root "$4" "$5" "$2/programs.log"
' apt_test "$root" "$work" "$here" "$packages" "$obs_tests"
