#!/usr/bin/env bash
# Builds libobs 29 for 64-bit Windows, as the OBS plug-in's test host under Wine, from
# Debian's own source packages: FFmpeg 5.1 (only what libobs and the image source's
# picture loading use), jansson, and OBS Studio's libobs, its OpenGL and Direct3D 11
# renderers and its image source, with the patches beside this script.
#
#     tests/obs/windows-host/build.sh CACHE
#
# CACHE ends up holding OBS's own layout (bin/64bit, obs-plugins/64bit, data) and
# lib/obs.dll.a to link a host program against. A second run with the same script and
# patches finds the stamp and builds nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
source "$project/tests/support/cached_host.sh" "$1" "libobs 29 for Windows" "$here/build.sh" "$here"/patches/*.patch \
  "$project/cmake/x86_64-w64-mingw32.cmake" "$project/cmake/mingw-w64.cmake" "$project/tests/support/cached_host.sh"

cd "$work/src"
apt-get source -qq obs-studio ffmpeg jansson >>"$log" 2>&1
obs_source=$(echo "$work"/src/obs-studio-29.*/)
ffmpeg_source=$(echo "$work"/src/ffmpeg-5.1.*/)
jansson_source=$(echo "$work"/src/jansson-2.*/)

# The project's toolchain, with the libraries built here found as the target's own.
cat >"$work/toolchain.cmake" <<EOF
include($project/cmake/x86_64-w64-mingw32.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH $prefix)
EOF

mkdir -p "$work/ffmpeg" && cd "$work/ffmpeg"
"$ffmpeg_source/configure" --prefix="$prefix" --enable-cross-compile --cross-prefix=x86_64-w64-mingw32- \
  --arch=x86_64 --target-os=mingw32 --disable-everything --disable-x86asm --disable-avfilter --disable-network \
  --disable-programs --disable-doc --disable-debug --enable-shared --disable-static --enable-zlib \
  --enable-decoder=bmp,png --enable-demuxer=image2 --enable-protocol=file \
  --extra-ldflags=-static >>"$log" 2>&1
make -j "$jobs" >>"$log" 2>&1
make install >>"$log" 2>&1

cmake -S "$jansson_source" -B "$work/jansson" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
  -DJANSSON_WITHOUT_TESTS=ON >>"$log" 2>&1
cmake --build "$work/jansson" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/jansson" >>"$log" 2>&1

for patch in "$here"/patches/*.patch; do
  patch -p1 -s -d "$obs_source" <"$patch" >>"$log" 2>&1 || { echo "windows-host: $patch does not apply" >&2; exit 1; }
done
# The runtimes linked in, as the project links its own Windows binaries; MinGW exports
# every function of a library, but not the thread and GCC runtimes' from obs.dll: a
# program that links obs.dll links those itself.
cmake -S "$obs_source" -B "$work/obs" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DOBS_VERSION_OVERRIDE=29.0.2 -DENABLE_UI=OFF -DENABLE_SCRIPTING=OFF \
  -DENABLE_PLUGINS=OFF "-DCMAKE_SHARED_LINKER_FLAGS=-static -Wl,--exclude-libs,libpthread.a:libgcc.a:libgcc_eh.a" >>"$log" 2>&1
cmake --build "$work/obs" -j "$jobs" --target libobs-opengl libobs-d3d11 image-source >>"$log" 2>&1

# OBS's layout, with the libraries its libraries load beside them.
cp -r "$work/obs/rundir/Release/." "$cache/"
cp "$prefix"/bin/*.dll /usr/x86_64-w64-mingw32/lib/zlib1.dll "$cache/bin/64bit/"
mkdir -p "$cache/lib" && cp "$work/obs/libobs/obs.dll.a" "$cache/lib/"
cached_host_done
