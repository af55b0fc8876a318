; The per-user installer of the Windows program: no administrator rights, installed under
; %LOCALAPPDATA%\Programs\Talvo, a Start menu entry, an uninstaller (also listed under Apps), and optionally
; a start at sign-in. Built by scripts/package-windows:
;   makensis -DVERSION=.. -DBUILD_NUMBER=.. -DSOURCE_DIR=<portable folder> -DOUT_FILE=<setup.exe>
;            -DICON_FILE=<talvo.ico> -DFILE_LIST=<uninstall list> installer.nsi
; FILE_LIST holds a Delete line per installed file and an RMDir line per folder, deepest first: the
; uninstaller removes exactly what was installed, never the rest of a folder the user picked.
Unicode true
; The 64-bit stub, like the program: it runs where 32-bit programs cannot (a Wine prefix without them).
Target amd64-unicode
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

!define PRODUCT "Talvo"
!define EXE "talvo_app.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; zlib: a third of the time of lzma on a loaded build machine, for a few more megabytes. A release build
; may pass -X"SetCompressor /SOLID lzma" to makensis (TALVO_NSIS_COMPRESSOR in scripts/package-windows).
SetCompressor zlib
ShowInstDetails nevershow
!define MUI_ICON "${ICON_FILE}"
!define MUI_UNICON "${ICON_FILE}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Talvo jetzt starten"

VIProductVersion "${VERSION}.${BUILD_NUMBER}"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION} (${BUILD_NUMBER})"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}.${BUILD_NUMBER}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1031 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${PRODUCT}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Talvo" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${SOURCE_DIR}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Unselected by default: starting with Windows is the user's choice (also in the program's settings).
Section /o "Beim Anmelden starten" SecAutostart
  WriteRegStr HKCU "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${EXE}"'
SectionEnd

; /AUTOSTART selects the start at sign-in, for silent installs (/S) too.
Function .onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  IfErrors +2
  !insertmacro SelectSection ${SecAutostart}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Das Programm mit allen Bibliotheken."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAutostart} "Talvo startet, wenn Sie sich bei Windows anmelden."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only the program's files: the history and the settings stay with the user.
  !include "${FILE_LIST}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
