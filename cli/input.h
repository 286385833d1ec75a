// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The command line's input: a CSV streamed in pieces into the row pipeline, or a project
// file read whole and its rows added one by one.

#include <QString>

#include <atomic>

#include "project/project_file.h"

namespace hpd::cli {

class RowPipeline;

// Where a message points in the input: "name:line" for a CSV, "name:row N" for a
// project file's row.
[[nodiscard]] QString Where(const QString& name, bool project, qint64 line);

// Reads the CSV named (a path, or "-" for standard input) into the pipeline, until its
// end, a failure or a failed output (stop). False, and a message, when it cannot be read
// or is malformed.
[[nodiscard]] bool ReadCsvInput(const QString& name, RowPipeline& pipeline,
                                const std::atomic<bool>& stop);

// What a project file holds besides its rows.
struct ProjectParts {
    ProjectInfo info;
    bool raiseRule = true;
    Site site; // its footprints give the rows' empty areas
};

// Reads the project file named into the pipeline; its information, rule switch and
// site go to parts, which must outlive the pipeline's work. False, and a message, when
// it cannot be read.
[[nodiscard]] bool ReadProjectInput(const QString& name, RowPipeline& pipeline,
                                    const std::atomic<bool>& stop, ProjectParts& parts);

} // namespace hpd::cli
