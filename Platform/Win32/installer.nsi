; The game's installer, for one player: installs into their own programs folder
; (%LOCALAPPDATA%\Programs\Quillon) with no administrator rights, so they can
; edit settings.ini there; adds a Start-menu entry whose working folder is that
; folder (the game reads data\ and settings.ini from its working folder), and an
; uninstaller listed in Settings > Apps.
;
; The uninstaller removes what the installer put there and its registry keys,
; and leaves the player's own files: settings.ini goes only if it is still the
; file the installer wrote (same modification time); an edited one stays, and so
; does the folder that holds it.
;
; makensis -DVERSION=1.0.0 -DARCH=x86|x64 -DGAME_DIR=<build>/game -DICON=<game.ico>
;          -DCONTENT_LIST=<content.nsh> -DOUTPUT=<setup.exe> installer.nsi
; /S installs (or uninstalls) silently; /D=<folder> installs elsewhere.
Unicode true
; The x64 game's installer is a 64-bit program itself, the x86 one 32-bit.
!if "${ARCH}" == "x64"
  Target amd64-unicode
!endif
SetCompressor /SOLID lzma
!include MUI2.nsh
!include LogicLib.nsh
!include ${CONTENT_LIST}

!define PRODUCT "Quillon"
!define PUBLISHER "Ottel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define SETTINGS_KEY "Software\Ottel\Quillon"

Name "Ottel's Quillon Game"
OutFile "${OUTPUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION} (${ARCH})"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup (${ARCH})"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Section "Game"
  SetOutPath "$INSTDIR\data"
  !insertmacro InstallContent
  SetOutPath "$INSTDIR"
  File "${GAME_DIR}\quillon.exe"
  ; An existing settings.ini is the player's: it is kept.
  ${IfNot} ${FileExists} "$INSTDIR\settings.ini"
    File "${GAME_DIR}\settings.ini"
    GetFileTime "$INSTDIR\settings.ini" $0 $1
    WriteRegStr HKCU "${SETTINGS_KEY}" "SettingsWritten" "$0 $1"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the current output folder, $INSTDIR.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillon.exe" "" "$INSTDIR\quillon.exe" 0

  WriteRegStr HKCU "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Ottel's Quillon Game"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillon.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\quillon.exe"
  !insertmacro DeleteContent
  ; settings.ini goes only while it is the file the installer wrote.
  ReadRegStr $2 HKCU "${SETTINGS_KEY}" "SettingsWritten"
  ClearErrors
  GetFileTime "$INSTDIR\settings.ini" $0 $1
  ${IfNot} ${Errors}
  ${AndIf} "$0 $1" == $2
    Delete "$INSTDIR\settings.ini"
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  ; Folders go only when empty: whatever the player put there stays.
  RMDir "$INSTDIR\data"
  RMDir "$INSTDIR"
  ; The installer may have made the user's programs folder; an empty one goes too.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\${PUBLISHER}"
SectionEnd
