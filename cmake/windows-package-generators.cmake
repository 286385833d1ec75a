# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# Read by CPack once for each generator of the Windows packages (cmake/windows-package.cmake).
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
