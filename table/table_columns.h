// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The table's columns: the nine inputs of a row (project/columns.h), then the
// computed, read-only results.

#include <optional>

#include "project/columns.h"
#include "report/terms.h"

namespace hpd {

// The computed, read-only columns after the nine input columns: a row's result fields,
// in the order and with the headers report/terms.h gives them.
using ResultColumn = ResultField;
inline constexpr int kResultColumnCount = static_cast<int>(kResultFieldCount);
inline constexpr int kInputColumnCount = static_cast<int>(kColumnCount);
inline constexpr int kTableColumnCount = kInputColumnCount + kResultColumnCount;

// Whether a table column is one of the nine inputs, and which.
[[nodiscard]] inline std::optional<Column> InputColumn(int column)
{
    if (column < 0 || column >= kInputColumnCount)
        return std::nullopt;
    return static_cast<Column>(column);
}

} // namespace hpd
