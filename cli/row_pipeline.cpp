// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/row_pipeline.h"

#include <QByteArray>

#include <utility>

#include "cli/vector_state.h"
#include "project/repeated_pairs.h"

namespace hpd::cli {

namespace {

// A row's calculation takes some 20 µs: batches of this many amortise the hand-over
// between threads to nothing and still keep every worker busy from the first rows.
constexpr std::size_t kBatchRows = 64;
// Batches under way per worker: enough that a worker never waits for the reader,
// few enough that memory does not grow with the input.
constexpr std::size_t kBatchesPerJob = 4;

} // namespace

InputFailure FileFailure(const CsvFailure& failure, qint64 offset)
{
    const qint64 line = failure.line + offset;
    if (failure.startsOnLine)
        return {line, QString::fromUtf8("第 %1 行").arg(line) + failure.reason};
    return {line, failure.reason};
}

RowPipeline::RowPipeline(int jobs, Prepare prepare, Deliver deliver)
    : jobs_(jobs < 1 ? 1 : jobs), prepare_(std::move(prepare)), deliver_(std::move(deliver))
{
    filling_.reserve(kBatchRows);
    if (jobs_ > 1) {
        pool_ = std::make_unique<QThreadPool>();
        pool_->setMaxThreadCount(jobs_);
        delivery_ = std::thread([this] { DeliveryLoop(); });
    }
}

RowPipeline::~RowPipeline()
{
    Finish();
}

void RowPipeline::Add(qint64 line, Row row)
{
    PipelineItem item;
    item.line = line;
    item.row = std::move(row);
    filling_.push_back(std::move(item));
    if (filling_.size() == kBatchRows) {
        auto batch = std::make_shared<Batch>();
        batch->items = std::exchange(filling_, {});
        filling_.reserve(kBatchRows);
        Submit(batch);
    }
}

void RowPipeline::SetCsvHeader(QByteArray header, qint64 lineEnds)
{
    header_ = std::move(header);
    // A header ended by a CR alone would join a piece's leading LF into one CR LF, and
    // every line of that piece would be counted one short: as CR LF it ends the same.
    if (header_.endsWith('\r'))
        header_.append('\n');
    headerLines_ = lineEnds;
}

void RowPipeline::AddCsv(QByteArray piece, qint64 firstLine)
{
    auto batch = std::make_shared<Batch>();
    batch->csv = std::move(piece);
    batch->firstLine = firstLine;
    Submit(batch);
}

void RowPipeline::Finish()
{
    if (!filling_.empty()) {
        auto batch = std::make_shared<Batch>();
        batch->items = std::exchange(filling_, {});
        Submit(batch);
    }
    if (!delivery_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    delivery_.join();
}

void RowPipeline::Read(Batch& batch) const
{
    // The piece is read under the header, so the reader numbers its lines from the
    // header's; a record on the reader's line k is on the file's line firstLine plus
    // what lies between.
    const qint64 offset = batch.firstLine - headerLines_ - 1;
    // Room for a record per line end, so that the items are allocated once, not grown
    // row by row.
    batch.items.reserve(static_cast<std::size_t>(batch.csv.count('\n') + 1));
    CsvReader reader([&](CsvRecord&& record) {
        PipelineItem item;
        item.line = record.line + offset;
        item.row = std::move(record.row);
        batch.items.push_back(std::move(item));
    });
    if (reader.Feed(header_) && reader.Feed(batch.csv) && reader.Finish())
        return;
    batch.failure = FileFailure(*reader.Failure(), offset);
}

void RowPipeline::Work(Batch& batch) const
{
    if (!batch.csv.isEmpty())
        Read(batch);
    std::vector<PipelineItem>& items = batch.items;
    // All the calculations first, then all the formatting: the calculation's tables
    // stay in the cache from one row to the next, and the string code that reads and
    // formats leaves the vector registers in a state that slows the calculation down
    // until it is cleared (vector_state.h).
    ClearUpperVectorState();
    for (PipelineItem& item : items)
        item.outcome =
            EvaluateRow(item.row, site_ != nullptr ? AreaFor(*site_, item.row) : std::nullopt);
    for (PipelineItem& item : items) {
        const RowOutcome& outcome = item.outcome;
        // One joined string, not the two names: the names' own strings would then stay
        // alive in the table of pairs, which holds every row's.
        item.pair = RepeatedPairs::Key(outcome.source, outcome.gas);
        prepare_(item);
    }
}

void RowPipeline::DeliverBatch(Batch& batch)
{
    if (stopped_.load())
        return;
    for (PipelineItem& item : batch.items)
        deliver_(std::move(item));
    if (batch.failure) {
        failure_ = std::move(batch.failure);
        stopped_.store(true);
    }
}

void RowPipeline::Submit(const std::shared_ptr<Batch>& batch)
{
    if (!pool_) {
        Work(*batch);
        DeliverBatch(*batch);
        return;
    }
    std::vector<std::shared_ptr<Batch>> spent;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return pending_.size() < static_cast<std::size_t>(jobs_) * kBatchesPerJob;
        });
        pending_.push_back(batch);
        spent.swap(spent_);
    }
    // Freed here, outside the lock, which the delivery thread must not wait for.
    spent.clear();
    changed_.notify_all();
    pool_->start([this, batch] {
        Work(*batch);
        batch->done.set_value();
    });
}

void RowPipeline::DeliveryLoop()
{
    for (;;) {
        std::shared_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !pending_.empty() || finishing_; });
            if (pending_.empty())
                return;
            batch = pending_.front();
        }
        batch->done.get_future().wait();
        DeliverBatch(*batch);
        {
            // Only now is there room for the next batch: the one being delivered still
            // holds its rows.
            const std::lock_guard lock(mutex_);
            pending_.pop_front();
            // Rows the caller's thread made go back to it to be freed; a piece's rows
            // were made by a worker, and this thread has the time to free them.
            if (batch->csv.isEmpty())
                spent_.push_back(std::move(batch));
        }
        changed_.notify_all();
        batch.reset();
    }
}

} // namespace hpd::cli
