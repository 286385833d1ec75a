// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/app_info.h"

#include <QGuiApplication>
#include <QString>

namespace hpd {

void SetUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("hpdcalc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HPDCALC_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
}

} // namespace hpd
