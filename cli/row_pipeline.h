// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "cli/csv_splitter.h"
#include "project/site.h"
#include "project/csv_reader.h"
#include "project/project.h"
#include "project/row.h"

namespace hpd::cli {

// A CSV reader's failure in a text read from the file's line offset + 1 on, with the
// file's line: its message loses the leading "第 N 行：" that a message line gives
// before it anyway, and a line named at its start ("第 N 行开始的…") becomes the
// file's.
[[nodiscard]] InputFailure FileFailure(const CsvFailure& failure, qint64 offset);

// One input row on its way through: where it came from, its cells, and what the
// workers made of it.
struct PipelineItem {
    qint64 line = 0; // the CSV line its record starts on, or the project's 1-based row
    Row row;
    RowOutcome outcome;    // EvaluateRow: the row's own check and calculation
    QString pair;          // its trimmed source and gas, for finding repeats; or empty
    QByteArray streamLine; // its standard-output line when its cells are good
    QByteArray fileLine;   // and its --csv file line, when asked for
};

// Evaluates rows on every core and hands them back in input order, a bounded number
// ahead, so that the output streams and memory stays flat however long the input is.
// Rows are independent (each has its own random source), so only the order of their
// delivery needs the bookkeeping here.
//
// Three stages run at once: the caller reads and adds rows; workers evaluate batches of
// them; one delivery thread waits for the batches in input order and hands their rows
// on. With one job everything runs on the caller's thread, one row after another.
class RowPipeline {
public:
    // What a worker does with one row after evaluating it (formatting its lines), so
    // that delivery, which cannot be shared out, costs as little as possible.
    using Prepare = std::function<void(PipelineItem&)>;
    // Receives each item in input order: on the delivery thread, or with one job on the
    // caller's. Never two calls at once.
    using Deliver = std::function<void(PipelineItem&&)>;

    RowPipeline(int jobs, Prepare prepare, Deliver deliver);
    ~RowPipeline();
    RowPipeline(const RowPipeline&) = delete;
    RowPipeline& operator=(const RowPipeline&) = delete;

    // The project's site, whose footprints give an empty area cell its area; set before
    // the first row and kept alive until Finish. Without one, an empty area is a mistake.
    void SetSite(const Site* site) noexcept { site_ = site; }

    void Add(qint64 line, Row row);

    // CSV read by the workers too: the header (with its line end, checked already) that
    // every piece is read under, and how many line ends it holds.
    void SetCsvHeader(QByteArray header, qint64 lineEnds);
    // A piece of whole records (CsvSplitter) and the file's line it starts on. Its rows
    // come with the file's line numbers; a malformed piece delivers the rows before the
    // fault, and nothing after it is delivered (Failure).
    void AddCsv(QByteArray piece, qint64 firstLine);
    // A malformed piece has been delivered: nothing more will be.
    [[nodiscard]] bool Stopped() const noexcept { return stopped_.load(); }
    // The first fault of a malformed piece, with the file's line.
    [[nodiscard]] const std::optional<InputFailure>& Failure() const noexcept { return failure_; }

    // Delivers everything still under way; the deliver function is not called after.
    void Finish();

private:
    struct Batch {
        std::vector<PipelineItem> items;
        QByteArray csv; // a piece to read first, or nothing
        qint64 firstLine = 0;
        std::optional<InputFailure> failure;
        std::promise<void> done;
    };

    void Submit(const std::shared_ptr<Batch>& batch);
    void Work(Batch& batch) const;
    void Read(Batch& batch) const;
    void DeliverBatch(Batch& batch);
    void DeliveryLoop();

    int jobs_;
    Prepare prepare_;
    const Site* site_ = nullptr;
    Deliver deliver_;
    std::vector<PipelineItem> filling_;
    QByteArray header_;
    qint64 headerLines_ = 0;
    std::atomic<bool> stopped_{false};
    std::optional<InputFailure> failure_;

    std::unique_ptr<QThreadPool> pool_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Batch>> pending_; // submitted, not yet delivered
    // Delivered batches of rows that the caller added, freed by the caller's thread: the
    // rows' texts were allocated there, and freeing them anywhere else makes the
    // allocator's threads contend.
    std::vector<std::shared_ptr<Batch>> spent_;
    bool finishing_ = false;
    std::thread delivery_;
};

} // namespace hpd::cli
