#!/usr/bin/env bash
# Makes, in the Debian 13 root, the two Wine 10 prefixes that OBS for Windows' Direct3D
# 11 renderer is tried in: FOLDER/wined3d with Wine's own Direct3D (on Mesa's OpenGL),
# and FOLDER/dxvk with DXVK's d3d11 and dxgi (on Mesa's Vulkan), put in place as
# Debian's dxvk-setup puts them: linked into the prefix's system32 and chosen over
# Wine's own in the prefix's DLL overrides.
#
#     tests/debian13/in_root.sh ROOT bash tests/debian13/wine_prefixes.sh FOLDER
#
# Both ask Wine's X11 driver not to read the display's modes through XRandR or XVidMode:
# under Xvfb, Wine then reports a refresh rate of 0, on which DXVK's dxgi divides while
# libobs lists the outputs.
set -euo pipefail
watchdog=$(dirname "$(realpath "$0")")/../support/watchdog.sh
folder=$1
rm -rf "$folder"
mkdir -p "$folder"
log=$folder/wine.log
: >"$log"
export WINEPREFIX=$folder/wined3d WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A new prefix takes Wine 10 under 10 s on 2 busy cores; each registry value under 2 s.
bash "$watchdog" 120 --log "$log" wineboot --init
for setting in UseXRandR UseXVidMode; do
  bash "$watchdog" 60 --log "$log" wine reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /d N /f
done
bash "$watchdog" 60 wineserver -w

cp -a "$folder/wined3d" "$folder/dxvk"
export WINEPREFIX=$folder/dxvk
for dll in d3d11 dxgi; do
  ln -sf "/usr/lib/dxvk/wine64/$dll.dll.so" "$WINEPREFIX/drive_c/windows/system32/$dll.dll"
  bash "$watchdog" 60 --log "$log" wine reg add 'HKCU\Software\Wine\DllOverrides' /v $dll /d native /f
done
bash "$watchdog" 60 wineserver -w
