// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

class QTranslator;

namespace hpd {

// The reverse-DNS id shared by the desktop entry, the AppStream metainfo and the icon.
inline constexpr char kAppId[] = "io.github.hpdcalc.hpdcalc";

// Gives the running application its name, its version (the project's version, which
// the window's version line shows) and its desktop entry, and Qt's own Simplified
// Chinese texts. Call it right after constructing the QApplication.
void SetUpApplication();

// Installs Qt's own Simplified Chinese catalogue (qtbase_zh_CN) from the first of the
// directories that holds it; the translator, owned by the application, or null when
// none does.
QTranslator* InstallQtTranslations(const QStringList& directories);

} // namespace hpd
