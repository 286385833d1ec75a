// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The command line's reading of a CSV stream with arbitrary bytes: the splitter cuts it
// into pieces (of a size the input's first byte picks, fed in chunks the second picks),
// the row pipeline reads the pieces under the header on one or two threads, as
// hpdcalc-cli does. The rows delivered, their lines and the verdict must be those of
// one CSV reader fed the whole input: the same records on the same lines, in order, and
// on a malformed input the same fault on the same line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "cli/csv_splitter.h"
#include "cli/row_pipeline.h"
#include "project/csv_reader.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_cli_rows: %s\n", what);
    std::abort();
}

struct Delivered {
    qint64 line = 0;
    hpd::Row row;
};

// The input fed to the splitter in chunks, its header checked, its pieces handed out as
// the pipeline asks for them.
class Pieces final : public hpd::cli::RowSource {
public:
    Pieces(QByteArrayView bytes, qsizetype pieceBytes, qsizetype chunk)
        : bytes_(bytes), chunk_(chunk), splitter_(pieceBytes, qsizetype{1} << 20)
    {}

    bool Next(hpd::cli::RowBatch& batch) override
    {
        for (;;) {
            if (std::optional<hpd::cli::CsvPiece> piece = splitter_.TakePiece()) {
                batch.csv = std::move(piece->bytes);
                batch.firstLine = piece->firstLine;
                batch.header = &header_;
                return true;
            }
            if (failure || ended_)
                return false;
            if (at_ < bytes_.size()) {
                const qsizetype n = std::min(chunk_, bytes_.size() - at_);
                if (!splitter_.Feed(bytes_.sliced(at_, n)))
                    Fail("a record of a short input past the bound");
                at_ += n;
            } else {
                splitter_.Finish();
                ended_ = true;
            }
            if (std::optional<hpd::cli::CsvHeader> header = splitter_.TakeHeader()) {
                hpd::CsvReader check([](hpd::CsvRecord&&) {});
                if (!check.Feed(header->bytes) || !check.Finish()) {
                    failure = hpd::cli::FileFailure(*check.Failure(), 0);
                    while (splitter_.TakePiece()) {}
                } else {
                    header_ = std::move(*header);
                    if (header_.bytes.endsWith('\r'))
                        header_.bytes.append('\n');
                }
            }
        }
    }

    std::optional<hpd::cli::InputFailure> failure; // the header's

private:
    QByteArrayView bytes_;
    qsizetype chunk_;
    qsizetype at_ = 0;
    bool ended_ = false;
    hpd::cli::CsvSplitter splitter_;
    hpd::cli::CsvHeader header_;
};

class Collect final : public hpd::cli::RowSink {
public:
    void Prepare(hpd::cli::PipelineItem& /*item*/) const override {}
    void Deliver(hpd::cli::PipelineItem&& item) override
    {
        got.push_back({item.line, std::move(item.row)});
    }
    [[nodiscard]] bool Stopped() const override { return false; }

    std::vector<Delivered> got;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype pieceBytes = 1 + data[0] % 64;
    const qsizetype chunk = 1 + data[1] % 32;
    const int jobs = 1 + data[1] / 128;
    const QByteArrayView bytes(data + 2, static_cast<qsizetype>(size - 2));

    // The reference: one reader, fed the whole input.
    std::vector<Delivered> expected;
    hpd::CsvReader whole([&](hpd::CsvRecord&& record) {
        expected.push_back({record.line, std::move(record.row)});
    });
    std::optional<hpd::cli::InputFailure> expectedFailure;
    if (!whole.Feed(bytes) || !whole.Finish())
        expectedFailure = hpd::cli::FileFailure(*whole.Failure(), 0);

    // The command line's way, as its reading of a CSV input glues the two together.
    Pieces pieces(bytes, pieceBytes, chunk);
    Collect sink;
    std::optional<hpd::cli::InputFailure> failure = hpd::cli::RunRows(jobs, pieces, sink);
    if (pieces.failure)
        failure = pieces.failure;
    const std::vector<Delivered>& got = sink.got;

    if (failure.has_value() != expectedFailure.has_value())
        Fail("the verdict differs from one reading");
    if (failure
        && (failure->line != expectedFailure->line || failure->message != expectedFailure->message))
        Fail("the fault differs from one reading");
    // Before a fault, the rows read may stop short of the reader's, never differ.
    if (failure ? got.size() > expected.size() : got.size() != expected.size())
        Fail("the number of rows differs from one reading");
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].line != expected[i].line || !(got[i].row == expected[i].row))
            Fail("a row or its line differs from one reading");
    }
    return 0;
}
