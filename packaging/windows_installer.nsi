; Pebblize's setup for 64-bit Windows: Pebblize itself (the module, vfxhost, the page,
; the guides) into Program Files\Pebblize, and each host's plug-in where that host reads
; it, a component for each host found on the machine. Everything it makes, files,
; folders and registry keys, it writes down as it makes it; its uninstaller, and a
; later setup before it installs again, take away what is written down and nothing
; else, so that a host's own folders, and shared folders that were there before, stay.
;
;     makensis -DVERSION=2.0 -DLAYOUT=installer_layout.nsh -DOUTFILE=setup.exe windows_installer.nsi
;
; LAYOUT, made by the build from the layout of each host's files, defines the
; macros PebblizeFiles, ObsInstallFolderFiles, ObsPluginFolderFiles, OfxFiles,
; ShotcutFiles, KdenliveFiles and LumaFiles, each taking the folder its files go under.
;
; Silently: setup.exe /S [/COMPONENTS=obs,openfx,shotcut,kdenlive,lumas | /COMPONENTS=none]
; installs Pebblize and the plug-ins of the hosts named (of those found, and OpenFX's
; wherever: its folder is made where it is missing) and the luma maps where named, or,
; without /COMPONENTS, of every host found and the luma maps. The uninstaller takes /S
; too.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The same bytes from the same files.
SetDateSave off

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh
!include x64.nsh

!define PRODUCT "Pebblize"
!define PUBLISHER "Pebblize Team"
!define APP_KEY "Software\Pebblize"
; What the setup made, one value a thing, numbered in the order it made them.
!define MADE_KEY "Software\Pebblize\Made"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pebblize"
; Natron's newer setup records itself under this id.
!define NATRON_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\{B1D54C04-B15B-4015-831A-CA5DACA60BD0}_is1"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${APP_KEY}" "InstallDir"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU LGPL 2.1 or later"

!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Made        ; how many things this setup has written down so far
Var MadeBytes   ; the bytes of the files among them
Var ObsDir      ; OBS Studio's install folder, where one was found
Var ObsMajor    ; its major version, 0 where it does not say
Var OfxHosts    ; the OpenFX hosts whose setups' records were found, by name
Var ShotcutDir
Var KdenliveDir

;--------------------------------
; Writing down and taking away

; Writes down a thing the setup made: KIND F (a file) or D (a folder).
!macro WriteDown KIND PATH
  IntOp $Made $Made + 1
  WriteRegStr HKLM "${MADE_KEY}" "$Made" "${KIND}${PATH}"
!macroend

; Makes the folder $R0 and every folder above it that is missing, writing down each
; one made, the outermost first.
Function MakeFolder
  ${IfNot} ${FileExists} "$R0\*.*"
    Push $R0
    ${GetParent} "$R0" $R0
    Call MakeFolder
    Pop $R0
    CreateDirectory "$R0"
    !insertmacro WriteDown D "$R0"
  ${EndIf}
FunctionEnd

; One file into FOLDER, from the build's SOURCE, named NAME there.
!macro PebblizeFile FOLDER SOURCE NAME
  StrCpy $R0 "${FOLDER}"
  Call MakeFolder
  SetOutPath "${FOLDER}"
  File "${SOURCE}"
  !insertmacro WriteDown F "${FOLDER}\${NAME}"
  FileOpen $R1 "${FOLDER}\${NAME}" r
  FileSeek $R1 0 END $R2
  FileClose $R1
  IntOp $MadeBytes $MadeBytes + $R2
!macroend

!include "${LAYOUT}"

; Takes away what a setup wrote down, the last made first: each file, and each folder
; it made where the folder is empty by then. The record goes with it.
!macro TakeAwayWhatWasMade PREFIX
Function ${PREFIX}TakeAwayWhatWasMade
  ReadRegStr $R0 HKLM "${MADE_KEY}" "Count"
  ${If} $R0 == ""
    StrCpy $R0 0
  ${EndIf}
  ${DoWhile} $R0 > 0
    ReadRegStr $R1 HKLM "${MADE_KEY}" "$R0"
    StrCpy $R2 $R1 1
    StrCpy $R1 $R1 "" 1
    ${If} $R2 == "F"
      Delete "$R1"
    ${ElseIf} $R2 == "D"
      RMDir "$R1"
    ${EndIf}
    IntOp $R0 $R0 - 1
  ${Loop}
  DeleteRegKey HKLM "${MADE_KEY}"
