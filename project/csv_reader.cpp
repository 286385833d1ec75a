// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/csv_reader.h"

#include "project/text_encoding.h"
#include "project/utf8.h"

#include <QStringDecoder>
#include <QStringList>

#include <array>
#include <utility>

#include <csv.h>

namespace hpd {

namespace {

QString ColumnLabel(Column c)
{
    return ColumnName(c) + QLatin1Char('(') + ColumnKey(c) + QLatin1Char(')');
}

// libcsv's state before a row has begun. A record starts on the line that is fed while
// the parser is in it, so this is how a record's first line is known even when a quoted
// field runs over several lines.
constexpr int kRowNotBegun = 0;

bool IsFormulaStart(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'=' || u == u'+' || u == u'-' || u == u'@' || u == u'\t' || u == u'\r';
}

// The number of leading apostrophes, when one of the formula characters follows them;
// -1 when none does (an empty text, a plain name, apostrophes alone).
qsizetype GuardDepth(QStringView text)
{
    qsizetype quotes = 0;
    while (quotes < text.size() && text[quotes] == QLatin1Char('\''))
        ++quotes;
    return quotes < text.size() && IsFormulaStart(text[quotes]) ? quotes : -1;
}

// What a line before the header may hold, to be skipped as empty: blanks, separators
// and the quotes of empty quoted fields.
bool BlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == ',' || c == '"';
}

// The separator of a file: a tab when the header's line holds tabs and no comma, as
// Excel's "Unicode 文本" and text pasted from a spreadsheet are; a comma otherwise.
// Nothing while the header's line has not ended and more may come.
std::optional<char> Separator(QByteArrayView text, bool atEnd)
{
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = from;
        bool content = false;
        for (; end < text.size() && text[end] != '\n' && text[end] != '\r'; ++end)
            content = content || !BlankByte(text[end]);
        if (content && (end < text.size() || atEnd)) {
            const QByteArrayView line = text.sliced(from, end - from);
            return line.contains('\t') && !line.contains(',') ? '\t' : ',';
        }
        if (end == text.size())
            break;
        from = end + 1;
    }
    if (atEnd)
        return ',';
    return std::nullopt;
}

} // namespace

QString FormulaGuarded(const QString& text)
{
    return GuardDepth(text) >= 0 ? QLatin1Char('\'') + text : text;
}

QString FormulaUnguarded(QString text)
{
    if (GuardDepth(text) > 0)
        text.remove(0, 1);
    return text;
}

struct CsvReader::State {
    Sink sink;
    std::optional<CsvFailure> failure;

    csv_parser parser{};
    bool started = false;
    QByteArray head; // the first bytes, until the BOM and the separator are known
    int line = 1;    // the line of the next byte
    bool lastWasCr = false;
    int recordLine = 1; // the line the record being read started on
    // The record being read: its fields decoded as they come, and whether all of them
    // are blank so far. Decoding at once spares each field a copy of its bytes, and the
    // vector keeps its room from one record to the next.
    std::vector<QString> texts;
    bool blank = true;
    // Stateless, so that a sequence cut at a field's end is an error of that field;
    // the BOM was taken off the file's start, so one inside a field is kept. One per
    // record, whose error it tells.
    QStringDecoder decoder = NewDecoder();
    bool haveHeader = false;
    // For each field of a record, the column it fills, or nothing.
    std::vector<std::optional<Column>> columnOfField;

    void Fail(int at, QString reason, std::optional<Column> column = std::nullopt,
              bool startsOnLine = false)
    {
        if (!failure)
            failure = CsvFailure{at, column, std::move(reason), startsOnLine};
    }

    static QStringDecoder NewDecoder()
    {
        return QStringDecoder(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless
                                  | QStringDecoder::Flag::ConvertInitialBom);
    }

    void EndRecord()
    {
        const bool wasBlank = std::exchange(blank, true);
        const bool badText = decoder.hasError();
        decoder = NewDecoder();
        if (failure || wasBlank) {
            texts.clear();
            return;
        }
        if (badText) {
            texts.clear();
            Fail(recordLine, Utf8("不是 UTF-8 编码的文本，请将文件另存为 UTF-8 的 CSV"));
            return;
        }
        if (!haveHeader) {
            Header(texts);
            texts.clear();
            return;
        }
        CsvRecord out;
        out.line = recordLine;
        for (std::size_t i = 0; i < texts.size() && i < columnOfField.size(); ++i) {
            if (!columnOfField[i])
                continue;
            // A control character (a NUL, an escape) is kept: the row's check flags the
            // cell for it, as any bad cell, and the rest of the file still counts.
            out.row[*columnOfField[i]] = FormulaUnguarded(std::move(texts[i]));
        }
        texts.clear();
        sink(std::move(out));
    }

