// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "app/table_plugin.h"

#include <QWidget>

#include <utility>

#include "project/row.h"
#include "table/project_window.h"

namespace hpd {

namespace {

// The widget must be a ProjectWindow, as NewTable and OpenInNewTable make it: qobject_cast gives
// null for any other type, and the result is dereferenced at once.
ProjectWindow& Window(QWidget& table)
{
    return *qobject_cast<ProjectWindow*>(&table);
}

} // namespace

QWidget* TablePlugin::NewTable()
{
    return new ProjectWindow;
}

QWidget* TablePlugin::OpenInNewTable(QWidget& calculator, const QString& path)
{
    // Read before a window is made, so a failed read leaves no empty table behind and nothing to
    // delete.
    auto document = ReadProjectOrSay(&calculator, path);
    if (!document)
        return nullptr;
    auto* table = new ProjectWindow;
    table->ShowBeside(calculator);
    table->Load(std::move(*document), path);
    return table;
}

void TablePlugin::ShowBeside(QWidget& table, QWidget& calculator)
{
    Window(table).ShowBeside(calculator);
}

bool TablePlugin::OpenFile(QWidget& table, const QString& path)
{
    return Window(table).OpenFile(path);
}

void TablePlugin::AddRow(QWidget& table, const Row& row, const QString& notice)
{
    Window(table).AddRow(row, notice);
}

bool TablePlugin::MaybeSave(QWidget& table)
{
    return Window(table).MaybeSave();
}

// ProjectLink calls this once MaybeSave has given true, so the user is not asked a second time as
// the calculator closes.
void TablePlugin::CloseWithoutAsking(QWidget& table)
{
    Window(table).CloseWithoutAsking();
}

} // namespace hpd
