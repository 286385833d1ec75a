# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# The Debian package, made by CPack from what `cmake --install` installs (in a Release
# build: cpack -G DEB). It links Debian's own Qt; dpkg-shlibdeps names the libraries'
# packages, the rest are named here.
include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
set(CPACK_GENERATOR DEB)
# Debian's policy requires the Maintainer field, and the changelog's closing line, to give
# an e-mail address. Without HPDCALC_CONTACT_EMAIL they give one under .invalid, the
# top-level domain reserved for names that never resolve (RFC 2606): it says plainly
# that the package names no address, and it keeps the fields well-formed.
if(HPDCALC_CONTACT_EMAIL)
  set(CPACK_PACKAGE_CONTACT "The hpdcalc developers <${HPDCALC_CONTACT_EMAIL}>")
else()
  set(CPACK_PACKAGE_CONTACT "The hpdcalc developers <no-address@hpdcalc.invalid>")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(HPDCALC_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HPDCALC_HOMEPAGE})
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin (loaded at run time, so no library dependency shows it) and
# a font with the window's Chinese text.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk")
# Qt's own Chinese texts (message box buttons, context menus), and the Song face the
# calculation sheet's PDF is set in, whose text copies back out as the same characters
# (AR PL UMing, or else AR PL SungtiL GB); the program runs without either.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-arphic-uming | fonts-arphic-gbsn00lp")
# CPack puts the summary first and indents these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"hpdcalc computes the health protection distance (卫生防护距离) of an area
source of fugitive emission by the method of the Chinese national standard
GB/T 13201-91: from an emission rate the protection distance, or from a
distance the admissible emission rate, with the coefficients used.

A project table (项目汇总表) holds a whole assessment, every source and every
gas, computed as the calculator computes them. It gives each source its
governing gas and distance by the standard's rule for several gases, keeps
the project in a file (.hpdproj), and exports a PDF report with every row's
calculation sheet, an Excel workbook and CSV.

The command-line tool hpdcalc-cli gives the same figures from a CSV or a
project file, for scripts and batch work, and writes the same exports.

The windows are in Simplified Chinese.")
# Debian's policy asks every package for its copyright file and changelog; they are
# added to the package only, so the program's own install stays what it is. The
# copyright file's optional upstream contact and source are left out when not given.
set(HPDCALC_COPYRIGHT_UPSTREAM "")
if(HPDCALC_CONTACT_EMAIL)
  string(APPEND HPDCALC_COPYRIGHT_UPSTREAM
         "Upstream-Contact: The hpdcalc developers <${HPDCALC_CONTACT_EMAIL}>\n")
endif()
if(HPDCALC_HOMEPAGE)
  string(APPEND HPDCALC_COPYRIGHT_UPSTREAM "Source: ${HPDCALC_HOMEPAGE}\n")
endif()
set(HPDCALC_DEBIAN_DOCS ${PROJECT_BINARY_DIR}/debian)
foreach(doc copyright changelog)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/${doc}.in ${HPDCALC_DEBIAN_DOCS}/${doc}
                 @ONLY)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-docs.cmake.in
               ${PROJECT_BINARY_DIR}/debian-docs.cmake @ONLY)
set(CPACK_INSTALL_SCRIPTS ${PROJECT_BINARY_DIR}/debian-docs.cmake)
include(CPack)
