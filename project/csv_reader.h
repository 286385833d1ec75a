// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "project/row.h"
#include "project/text_encoding.h"

namespace hpd {

// One data record of a CSV file: the line it starts on (the header is line 1; a
// quoted field may run over several lines) and its nine cells as read.
struct CsvRecord {
    int line = 0;
    Row row;
};

// Why a CSV file was refused, as data: where a malformed file shows it and why. The
// front end that shows it writes the place its own way ("第 3 行：…", "rows.csv:3: …").
struct CsvFailure {
    int line = 0;                 // the line where it shows; the header is line 1
    std::optional<Column> column; // the column it concerns, where one does
    QString reason;               // the bare reason: "表头缺少列 风速(wind)"
    // Whether the reason tells of a field that begins on the line and never ends
    // ("开始的字段缺少结尾的引号"): it reads on from the line, with no colon between.
    bool startsOnLine = false;
};

// Reads the nine columns from CSV (libcsv): UTF-8 (a BOM is allowed), commas, or tabs
// when the header's line holds tabs and no comma (tab-separated text, as Excel saves
// "Unicode 文本"), RFC 4180 quoting, CRLF or LF. The first record is the header: each of the nine columns named
// once, by key or Chinese name (ColumnOfHeader), in any order; other columns (the
// computed ones an export adds, unknown ones) are ignored. Empty lines, and records
// whose fields are all empty, are skipped. A record shorter than the header has empty
// cells for the rest. A cell's guard against formulas, a leading ' (FormulaGuarded), is
// dropped. Cell values are not checked here: a bad value is a cell that the
// evaluation flags. What is refused: an unclosed or stray quote, text that is no UTF-8,
// a cell of the nine columns holding a control character other than tab, LF and CR
// (ForbiddenControl),
// a header without one of the nine columns, with one twice, or with a number column
// headed by another unit than its own ("排放量 (t/a)").
//
// Fed in chunks, it hands each record to the sink as soon as it ends, so a front end can
// stream; after a failure it takes nothing more.
class CsvReader {
public:
    using Sink = std::function<void(CsvRecord&&)>;

    explicit CsvReader(Sink sink);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    // The next bytes of the file. False once the file is known to be malformed.
    bool Feed(QByteArrayView bytes);
    // The end of the file: the last record, and an unclosed quote. False if malformed.
    bool Finish();

    [[nodiscard]] const std::optional<CsvFailure>& Failure() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A whole file read: all its records, or the failure and no records.
struct CsvReading {
    std::vector<CsvRecord> records;
    std::optional<CsvFailure> failure;
    TextEncoding encoding = TextEncoding::Utf8; // what the file was read as
};

[[nodiscard]] CsvReading ReadCsv(QByteArrayView bytes);
// A whole file read as the table imports it: in the encoding JudgeEncoding gives, so
// that Excel's GBK "CSV" and UTF-16 "Unicode 文本" read too; a file of those that does
// not decode cleanly is refused at the line where it goes wrong, with no records.
[[nodiscard]] CsvReading ReadCsvFile(QByteArrayView bytes);

// Spreadsheets run a cell that begins with =, +, -, @, a tab or a carriage return as a
// formula, so a name like =HYPERLINK(…) or -1#车间 in a CSV handed to Excel would run or
// break. The CSV made for spreadsheets writes such a text with a leading ' (the usual
// guard, which Excel shows as text); the reader drops it again, so an export reads back
// to the same cells. A text that already begins with ' before one of those characters
// gets one more, so that every text comes back exactly: FormulaUnguarded(
// FormulaGuarded(t)) == t for every t.
[[nodiscard]] QString FormulaGuarded(const QString& text);
// Drops the one ' that FormulaGuarded adds: a leading ' followed by more ' and then
// one of the formula characters. Every cell the reader hands on has gone through it.
[[nodiscard]] QString FormulaUnguarded(QString text);

} // namespace hpd
