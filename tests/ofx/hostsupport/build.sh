#!/usr/bin/env bash
# Builds the OpenFX standard's host-support library, the library hosts build on, as a
# test host for the bundle: from OpenFX's release in ../shared/sources (no Debian
# package carries it), natively against Debian's expat and for 64-bit Windows against
# expat from Debian's own source package, built static.
#
#     tests/ofx/hostsupport/build.sh CACHE
#
# CACHE ends up holding linux-x86-64/ and win64/, each with the standard's headers and
# the library's (include), libofxHost.a (and, for Windows, libexpat.a) in lib, and
# ofx-hostsupport.cmake, which defines the imported target ofx_hostsupport with what a
# program built against them needs. A second run with the same script builds nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../../.." && pwd)
source "$project/tests/support/shared_sources.sh"
ofx_release=$(shared_source OpenFX openfx-1.5.1.tar.xz)
source "$project/tests/support/cached_host.sh" "$1" "OpenFX 1.5.1's host-support library" "$here/build.sh" \
  "$ofx_release" "$project/tests/support/cached_host.sh"

cd "$work/src"
tar -xJf "$ofx_release"
ofx_source=$work/src/openfx-1.5.1
# The mirror may lack the newest revision's files: the newest one it has serves.
for version in $(apt-cache showsrc expat | sed -n 's/^Version: //p' | sort -rV); do
  apt-get source -qq "expat=$version" >>"$log" 2>&1 && break
done
expat_source=$(echo "$work"/src/expat-2.*/expat)
[[ -f $expat_source/CMakeLists.txt ]] || { echo "hostsupport: no source of expat from apt-get source" >&2; exit 1; }
# Debian's security fixes test "#if XML_DTD == 1", as its autotools build defines it;
# expat's own CMake template defines XML_DTD empty.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_source/expat_config.h.cmake"

# The host's own threads serve the multithread suite, as a real host's do: the
# library's classes then carry its virtual functions, so the library and the programs
# built against it must agree on the definition.
definitions="OFX_SUPPORTS_MULTITHREAD"

# One platform: its folder's name, C++ compiler, archiver, and the compiler's flags
# for expat's header.
build_platform() {
  local name=$1 compiler=$2 archiver=$3 expat_flags=$4 install=$cache/$1
  mkdir -p "$install/include" "$install/lib" "$work/$name"
  cp "$ofx_source"/include/*.h "$ofx_source"/HostSupport/include/*.h "$install/include/"
  local objects=()
  for file in "$ofx_source"/HostSupport/src/*.cpp; do
    local object=$work/$name/$(basename "$file" .cpp).o
    "$compiler" -O2 -std=c++17 "-D$definitions" $expat_flags -I"$install/include" -c "$file" -o "$object" \
      >>"$log" 2>&1 &
    objects+=("$object")
  done
  wait
  "$archiver" rcs "$install/lib/libofxHost.a" "${objects[@]}"
}

build_platform linux-x86-64 g++ ar ""
cat >"$cache/linux-x86-64/ofx-hostsupport.cmake" <<EOF
find_package(EXPAT REQUIRED)
add_library(ofx_hostsupport STATIC IMPORTED)
set_target_properties(ofx_hostsupport PROPERTIES IMPORTED_LOCATION $cache/linux-x86-64/lib/libofxHost.a
  INTERFACE_INCLUDE_DIRECTORIES $cache/linux-x86-64/include INTERFACE_COMPILE_DEFINITIONS $definitions
  INTERFACE_LINK_LIBRARIES "EXPAT::EXPAT;\${CMAKE_DL_LIBS}")
EOF

# expat for Windows, static, under its plain name.
cmake -S "$expat_source" -B "$work/expat" -DCMAKE_TOOLCHAIN_FILE="$project/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache/win64" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_RELEASE_POSTFIX= \
  -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF >>"$log" 2>&1
cmake --build "$work/expat" -j "$jobs" >>"$log" 2>&1
cmake --install "$work/expat" >>"$log" 2>&1
rm -rf "$cache/win64/lib/cmake" "$cache/win64/share"
build_platform win64 x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-ar "-DXML_STATIC"
cat >"$cache/win64/ofx-hostsupport.cmake" <<EOF
add_library(ofx_hostsupport STATIC IMPORTED)
set_target_properties(ofx_hostsupport PROPERTIES IMPORTED_LOCATION $cache/win64/lib/libofxHost.a
  INTERFACE_INCLUDE_DIRECTORIES $cache/win64/include INTERFACE_COMPILE_DEFINITIONS "$definitions;XML_STATIC"
  INTERFACE_LINK_LIBRARIES $cache/win64/lib/libexpat.a)
EOF

cached_host_done