FunctionEnd
!macroend
!insertmacro TakeAwayWhatWasMade ""
!insertmacro TakeAwayWhatWasMade "un."

;--------------------------------
; The hosts

!define TrimQuotes "!insertmacro TrimQuotes"
!macro TrimQuotes RESULT STRING
  StrCpy ${RESULT} "${STRING}"
  StrCpy $R9 ${RESULT} 1
  ${If} $R9 == '"'
    StrCpy ${RESULT} ${RESULT} "" 1
  ${EndIf}
  StrCpy $R9 ${RESULT} 1 -1
  ${If} $R9 == '"'
    StrCpy ${RESULT} ${RESULT} -1
  ${EndIf}
!macroend

; The folder a registry value names, its trailing separator and quotes taken off.
!macro FolderFromRegistry RESULT KEY VALUE
  ReadRegStr ${RESULT} HKLM "${KEY}" "${VALUE}"
  ${If} ${RESULT} == ""
    SetRegView 32
    ReadRegStr ${RESULT} HKLM "${KEY}" "${VALUE}"
    SetRegView 64
  ${EndIf}
  ${TrimQuotes} ${RESULT} ${RESULT}
  StrCpy $R9 ${RESULT} 1 -1
  ${If} $R9 == "\"
    StrCpy ${RESULT} ${RESULT} -1
  ${EndIf}
!macroend

; OBS Studio where its setup put it: the setup names its folder (the key's default
; value) and, in its uninstall entry, its version.
Function FindObsBySetup
  !insertmacro FolderFromRegistry $ObsDir "Software\OBS Studio" ""
  ${IfNot} ${FileExists} "$ObsDir\bin\64bit\*.*"
    StrCpy $ObsDir ""
    Return
  ${EndIf}
  !insertmacro FolderFromRegistry $R0 "Software\Microsoft\Windows\CurrentVersion\Uninstall\OBS Studio" "DisplayVersion"
  ${WordFind} "$R0" "." "+1" $ObsMajor
  IntOp $ObsMajor $ObsMajor + 0
FunctionEnd

