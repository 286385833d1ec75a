# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# Builds a MIME database from the project type's XML alone, as update-mime-database
# does for the installed packages, and checks that it maps *.hpdproj to the type the
# desktop entry names. Called with -DTOOL=update-mime-database -DXML=... -DOUT=folder.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/packages")
file(COPY "${XML}" DESTINATION "${OUT}/packages")
execute_process(COMMAND "${TOOL}" "${OUT}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors MATCHES "[Ee]rror|[Ww]arning")
  message(FATAL_ERROR "update-mime-database: ${result}\n${errors}")
endif()
file(READ "${OUT}/globs2" globs)
if(NOT globs MATCHES "application/x-hpdcalc-project:\\*\\.hpdproj")
  message(FATAL_ERROR "no glob for *.hpdproj:\n${globs}")
endif()
