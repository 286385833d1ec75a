// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the calculator asks of the project table, through a module of the program's
// own that is loaded when the table first opens: the table, its writers and the
// libraries they need (the workbook's, the CSV reader's, the printer's) stay out of
// the calculator's start. The executable and the module both include this header; the
// module's one object implements it.

#include <QString>
#include <QtPlugin>

class QWidget;

namespace hpd {

struct Row;

class TableModule {
public:
    virtual ~TableModule() = default;

    // A new table window, not shown yet and without a parent: the caller deletes it.
    [[nodiscard]] virtual QWidget* NewTable() = 0;
    // Reads the project file at path into a new table window shown beside calculator,
    // or says in a message box over calculator why it cannot and gives null.
    [[nodiscard]] virtual QWidget* OpenInNewTable(QWidget& calculator, const QString& path) = 0;

    // The rest act on a window that NewTable or OpenInNewTable made.
    virtual void ShowBeside(QWidget& table, QWidget& calculator) = 0;
    // Opens a file in the table, after asking about its unsaved changes; false when it
    // was not opened.
    virtual bool OpenFile(QWidget& table, const QString& path) = 0;
    // Appends row, puts the cursor in its first cell and shows notice in the status bar.
    virtual void AddRow(QWidget& table, const Row& row, const QString& notice) = 0;
    // Asks about the unsaved changes: false when the user chose to stay.
    virtual bool MaybeSave(QWidget& table) = 0;
    virtual void CloseWithoutAsking(QWidget& table) = 0;

protected:
    TableModule() = default;
    TableModule(const TableModule&) = default;
    TableModule& operator=(const TableModule&) = default;
};

// The file name of the table's module and the folder it is installed in, relative to
// the executable's: CMake gives both.
[[nodiscard]] QString InstalledTableModule();

// The table's module: one built into the program when there is one (a static build,
// or a test that links the table), else the one in file. Null when neither loads;
// reason then says why (QPluginLoader's words, or that the file holds another plugin).
[[nodiscard]] TableModule* LoadTableModule(const QString& file, QString& reason);

} // namespace hpd

#define HPDCALC_TABLE_MODULE_IID "io.github.hpdcalc.hpdcalc.TableModule/1"
Q_DECLARE_INTERFACE(hpd::TableModule, HPDCALC_TABLE_MODULE_IID)
