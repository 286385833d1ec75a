// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd {

// The reverse-DNS id shared by the desktop entry, the AppStream metainfo and the icon.
inline constexpr char kAppId[] = "io.github.hpdcalc.hpdcalc";

// Gives the running application its name, its version (the project's version, which
// the window's version line shows) and its desktop entry. Call it right after
// constructing the QApplication.
void SetUpApplication();

} // namespace hpd