    void Header(const std::vector<QString>& names)
    {
        haveHeader = true;
        std::array<bool, kColumnCount> seen{};
        columnOfField.assign(names.size(), std::nullopt);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::optional<Column> c = ColumnOfHeader(names[i]);
            if (!c) {
                if (const auto named = ColumnOfHeaderName(names[i])) {
                    Fail(recordLine,
                         Utf8("列“%1”的单位须为 %2").arg(names[i].trimmed(), ColumnUnit(*named)),
                         *named);
                    return;
                }
                continue; // a computed or unknown column
            }
            if (seen[IndexOf(*c)]) {
                Fail(recordLine, Utf8("表头中列 %1 出现了两次").arg(ColumnLabel(*c)), *c);
                return;
            }
            seen[IndexOf(*c)] = true;
            columnOfField[i] = c;
        }
        QStringList missing;
        for (const ColumnSpec& spec : kColumns) {
            if (!seen[IndexOf(spec.column)])
                missing.push_back(ColumnLabel(spec.column));
        }
        if (!missing.isEmpty())
            Fail(recordLine, Utf8("表头缺少列 %1").arg(missing.join(Utf8("、"))));
    }

    static void OnField(void* text, std::size_t size, void* self)
    {
        State& s = *static_cast<State*>(self);
        const QByteArrayView field(static_cast<const char*>(text), static_cast<qsizetype>(size));
        s.blank = s.blank && field.trimmed().isEmpty();
        s.texts.push_back(s.decoder(field));
    }

    static void OnRecordEnd(int /*terminator*/, void* self)
    {
        static_cast<State*>(self)->EndRecord();
    }

    // Feeds one piece that ends at a line end or at the end of the bytes.
    void Parse(const char* data, std::size_t size)
    {
        if (parser.pstate == kRowNotBegun)
            recordLine = line;
        if (csv_parse(&parser, data, size, OnField, OnRecordEnd, this) != size) {
            Fail(line,
                 csv_error(&parser) == CSV_EPARSE
                     ? Utf8("引号用法有误（字段中的引号须成对，并用于包住整个字段）")
                     : Utf8(csv_strerror(csv_error(&parser))));
            return;
        }
        // A line ends at LF, at CR, or at CR LF, which is one line end: the LF of a CR LF
        // comes as a piece of its own right after the CR's.
        const char last = data[size - 1];
        if (last == '\r' || (last == '\n' && !(size == 1 && lastWasCr)))
            ++line;
        lastWasCr = last == '\r';
    }

    // Begins the reading once the first bytes tell whether a BOM is there and which
    // separator the header line uses (Separator); false while they cannot tell yet.
    bool Start(bool atEnd)
    {
        if (!atEnd && head.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(head))
            return false;
        QByteArrayView text(head);
        if (text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3);
        const std::optional<char> separator = Separator(text, atEnd);
        if (!separator)
            return false;
        csv_set_delim(&parser, static_cast<unsigned char>(*separator));
        started = true;
        const qsizetype bom = head.size() - text.size();
        const QByteArray bytes = std::exchange(head, {});
        Split(QByteArrayView(bytes).sliced(bom));
        return true;
    }

    void Split(QByteArrayView bytes)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < bytes.size() && !failure; ++i) {
            if (bytes[i] == '\n' || bytes[i] == '\r') {
                Parse(bytes.data() + from, static_cast<std::size_t>(i + 1 - from));
                from = i + 1;
            }
        }
        if (!failure && from < bytes.size()) {
            Parse(bytes.data() + from, static_cast<std::size_t>(bytes.size() - from));
        }
    }
};

CsvReader::CsvReader(Sink sink) : state_(std::make_unique<State>())
{
    state_->sink = std::move(sink);
    // Strict: a quote inside an unquoted field, or text after a closing quote, is a
    // malformed file, and so is a quote still open at the end.
    csv_init(&state_->parser, CSV_STRICT | CSV_STRICT_FINI);
}

CsvReader::~CsvReader()
{
    csv_free(&state_->parser);
}

bool CsvReader::Feed(QByteArrayView bytes)
{
    State& s = *state_;
    if (s.failure)
        return false;
    if (!s.started) {
        s.head.append(bytes.data(), bytes.size());
        (void)s.Start(false);
        return !s.failure;
    }
    s.Split(bytes);
    return !s.failure;
}

bool CsvReader::Finish()
{
    State& s = *state_;
    if (!s.started)
        (void)s.Start(true);
    if (s.failure)
        return false;
    if (s.parser.pstate == kRowNotBegun)
        s.recordLine = s.line;
    if (csv_fini(&s.parser, State::OnField, State::OnRecordEnd, &s) != 0)
        s.Fail(s.recordLine, Utf8("开始的字段缺少结尾的引号"), std::nullopt, true);
    if (!s.failure && !s.haveHeader)
        s.Fail(1, Utf8("文件中没有表头"));
    return !s.failure;
}

const std::optional<CsvFailure>& CsvReader::Failure() const noexcept
{
    return state_->failure;
}

CsvReading ReadCsvFile(QByteArrayView bytes)
{
    const TextEncoding encoding = JudgeEncoding(bytes, true);
    if (encoding == TextEncoding::Utf8)
        return ReadCsv(bytes);
    TextDecoder decoder(encoding);
    QByteArray utf8;
    CsvReading reading;
    if (decoder.Feed(bytes, &utf8) && decoder.Finish())
        reading = ReadCsv(utf8);
    else
        reading.failure = CsvFailure{static_cast<int>(decoder.Failure()->line), std::nullopt,
                                     decoder.Failure()->reason};
    reading.encoding = encoding;
    return reading;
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
