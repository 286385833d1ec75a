# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# What makes hpdcalc.exe (and hpdcalc-cli.exe, where it is built) Windows programs and
# their install folder one that runs from wherever it is copied: the version resource,
# icon and manifest, and beside the executables the Qt, MinGW and library DLLs they
# load, the Qt plugins, Qt's Chinese texts, a qt.conf that points Qt at that folder, the
# README and the licences. Included from the top-level list when building for Windows.

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

# The Windows resources of each program: the icon, the version information and the
# manifest. The command-line program may not exist yet, so the programs are taken once
# every directory has made its targets.
set(HPDCALC_ICO ${PROJECT_SOURCE_DIR}/data/icons/io.github.hpdcalc.hpdcalc.ico)
set(HPDCALC_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/utf8.manifest)
function(hpdcalc_windows_resources target description)
  set(HPDCALC_PROGRAM ${target})
  set(HPDCALC_DESCRIPTION "${description}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/hpdcalc.rc.in
                 ${PROJECT_BINARY_DIR}/${target}.rc @ONLY)
  set_source_files_properties(${PROJECT_BINARY_DIR}/${target}.rc TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${HPDCALC_ICO};${HPDCALC_MANIFEST}")
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/${target}.rc)
endfunction()

# The platform plugins: Windows' own, and the offscreen one, which the command-line
# program's PDF export uses without a display; and the style that draws like the
# Windows the layout was drawn on (frame titles on the frame line), which Qt picks by
# itself when it is there.
set(hpdcalc_qt_plugins Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin
    Qt6::QWindowsVistaStylePlugin)
foreach(plugin IN LISTS hpdcalc_qt_plugins)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "The Qt for Windows in use has no ${plugin}")
  endif()
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
              $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>
        DESTINATION plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION plugins/styles)

# Qt finds its plugins and translations relative to the executable's folder. The
# offscreen platform, which draws with FreeType, takes its fonts from the "fonts" folder
# of Qt's library folder; on Windows nothing else is looked up there, so that folder is
# Windows' own, and the command line's PDF is set in the system's fonts (宋体).
file(WRITE ${PROJECT_BINARY_DIR}/qt.conf "[Paths]\r\nPrefix = .\r\nLibraries = $(WINDIR)\r\n")
install(FILES ${PROJECT_BINARY_DIR}/qt.conf DESTINATION .)

# Qt's own Simplified Chinese texts (the buttons of message boxes, the context menus of
# text boxes), the same catalogue the Linux build loads from Debian.
set(HPDCALC_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH
    "Folder with Debian's qtbase_zh_CN.qm (package qt6-translations-l10n)")
if(NOT EXISTS ${HPDCALC_QT_TRANSLATIONS}/qtbase_zh_CN.qm)
  message(FATAL_ERROR "${HPDCALC_QT_TRANSLATIONS}/qtbase_zh_CN.qm is missing "
                      "(apt-get install qt6-translations-l10n)")
endif()
install(FILES ${HPDCALC_QT_TRANSLATIONS}/qtbase_zh_CN.qm DESTINATION translations)

# The DLLs: whatever the programs and the plugins import, found in Qt's and MinGW's
# folders and those of the libraries built for Windows; the system's own DLLs stay out.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE hpdcalc_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(hpdcalc_gcc_dlls ${hpdcalc_libstdcxx} DIRECTORY)
set(hpdcalc_dll_dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${hpdcalc_gcc_dlls}
    ${CMAKE_FIND_ROOT_PATH})
list(TRANSFORM hpdcalc_dll_dirs APPEND /lib OUTPUT_VARIABLE hpdcalc_root_libs)
list(TRANSFORM CMAKE_FIND_ROOT_PATH APPEND /bin OUTPUT_VARIABLE hpdcalc_root_bins)
list(APPEND hpdcalc_dll_dirs ${hpdcalc_root_libs} ${hpdcalc_root_bins})
find_program(HPDCALC_OBJDUMP NAMES ${HPDCALC_MINGW_TRIPLE}-objdump objdump REQUIRED)

