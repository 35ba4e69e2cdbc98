#!/usr/bin/env bash
# scripts/demo.sh given a place that holds the user's own things: it refuses with a
# message that names the place, before it installs or builds anything, and leaves
# every byte of the user's as it was.
# Usage: demo_refusal_test.sh PROJECT-ROOT
set -uo pipefail
demo="$1/scripts/demo.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# Each case: a name, a place to give the demo, what is there first.
mkdir -p "$scratch/desktop/notes"
echo "my notes" >"$scratch/desktop/notes/todo.txt"
echo "keep me" >"$scratch/desktop/photo.bmp"
echo "not a folder" >"$scratch/plain-file"
cases=("a folder holding the user's files|$scratch/desktop" "a file, not a folder|$scratch/plain-file")

for entry in "${cases[@]}"; do
  name=${entry%%|*}
  place=${entry#*|}
  before=$(cd "$scratch" && find . -print0 | sort -z | xargs -0 sha256sum 2>/dev/null; find "$scratch" | sort)
  message=$(bash "$demo" "$place" 2>&1 >/dev/null)
  status=$?
  after=$(cd "$scratch" && find . -print0 | sort -z | xargs -0 sha256sum 2>/dev/null; find "$scratch" | sort)
  if [[ $status -ne 1 ]]; then echo "FAIL $name: exit status $status, expected 1"; failures=$((failures + 1)); fi
  if [[ $message != *"$place"* ]]; then echo "FAIL $name: the message does not name $place: $message"; failures=$((failures + 1)); fi
  if [[ $before != "$after" ]]; then echo "FAIL $name: the files changed"; failures=$((failures + 1)); fi
done
[[ $failures -eq 0 ]] && echo "demo refusals: all cases passed"
exit $((failures > 0))
