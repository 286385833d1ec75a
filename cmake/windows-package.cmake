# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# The Windows packages, made by CPack from what `cmake --install` puts in the program's
# folder (cpack -G "ZIP;NSIS" in the Windows build): a zip of the folder, which runs from
# wherever it is unpacked, and an installer for one user, without administrator rights,
# from the template packaging/windows/NSIS.template.in. Included from cmake/windows.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
set(CPACK_GENERATOR ZIP NSIS)
# The values reach CPack as they are written here: NSIS's own $ and \ included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_FILE_NAME hpdcalc-${PROJECT_VERSION}-windows-x86_64)
# The zip holds the folder by that name, the installer's file name ends in -setup.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows-package-generators.cmake)

# CPack takes NSIS.template.in from the module path before its own.
list(APPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_PACKAGE_NAME "卫生防护距离 ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "卫生防护距离 (hpdcalc)")
set(CPACK_NSIS_COMPRESSOR lzma)
# The user's own programs folder, %LOCALAPPDATA%\Programs, as Windows' per-user
# installers use.
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\Programs")
set(CPACK_PACKAGE_INSTALL_DIRECTORY hpdcalc)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY hpdcalc)
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
set(CPACK_NSIS_MUI_ICON ${HPDCALC_ICO})
set(CPACK_NSIS_MUI_UNIICON ${HPDCALC_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME hpdcalc.exe)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN hpdcalc.exe)
# The Start-menu entry 卫生防护距离, which starts the program in its own folder, and the
# project files (.hpdproj), which open in hpdcalc.exe's project table. The uninstaller
# removes the extension only while it is still the program's: another program may have
# taken it since.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\卫生防护距离.lnk" "$INSTDIR\hpdcalc.exe" "" "$INSTDIR\hpdcalc.exe" 0
  WriteRegStr HKCU "Software\Classes\.hpdproj" "" "hpdcalc.project"
  WriteRegStr HKCU "Software\Classes\hpdcalc.project" "" "卫生防护距离项目"
  WriteRegStr HKCU "Software\Classes\hpdcalc.project\DefaultIcon" "" "$INSTDIR\hpdcalc.exe,0"
  WriteRegStr HKCU "Software\Classes\hpdcalc.project\shell\open\command" "" '"$INSTDIR\hpdcalc.exe" "%1"'
  ${NotifyShell_AssocChanged}
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$SMPROGRAMS\卫生防护距离.lnk"
  ReadRegStr $0 HKCU "Software\Classes\.hpdproj" ""
  StrCmp $0 "hpdcalc.project" 0 +2
    DeleteRegKey HKCU "Software\Classes\.hpdproj"
  DeleteRegKey HKCU "Software\Classes\hpdcalc.project"
  ${NotifyShell_AssocChanged}
]=])
include(CPack)
