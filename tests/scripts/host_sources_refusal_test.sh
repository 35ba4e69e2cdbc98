#!/usr/bin/env bash
# The scripts that build a test host from a release in the shared sources, where that
# folder lacks the release: each refuses with a message that names the file it needs
# and where it looked, before it makes or empties its cache.
# Usage: host_sources_refusal_test.sh PROJECT-ROOT
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/sources"
failures=0

for entry in "tests/mlt/windows-host/build.sh|mlt-7.38.0.tar.xz" "tests/ofx/hostsupport/build.sh|openfx-1.5.1.tar.xz"; do
  script=${entry%%|*}
  file=${entry#*|}
  message=$(PEBBLIZE_SHARED_SOURCES="$scratch/sources" bash "$1/$script" "$scratch/cache" 2>&1 >/dev/null)
  status=$?
  if [[ $status -eq 0 ]]; then echo "FAIL $script: it went on without $file"; failures=$((failures + 1)); fi
  if [[ $message != *"needs $file, looked for at $scratch/sources/$file"* ]]; then
    echo "FAIL $script: the message does not name the file and the folder: $message"
    failures=$((failures + 1))
  fi
  if [[ -e $scratch/cache ]]; then echo "FAIL $script: it made its cache"; failures=$((failures + 1)); fi
done
[[ $failures -eq 0 ]] && echo "test hosts without their sources: all cases passed"
exit $((failures > 0))
