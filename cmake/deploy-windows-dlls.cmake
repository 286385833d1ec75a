# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# Install-time part of cmake/windows.cmake: copies the DLLs that the programs and their
# plugins import, directly or through one another, next to the executables. Only DLLs
# found in the folders given (Qt's, MinGW's, the libraries') are taken; Windows' own
# (kernel32.dll, api-ms-*) are on every machine. Windows matches DLL names without
# regard to case, and so does this; file(GET_RUNTIME_DEPENDENCIES) does not, on a Linux
# build machine.

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# Every DLL on offer, by lower-case name.
foreach(dir IN LISTS hpdcalc_dll_dirs)
  file(GLOB candidates LIST_DIRECTORIES false "${dir}/*.dll" "${dir}/*.DLL")
  foreach(candidate IN LISTS candidates)
    get_filename_component(name "${candidate}" NAME)
    string(TOLOWER "${name}" name)
    if(NOT DEFINED "hpdcalc_offer_${name}")
      set("hpdcalc_offer_${name}" "${candidate}")
    endif()
  endforeach()
endforeach()

set(hpdcalc_pending ${hpdcalc_executables} ${hpdcalc_modules})
set(hpdcalc_deployed "")
while(hpdcalc_pending)
  list(POP_FRONT hpdcalc_pending binary)
  execute_process(COMMAND "${hpdcalc_objdump}" -p "${binary}"
                  OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" name)
    if(DEFINED "hpdcalc_offer_${name}" AND NOT name IN_LIST hpdcalc_deployed)
      get_filename_component(name_as_found "${hpdcalc_offer_${name}}" NAME)
      list(APPEND hpdcalc_deployed ${name})
      list(APPEND hpdcalc_pending "${hpdcalc_offer_${name}}")
      file(INSTALL "${hpdcalc_offer_${name}}" DESTINATION "${CMAKE_INSTALL_PREFIX}")
      # Debian's Qt build and MinGW runtime keep their symbols; the package need not.
      execute_process(COMMAND "${hpdcalc_strip}" --strip-unneeded
                              "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${name_as_found}"
                      COMMAND_ERROR_IS_FATAL ANY)
    elseif(name MATCHES "^(qt6|lib)" AND NOT DEFINED "hpdcalc_offer_${name}")
      message(FATAL_ERROR "${binary} needs ${name}, which is in none of ${hpdcalc_dll_dirs}")
    endif()
  endforeach()
endwhile()

# The plugins were copied as they are; they lose their symbols too.
file(GLOB hpdcalc_plugins "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/plugins/*/*.dll")
foreach(plugin IN LISTS hpdcalc_plugins)
  execute_process(COMMAND "${hpdcalc_strip}" --strip-unneeded "${plugin}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
cmake_policy(POP)
