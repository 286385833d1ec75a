// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QThreadPool>

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "project/project.h"
#include "project/row.h"

namespace hpd::cli {

// One input row on its way through: where it came from, its cells, and what the
// workers made of it.
struct PipelineItem {
    int line = 0; // the CSV line its record starts on, or the project's 1-based row
    Row row;
    RowOutcome outcome;   // EvaluateRow: the row's own check and calculation
    QByteArray streamLine; // its standard-output line when its cells are good
    QByteArray fileLine;   // and its --csv file line, when asked for
};

// Evaluates rows on every core and hands them back in input order, a bounded number
// ahead, so that the output streams and memory stays flat however long the input is.
// Rows are independent (each has its own random source), so only the order of their
// delivery needs the bookkeeping here.
class RowPipeline {
public:
    // What a worker does with one row besides evaluating it: format its lines, which
    // then costs the delivering thread nothing.
    using Format = std::function<void(PipelineItem&)>;
    // Receives each item, in input order, on the thread that calls Add and Finish.
    using Deliver = std::function<void(PipelineItem&&)>;

    // jobs: worker threads; 1 evaluates on the calling thread alone.
    RowPipeline(int jobs, Format format, Deliver deliver);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    void Add(int line, Row row);
    // Delivers everything still under way.
    void Finish();

private:
    struct Batch {
        std::vector<PipelineItem> items;
        std::future<void> done;
    };

    void Submit();
    void DeliverOldest();
    void Work(std::vector<PipelineItem>& items) const;

    int jobs_;
    Format format_;
    Deliver deliver_;
    std::unique_ptr<QThreadPool> pool_;
    std::vector<PipelineItem> filling_;
    std::deque<std::unique_ptr<Batch>> pending_;
};

} // namespace hpd::cli
