#!/usr/bin/env bash
# Runs a command in the Debian 13 root, as the tests run today's hosts: in a mount
# namespace of its own, with the machine's /proc, /sys, /dev and /tmp and the project's
# folder (its sources and builds, at the same path) bound into the root, in the same
# working folder, with the same environment. Nothing stays mounted once it ends.
#
#     tests/debian13/in_root.sh ROOT COMMAND [ARGUMENT...]
set -euo pipefail
root=$(realpath "$1")
shift
project=$(cd "$(dirname "$0")/../.." && pwd)
exec unshare --mount --fork -- bash -c '
  set -e
  root=$1 project=$2 working=$3
  shift 3
  for folder in /proc /sys /dev /tmp "$project"; do
    mkdir -p "$root$folder"
    mount --rbind "$folder" "$root$folder"
  done
  exec chroot "$root" /bin/sh -c "cd \"\$0\" 2>/dev/null || cd /; exec \"\$@\"" "$working" "$@"
' in_root "$root" "$project" "$PWD" "$@"