; The folders of Steam's libraries: Steam's own folder (the user's Steam entry names it,
; with forward slashes, else the machine's), then each "path" its libraryfolders.vdf
; lists (older Steams list them under numbers instead), pushed onto the stack above
; an empty string.
Function PushSteamLibraries
  Push ""
  ReadRegStr $R0 HKCU "Software\Valve\Steam" "SteamPath"
  ${If} $R0 == ""
    SetRegView 32
    ReadRegStr $R0 HKLM "Software\Valve\Steam" "InstallPath"
    SetRegView 64
  ${EndIf}
  ${If} $R0 == ""
    Return
  ${EndIf}
  ${WordReplace} "$R0" "/" "\" "+" $R0
  Push $R0
  ClearErrors
  FileOpen $R1 "$R0\steamapps\libraryfolders.vdf" r
  ${If} ${Errors}
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    FileRead $R1 $R2
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ; A line "key"<tabs>"value": split at the quotes, the key is the 2nd word and the
    ; value the 4th, its backslashes doubled.
    ClearErrors
    ${WordFind} "$R2" '"' "E+2" $R3
    ${WordFind} "$R2" '"' "E+4" $R4
    ${IfNot} ${Errors}
      IntOp $R5 $R3 + 0
      ${If} $R3 == "path"
      ${OrIf} "$R5" == "$R3"
        ${WordReplace} "$R4" "\\" "\" "+" $R4
        ${If} ${FileExists} "$R4\steamapps\*.*"
          Push $R4
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $R1
FunctionEnd

; OBS Studio from Steam, which runs no setup of OBS's: in a Steam library's
; steamapps\common\OBS Studio, its version the file version of its program.
Function FindObsInSteam
  Call PushSteamLibraries
  ${Do}
    Pop $R0
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
    ${If} $ObsDir == ""
    ${AndIf} ${FileExists} "$R0\steamapps\common\OBS Studio\bin\64bit\obs64.exe"
      StrCpy $ObsDir "$R0\steamapps\common\OBS Studio"
      GetDLLVersion "$ObsDir\bin\64bit\obs64.exe" $R1 $R2
      IntOp $ObsMajor $R1 >> 16
    ${EndIf}
  ${Loop}
FunctionEnd

; OBS Studio: where its setup put it, else where Steam did.
Function FindObs
  Call FindObsBySetup
  ${If} $ObsDir == ""
    Call FindObsInSteam
  ${EndIf}
FunctionEnd

; ${HasRegistryKey} KEY, a test: whether KEY of HKLM, in the current view, is there (it
; holds a value or a key).
!macro _HasRegistryKey _a _b _t _f
  EnumRegValue $R9 HKLM `${_b}` 0
  StrCmp $R9 "" 0 +2
  EnumRegKey $R9 HKLM `${_b}` 0
  StrCmp $R9 "" `${_f}` `${_t}`
!macroend
!define HasRegistryKey `"" HasRegistryKey`

; A host whose setup leaves KEY in the machine's registry (either view): NAME is
; added to the hosts found.
!macro OfxHostByKey NAME KEY
  ${IfNot} ${HasRegistryKey} "${KEY}"
    SetRegView 32
    ${If} ${HasRegistryKey} "${KEY}"
      !insertmacro AddOfxHost "${NAME}"
    ${EndIf}
    SetRegView 64
  ${Else}
    !insertmacro AddOfxHost "${NAME}"
  ${EndIf}
!macroend
!macro AddOfxHost NAME
  ClearErrors
  ${WordFind} "$OfxHosts" "${NAME}" "E+1{" $R9
  ${If} ${Errors}
    ${If} $OfxHosts != ""
      StrCpy $OfxHosts "$OfxHosts, "
    ${EndIf}
    StrCpy $OfxHosts "$OfxHosts${NAME}"
  ${EndIf}
!macroend


; Natron 2.5 and earlier: an uninstall entry under a key of its own making, named
; "Natron..." and published by INRIA.
Function FindOldNatron
  StrCpy $R0 0
  ${Do}
    EnumRegKey $R1 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall" $R0
    ${If} $R1 == ""
      ${Break}
    ${EndIf}
    ReadRegStr $R2 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\$R1" "DisplayName"
    ReadRegStr $R3 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\$R1" "Publisher"
    StrCpy $R2 $R2 6
    ${If} $R2 == "Natron"
    ${AndIf} $R3 == "INRIA"
      !insertmacro AddOfxHost "Natron"
    ${EndIf}
    IntOp $R0 $R0 + 1
  ${Loop}
FunctionEnd

; The OpenFX hosts, by what their setups record: DaVinci Resolve's key (which holds its
; version); VEGAS Pro's, a key a version under its maker's name of the time; Natron's
; uninstall entry, under its newer setup's own id (for the machine, or for the user
; alone), or an older setup's.
Function FindOfxHosts
  StrCpy $OfxHosts ""
  !insertmacro OfxHostByKey "DaVinci Resolve" "Software\Blackmagic Design\DaVinci Resolve"
  !insertmacro OfxHostByKey "VEGAS Pro" "Software\VEGAS Creative Software\VEGAS Pro"
  !insertmacro OfxHostByKey "VEGAS Pro" "Software\MAGIX\VEGAS Pro"
  !insertmacro OfxHostByKey "VEGAS Pro" "Software\Sony Creative Software\Vegas Pro"
  !insertmacro OfxHostByKey "Natron" "${NATRON_UNINSTALL_KEY}"
  ReadRegStr $R0 HKCU "${NATRON_UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
    !insertmacro AddOfxHost "Natron"
  ${EndIf}
  Call FindOldNatron
  SetRegView 32
  Call FindOldNatron
  SetRegView 64
FunctionEnd

; Shotcut and Kdenlive: the folder their setups name in their uninstall entries,
; else their default folder; each where it holds the editor and MLT's modules.
Function FindEditors
  !insertmacro FolderFromRegistry $ShotcutDir "Software\Microsoft\Windows\CurrentVersion\Uninstall\Shotcut_is1" "InstallLocation"
  ${If} $ShotcutDir == ""
    StrCpy $ShotcutDir "$PROGRAMFILES64\Shotcut"
  ${EndIf}
  ${IfNot} ${FileExists} "$ShotcutDir\shotcut.exe"
  ${OrIfNot} ${FileExists} "$ShotcutDir\lib\mlt\*.*"
    StrCpy $ShotcutDir ""
  ${EndIf}
  !insertmacro FolderFromRegistry $KdenliveDir "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kdenlive" "InstallLocation"
  ${If} $KdenliveDir == ""
    !insertmacro FolderFromRegistry $R0 "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kdenlive" "UninstallString"
    ${If} $R0 != ""
      ${GetParent} "$R0" $KdenliveDir
    ${EndIf}
  ${EndIf}
  ${If} $KdenliveDir == ""
    StrCpy $KdenliveDir "$PROGRAMFILES64\kdenlive"
  ${EndIf}
  ${IfNot} ${FileExists} "$KdenliveDir\bin\kdenlive.exe"
  ${OrIfNot} ${FileExists} "$KdenliveDir\lib\mlt\*.*"
    StrCpy $KdenliveDir ""
  ${EndIf}
