// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/csv_reader.h"

namespace hpd {

struct CsvReader::State {
    Sink sink;
    std::optional<CsvFailure> failure;
};

CsvReader::CsvReader(Sink sink) : state_(std::make_unique<State>())
{
    state_->sink = std::move(sink);
}

CsvReader::~CsvReader() = default;

bool CsvReader::Feed(QByteArrayView /*bytes*/)
{
    return !state_->failure;
}

bool CsvReader::Finish()
{
    return !state_->failure;
}

const std::optional<CsvFailure>& CsvReader::Failure() const noexcept
{
    return state_->failure;
}

CsvReading ReadCsv(QByteArrayView bytes)
{
    CsvReading reading;
    CsvReader reader([&](CsvRecord&& record) { reading.records.push_back(std::move(record)); });
    if (!reader.Feed(bytes) || !reader.Finish()) {
        reading.records.clear();
        reading.failure = reader.Failure();
    }
    return reading;
}

} // namespace hpd
