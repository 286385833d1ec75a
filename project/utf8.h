// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string_view>

namespace hpd {

// The model and the tables of words write their texts as UTF-8 in standard strings and
// literals; Qt wants them as QString. Every floor above the model converts with this one.
[[nodiscard]] inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace hpd