FunctionEnd

;--------------------------------
; The components

Section "Pebblize" SecPebblize
  SectionIn RO
  Call CheckHostFoldersWritable
  ; An earlier setup's files go first, so that an upgrade leaves nothing of the old.
  Call TakeAwayWhatWasMade
  StrCpy $Made 0
  StrCpy $MadeBytes 0
  StrCpy $R0 "$INSTDIR"
  Call MakeFolder
  !insertmacro PebblizeFiles "$INSTDIR"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  !insertmacro WriteDown F "$INSTDIR\uninstall.exe"
  ; The shortcut's working folder is the output folder.
  SetShellVarContext all
  SetOutPath "$INSTDIR\web"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\web\index.html" "" "" 0 SW_SHOWNORMAL "" \
    "Try Pebblize on your own pictures"
  !insertmacro WriteDown F "$SMPROGRAMS\${PRODUCT}.lnk"
SectionEnd

Section "OBS Studio" SecObs
  SetShellVarContext all
  ${If} $ObsMajor >= 30
    !insertmacro ObsPluginFolderFiles "$APPDATA"
  ${Else}
    !insertmacro ObsInstallFolderFiles "$ObsDir"
  ${EndIf}
SectionEnd

Section "OpenFX hosts" SecOfx
  !insertmacro OfxFiles "$COMMONFILES64\OFX\Plugins"
SectionEnd

Section "Shotcut" SecShotcut
  !insertmacro ShotcutFiles "$ShotcutDir"
SectionEnd

Section "Kdenlive" SecKdenlive
  !insertmacro KdenliveFiles "$KdenliveDir"
SectionEnd

; The maps are pictures for any editor's wipe: in Pebblize's folder, and in Kdenlive's
; MLT data folder, where its Wipe lists them.
Section "Luma maps" SecLumas
  !insertmacro LumaFiles "$INSTDIR\lumas"
  ${If} $KdenliveDir != ""
    !insertmacro LumaFiles "$KdenliveDir\share\mlt\lumas"
  ${EndIf}
SectionEnd

Section "-Record"
  WriteRegStr HKLM "${MADE_KEY}" "Count" "$Made"
  WriteRegStr HKLM "${APP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  IntOp $R0 $MadeBytes / 1024
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPebblize} "The module, vfxhost, a page to try the transition, the Blender add-on's zip, the guides."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecObs} "The scene transition, into OBS Studio's plug-in folder."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecOfx} "The OpenFX bundle, into Common Files\OFX\Plugins (made where it is missing)."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecShotcut} "The transition and its frei0r form, into Shotcut's folder."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecKdenlive} "The composition and its frei0r form, into Kdenlive's folder."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecLumas} "The pattern as luma maps for editors' own wipes (Shotcut's Custom file, Kdenlive's Wipe), into Pebblize's folder and Kdenlive's."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

;--------------------------------
; Before anything is written

; A host that was not found is shown, not chosen and not choosable.
!macro NotFound SECTION NAME
  !insertmacro UnselectSection ${SECTION}
  !insertmacro SetSectionFlag ${SECTION} ${SF_RO}
  SectionSetText ${SECTION} "${NAME} (not found)"
!macroend

; Takes the next word of the comma-separated list in $R1 into $R2.
Function NextWord
  StrCpy $R2 ""
  ${Do}
    StrCpy $R3 $R1 1
    StrCpy $R1 $R1 "" 1
    ${If} $R3 == ","
    ${OrIf} $R3 == ""
      ${Break}
    ${EndIf}
    StrCpy $R2 "$R2$R3"
  ${Loop}
FunctionEnd

; A host named by /COMPONENTS=: chosen where it was found, else the setup stops.
!macro ChooseFromCommandLine SECTION NAME
  ${If} ${SectionIsReadOnly} ${SECTION}
    MessageBox MB_OK|MB_ICONSTOP "/COMPONENTS= names ${NAME}, which was not found on this computer." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  !insertmacro SelectSection ${SECTION}
!macroend

