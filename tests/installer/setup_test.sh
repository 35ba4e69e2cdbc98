#!/usr/bin/env bash
# The setup for 64-bit Windows under 64-bit Wine, in a prefix of its own, case by case:
# the hosts a case has are put in place (copies of the project's libobs and MLT for
# Windows, laid out as OBS's setup, Steam, Shotcut and Kdenlive install them, with their
# registry entries; an OpenFX folder; the records OpenFX hosts' setups leave), the
# prefix's files (drive_c but its Temp folders) and its registry are written down, the
# setup runs, and then its uninstaller. After the
# setup, each host's plug-in is where that host reads it and is loaded from there (the
# OBS plug-in in libobs, the OpenFX bundle in the strict host, the MLT transition by
# melt.exe); after the uninstaller, the prefix is as it was before the setup, to the
# file and the registry value. The checks are tried on planted faults too.
#
#     setup_test.sh [--once] SETUP WORK OBS_HOST MLT_HOST OBS_TESTS OFX_TESTS OBS29_PROGRAM OBS30_PROGRAM
#
# --once runs one case alone: every host there, the setup for all of them, each plug-in
# tried, and the uninstaller (for another Wine than the one every case runs in).
#
# OBS29_PROGRAM and OBS30_PROGRAM stand in for obs64.exe as Steam puts it in place: only
# their version blocks, 29.1.3 and 30.2.3.
#
# Run under a virtual display: Wine draws every window of a prefix through the display
# its first program found, and libobs needs one.
set -euo pipefail
export LC_ALL=C
once=false
if [[ $1 == --once ]]; then
  once=true
  shift
fi
watchdog=$(dirname "$(realpath "$0")")/../support/watchdog.sh
setup=$(realpath "$1") work=$2 obs_host=$(realpath "$3") mlt_host=$(realpath "$4") obs_tests=$(realpath "$5")
ofx_tests=$(realpath "$6") obs29_program=$(realpath "$7") obs30_program=$(realpath "$8")
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
drive_c=$WINEPREFIX/drive_c
log=$work/wine.log
: >"$log"
failures=0

fail() {
  echo "FAIL: $case_name: $*"
  failures=$((failures + 1))
}
# A failure of a program run with `win`, with the end of what it wrote to the log from
# line FROM on, so that a run whose build folder is gone (CI's) still shows why.
fail_showing_output() {
  local from=$1
  shift
  fail "$*"
  echo "  its output, from line $((from + 1)) of $log, at most its last 40 lines:"
  tail -n +"$((from + 1))" "$log" | tr -d '\r' | tail -n 40 | sed 's/^/    /'
}

# A Windows program, its output kept in the log (Wine's helpers hold pipes open), under
# the watchdog: 180 s, where the slowest, the OBS plug-in's render cases, takes about 20
# s on 2 busy cores. One wineserver serves them all, so that each need not start one
# and load the registry.
win() {
  bash "$watchdog" 180 --log "$log" wine "$@"
}
win_status() {
  set +e
  win "$@"
  local status=$?
  set -e
  return $status
}

# The registry as the wineserver holds it, written into the prefix's files: the server
# writes it when it ends, and a new one starts.
flush_registry() {
  wineserver -k 15 || true
  bash "$watchdog" 60 wineserver -w
  wineserver -p
}

# The prefix as it stands: every file with its size and time, every folder, and, with
# "registry" after the name, the registry's keys and values, the machine's and the
# user's (their times left out). Some change by themselves: Wine's DriverDateData; the
# fonts keys, which Wine itself writes as its programs load the fonts
# (an empty 32-bit view of them once appeared during an uninstall on a busy machine),
# where the setup puts no font; and the files Windows is to delete at the next start,
# where an uninstaller that ran from Temp puts its copy there.
snapshot() {
  (cd "$drive_c" && find . \( -path './windows/temp' -o -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \) \
    -prune -o \( -type d -printf 'd %p\n' \) -o -printf '%y %s %T@ %p\n' | sort) >"$work/$1.files"
  [[ ${2:-} == registry ]] || return 0
  flush_registry
  cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | sed -E -e '/^\[[^]]*\\\\CurrentVersion\\\\Fonts\]/,/^$/d' -e '/^#time=/d' -e 's/^(\[.*\]) [0-9]+$/\1/' \
    -e '/^"DriverDateData"=/d' -e '/^"PendingFileRenameOperations"=.*\\\\Temp\\\\~nsu[0-9A-Za-z]+\.tmp/d' >"$work/$1.reg"
}

