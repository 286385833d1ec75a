// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/row_pipeline.h"

#include <utility>

namespace hpd::cli {

namespace {

// A row's calculation takes some 65 µs: batches of this many amortise the hand-over
// between threads to nothing and still keep every worker busy from the first rows.
constexpr std::size_t kBatchRows = 64;
// Batches under way per worker: enough that a worker never waits for the reader,
// few enough that memory does not grow with the input.
constexpr std::size_t kBatchesPerJob = 4;

} // namespace

RowPipeline::RowPipeline(int jobs, Format format, Deliver deliver)
    : jobs_(jobs < 1 ? 1 : jobs), format_(std::move(format)), deliver_(std::move(deliver))
{
    if (jobs_ > 1) {
        pool_ = std::make_unique<QThreadPool>();
        pool_->setMaxThreadCount(jobs_);
    }
    filling_.reserve(kBatchRows);
}

RowPipeline::~RowPipeline()
{
    // Workers hold pointers into the pending batches: let them end first.
    for (const auto& batch : pending_)
        batch->done.wait();
}

void RowPipeline::Add(int line, Row row)
{
    PipelineItem item;
    item.line = line;
    item.row = std::move(row);
    filling_.push_back(std::move(item));
    if (filling_.size() == kBatchRows)
        Submit();
}

void RowPipeline::Finish()
{
    if (!filling_.empty())
        Submit();
    while (!pending_.empty())
        DeliverOldest();
}

void RowPipeline::Work(std::vector<PipelineItem>& items) const
{
    for (PipelineItem& item : items) {
        item.outcome = EvaluateRow(item.row);
        format_(item);
    }
}

void RowPipeline::Submit()
{
    auto batch = std::make_unique<Batch>();
    batch->items = std::exchange(filling_, {});
    filling_.reserve(kBatchRows);
    if (!pool_) {
        Work(batch->items);
        for (PipelineItem& item : batch->items)
            deliver_(std::move(item));
        return;
    }
    auto promise = std::make_shared<std::promise<void>>();
    batch->done = promise->get_future();
    std::vector<PipelineItem>* items = &batch->items;
    pool_->start([this, items, promise] {
        Work(*items);
        promise->set_value();
    });
    pending_.push_back(std::move(batch));
    if (pending_.size() >= static_cast<std::size_t>(jobs_) * kBatchesPerJob)
        DeliverOldest();
}

void RowPipeline::DeliverOldest()
{
    std::unique_ptr<Batch> batch = std::move(pending_.front());
    pending_.pop_front();
    batch->done.wait();
    for (PipelineItem& item : batch->items)
        deliver_(std::move(item));
}

} // namespace hpd::cli