; /COMPONENTS=obs,openfx,shotcut,kdenlive (or none): the hosts chosen instead of
; every host found.
Function ChooseComponents
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} "$R0" "/COMPONENTS=" $R1
  ${If} ${Errors}
    Return
  ${EndIf}
  !insertmacro UnselectSection ${SecObs}
  !insertmacro UnselectSection ${SecOfx}
  !insertmacro UnselectSection ${SecShotcut}
  !insertmacro UnselectSection ${SecKdenlive}
  !insertmacro UnselectSection ${SecLumas}
  ${Do}
    Call NextWord
    ${Select} $R2
    ${Case} "obs"
      !insertmacro ChooseFromCommandLine ${SecObs} "OBS Studio"
    ${Case} "openfx"
      !insertmacro ChooseFromCommandLine ${SecOfx} "OpenFX hosts"
    ${Case} "shotcut"
      !insertmacro ChooseFromCommandLine ${SecShotcut} "Shotcut"
    ${Case} "kdenlive"
      !insertmacro ChooseFromCommandLine ${SecKdenlive} "Kdenlive"
    ${Case} "lumas"
      !insertmacro ChooseFromCommandLine ${SecLumas} "Luma maps"
    ${Case2} "none" ""
    ${CaseElse}
      MessageBox MB_OK|MB_ICONSTOP "/COMPONENTS= names $\"$R2$\": the components are obs, openfx, shotcut, kdenlive, lumas, or none." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndSelect}
  ${LoopUntil} $R1 == ""
FunctionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is for 64-bit Windows; this Windows is 32-bit." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  UserInfo::GetAccountType
  Pop $R0
  ${If} $R0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT}'s setup installs for every user of this computer: run it as an administrator." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
  Call FindObs
  Call FindEditors
  Call FindOfxHosts
  ${If} $ObsDir == ""
    !insertmacro NotFound ${SecObs} "OBS Studio"
  ${EndIf}
  ; The standard's folder is made by whoever installs the first OpenFX plug-in: a host
  ; found without it is chosen all the same, and where neither is, the component is
  ; offered, to be chosen by hand.
  ${If} $OfxHosts != ""
    SectionSetText ${SecOfx} "OpenFX hosts ($OfxHosts)"
  ${ElseIfNot} ${FileExists} "$COMMONFILES64\OFX\Plugins\*.*"
    !insertmacro UnselectSection ${SecOfx}
    SectionSetText ${SecOfx} "OpenFX hosts (none found)"
  ${EndIf}
  ${If} $ShotcutDir == ""
    !insertmacro NotFound ${SecShotcut} "Shotcut"
  ${EndIf}
  ${If} $KdenliveDir == ""
    !insertmacro NotFound ${SecKdenlive} "Kdenlive"
  ${EndIf}
  Call ChooseComponents
FunctionEnd

; The folder $R0, or where it is missing the nearest folder above it, where it would
; be made.
Function NearestFolder
  ${DoUntil} ${FileExists} "$R0\*.*"
    ${GetParent} "$R0" $R0
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
  ${Loop}
FunctionEnd

; Each chosen host's folder takes a file (or, where it is to be made, the folder it is
; to be made in), or nothing is installed at all.
!macro CheckWritable SECTION FOLDER
  ${If} ${SectionIsSelected} ${SECTION}
    StrCpy $R0 "${FOLDER}"
    Call NearestFolder
    ClearErrors
    FileOpen $R1 "$R0\pebblize-setup.tmp" w
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} cannot write into ${FOLDER}. Nothing was installed." /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    FileClose $R1
    Delete "$R0\pebblize-setup.tmp"
  ${EndIf}
!macroend

Function CheckHostFoldersWritable
  ${If} $ObsMajor >= 30
    !insertmacro CheckWritable ${SecObs} "$APPDATA"
  ${Else}
    !insertmacro CheckWritable ${SecObs} "$ObsDir\obs-plugins\64bit"
  ${EndIf}
  !insertmacro CheckWritable ${SecOfx} "$COMMONFILES64\OFX\Plugins"
  !insertmacro CheckWritable ${SecShotcut} "$ShotcutDir\lib\mlt"
  !insertmacro CheckWritable ${SecKdenlive} "$KdenliveDir\lib\mlt"
  ${If} $KdenliveDir != ""
    !insertmacro CheckWritable ${SecLumas} "$KdenliveDir\share\mlt\lumas"
  ${EndIf}
FunctionEnd

;--------------------------------
; The uninstaller

Function un.onInit
  UserInfo::GetAccountType
  Pop $R0
  ${If} $R0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} was installed for every user of this computer: remove it as an administrator." /SD IDOK
    SetErrorLevel 1
    Quit
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  Call un.TakeAwayWhatWasMade
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${APP_KEY}"
SectionEnd
