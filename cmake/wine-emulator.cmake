# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# When cross-building for Windows on Linux, the test programs run under Wine through
# the wrapper made here. Included from the top-level list before any target exists,
# since targets take their emulator when they are made.
find_program(HPDCALC_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT HPDCALC_WINE64)
  message(STATUS "No wine64: the Windows tests can be built but not run here")
  return()
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE hpdcalc_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(hpdcalc_gcc_dlls ${hpdcalc_libstdcxx} DIRECTORY)
set(hpdcalc_wine_dirs ${hpdcalc_gcc_dlls} /usr/${HPDCALC_MINGW_TRIPLE}/lib)
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND hpdcalc_wine_dirs ${prefix}/bin)
endforeach()
# Wine sees the Linux root as drive Z:.
set(HPDCALC_WINEPATH "")
foreach(dir IN LISTS hpdcalc_wine_dirs)
  string(REPLACE "/" "\\\\" dir "Z:${dir}")
  string(APPEND HPDCALC_WINEPATH "${dir};")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
# Tests are listed when ctest runs, not while building, so a build needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
