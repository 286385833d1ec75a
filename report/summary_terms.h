// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The words of the per-source summary: the names of its columns and of the rule for
// several gases. The table window's summary and every report of it (the PDF, the
// print, the workbook) take them from here, so that an engineer who checks the report
// against the window meets one name for one thing. UTF-8; Utf8 makes them
// QStrings.

#include <string_view>

namespace hpd {

// The gas whose distance the source takes: the largest L among its gases, which is
// the largest Qc/Cm while they share a class.
inline constexpr std::string_view kGoverningGasName = "控制污染物";
// The governing gas's distance, unrounded to the level step, and its level.
inline constexpr std::string_view kSourceDistanceName = "计算距离 L (m)";
inline constexpr std::string_view kSourceLevelName = "级别 (m)";
// Whether the rule for several gases put the source's level one step up: the clause's
// own words, 级别应该高一级.
inline constexpr std::string_view kRaisedName = "提高一级";
// The distance adopted for the source.
inline constexpr std::string_view kAdoptedName = "卫生防护距离 (m)";
// The rule itself, as its switch, the project information and the notes name it.
inline constexpr std::string_view kRaiseRuleName = "多种气体同级提高一级";

} // namespace hpd
