// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The command line's reading of a CSV stream with arbitrary bytes: the splitter cuts it
// into pieces (of a size the input's first byte picks, fed in chunks the second picks),
// the row pipeline reads the pieces under the header on one or two workers, as
// hpdcalc-cli does. The rows delivered, their lines and the verdict must be those of
// one CSV reader fed the whole input: the same records on the same lines, in order, and
// on a malformed input the same fault on the same line.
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
    std::vector<Delivered> got;
    std::optional<hpd::cli::InputFailure> failure;
    {
        hpd::cli::RowPipeline pipeline(
            jobs, [](hpd::cli::PipelineItem&) {},
            [&](hpd::cli::PipelineItem&& item) {
                got.push_back({item.line, std::move(item.row)});
            });
        hpd::cli::CsvSplitter splitter(
            pieceBytes, qsizetype{1} << 20,
            [&](QByteArray header, qint64 lineEnds) {
                hpd::CsvReader check([](hpd::CsvRecord&&) {});
                if (!check.Feed(header) || !check.Finish())
                    failure = hpd::cli::FileFailure(*check.Failure(), 0);
                else
                    pipeline.SetCsvHeader(std::move(header), lineEnds);
            },
            [&](QByteArray piece, qint64 firstLine) {
                if (!failure)
                    pipeline.AddCsv(std::move(piece), firstLine);
            });
        for (qsizetype i = 0; i < bytes.size() && !failure && !pipeline.Stopped(); i += chunk) {
            if (!splitter.Feed(bytes.sliced(i, std::min(chunk, bytes.size() - i))))
                Fail("a record of a short input past the bound");
        }
        if (!failure && !pipeline.Stopped())
            splitter.Finish();
        pipeline.Finish();
        if (!failure)
            failure = pipeline.Failure();
    }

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
