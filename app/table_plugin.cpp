// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The project table's module: the table window and everything it writes with, behind
// the calculator's TableModule. Built as a module of its own (hpdcalc-table), and as a
// static plugin for the tests that look into the table's window.
#include <QObject>
#include <QWidget>

#include <utility>

#include "app/table_module.h"
#include "project/row.h"
#include "table/project_window.h"

namespace hpd {

namespace {

ProjectWindow& Window(QWidget& table)
{
    return *qobject_cast<ProjectWindow*>(&table);
}

} // namespace

class TablePlugin final : public QObject, public TableModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HPDCALC_TABLE_MODULE_IID)
    Q_INTERFACES(hpd::TableModule)

public:
    QWidget* NewTable() override { return new ProjectWindow; }

    QWidget* OpenInNewTable(QWidget& calculator, const QString& path) override
    {
        auto document = ReadProjectOrSay(&calculator, path);
        if (!document)
            return nullptr;
        auto* table = new ProjectWindow;
        table->ShowBeside(calculator);
        table->Load(std::move(*document), path);
        return table;
    }

    void ShowBeside(QWidget& table, QWidget& calculator) override
    {
        Window(table).ShowBeside(calculator);
    }
    bool OpenFile(QWidget& table, const QString& path) override
    {
        return Window(table).OpenFile(path);
    }
    void AddRow(QWidget& table, const Row& row, const QString& notice) override
    {
        Window(table).AddRow(row, notice);
    }
    bool MaybeSave(QWidget& table) override { return Window(table).MaybeSave(); }
    void CloseWithoutAsking(QWidget& table) override { Window(table).CloseWithoutAsking(); }
};

} // namespace hpd

#include "table_plugin.moc"