# Whether the prefix is as snapshot BEFORE shows it; the differences into the log.
same_as() {
  snapshot now registry
  local same=0
  diff "$work/$1.files" "$work/now.files" >"$work/diff.files" || same=1
  diff "$work/$1.reg" "$work/now.reg" >"$work/diff.reg" || same=1
  return $same
}

# What the setup added: the files and folders present now and not in BEFORE.
added_files() {
  snapshot now
  comm -13 <(sed -E 's/^[a-z] ([0-9.]+ [0-9.]+ )?//' "$work/$1.files" | sort) \
    <(sed -E 's/^[a-z] ([0-9.]+ [0-9.]+ )?//' "$work/now.files" | sort)
}

# Nothing that was there before is gone or changed: every line of BEFORE's files but
# the folders' (a folder's time changes as files come and go) is still there.
hosts_untouched() {
  snapshot now
  local missing
  missing=$(comm -23 <(grep -v '^d ' "$work/$1.files") <(grep -v '^d ' "$work/now.files") | head -5)
  missing+=$(comm -23 <(grep '^d ' "$work/$1.files") <(grep '^d ' "$work/now.files") | head -5)
  [[ -z $missing ]] || { echo "$missing" >>"$log"; return 1; }
}

# A registry value in the 64-bit view (or the view VIEW names, 32 or 64): KEY, its NAME
# ("" for the key's default) and DATA.
reg_add() {
  if [[ -n $2 ]]; then
    win reg add "$1" /v "$2" /d "$3" /f "/reg:${4:-64}"
  else
    win reg add "$1" /ve /d "$3" /f "/reg:${4:-64}"
  fi
}

# The hosts, as their own setups leave them.
program_files=$drive_c/Program\ Files
obs_dir=$program_files/obs-studio
ofx_dir=$program_files/Common\ Files/OFX/Plugins
shotcut_dir=$program_files/Shotcut
kdenlive_dir=$program_files/kdenlive

