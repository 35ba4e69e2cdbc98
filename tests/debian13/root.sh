#!/usr/bin/env bash
# Makes the Debian 13 root that the tests run today's hosts in (MLT 7.30, OBS 30.2,
# Wine 10 with DXVK, libopenshot 0.3, Blender 4.3), from the Debian mirror this
# machine's apt is configured with, with debootstrap. Cached: a second run with the
# same package list only updates the root.
#
#     tests/debian13/root.sh ROOT
#
# It says so and fails where the root cannot be made (no mirror, no network, no root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
log=$root.log
suite=trixie

# What the tests run in the root: melt with frei0r's plug-ins (the editors' blends);
# libobs with OBS's own plug-ins (the image source, which Debian 13 ships with OBS's
# program), headless on Mesa; ffmpeg, reading what the guides' commands write; Wine
# (both architectures) with DXVK on Mesa's Vulkan for Direct3D 11; OpenCL on the
# processor, for ffmpeg's xfade_opencl; libopenshot with what its headers include, and
# a compiler, CMake and GoogleTest to build OpenShot's test there; Blender 4.3, with
# numpy for its tests' checker; pgrep, which the setup's test waits on the uninstaller
# with.
packages=(melt frei0r-plugins obs-studio xvfb xauth libgl1-mesa-dri ffmpeg
  wine wine64 wine32:i386 dxvk-wine64 mesa-vulkan-drivers libvulkan1
  pocl-opencl-icd
  libopenshot-dev libopenshot-audio-dev qtbase5-dev libjsoncpp-dev libavcodec-dev libavformat-dev libswscale-dev
  gcc g++ make cmake pkg-config libgtest-dev
  blender python3-numpy
  procps)
stamp=$(printf '%s\n' "$suite" "${packages[@]}" | cat - "$0" | sha256sum | cut -d' ' -f1)

fail() {
  echo "debian13 root: $*" >&2
  [[ -f $log ]] && tail -20 "$log" >&2
  exit 1
}
[[ $(id -u) -eq 0 ]] || fail "making $root needs root (debootstrap, chroot)"
in_root() { bash "$here/in_root.sh" "$root" "$@" >>"$log" 2>&1; }

if [[ -f $root/.pebblize-stamp && $(cat "$root/.pebblize-stamp") == "$stamp" ]]; then
  # Only what changed on the mirror since.
  in_root apt-get update -qq || fail "cannot update $root's package lists"
  in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq upgrade || fail "cannot update $root's packages"
  exit 0
fi

# Debian's own mirror, as this machine's apt has it for its own release.
codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(LABEL)' 'Created-By: Packages' |
  awk -v release="$codename" '$2 == release && $3 == "Debian" { print $1; exit }')
[[ -n $mirror ]] || fail "no Debian mirror in this machine's apt configuration for $codename"
command -v debootstrap >/dev/null || fail "debootstrap is missing (scripts/install-deps.sh installs it)"

echo "debian13 root: making $root from $mirror"
rm -rf "$root"
: >"$log"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >>"$log" 2>&1 || fail "debootstrap of $suite from $mirror failed"
in_root dpkg --add-architecture i386
in_root apt-get update -qq || fail "cannot read $suite's package lists from $mirror"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}" ||
  fail "cannot install the hosts into $root"
echo "$stamp" >"$root/.pebblize-stamp"
