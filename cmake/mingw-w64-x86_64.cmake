# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain. The posix flavour
# of the compilers is the one with std::thread and std::mutex, which Qt needs.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HPDCALC_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HPDCALC_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HPDCALC_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HPDCALC_MINGW_TRIPLE}-windres)

# Headers, libraries and CMake packages come only from the MinGW sysroot and from the
# prefixes on CMAKE_PREFIX_PATH (the cross-built Qt and GoogleTest), never from the build
# machine's /usr; programs run during the build, such as Qt's moc and rcc, are the build
# machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${HPDCALC_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
