// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "cli/csv_splitter.h"
#include "project/csv_reader.h"
#include "project/project.h"
#include "project/repeated_pairs.h"
#include "project/row.h"
#include "project/site.h"

namespace hpd::cli {

// A CSV reader's failure in a text read from the file's line offset + 1 on, with the
// file's line: its message loses the leading "第 N 行：" that a message line gives
// before it anyway, and a line named at its start ("第 N 行开始的…") becomes the
// file's.
[[nodiscard]] InputFailure FileFailure(const CsvFailure& failure, qint64 offset);

// One input row on its way through: where it came from, its cells, and what the
// pipeline made of it.
struct PipelineItem {
    qint64 line = 0; // the CSV line its record starts on, or the project's 1-based row
    Row row;
    RowOutcome outcome; // EvaluateRow: the row's own check and calculation
    PairKey pair;       // its trimmed source and gas, for finding repeats; or empty
    // The sizes of its standard-output line, when its cells are good, and of its --csv
    // file line, when asked for: the lines are in its batch's buffers, which hold those
    // of all its rows in order.
    qsizetype streamLineSize = 0;
    qsizetype fileLineSize = 0;
};

// What moves through the pipeline as one: rows read already, or a piece of whole CSV
// records to be read first, under the input's header, into rows.
struct RowBatch {
    std::vector<PipelineItem> items;
    QByteArray csv;                      // the piece, or nothing
    qint64 firstLine = 0;                // the file's line the piece starts on
    const CsvHeader* header = nullptr;   // its header, checked already, kept by the source
    std::optional<InputFailure> failure; // the piece's first fault, with the file's line
    // The lines of its rows, one after another, so that a batch's rows cost one buffer
    // and its good rows' lines go out in one write.
    QByteArray streamLines;
    QByteArray fileLines;
};

// The rows a project file's batches hold at most: enough to amortise a batch's way
// through the pipeline, few enough that every core has work from the first rows.
inline constexpr std::size_t kBatchRows = 64;

// Where the rows come from: asked for one batch after another, in input order, never
// twice at once, but not always on the same thread.
class RowSource {
public:
    virtual ~RowSource() = default;
    // Fills the next batch (an empty one), or false at the end of the input.
    [[nodiscard]] virtual bool Next(RowBatch& batch) = 0;
};

// Where they go: a batch at a time, or, by default, a row at a time.
class RowSink {
public:
    // What is done with a batch once its rows are evaluated, on any thread, many
    // batches at once: formatting their lines, so that the delivery in order, which
    // cannot be shared out, costs as little as possible. Prepare of each row by default.
    virtual void PrepareBatch(RowBatch& batch) const
    {
        for (PipelineItem& item : batch.items)
            Prepare(item);
    }
    // Receives the batches in input order, one at a time. Deliver of each row, in
    // order, by default.
    virtual void DeliverBatch(RowBatch& batch)
    {
        for (PipelineItem& item : batch.items)
            Deliver(std::move(item));
    }
    // The same for a sink that takes its rows one by one.
    virtual void Prepare(PipelineItem& /*item*/) const {}
    virtual void Deliver(PipelineItem&& /*item*/) {}
    // Whether nothing more can be delivered (a failed output), which ends the reading;
    // asked on the source's thread while rows are being delivered.
    [[nodiscard]] virtual bool Stopped() const = 0;

protected:
    ~RowSink() = default;
};

// The batches under way at most with this many jobs: enough that no thread waits for
// the reading, few enough that memory stays flat however long the input is.
[[nodiscard]] std::size_t BatchesInFlight(int jobs);

// Evaluates the source's rows on this many threads (the caller's among them; with one
// job, the caller's alone) and hands them to the sink in input order. Rows are
// independent (each has its own random source), so only their order needs keeping.
// site, when given, gives an empty area cell its area from its footprints; without one
// an empty area is a mistake. A malformed piece delivers the rows before its fault and
// nothing after it: its fault is returned. Whatever the source or the sink throws comes
// back here, on the caller's thread, once the threads have stopped.
[[nodiscard]] std::optional<InputFailure> RunRows(int jobs, RowSource& source, RowSink& sink,
                                                  const Site* site = nullptr);

} // namespace hpd::cli
