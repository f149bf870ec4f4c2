; The Windows installer of glowmites (NSIS 3): both programs, the game's
; files in data\, README.txt and LICENSE.txt, for the current user only, in
; %LOCALAPPDATA%\Programs\Glowmites, with no administrator rights.  It adds
; a Start-menu folder "Glowmites" with both programs and an entry in
; Settings > Apps (under HKCU); its uninstaller removes exactly those
; files, shortcuts and the entry, and the folders when nothing else is left
; in them (the player's own screenshots stay).  /S installs or uninstalls
; silently; /D=FOLDER (last on the line) installs elsewhere.
;
; Made by dist/windows/package.cmake, which passes:
;   VERSION   the game's version (1.0.0)      VERSION4  the same in four parts
;   FILES     the list of every file, to install and to remove (files.nsh)
;   ICON      the game's .ico                 OUTFILE   the installer to write

Unicode true
; A 64-bit installer: the game is 64-bit only, and a 32-bit installer does
; not even start where there is no 32-bit Windows (Wine built 64-bit only).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "${FILES}"

!define PRODUCT "Glowmites"
!define PUBLISHER "The glowmites developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Glowmites"
!define MENU_FOLDER "$SMPROGRAMS\Glowmites"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Glowmites"
; A second install goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 the glowmites developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION} for you alone: no administrator rights are needed.$\r$\n$\r$\nGuide the glowmite, a tiny glowing creature, through six dark levels that you see only where light falls on their relief: the light of your mouse pointer (Glowmites) or of a real candle seen by your webcam (Glowmites Candle).$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN "$INSTDIR\glowmites-mouse.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${PRODUCT} now"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Glowmites"
  SectionIn RO
  !insertmacro GLOW_INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts start the programs in their own folder (the working
  ; folder of a shortcut is the output folder when it is made).
  SetOutPath "$INSTDIR"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Glowmites.lnk" "$INSTDIR\glowmites-mouse.exe" "" \
                 "$INSTDIR\glowmites-mouse.exe" 0 SW_SHOWNORMAL "" "Light the way with the mouse"
  CreateShortcut "${MENU_FOLDER}\Glowmites Candle.lnk" "$INSTDIR\glowmites-camera.exe" "" \
                 "$INSTDIR\glowmites-camera.exe" 0 SW_SHOWNORMAL "" "Light the way with a candle and a webcam"

  ; Settings > Apps (and Programs and Features) lists the game for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\glowmites-mouse.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro GLOW_UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  Delete "${MENU_FOLDER}\Glowmites.lnk"
  Delete "${MENU_FOLDER}\Glowmites Candle.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only when empty: screenshots the player saved here stay, and the folder
  ; with them.
  RMDir "$INSTDIR"
SectionEnd
