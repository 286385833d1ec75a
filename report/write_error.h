// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace hpd {

// What every writer of a file returns: nothing when the file was written whole, else
// the bare reason ("磁盘空间不足"), which the front end sets beside the file's name.
// The writers write through WriteWholeFile, whose failures are the same reasons.
using WriteError = std::optional<QString>;

} // namespace hpd
