#!/usr/bin/env bash
# Installs the add-on into a fresh user folder under WORK and runs its tests in the
# Blender on the path, headless: from its zip, as a user installs it; from a
# package's scripts folder (one with addons/pebblize); or, given "installed", as the
# package installed it; enabled where Blender lists it. Fails where Blender ends
# without having run them all (a Blender that quits at once reports nothing).
#
#     tests/blender/run.sh ZIP|SCRIPTS|installed WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_CONFIG_HOME BLENDER_USER_RESOURCES BLENDER_USER_CONFIG BLENDER_USER_SCRIPTS BLENDER_USER_EXTENSIONS
zip=()
if [[ -d $source ]]; then
  export BLENDER_USER_SCRIPTS=$(realpath "$source")
elif [[ $source != installed ]]; then
  zip=("$(realpath "$source")")
fi

if ! blender -b --factory-startup --python-exit-code 1 --python "$here/install_addon.py" -- "${zip[@]}" \
  >"$work/install.log" 2>&1 || ! grep -q "^installed and enabled:" "$work/install.log"; then
  echo "blender tests: installing $source failed:" >&2
  tail -20 "$work/install.log" >&2
  exit 1
fi
status=0
blender -b --python-exit-code 1 --python "$here/transition_test.py" -- "$work" >"$work/tests.log" 2>&1 || status=$?
# The tests' own report, without the render's lines for every frame.
grep -Ev '^(Fra:| Time:|Saved:|$)' "$work/tests.log" || true
if ((status == 0)) && ! grep -q "^blender tests: .* passed" "$work/tests.log"; then
  echo "blender tests: Blender ended with status 0 without running the tests (its output: $work/tests.log)" >&2
  status=1
fi
exit $status
