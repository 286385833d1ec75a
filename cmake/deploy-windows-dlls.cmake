# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# Install-time part of cmake/windows.cmake: copies the DLLs that hpdcalc.exe and its
# plugins import, directly or through one another, next to the executable. Only Qt's
# and the MinGW runtime's DLLs are taken; Windows' own (kernel32.dll, api-ms-*) are
# already on every machine.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${hpdcalc_objdump})
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${hpdcalc_executable}
  MODULES ${hpdcalc_modules}
  DIRECTORIES ${hpdcalc_dll_dirs}
  PRE_INCLUDE_REGEXES [[^qt6[a-z]*\.dll$]] [[^lib[a-z0-9_+-]*\.dll$]]
  PRE_EXCLUDE_REGEXES [[.*]]
  RESOLVED_DEPENDENCIES_VAR dlls
  UNRESOLVED_DEPENDENCIES_VAR missing)
if(missing)
  message(FATAL_ERROR "hpdcalc.exe needs DLLs that were not found: ${missing}")
endif()
file(INSTALL ${dlls} DESTINATION ${CMAKE_INSTALL_PREFIX})
