# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# What every package says of itself, the Debian package (cmake/debian-package.cmake) and
# the Windows zip and installer (cmake/windows-package.cmake) alike. Each of those sets
# its generators and includes CPack after this.
set(CPACK_PACKAGE_NAME hpdcalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The hpdcalc developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "health protection distance of a fugitive-emission area source")
# The executables and libraries lose their symbols, as `cmake --install --strip` does.
set(CPACK_STRIP_FILES ON)
