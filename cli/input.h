// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The command line's input: a CSV read piece by piece as the row pipeline asks for more,
// or a project file read whole and its rows handed out a batch at a time.

#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "cli/row_pipeline.h"
#include "project/project_file.h"

namespace hpd::cli {

// Where a message points in the input: "name:line" for a CSV, "name:row N" for a
// project file's row.
[[nodiscard]] QString Where(const QString& name, bool project, qint64 line);

// Runs the rows of the CSV named (a path, or "-" for standard input) through the pipeline
// on this many jobs into sink, until its end, a failure or the sink's stop. False, and a
// message, when it cannot be read or is malformed; the rows before a malformed line are
// delivered still.
[[nodiscard]] bool RunCsvInput(const QString& name, int jobs, RowSink& sink);

// What a project file holds besides its rows.
struct ProjectParts {
    ProjectInfo info;
    bool raiseRule = true;
    Site site; // its footprints give the rows' empty areas
};

// Whether the input named is read as a project file: a path ending in .hpdproj, in any
// case; standard input ("-") and every other name are CSV.
[[nodiscard]] bool IsProjectInput(const QString& name);

// Reads the project file named: its rows, and its information, rule switch and site into
// parts. Nothing, and a message, when it cannot be read.
[[nodiscard]] std::optional<std::vector<Row>> ReadProjectInput(const QString& name,
                                                               ProjectParts& parts);

// A project file's rows for the pipeline, numbered from 1.
class ProjectRows final : public RowSource {
public:
    explicit ProjectRows(std::vector<Row> rows) : rows_(std::move(rows)) {}
    [[nodiscard]] bool Next(RowBatch& batch) override;

private:
    std::vector<Row> rows_;
    std::size_t next_ = 0;
};

} // namespace hpd::cli
