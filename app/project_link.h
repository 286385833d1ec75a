// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The calculator's way to the project table, without a control in its layout: two
// actions, 项目汇总表… (Ctrl+T) and 加入项目汇总表 (Ctrl+Shift+A), whose shortcuts work
// anywhere in the calculator and which its context menus offer after the sheet's; and
// the question about the table's unsaved changes when the calculator, and with it the
// program, is closed. The table itself is a module of its own (table_module.h), loaded
// when it first opens; a module that cannot be loaded is said once, and the calculator
// goes on without the table.

#include <QObject>
#include <QPointer>
#include <QString>

#include "project/row.h"

class QAction;
class QWidget;
class frmToolsDist;

namespace hpd {

class TableModule;

class ProjectLink final : public QObject {
    Q_OBJECT

public:
    // The calculator's window, whose inputs a row from the calculator is made of; the
    // link is its child, and gone with it. moduleFile is the table's module, the
    // installed one unless given.
    explicit ProjectLink(frmToolsDist& calculator, QString moduleFile = {});
    ~ProjectLink() override;

    [[nodiscard]] QAction* OpenAction() const noexcept { return open_; }
    [[nodiscard]] QAction* AddAction() const noexcept { return add_; }

    // The table window, opened beside the calculator if it is not open yet; null when
    // the table's module cannot be loaded.
    QWidget* Table();
    // The table window if it is open, else null.
    [[nodiscard]] QWidget* OpenedTable() const;

    // Opens a project file in the table; a file that cannot be read is said so, and no
    // table opens for it (nor without the module).
    bool OpenFile(const QString& path);

    // The calculator's inputs as a row with no names yet: each box's text as it shows
    // it, but the exact emission behind the rounded result of ←, and the class
    // selections of the last calculation.
    [[nodiscard]] Row CalculatorRow() const;
    // Checks the calculator's focused box as Enter would, then appends CalculatorRow to
    // the table and puts the cursor in its 污染源 cell; nothing after a refusal. The
    // table's status bar names every box the table reads otherwise than the calculator
    // computed with, and once that a row is computed afresh.
    void AddCalculatorInputs();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The table's module, loaded at the first call; null, said once, when it cannot be.
    TableModule* Module();

    frmToolsDist* calculator_;
    QString moduleFile_;
    TableModule* module_ = nullptr;
    bool moduleFailed_ = false;
    QAction* open_;
    QAction* add_;
    QPointer<QWidget> table_;
    // The table says once that an added row is computed afresh.
    bool toldFresh_ = false;
};

} // namespace hpd
