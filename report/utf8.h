// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <string_view>

namespace hpd {

// The model writes its texts as UTF-8 in standard strings; Qt wants them as QString.
[[nodiscard]] inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace hpd