# OBS's files in FOLDER.
put_obs_files() {
  mkdir -p "$1"
  cp -r "$obs_host/bin" "$obs_host/data" "$obs_host/obs-plugins" "$1/"
}
put_obs() {
  put_obs_files "$obs_dir"
  reg_add 'HKLM\Software\OBS Studio' "" 'C:\Program Files\obs-studio'
  reg_add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OBS Studio' DisplayVersion "$1"
}
# Steam as it installs itself (its folder named in the user's registry, with forward
# slashes, and a second library listed in libraryfolders.vdf, with doubled
# backslashes), and OBS from Steam, version 29 or 30, in one of the two libraries:
# "steam" or "library". No setup record of OBS's.
steam_dir=$drive_c/Program\ Files\ \(x86\)/Steam
steam_library=$drive_c/SteamLibrary
put_steam_obs() {
  local library=$steam_dir
  [[ $2 == library ]] && library=$steam_library
  mkdir -p "$steam_dir/steamapps" "$steam_library/steamapps"
  cat >"$steam_dir/steamapps/libraryfolders.vdf" <<'VDF'
"libraryfolders"
{
	"0"
	{
		"path"		"c:\\program files (x86)\\steam"
		"label"		""
	}
	"1"
	{
		"path"		"C:\\SteamLibrary"
		"label"		""
	}
}
VDF
  reg_add 'HKCU\Software\Valve\Steam' SteamPath 'c:/program files (x86)/steam'
  steam_obs_dir=$library/steamapps/common/OBS\ Studio
  put_obs_files "$steam_obs_dir"
  local program=$obs29_program
  [[ $1 == 30 ]] && program=$obs30_program
  cp "$program" "$steam_obs_dir/bin/64bit/obs64.exe"
}
# The records OpenFX hosts' setups leave, and nothing else of theirs.
put_ofx_host() {
  case $1 in
  resolve) reg_add 'HKLM\Software\Blackmagic Design\DaVinci Resolve' Version 19.1.3 ;;
  vegas) reg_add 'HKLM\Software\VEGAS Creative Software\VEGAS Pro\22.0' InstallPath 'C:\Program Files\VEGAS\VEGAS Pro 22.0\' ;;
  natron)
    reg_add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{B1D54C04-B15B-4015-831A-CA5DACA60BD0}_is1' \
      InstallLocation 'C:\Program Files\Natron\' 32
    ;;
  esac
}
put_ofx() {
  mkdir -p "$ofx_dir/Other.ofx.bundle/Contents/Win64"
  echo other >"$ofx_dir/Other.ofx.bundle/Contents/Info.plist"
}
put_editor() {
  local folder=$1 programs=$2 mlt=$3 program=$4
  mkdir -p "$folder"
  tar -C "$mlt_host/$mlt" --exclude=./include --exclude='*.a' --exclude=./lib/cmake --exclude=./lib/pkgconfig -cf - . |
    tar -C "$folder" -xf -
  mkdir -p "$folder/lib/frei0r-1"
  echo other >"$folder/lib/frei0r-1/other.dll"
  cp "$folder/$programs/melt.exe" "$folder/$programs/$program"
}
put_shotcut() { put_editor "$shotcut_dir" . shotcut shotcut.exe; }
put_kdenlive() {
  put_editor "$kdenlive_dir" bin kdenlive kdenlive.exe
  mkdir -p "$kdenlive_dir/bin/data/kdenlive/transitions"
  echo '<transition/>' >"$kdenlive_dir/bin/data/kdenlive/transitions/composite.xml"
  reg_add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kdenlive' UninstallString \
    '"C:\Program Files\kdenlive\uninstall.exe"'
}
# Another plug-in in OBS's per-machine folder, there before Pebblize.
put_other_obs_plugin() {
  mkdir -p "$drive_c/ProgramData/obs-studio/plugins/other/bin/64bit"
  echo other >"$drive_c/ProgramData/obs-studio/plugins/other/bin/64bit/other.dll"
}
take_hosts_away() {
  rm -rf "$obs_dir" "$program_files/Common Files/OFX" "$shotcut_dir" "$kdenlive_dir" "$drive_c/ProgramData/obs-studio" \
    "$steam_dir" "$steam_library"
  for key in 'HKLM\Software\OBS Studio' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\OBS Studio' \
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kdenlive' 'HKCU\Software\Valve' \
    'HKLM\Software\Blackmagic Design' 'HKLM\Software\VEGAS Creative Software'; do
    win reg delete "$key" /f /reg:64 || true
  done
  win reg delete 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\{B1D54C04-B15B-4015-831A-CA5DACA60BD0}_is1' \
    /f /reg:32 || true
}

install() { win_status "$setup" /S "$@"; }
# The uninstaller runs on from a copy in Temp once it has returned.
uninstall() {
  win "C:\\Program Files\\Pebblize\\uninstall.exe" /S
  local waited=0
  while pgrep -f 'Temp.~nsu[0-9A-Za-z]*.tmp.Un.exe' >/dev/null && ((waited++ < 600)); do sleep 0.1; done
}

# What a case expects: Pebblize's own files, then the files of each host it installs
# for, as paths under drive_c.
pebblize_files=(Program\ Files/Pebblize/{PEBBLIZE.vfx,vfxhost.exe,README-Windows.txt,LICENSE.txt,uninstall.exe,pebblize-blender-2.0.zip}
  Program\ Files/Pebblize/ffmpeg/pebblize_xfade.cl
  Program\ Files/Pebblize/web/{index.html,page.js,animated_png.js,pebblize.js}
  ProgramData/Microsoft/Windows/Start\ Menu/Programs/Pebblize.lnk)
obs_install_folder_files=(Program\ Files/obs-studio/obs-plugins/64bit/obs-pebblize.dll
  Program\ Files/obs-studio/data/obs-plugins/obs-pebblize/{pebblize_transition.effect,locale/en-US.ini})
