// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The project table's module: the table window and everything it writes with, behind
// the calculator's TableModule. Built as a module of its own (hpdcalc-table), and as a
// static plugin for the tests that look into the table's window.

#include <QObject>

#include "app/table_module.h"

namespace hpd {

class TablePlugin final : public QObject, public TableModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HPDCALC_TABLE_MODULE_IID)
    Q_INTERFACES(hpd::TableModule)

public:
    QWidget* NewTable() override;
    QWidget* OpenInNewTable(QWidget& calculator, const QString& path) override;
    void ShowBeside(QWidget& table, QWidget& calculator) override;
    bool OpenFile(QWidget& table, const QString& path) override;
    void AddRow(QWidget& table, const Row& row, const QString& notice) override;
    bool MaybeSave(QWidget& table) override;
    void CloseWithoutAsking(QWidget& table) override;
};

} // namespace hpd
