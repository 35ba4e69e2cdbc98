# What the scripts that build a test host share: the host is built into a cache folder,
# which a second run with the same recipe finds and leaves alone. A script sources it:
#
#     source tests/support/cached_host.sh CACHE WHAT RECIPE_FILE...
#
# Where CACHE holds a build from the same recipe files, the script ends there.
# Otherwise CACHE is emptied, "building WHAT" is said, and the script gets $cache, $jobs
# and a work folder ($work, with $prefix in it and the build's $log, whose last lines
# show if the script fails); it calls cached_host_done once the host is in CACHE.
cache=$(mkdir -p "$1" && cd "$1" && pwd)
cached_host_stamp=$(cat "${@:3}" | sha256sum | cut -d' ' -f1)
if [[ -f $cache/stamp && $(cat "$cache/stamp") == "$cached_host_stamp" ]]; then
  exit 0
fi
echo "test host: building $2 in $cache"
rm -rf "${cache:?}"/*
jobs=$(nproc)
work=$cache/work prefix=$cache/work/prefix
mkdir -p "$work/src" "$prefix"
log=$work/build.log
trap '[[ $? -ne 0 ]] && tail -40 "$log" >&2' EXIT

cached_host_done() {
  rm -rf "$work"
  echo "$cached_host_stamp" >"$cache/stamp"
}