obs_plugin_folder_files=(ProgramData/obs-studio/plugins/obs-pebblize/bin/64bit/obs-pebblize.dll
  ProgramData/obs-studio/plugins/obs-pebblize/data/{pebblize_transition.effect,locale/en-US.ini})
ofx_files=(Program\ Files/Common\ Files/OFX/Plugins/Pebblize.ofx.bundle/Contents/{Info.plist,Win64/Pebblize.ofx}
  Program\ Files/Common\ Files/OFX/Plugins/Pebblize.ofx.bundle/Contents/Resources/org.pebblize.Pebblize.png)
mlt_files=(lib/mlt/libmltpebblize.dll lib/frei0r-1/pebblize.dll share/mlt/pebblize/transition_pebblize.yml
  share/mlt/frei0r/transition_frei0r.pebblize.yml)
shotcut_files=("${mlt_files[@]/#/Program Files/Shotcut/}")
kdenlive_files=("${mlt_files[@]/#/Program Files/kdenlive/}" Program\ Files/kdenlive/bin/data/kdenlive/transitions/pebblize.xml)
# The luma maps, chosen unless /COMPONENTS= leaves them out: in Pebblize's folder, and
# in Kdenlive's where it is there.
maps=(lumas/HD/pebblize-{1280x720,1920x1080,2560x1440,3840x2160,1080x1920}-pebble-{1,2,4,8}.pgm
  lumas/PAL/pebblize-720x576-pebble-{1,2,4,8}.pgm)
luma_files=("${maps[@]/#/Program Files/Pebblize/}")
kdenlive_luma_files=("${maps[@]/#/Program Files/kdenlive/share/mlt/}")

