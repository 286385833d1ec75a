; SPDX-FileCopyrightText: 2026 The hpdcalc developers
; SPDX-License-Identifier: MIT
;
; The Windows installer: puts the program's folder under the user's own programs
; folder (no administrator rights), adds 卫生防护距离 to the Start menu, opens project
; files (.hpdproj) with hpdcalc.exe for this user and registers the uninstaller with
; Windows' list of apps. The folder holds hpdcalc.exe, and hpdcalc-cli.exe, the console
; program, where the build has it. scripts/windows runs makensis with
;   -DVERSION=1.0.2 -DOUTFILE=... -DICON=...ico -DFILES=install.nsh -DUNFILES=uninstall.nsh
; where the two lists name every file of the program's folder, so that the uninstaller
; removes exactly what was installed and nothing else the user put there.
; A 64-bit installer for the 64-bit program (it also runs where Wine has no 32-bit
; part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "Integration.nsh"

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\hpdcalc"
!define MENU_ENTRY "$SMPROGRAMS\卫生防护距离.lnk"
!define CLASSES "Software\Classes"
!define PROG_ID "hpdcalc.project"

Name "卫生防护距离 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\hpdcalc"
InstallDirRegKey HKCU "${APP_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "hpdcalc"
VIAddVersionKey /LANG=0 "FileDescription" "卫生防护距离 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "The hpdcalc developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 The hpdcalc developers, MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\hpdcalc.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "hpdcalc"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the program in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "${MENU_ENTRY}" "$INSTDIR\hpdcalc.exe" "" "$INSTDIR\hpdcalc.exe" 0
  WriteRegStr HKCU "${APP_KEY}" "DisplayName" "卫生防护距离 (hpdcalc)"
  WriteRegStr HKCU "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${APP_KEY}" "DisplayIcon" "$INSTDIR\hpdcalc.exe"
  WriteRegStr HKCU "${APP_KEY}" "Publisher" "The hpdcalc developers"
  WriteRegStr HKCU "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${APP_KEY}" "NoRepair" 1
  ; Project files open in hpdcalc.exe, which shows them in its project table.
  WriteRegStr HKCU "${CLASSES}\.hpdproj" "" "${PROG_ID}"
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}" "" "卫生防护距离项目"
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}\DefaultIcon" "" "$INSTDIR\hpdcalc.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}\shell\open\command" "" '"$INSTDIR\hpdcalc.exe" "%1"'
  ${NotifyShell_AssocChanged}
SectionEnd

Section "Uninstall"
  Delete "${MENU_ENTRY}"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${APP_KEY}"
  ; The extension only while it is still ours: another program may have taken it since.
  ReadRegStr $0 HKCU "${CLASSES}\.hpdproj" ""
  StrCmp $0 "${PROG_ID}" 0 +2
    DeleteRegKey HKCU "${CLASSES}\.hpdproj"
  DeleteRegKey HKCU "${CLASSES}\${PROG_ID}"
  ${NotifyShell_AssocChanged}
SectionEnd
