// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The undoable changes of a project table, one QUndoCommand each. A command keeps
// what it needs to go both ways (the rows before and after, the rows it took away)
// and changes the project only through ProjectTableModel's Apply functions, so that
// the views hear of every change. A paste or an import that both rewrites rows and
// appends new ones is one parent command with one child of each kind.

#include <QUndoCommand>

#include <cstddef>
#include <utility>
#include <vector>

#include "project/project.h"

namespace hpd {

class ProjectTableModel;

// Rows rewritten in place: each row's text before and after.
class SetRowsCommand final : public QUndoCommand {
public:
    struct Change {
        std::size_t row = 0;
        Row before;
        Row after;
    };
    SetRowsCommand(ProjectTableModel* model, std::vector<Change> changes, const QString& text,
                   QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    ProjectTableModel* model_;
    std::vector<Change> changes_;
};

// Rows inserted before at.
class InsertRowsCommand final : public QUndoCommand {
public:
    InsertRowsCommand(ProjectTableModel* model, std::size_t at, std::vector<Row> rows,
                      const QString& text, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    ProjectTableModel* model_;
    std::size_t at_;
    std::vector<Row> rows_;
};

// One run of consecutive rows removed; a removal of scattered rows is a parent of one
// such child per run, the last run first, so that the earlier indices hold.
class RemoveRowsCommand final : public QUndoCommand {
public:
    RemoveRowsCommand(ProjectTableModel* model, std::size_t at, std::vector<Row> rows,
                      const QString& text, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    ProjectTableModel* model_;
    std::size_t at_;
    std::vector<Row> rows_;
};

class RaiseRuleCommand final : public QUndoCommand {
public:
    RaiseRuleCommand(ProjectTableModel* model, bool on);
    void redo() override;
    void undo() override;

private:
    ProjectTableModel* model_;
    bool on_;
};

class InfoCommand final : public QUndoCommand {
public:
    InfoCommand(ProjectTableModel* model, ProjectInfo before, ProjectInfo after);
    void redo() override;
    void undo() override;

private:
    ProjectTableModel* model_;
    ProjectInfo before_;
    ProjectInfo after_;
};

} // namespace hpd
