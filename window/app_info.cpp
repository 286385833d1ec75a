// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/app_info.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

namespace hpd {

QTranslator* InstallQtTranslations(const QStringList& directories)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    for (const QString& directory : directories) {
        if (translator->load(QStringLiteral("qtbase_zh_CN"), directory)) {
            QCoreApplication::installTranslator(translator.get());
            return translator.release();
        }
    }
    return nullptr;
}

void SetUpApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("hpdcalc"));
    // Settings need an organisation: without one, Windows' registry keeps nothing.
    QCoreApplication::setOrganizationName(QStringLiteral("hpdcalc"));
    QCoreApplication::setApplicationVersion(QStringLiteral(HPDCALC_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    // The program speaks Chinese whatever the system's locale, and so do the buttons and
    // menus that Qt adds: Debian's catalogue first, else the one shipped beside the
    // program. Without either they stay in English, and the program works all the same.
    InstallQtTranslations(
        {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
         QCoreApplication::applicationDirPath() + QStringLiteral("/translations")});
}

} // namespace hpd
