#!/usr/bin/env bash
# The one test command: installs what is missing, configures and builds every flavour
# from scratch, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build
# Only this script's own folders: build/fuzz-long, the long fuzzing runs' corpus, and
# build/hosts, the hosts built from source (each rebuilds itself when its recipe changes),
# stay.
rm -rf "$build/native" "$build/fuzz" "$build/module" "$build/aarch64" "$build/win64" "$build/wineprefix"
jobs=$(nproc)

# The OpenFX standard's host-support library, for Linux and Win64, a host for the
# bundle's tests in both builds.
ofx_hostsupport="$PWD/$build/hosts/ofx-hostsupport"
tests/ofx/hostsupport/build.sh "$ofx_hostsupport"

# Today's hosts beside Debian 12's: a Debian 13 root (MLT 7.30, OBS 30.2, Wine 10),
# made once from the mirror this machine's apt reads and updated after, in which the
# native, Win64 and module builds run their host cases a second time.
debian13="$PWD/$build/hosts/debian13"
tests/debian13/root.sh "$debian13"

# Native: the core, its tests plain, under ASan/UBSan and without vector instructions,
# the frei0r plug-in with its tests through dlopen, in melt and in GStreamer, the
# native MLT transition with its tests in MLT and in melt, the OBS transition in a
# headless OBS, the OpenFX bundle in the strict host (on the CPU, on OpenCL and on
# OpenGL) and in the host-support library's host, the benchmarks' build, the Debian
# package and its checks; MLT's, OBS's and ffmpeg's cases and the guides' commands
# again in Debian 13's hosts, and the packages installed and purged there with apt.
cmake -S . -B "$build/native" -DCMAKE_BUILD_TYPE=Release "-DPEBBLIZE_OFX_HOSTSUPPORT=$ofx_hostsupport" \
  "-DPEBBLIZE_DEBIAN13_ROOT=$debian13" >/dev/null
cmake --build "$build/native" -j "$jobs"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs"

# aarch64: the core with its tests, the frei0r plug-in with its tests, the benchmarks'
# build and the Debian package, the tests under qemu-user.
cmake -S . -B "$build/aarch64" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake >/dev/null
cmake --build "$build/aarch64" -j "$jobs"
ctest --test-dir "$build/aarch64" --output-on-failure -j "$jobs"

# The differential fuzzer, built with clang: a short bounded run.
cmake -S . -B "$build/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPEBBLIZE_FUZZER=ON >/dev/null
cmake --build "$build/fuzz" -j "$jobs"
ctest --test-dir "$build/fuzz" --output-on-failure

# Windows: the OpenFX bundle's Win64 binary (in the strict host, on the CPU and on
# OpenCL through Wine's OpenCL.dll, and in the host-support library's host), the OBS
# plug-in and the MLT editors' plug-ins with their tests (in libobs 29 for Windows, on
# OpenGL under Wine 8 and on Direct3D 11 under Debian 13's Wine 10,
# built once from Debian's source packages, and in MLT 7.38 for Windows, built once
# from its release and Debian's libxml2), then the module and everything that ships for 32-bit Windows, and its zip
# (which carries the bundle with its Linux and Win64 binaries and the Win64 plug-ins) and
# its setup, tried in a Wine prefix of its own with the hosts' plug-ins loaded from
# where it puts them (once more under Wine 10).
# The tests run under Wine, in a prefix of this build's own, set up once before the
# tests start.
export WINEPREFIX="$PWD/$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A new prefix takes Wine half a minute on 2 busy cores.
: >"$build/wineboot.log"
bash tests/support/watchdog.sh 300 --log "$build/wineboot.log" wineboot --init
obs_host="$PWD/$build/hosts/obs-win64"
mlt_host="$PWD/$build/hosts/mlt-win64"
tests/obs/windows-host/build.sh "$obs_host"
tests/mlt/windows-host/build.sh "$mlt_host"
cmake -S . -B "$build/win64" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake "-DPEBBLIZE_OBS_WINDOWS_HOST=$obs_host" \
  "-DPEBBLIZE_MLT_WINDOWS_HOST=$mlt_host" "-DPEBBLIZE_OFX_HOSTSUPPORT=$ofx_hostsupport" "-DPEBBLIZE_DEBIAN13_ROOT=$debian13" >/dev/null
cmake --build "$build/win64" -j "$jobs"
ctest --test-dir "$build/win64" --output-on-failure -j "$jobs"

bundles="$PWD/$build/native/ofx/Pebblize.ofx.bundle;$PWD/$build/win64/ofx/Pebblize.ofx.bundle"
cmake -S . -B "$build/module" -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake "-DPEBBLIZE_OFX_BUNDLES=$bundles" \
  "-DPEBBLIZE_WEB_PAGE=$PWD/$build/native/web" "-DPEBBLIZE_LUMA_MAPS=$PWD/$build/native/lumas" \
  "-DPEBBLIZE_BLENDER_ZIP=$PWD/$build/native/blender/pebblize-blender-2.0.zip" \
  "-DPEBBLIZE_OBS_PLUGIN=$PWD/$build/win64/obs/obs-pebblize.dll" \
  "-DPEBBLIZE_MLT_MODULE=$PWD/$build/win64/mlt/libmltpebblize.dll" "-DPEBBLIZE_FREI0R_PLUGIN=$PWD/$build/win64/frei0r/pebblize.dll" \
  "-DPEBBLIZE_WIN64_TESTS=$PWD/$build/win64/tests" "-DPEBBLIZE_OBS_WINDOWS_HOST=$obs_host" "-DPEBBLIZE_MLT_WINDOWS_HOST=$mlt_host" \
  "-DPEBBLIZE_DEBIAN13_ROOT=$debian13" >/dev/null
cmake --build "$build/module" -j "$jobs"
ctest --test-dir "$build/module" --output-on-failure -j "$jobs"
