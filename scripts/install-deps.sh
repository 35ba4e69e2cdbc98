#!/usr/bin/env bash
# Installs, from Debian's packages, every tool that the build and the tests use.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ git
  clang libclang-rt-14-dev          # the differential fuzzer (libFuzzer + AddressSanitizer)
  googletest libbenchmark-dev       # unit tests (both targets) and native benchmarks
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64   # the OpenFX bundle's Win64 binary, the Windows OBS plug-in
  libz-mingw-w64-dev                # ... and libobs for Windows, its test host, built from Debian's source packages
  glslang-tools                     # ... and the HLSL that libobs's Direct3D 11 renderer writes of its effect
  wine wine32:i386 wine64           # runs the 32-bit Windows module, the Win64 binary and their tests
  nsis                              # the setup for 64-bit Windows
  ffmpeg                            # the demo's animated GIF, and reading what the guides' melt commands write
  frei0r-plugins-dev                # frei0r.h, for the Linux editors' plug-in
  melt frei0r-plugins               # the real frei0r host for the end-to-end test, and a peer effect to compare
  libmlt-dev pkg-config             # the native MLT transition
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad   # frei0r plug-ins in GStreamer
  dpkg-dev lintian                  # the Debian package: its dependencies and its check
  libobs-dev obs-studio             # the OBS transition, and the image source its test draws with
  xvfb xauth libgl1-mesa-dri        # a headless OBS: a virtual X display and software OpenGL
  opencl-c-headers ocl-icd-opencl-dev pocl-opencl-icd   # the OpenFX bundle's OpenCL renders, and a device on the processor for their tests
  libgl-dev libopengl-dev libegl-dev libegl-mesa0       # ... its OpenGL render, and Mesa through EGL for its tests
  libexpat1-dev                     # ... and the standard's host-support library, a test host built from its release
  g++-aarch64-linux-gnu qemu-user   # the aarch64 flavour, run under emulation
  libc6:arm64 libstdc++6:arm64      # ... its package's dependencies, as dpkg-shlibdeps looks them up
  libbenchmark-dev:arm64            # ... and its benchmark's library
  chromium                          # the GLSL transition and the page in a real browser, headless
  emscripten                        # the core compiled to WebAssembly for the page
  debootstrap                       # a Debian 13 root with today's hosts, for the tests
  blender python3-numpy             # the Blender add-on's tests in Blender 3.4, numpy for their checker
)
# Node.js and npm for the browser tests' packages, Debian's where the machine has none.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

# Installed for the machine's own architecture, or for the one a name gives after a
# colon (a package installed for both lists both).
native=$(dpkg --print-architecture)
installed() {
  local name=${1%%:*} architecture=$native
  [[ $1 == *:* ]] && architecture=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
    grep -Eq "^($architecture|all) install ok installed$"
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
# The Windows OBS plug-in's test host is built from Debian's own source packages.
sources_known=true
apt-cache showsrc obs-studio 2>/dev/null | grep -q '^Package: obs-studio$' || sources_known=false
[[ ${#missing[@]} -eq 0 && $sources_known == true ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

if [[ $sources_known == false ]]; then
  # Source entries for the mirrors and suites already configured for packages.
  entries=/etc/apt/sources.list.d/pebblize-deb-src.sources
  echo "install-deps: adding source packages' entries for the configured mirrors to $entries"
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' | sort -u |
    while read -r uri suite; do
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
        "$uri" "$suite"
    done >"$entries"
fi

[[ ${#missing[@]} -eq 0 ]] || echo "install-deps: installing ${missing[*]}"
for architecture in i386 arm64; do
  dpkg --print-foreign-architectures | grep -qx "$architecture" || dpkg --add-architecture "$architecture"
done
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
[[ ${#missing[@]} -eq 0 ]] || apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
