// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/row_pipeline.h"

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "cli/vector_state.h"
#include "project/repeated_pairs.h"

namespace hpd::cli {

namespace {

// Batches under way per job: a few, so that a thread finding the next batch still
// being read or delivered has another to take.
constexpr std::size_t kBatchesPerJob = 4;

// Reads the batch's piece into its rows, with the file's lines.
void ReadPiece(RowBatch& batch)
{
    // The piece is read under the header, so the reader numbers its lines from the
    // header's; a record on the reader's line k is on the file's line firstLine plus
    // what lies between.
    const qint64 offset = batch.firstLine - batch.header->lineEnds - 1;
    // Room for a record per line end, so that the items are allocated once, not grown
    // row by row.
    batch.items.reserve(static_cast<std::size_t>(batch.csv.count('\n') + 1));
    CsvReader reader([&](CsvRecord&& record) {
        PipelineItem item;
        item.line = record.line + offset;
        item.row = std::move(record.row);
        batch.items.push_back(std::move(item));
    });
    if (reader.Feed(batch.header->bytes) && reader.Feed(batch.csv) && reader.Finish())
        return;
    batch.failure = FileFailure(*reader.Failure(), offset);
}

// The work of a batch that any thread may do: reading its piece, each row's check and
// calculation, and what the sink prepares of it.
void Evaluate(RowBatch& batch, const Site* site, const RowSink& sink)
{
    if (!batch.csv.isEmpty())
        ReadPiece(batch);
    // All the calculations first, then all the formatting: the calculation's tables
    // stay in the cache from one row to the next, and the string code that reads and
    // formats leaves the vector registers in a state that slows the calculation down
    // until it is cleared (vector_state.h).
    ClearUpperVectorState();
    for (PipelineItem& item : batch.items)
        item.outcome =
            EvaluateRow(item.row, site != nullptr ? AreaFor(*site, item.row) : std::nullopt);
    for (PipelineItem& item : batch.items) {
        const RowOutcome& outcome = item.outcome;
        // Hashed here, by the threads that share out the work, not by the delivery.
        item.pair = RepeatedPairs::Key(outcome.source, outcome.gas);
    }
    sink.PrepareBatch(batch);
}

} // namespace

InputFailure FileFailure(const CsvFailure& failure, qint64 offset)
{
    const qint64 line = failure.line + offset;
    if (failure.startsOnLine)
        return {line, QString::fromUtf8("第 %1 行").arg(line) + failure.reason};
    return {line, failure.reason};
}

std::size_t BatchesInFlight(int jobs)
{
    return static_cast<std::size_t>(std::max(jobs, 1)) * kBatchesPerJob;
}

std::optional<InputFailure> RunRows(int jobs, RowSource& source, RowSink& sink, const Site* site)
{
    jobs = std::max(jobs, 1);
    // The library starts one thread per core by itself; more, when asked for, need its
    // leave.
    std::optional<tbb::global_control> threads;
    if (jobs > tbb::info::default_concurrency())
        threads.emplace(tbb::global_control::max_allowed_parallelism,
                        static_cast<std::size_t>(jobs));
    // Set by the delivery of a malformed piece: the batches after it are dropped, and
    // the reading ends.
    std::atomic<bool> stopped{false};
    std::optional<InputFailure> failure;

    // The batches under way are these, taken in turn: the reading of the one after the
    // last cannot begin before the first has been delivered, as no more than that many
    // are under way. Kept here, not handed from stage to stage, so that a batch parked
    // at the delivery when a stage throws is freed all the same.
    std::vector<RowBatch> batches(BatchesInFlight(jobs));
    std::size_t read = 0;
    const auto next = [&](tbb::flow_control& control) -> RowBatch* {
        RowBatch& batch = batches[read++ % batches.size()];
        if (stopped.load() || sink.Stopped() || !source.Next(batch)) {
            control.stop();
            return nullptr;
        }
        return &batch;
    };
    const auto work = [&](RowBatch* batch) {
        Evaluate(*batch, site, sink);
        return batch;
    };
    const auto deliver = [&](RowBatch* batch) {
        if (!stopped.load()) {
            sink.DeliverBatch(*batch);
            if (batch->failure) {
                failure = std::move(batch->failure);
                stopped.store(true);
            }
        }
        *batch = RowBatch();
    };
    // An arena of one has no thread but the caller's: one job is one path through the
    // same stages, one batch after another.
    tbb::task_arena arena(jobs);
    arena.execute([&] {
        tbb::parallel_pipeline(
            BatchesInFlight(jobs),
            tbb::make_filter<void, RowBatch*>(tbb::filter_mode::serial_in_order, next)
                & tbb::make_filter<RowBatch*, RowBatch*>(tbb::filter_mode::parallel, work)
                & tbb::make_filter<RowBatch*, void>(tbb::filter_mode::serial_in_order, deliver));
    });
    return failure;
}

} // namespace hpd::cli
