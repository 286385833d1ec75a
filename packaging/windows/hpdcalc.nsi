; SPDX-FileCopyrightText: 2026 The hpdcalc developers
; SPDX-License-Identifier: MIT
;
; The Windows installer: puts the program's folder under the user's own programs
; folder (no administrator rights), adds 卫生防护距离 to the Start menu and registers
; the uninstaller with Windows' list of apps, and opens project files (.hpdproj) with
; the program, all for the current user alone. scripts/windows runs makensis with
;   -DVERSION=1.0.2 -DOUTFILE=... -DICON=...ico -DFILES=install.nsh -DUNFILES=uninstall.nsh
; where the two lists name every file of the program's folder, so that the uninstaller
; removes exactly what was installed and nothing else the user put there.
; A 64-bit installer for the 64-bit program (it also runs where Wine has no 32-bit
; part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\hpdcalc"
!define MENU_ENTRY "$SMPROGRAMS\卫生防护距离.lnk"
; The project file's type: the extension names it, and its open command passes the
; file to the program, which opens it in the table beside the calculator.
!define PROJECT_EXT "Software\Classes\.hpdproj"
!define PROJECT_TYPE "Software\Classes\hpdcalc.project"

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
  WriteRegStr HKCU "${PROJECT_EXT}" "" "hpdcalc.project"
  WriteRegStr HKCU "${PROJECT_TYPE}" "" "卫生防护距离项目汇总表"
  WriteRegStr HKCU "${PROJECT_TYPE}\DefaultIcon" "" "$INSTDIR\hpdcalc.exe,0"
  WriteRegStr HKCU "${PROJECT_TYPE}\shell\open\command" "" '"$INSTDIR\hpdcalc.exe" "%1"'
  ; Explorer shows the new type's icon and open command without a new sign-in.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "${MENU_ENTRY}"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${APP_KEY}"
  ; The extension is left alone if another program has taken it over since.
  ReadRegStr $0 HKCU "${PROJECT_EXT}" ""
  StrCmp $0 "hpdcalc.project" 0 +2
    DeleteRegKey HKCU "${PROJECT_EXT}"
  DeleteRegKey HKCU "${PROJECT_TYPE}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
