# SPDX-FileCopyrightText: 2026 The hpdcalc developers
# SPDX-License-Identifier: MIT
#
# The AppStream metainfo, with the home page and the screenshot only when the build
# names them (HPDCALC_HOMEPAGE, HPDCALC_SCREENSHOT_URL). HPDCALC_METAINFO is the file
# made, which is installed and validated.

# Text as XML character data.
function(hpdcalc_xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Whole lines, each ended by its line feed, put in front of the <categories> line.
set(HPDCALC_METAINFO_LINKS "")
if(HPDCALC_HOMEPAGE)
  hpdcalc_xml_escape(url "${HPDCALC_HOMEPAGE}")
  string(APPEND HPDCALC_METAINFO_LINKS "  <url type=\"homepage\">${url}</url>\n")
endif()
if(HPDCALC_SCREENSHOT_URL)
  hpdcalc_xml_escape(url "${HPDCALC_SCREENSHOT_URL}")
  string(APPEND HPDCALC_METAINFO_LINKS
"  <screenshots>
    <screenshot type=\"default\">
      <caption>The calculator window with its first result</caption>
      <caption xml:lang=\"zh-CN\">计算器窗口及其首个结果</caption>
      <image>${url}</image>
    </screenshot>
  </screenshots>
")
endif()
set(HPDCALC_METAINFO ${PROJECT_BINARY_DIR}/data/io.github.hpdcalc.hpdcalc.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/io.github.hpdcalc.hpdcalc.metainfo.xml.in
               ${HPDCALC_METAINFO} @ONLY)
unset(url)
