#!/bin/sh
# Unpacks every Debian package of a folder, never installing it, each into a folder
# of its own named after the package.
# Usage: unpack_packages.sh PACKAGE_FOLDER UNPACKED_ROOT
set -eu
rm -rf "$2"
for deb in "$1"/*.deb; do
  name=$(basename "$deb")
  mkdir -p "$2/${name%%_*}"
  dpkg-deb -x "$deb" "$2/${name%%_*}"
done
