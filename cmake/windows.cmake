# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# What makes hpdcalc.exe a Windows program and its install folder one that runs from
# wherever it is copied: the version resource and icon, and beside the executable the
# Qt and MinGW DLLs it loads, the Qt plugins, Qt's Chinese texts, a qt.conf that points
# Qt at that folder, the README and the licences. Included from the top-level list when
# building for Windows, after the targets exist.

find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)

set(HPDCALC_ICO ${PROJECT_SOURCE_DIR}/data/icons/io.github.hpdcalc.hpdcalc.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hpdcalc.rc.in ${PROJECT_BINARY_DIR}/hpdcalc.rc @ONLY)
set_source_files_properties(${PROJECT_BINARY_DIR}/hpdcalc.rc PROPERTIES
  OBJECT_DEPENDS ${HPDCALC_ICO})
target_sources(hpdcalc PRIVATE ${PROJECT_BINARY_DIR}/hpdcalc.rc)

# The platform plugin, and the style that draws like the Windows the layout was drawn
# on (frame titles on the frame line); Qt picks it by itself when it is there.
set(hpdcalc_qt_plugins Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
foreach(plugin IN LISTS hpdcalc_qt_plugins)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "The Qt for Windows in use has no ${plugin}")
  endif()
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION plugins/styles)

# Qt finds its plugins and translations relative to the executable's folder.
file(WRITE ${PROJECT_BINARY_DIR}/qt.conf "[Paths]\r\nPrefix = .\r\n")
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

# The DLLs: whatever the executable and the plugins import, found in Qt's and MinGW's
# folders; the system's own DLLs stay out.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE hpdcalc_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(hpdcalc_gcc_dlls ${hpdcalc_libstdcxx} DIRECTORY)
set(hpdcalc_dll_dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${hpdcalc_gcc_dlls}
    ${CMAKE_FIND_ROOT_PATH})
list(TRANSFORM hpdcalc_dll_dirs APPEND /lib OUTPUT_VARIABLE hpdcalc_root_libs)
list(APPEND hpdcalc_dll_dirs ${hpdcalc_root_libs})
find_program(HPDCALC_OBJDUMP NAMES ${HPDCALC_MINGW_TRIPLE}-objdump objdump REQUIRED)
install(CODE "
  set(hpdcalc_executable \"$<TARGET_FILE:hpdcalc>\")
  set(hpdcalc_modules \"$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>;$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>\")
  set(hpdcalc_dll_dirs \"${hpdcalc_dll_dirs}\")
  set(hpdcalc_objdump \"${HPDCALC_OBJDUMP}\")
  set(hpdcalc_strip \"${CMAKE_STRIP}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/deploy-windows-dlls.cmake\")
")

# The README and the licences: the program's own, Qt's LGPL with where its source came
# from, and those of the MinGW runtime.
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
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright
        DESTINATION licenses/MinGW RENAME gcc-runtime-libraries.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright
        DESTINATION licenses/MinGW RENAME mingw-w64-winpthreads.txt)
