// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The calculator's way to the project table, without a control in its layout: two
// actions, 项目汇总表… (Ctrl+T) and 加入项目汇总表 (Ctrl+Shift+A), whose shortcuts work
// anywhere in the calculator and which its context menus offer after the sheet's; and
// the question about the table's unsaved changes when the calculator, and with it the
// program, is closed.

#include <QObject>
#include <QPointer>
#include <QString>

#include "project/row.h"

class QAction;
class frmToolsDist;

namespace hpd {

class ProjectWindow;

class ProjectLink final : public QObject {
    Q_OBJECT

public:
    // The calculator's window, whose inputs a row from the calculator is made of; the
    // link is its child, and gone with it.
    explicit ProjectLink(frmToolsDist& calculator);
    ~ProjectLink() override;

    [[nodiscard]] QAction* OpenAction() const noexcept { return open_; }
    [[nodiscard]] QAction* AddAction() const noexcept { return add_; }

    // The table window, opened beside the calculator if it is not open yet.
    ProjectWindow* Table();
    // The table window if it is open, else null.
    [[nodiscard]] ProjectWindow* OpenedTable() const;

    // Opens a project file in the table; a file that cannot be read is said so, and no
    // table opens for it.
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
    frmToolsDist* calculator_;
    QAction* open_;
    QAction* add_;
    QPointer<ProjectWindow> table_;
    // The table says once that an added row is computed afresh.
    bool toldFresh_ = false;
};

} // namespace hpd