# The files added since BEFORE are exactly EXPECTED (and the folders above them).
expect_added() {
  local before=$1
  shift
  local added expected
  added=$(added_files "$before" | while IFS= read -r path; do [[ -f $drive_c/$path ]] && echo "${path#./}"; done | sort)
  expected=$(printf '%s\n' "$@" | sort)
  [[ $added == "$expected" ]] || { fail "the setup added other files than expected:
$(diff <(echo "$expected") <(echo "$added"))"; }
}

# In OBS's per-machine folder, a plug-in's folder is named as its DLL, or OBS 30 does
# not load it.
obs_plugin_folders_named_as_their_dlls() {
  local dll module
  for dll in "$drive_c"/ProgramData/obs-studio/plugins/*/bin/64bit/*.dll; do
    module=${dll%/bin/64bit/*}
    [[ $(basename "$module") == "$(basename "$dll" .dll)" ]] || return 1
  done
}

# The installed OBS plug-in in libobs 29 for Windows, from the bin\64bit of OBS's folder
# (as the file system and as Windows name it; OBS's setup's folder unless given): it
# registers and shows every pixel right at every time.
obs_renders() {
  local dll=$1 data=$2 folder=${3:-$obs_dir} windows_folder=${4:-'C:\Program Files\obs-studio'} from
  from=$(wc -l <"$log")
  (cd "$folder/bin/64bit" && win "$obs_tests" \
    --gtest_filter=ObsTransition.RegistersWithItsDisplayName:ObsTransition.EveryPixelIsAsOrBsAsTheTileSaysAtEveryTime \
    "$dll" "$data" "$windows_folder\obs-plugins\64bit" "$windows_folder\data\obs-plugins") ||
    fail_showing_output "$from" "the OBS plug-in does not render from $dll"
}
# The installed OpenFX bundle in the strict host: it loads, and every depth, size,
# window, row step, scale and field shows the pattern.
ofx_renders() {
  local from
  from=$(wc -l <"$log")
  win "$ofx_tests" --gtest_filter=OfxBundle.LoadsAndDescribesOneTransition:OfxBundle.EveryDepth* \
    'C:\Program Files\Common Files\OFX\Plugins\Pebblize.ofx.bundle' standard ||
    fail_showing_output "$from" "the OpenFX bundle does not render from Common Files\\OFX\\Plugins"
}
melt_lists() {
  : >"$work/query.txt"
  bash "$watchdog" 120 --log "$work/query.txt" --prints wine "$1" -query transition=pebblize || true
  grep -q 'identifier: pebblize' "$work/query.txt" || fail "$1 does not list pebblize"
}

# Every host at once, written down as "before".
put_every_host() {
  put_obs 30.2.3
  put_ofx
  put_shotcut
  put_kdenlive
  snapshot before registry
}

# The failures, counted; Wine's output is in the log.
finish() {
  if ((failures)); then
    echo "$failures failures; Wine's output is in $log"
    exit 1
  fi
  echo "every case passed"
  exit 0
}

# After the uninstaller: the prefix as before the setup, to the file and the value.
expect_removed() {
  uninstall
  same_as "$1" || fail "the uninstaller left the prefix otherwise than it found it:
$(head -20 "$work/diff.files" "$work/diff.reg")"
}

win wineboot --init
bash "$watchdog" 60 wineserver -w
wineserver -p
trap 'wineserver -k || true' EXIT
# Wine finishes setting up its display driver's keys with the first program that shows
# a window: a setup that is refused at once, before the prefix is first written down.
win_status "$setup" /S /COMPONENTS=none,warm-up || true

case_name="every host"
put_every_host
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${obs_plugin_folder_files[@]}" "${ofx_files[@]}" "${shotcut_files[@]}" \
  "${kdenlive_files[@]}" "${kdenlive_luma_files[@]}"
hosts_untouched before || fail "a host's own files changed"
obs_renders 'C:\ProgramData\obs-studio\plugins\obs-pebblize\bin\64bit\obs-pebblize.dll' \
  'C:\ProgramData\obs-studio\plugins\obs-pebblize\data'
ofx_renders
melt_lists 'C:\Program Files\Shotcut\melt.exe'
melt_lists 'C:\Program Files\kdenlive\bin\melt.exe'
expect_removed before
take_hosts_away
$once && finish

case_name="no host installed"
snapshot before registry
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}"
win reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pebblize' /reg:64 || fail "no entry in Programs and Features"
expect_removed before
# Refused before anything is written: a component this setup does not have, and a host
# that is not there.
for refused in /COMPONENTS=obs,foo /COMPONENTS=shotcut; do
  if install "$refused"; then fail "the setup took $refused"; fi
  same_as before || fail "the setup refused $refused but wrote"
done

case_name="OBS 29 in its folder"
put_obs 29.0.2
snapshot before registry
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${obs_install_folder_files[@]}"
hosts_untouched before || fail "OBS's own files changed"
obs_renders 'C:\Program Files\obs-studio\obs-plugins\64bit\obs-pebblize.dll' \
  'C:\Program Files\obs-studio\data\obs-plugins\obs-pebblize'
expect_removed before
take_hosts_away

case_name="OBS 30 and later"
put_obs 30.2.3
put_other_obs_plugin
snapshot before registry
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${obs_plugin_folder_files[@]}"
obs_plugin_folders_named_as_their_dlls || fail "a plug-in's folder is not named as its DLL"
obs_renders 'C:\ProgramData\obs-studio\plugins\obs-pebblize\bin\64bit\obs-pebblize.dll' \
  'C:\ProgramData\obs-studio\plugins\obs-pebblize\data'
expect_removed before
take_hosts_away

case_name="OpenFX only"
put_ofx
snapshot before registry
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${ofx_files[@]}"
ofx_renders
expect_removed before
take_hosts_away

# An OpenFX host that no other plug-in came with: no OpenFX folder, only the record its
# setup leaves. The component is chosen, and the folder made and taken away again.
for host in resolve vegas natron; do
  case_name="an OpenFX host without its folder ($host)"
  put_ofx_host $host
  snapshot before registry
  install || fail "the setup failed"
  expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${ofx_files[@]}"
  [[ $host == resolve ]] && ofx_renders
  expect_removed before
  take_hosts_away
done

case_name="OpenFX chosen on the command line, without its folder or a host"
snapshot before registry
install /COMPONENTS=openfx || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${ofx_files[@]}"
expect_removed before

# A folder the setup made keeps what another plug-in put into it since.
case_name="the OpenFX folder the setup made, with another plug-in in it"
snapshot before registry
install /COMPONENTS=openfx || fail "the setup failed"
put_ofx
uninstall
[[ -f $ofx_dir/Other.ofx.bundle/Contents/Info.plist ]] || fail "the uninstaller took away another plug-in"
[[ ! -e $ofx_dir/Pebblize.ofx.bundle ]] || fail "the uninstaller left the bundle"
take_hosts_away
same_as before || fail "the prefix is otherwise than before"

# OBS Studio from Steam: no setup record, the folder found through Steam's libraries.
case_name="Steam's OBS 30, in a second library"
put_steam_obs 30 library
put_other_obs_plugin
snapshot before registry
install || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${obs_plugin_folder_files[@]}"
obs_renders 'C:\ProgramData\obs-studio\plugins\obs-pebblize\bin\64bit\obs-pebblize.dll' \
  'C:\ProgramData\obs-studio\plugins\obs-pebblize\data' "$steam_obs_dir" 'C:\SteamLibrary\steamapps\common\OBS Studio'
expect_removed before
take_hosts_away

case_name="Steam's OBS 29, in Steam's own folder"
put_steam_obs 29 steam
snapshot before registry
install || fail "the setup failed"
steam_obs_files=("Program Files (x86)/Steam/steamapps/common/OBS Studio/"{obs-plugins/64bit/obs-pebblize.dll,data/obs-plugins/obs-pebblize/{pebblize_transition.effect,locale/en-US.ini}})
expect_added before "${pebblize_files[@]}" "${luma_files[@]}" "${steam_obs_files[@]}"
hosts_untouched before || fail "OBS's own files changed"
steam_obs='C:\Program Files (x86)\Steam\steamapps\common\OBS Studio'
obs_renders "$steam_obs\obs-plugins\64bit\obs-pebblize.dll" "$steam_obs\data\obs-plugins\obs-pebblize" "$steam_obs_dir" \
  "$steam_obs"
expect_removed before
take_hosts_away

case_name="a silent install of chosen hosts"
put_every_host
install /COMPONENTS=obs,kdenlive || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${obs_plugin_folder_files[@]}" "${kdenlive_files[@]}"
expect_removed before
install /COMPONENTS=kdenlive,lumas || fail "the setup failed"
expect_added before "${pebblize_files[@]}" "${kdenlive_files[@]}" "${luma_files[@]}" "${kdenlive_luma_files[@]}"
expect_removed before

case_name="an upgrade"
install || fail "the first setup failed"
install /COMPONENTS=openfx,shotcut || fail "the setup over it failed"
expect_added before "${pebblize_files[@]}" "${ofx_files[@]}" "${shotcut_files[@]}"
expect_removed before
take_hosts_away

case_name="a host folder that cannot be written"
put_ofx
snapshot before registry
if chattr +i "$ofx_dir" 2>/dev/null; then
  if install /COMPONENTS=openfx; then fail "the setup wrote nowhere but reported success"; fi
  chattr -i "$ofx_dir"
  same_as before || fail "the setup refused but wrote"
else
  echo "skipped: this file system cannot make a folder unwritable"
fi
take_hosts_away

# The checks, on planted faults: each must fail.
case_name="planted faults"
put_obs 30.2.3
snapshot before registry
install
uninstall
mkdir -p "$program_files/Pebblize" && echo left >"$program_files/Pebblize/left.txt"
if same_as before; then fail "a file left behind by the uninstaller went unseen"; fi
rm -rf "$program_files/Pebblize"
rm -rf "$obs_dir/data/obs-plugins/image-source"
if hosts_untouched before; then fail "a host's own folder removed went unseen"; fi
install
mv "$drive_c/ProgramData/obs-studio/plugins/obs-pebblize" "$drive_c/ProgramData/obs-studio/plugins/pebblize"
if obs_plugin_folders_named_as_their_dlls; then fail "a plug-in folder named otherwise than its DLL went unseen"; fi
uninstall
take_hosts_away

finish
