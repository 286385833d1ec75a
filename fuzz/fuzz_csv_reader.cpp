// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The CSV reading with arbitrary bytes: it must refuse or read, and the same bytes fed
// in chunks (split where the input's first byte says) must give the same verdict, the
// same records and the same lines as fed whole, each record's line within the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "project/csv_reader.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_csv_reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 16;
    const QByteArrayView bytes(data + 1, static_cast<qsizetype>(size - 1));

    const hpd::CsvReading whole = hpd::ReadCsv(bytes);
    if (whole.failure && !whole.records.empty())
        Fail("records kept from a refused file");

    std::vector<hpd::CsvRecord> records;
    hpd::CsvReader reader([&](hpd::CsvRecord&& r) { records.push_back(std::move(r)); });
    bool ok = true;
    for (qsizetype i = 0; ok && i < bytes.size(); i += static_cast<qsizetype>(chunk))
        ok = reader.Feed(
            bytes.sliced(i, std::min<qsizetype>(static_cast<qsizetype>(chunk), bytes.size() - i)));
    ok = ok && reader.Finish();
    if (ok == whole.failure.has_value())
        Fail("the verdict depends on the chunks");
    if (!ok) {
        if (reader.Failure()->line != whole.failure->line
            || reader.Failure()->reason != whole.failure->reason)
            Fail("the failure depends on the chunks");
        return 0;
    }
    if (records.size() != whole.records.size())
        Fail("the number of records depends on the chunks");
    const auto lines = bytes.count('\n') + bytes.count('\r') + 1;
    int previous = 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].line != whole.records[i].line || !(records[i].row == whole.records[i].row))
            Fail("a record depends on the chunks");
        if (records[i].line <= previous || records[i].line > lines)
            Fail("a record's line is out of order or beyond the file");
        previous = records[i].line;
    }
    return 0;
}
