// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "app/table_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QPluginLoader>

#include "report/terms.h"

namespace hpd {

QString InstalledTableModule()
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral(HPDCALC_TABLE_MODULE_DIR "/" HPDCALC_TABLE_MODULE_NAME)));
}

TableModule* LoadTableModule(const QString& file, QString& reason)
{
    for (QObject* instance : QPluginLoader::staticInstances()) {
        if (auto* module = qobject_cast<TableModule*>(instance))
            return module;
    }
    // Loaded once, the module stays for the rest of the run: the table's windows are its.
    QPluginLoader loader(file);
    QObject* instance = loader.instance();
    if (!instance) {
        reason = loader.errorString();
        return nullptr;
    }
    auto* module = qobject_cast<TableModule*>(instance);
    if (!module)
        reason = NotTableModuleText();
    return module;
}

} // namespace hpd
