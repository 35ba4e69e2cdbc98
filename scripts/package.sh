#!/usr/bin/env bash
# Makes the releases: the Debian packages for Linux hosts, and the zip and the setup for
# Windows hosts, from builds of their own flavours, and prints where they are.
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j "$jobs" >/dev/null
(cd build/native && cpack >/dev/null)
# The OpenFX bundle's Win64 binary, for the zip's bundle beside the Linux one, and the
# OBS plug-in and the MLT editors' plug-ins for 64-bit Windows.
cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake >/dev/null
cmake --build build/win64 -j "$jobs" --target pebblize_ofx pebblize_obs pebblize_mlt pebblize_frei0r >/dev/null
bundles="$PWD/build/native/ofx/Pebblize.ofx.bundle;$PWD/build/win64/ofx/Pebblize.ofx.bundle"
cmake -S . -B build/module -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake "-DPEBBLIZE_OFX_BUNDLES=$bundles" \
  "-DPEBBLIZE_WEB_PAGE=$PWD/build/native/web" "-DPEBBLIZE_LUMA_MAPS=$PWD/build/native/lumas" \
  "-DPEBBLIZE_BLENDER_ZIP=$PWD/build/native/blender/pebblize-blender-2.0.zip" \
  "-DPEBBLIZE_OBS_PLUGIN=$PWD/build/win64/obs/obs-pebblize.dll" \
  "-DPEBBLIZE_MLT_MODULE=$PWD/build/win64/mlt/libmltpebblize.dll" "-DPEBBLIZE_FREI0R_PLUGIN=$PWD/build/win64/frei0r/pebblize.dll" >/dev/null
cmake --build build/module -j "$jobs" >/dev/null
(cd build/module && cpack >/dev/null)
ls -1 "$PWD"/build/native/packages/*.deb "$PWD"/build/module/packages/*.zip "$PWD"/build/module/packages/*-setup.exe