# Every program of the project, tests included, has its 8-bit strings in UTF-8, as on
# Linux: file names passed to C libraries (libxlsxwriter opens its file with fopen)
# then reach Windows intact, Chinese folders included. The shipped programs carry the
# manifest in their own resources.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/utf8.rc CONTENT "1 24 \"${HPDCALC_MANIFEST}\"\n")
function(hpdcalc_windows_programs)
  set(directories ${PROJECT_SOURCE_DIR})
  # The program's own DLLs and modules, which the package holds beside the executables,
  # and whose imports it needs as theirs.
  set(libraries)
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    cmake_path(RELATIVE_PATH directory BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
               OUTPUT_VARIABLE relative)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE" AND NOT target MATCHES "^(hpdcalc|hpdcalc-cli)$")
        target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/utf8.rc)
      elseif(type MATCHES "^(MODULE|SHARED)_LIBRARY$"
             AND NOT relative MATCHES "^(tests|fuzz|bench)(/|$)")
        list(APPEND libraries $<TARGET_FILE:${target}>)
      endif()
    endforeach()
  endwhile()

  hpdcalc_windows_resources(hpdcalc "卫生防护距离")
  set(programs $<TARGET_FILE:hpdcalc>)
  # The command-line program, a console program, beside the window's.
  if(TARGET hpdcalc-cli)
    hpdcalc_windows_resources(hpdcalc-cli "卫生防护距离 命令行")
    list(APPEND programs $<TARGET_FILE:hpdcalc-cli>)
  endif()
  set(modules ${libraries})
  foreach(plugin IN LISTS hpdcalc_qt_plugins)
    list(APPEND modules $<TARGET_FILE:${plugin}>)
  endforeach()
  install(CODE "
    set(hpdcalc_executables \"${programs}\")
    set(hpdcalc_modules \"${modules}\")
    set(hpdcalc_dll_dirs \"${hpdcalc_dll_dirs}\")
    set(hpdcalc_objdump \"${HPDCALC_OBJDUMP}\")
    set(hpdcalc_strip \"${CMAKE_STRIP}\")
    include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/deploy-windows-dlls.cmake\")
  ")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL hpdcalc_windows_programs)

# The README and the licences: the program's own, Qt's LGPL with where its source came
# from, those of the C libraries and of the MinGW runtime.
file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt hpdcalc_readme)
string(REPLACE "\n" "\r\n" hpdcalc_readme "${hpdcalc_readme}")
string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" hpdcalc_readme "${hpdcalc_readme}")
# Windows line ends, and a byte-order mark so that every Notepad reads it as UTF-8.
string(ASCII 239 187 191 hpdcalc_utf8_bom)
file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${hpdcalc_utf8_bom}${hpdcalc_readme}")
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

# scripts/windows keeps these beside the Qt it builds.
set(hpdcalc_qt_notes ${QT6_INSTALL_PREFIX}/hpdcalc-licenses)
if(NOT EXISTS ${hpdcalc_qt_notes}/LGPL-3.0-only.txt)
  message(FATAL_ERROR "${hpdcalc_qt_notes} is missing: build Qt for Windows with scripts/windows")
endif()
set(HPDCALC_QT_VERSION ${Qt6Core_VERSION})
file(READ ${QT6_INSTALL_PREFIX}/hpdcalc-origin.txt HPDCALC_QT_ORIGIN)
file(READ ${QT6_INSTALL_PREFIX}/hpdcalc-configure-options.txt HPDCALC_QT_OPTIONS)
string(STRIP "${HPDCALC_QT_ORIGIN}" HPDCALC_QT_ORIGIN)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/Qt-NOTICE.txt.in
               ${PROJECT_BINARY_DIR}/licenses/Qt-NOTICE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/licenses/Qt-NOTICE.txt
              ${hpdcalc_qt_notes}/LGPL-3.0-only.txt ${hpdcalc_qt_notes}/GPL-3.0-only.txt
        DESTINATION licenses/Qt)
install(DIRECTORY ${hpdcalc_qt_notes}/3rdparty DESTINATION licenses/Qt)
# Those of the C libraries that scripts/windows-provision builds (zlib, libxlsxwriter,
# libcsv, GeographicLib, oneTBB), kept in each library's folder: its licence, Debian's
# copyright file and its origin.
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  if(IS_DIRECTORY ${prefix}/hpdcalc-notices)
    install(DIRECTORY ${prefix}/hpdcalc-notices/ DESTINATION licenses)
  endif()
endforeach()
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright
        DESTINATION licenses/MinGW RENAME gcc-runtime-libraries.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright
        DESTINATION licenses/MinGW RENAME mingw-w64-winpthreads.txt)

# The zip and the installer.
include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
