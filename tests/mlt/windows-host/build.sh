#!/usr/bin/env bash
# Builds MLT 7.38 for 64-bit Windows, as the MLT plug-ins' test host under Wine: the
# framework, its core, frei0r and xml modules and melt.exe, from MLT's release in
# ../shared/sources (Debian's mirror has no source of it) and libxml2 from Debian's own
# source package, with the stand-ins beside this script for the two libraries Debian
# packages for no MinGW (dlfcn, iconv).
#
#     tests/mlt/windows-host/build.sh CACHE
#
# CACHE ends up holding two installs, each laid out as an editor ships MLT:
#   shotcut/   MinGW's names, the programs at the top (WINDOWS_DEPLOY): melt.exe,
#              libmlt-7.dll, lib/mlt/libmlt*.dll, lib/frei0r-1, share/mlt
#   kdenlive/  MSVC's names, the programs in bin (WINDOWS_DEPLOY off): bin/melt.exe,
#              bin/mlt-7.dll, lib/mlt/mlt*.dll, lib/frei0r-1, share/mlt
# each with include/mlt-7 and the framework's import library in lib to build a host
# program against, and MinGW's runtime libraries beside the programs, as MSYS2's
# builds ship them. A second run with the same script and stand-ins builds nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
source "$project/tests/support/shared_sources.sh"
mlt_release=$(shared_source MLT mlt-7.38.0.tar.xz)
source "$project/tests/support/cached_host.sh" "$1" "MLT 7.38 for Windows" "$here/build.sh" "$here"/stand-ins/* \
  "$mlt_release" "$project/cmake/x86_64-w64-mingw32.cmake" "$project/cmake/mingw-w64.cmake" \
  "$project/tests/support/cached_host.sh"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/lib/cmake/dlfcn-win32"

cd "$work/src"
apt-get source -qq libxml2 >>"$log" 2>&1
tar -xJf "$mlt_release"
libxml2_source=$(echo "$work"/src/libxml2-2.*/)
mlt_source=$work/src/mlt-7.38.0

# The project's toolchain, with the libraries built here found as the target's own and
# the runtimes left to their DLLs, as MSYS2 builds MLT.
cat >"$work/toolchain.cmake" <<EOF
include($project/cmake/x86_64-w64-mingw32.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH $prefix)
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "")
EOF
compiler=x86_64-w64-mingw32-gcc-posix

# The stand-ins, as the libraries MLT's build looks for: libdl through a CMake
# package, libiconv by its path, and libpthread, which MLT's build expects beside it.
for library in dlfcn iconv; do
  "$compiler" -O2 -c "$here/stand-ins/$library.c" -o "$work/$library.o" >>"$log" 2>&1
  cp "$here/stand-ins/$library.h" "$prefix/include/"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libdl.a" "$work/dlfcn.o"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libiconv.a" "$work/iconv.o"
cp /usr/x86_64-w64-mingw32/lib/libpthread.a "$prefix/lib/"
cat >"$prefix/lib/cmake/dlfcn-win32/dlfcn-win32Config.cmake" <<EOF
add_library(dlfcn-win32::dl STATIC IMPORTED)
set_target_properties(dlfcn-win32::dl PROPERTIES IMPORTED_LOCATION $prefix/lib/libdl.a
  INTERFACE_INCLUDE_DIRECTORIES $prefix/include)
EOF
# frei0r's header is the same on every system: Debian's.
cp /usr/include/frei0r.h "$prefix/include/"
printf 'includedir=%s\n\nName: frei0r\nDescription: frei0r header\nVersion: 1.8\nCflags: -I${includedir}\n' \
  "$prefix/include" >"$prefix/lib/pkgconfig/frei0r.pc"

cmake -S "$libxml2_source" -B "$work/libxml2" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DLIBXML2_WITH_ICONV=OFF \
  -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_TESTS=OFF \
  -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF >>"$log" 2>&1
cmake --build "$work/libxml2" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/libxml2" >>"$log" 2>&1

# The names MSVC gives libraries and modules: no "lib" in front.
cat >"$work/msvc-names.cmake" <<EOF
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")
EOF

# One install of MLT: NAME, whether the programs sit at the top, and CMake's arguments.
build_mlt() {
  local name=$1 deploy=$2
  shift 2
  local install=$cache/$name
  # A cross build's find root keeps CMake from finding libxml2's library by itself; melt
  # without SDL, which this host has no use for.
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR= \
    cmake -S "$mlt_source" -B "$work/mlt-$name" -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" -DCMAKE_PREFIX_PATH="$prefix" \
    -DWINDOWS_DEPLOY="$deploy" -DIconv_INCLUDE_DIR="$prefix/include" -DIconv_LIBRARY="$prefix/lib/libiconv.a" \
    "-DCMAKE_C_FLAGS=-DLIBXML_STATIC -DMELT_NOSDL" "-DCMAKE_MODULE_LINKER_FLAGS=-L$prefix/lib" -DCLANG_FORMAT=OFF \
    -DGPL=OFF -DGPL3=OFF -DMOD_AVFORMAT=OFF -DMOD_DECKLINK=OFF -DMOD_GDK=OFF -DMOD_JACKRACK=OFF -DMOD_KDENLIVE=OFF \
    -DMOD_MOVIT=OFF -DMOD_OLDFILM=OFF -DMOD_PLUS=OFF -DMOD_RTAUDIO=OFF -DMOD_SDL2=OFF -DMOD_SOX=OFF \
    -DMOD_VORBIS=OFF -DMOD_OPENFX=OFF -DMOD_FREI0R=ON -DMOD_XML=ON "$@" >>"$log" 2>&1
  cmake --build "$work/mlt-$name" -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/mlt-$name" >>"$log" 2>&1
  local programs=$install
  [[ $deploy == ON ]] || programs=$install/bin
  for runtime in libwinpthread-1.dll libgcc_s_seh-1.dll libstdc++-6.dll; do
    cp "$("$compiler" -print-file-name="$runtime")" "$programs/"
  done
  mkdir -p "$install/lib/frei0r-1"
}
build_mlt shotcut ON
build_mlt kdenlive OFF -DCMAKE_USER_MAKE_RULES_OVERRIDE="$work/msvc-names.cmake"

cached_host_done
