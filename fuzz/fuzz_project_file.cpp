// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The project file's reader with arbitrary bytes. Whatever the input, it must give a
// document or a message, never both and never neither; a document it gives must be
// written, and what is written read back to the same file, and, when small, evaluate without a fault of the
// program's own (the sanitizers watch that), every row either flagged or computed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "project/project.h"
#include "project/project_file.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_project_file: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const hpd::ProjectReading reading = hpd::ParseProjectJson(bytes);
    if (reading.document.has_value() == !reading.error.isEmpty())
        Fail("a document and a message, or neither");
    if (!reading.document)
        return 0;
    // A choice that does not apply is written empty, whatever was read, so the written
    // file is the form that must read back: its document writes the very same bytes.
    const QByteArray written = hpd::ProjectJson(*reading.document);
    const hpd::ProjectReading again = hpd::ParseProjectJson(written);
    if (!again.document || hpd::ProjectJson(*again.document) != written)
        Fail("the document written does not read back as itself");
    // A row costs a calculation of up to three searches; a few rows say what many would.
    if (reading.document->rows.size() <= 4) {
        const hpd::ProjectResult result =
            hpd::Evaluate(reading.document->rows, reading.document->raiseRule);
        for (const hpd::RowOutcome& row : result.rows) {
            if (row.errors.empty() != row.record.has_value())
                Fail("a row neither flagged nor computed");
        }
        for (const hpd::SourceResult& source : result.sources) {
            if (source.adopted.has_value() == (source.block != hpd::SourceBlock::None))
                Fail("a source blocked with a distance, or free without one");
        }
    }
    return 0;
}
