// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/csv_writer.h"

#include <QStringEncoder>
#include <QStringList>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "model/number_text.h"
#include "project/csv_reader.h"
#include "project/file_io.h"
#include "project/utf8.h"
#include "report/project_report.h"
#include "report/site_report.h"
#include "report/terms.h"

namespace hpd {

namespace {

std::string_view ClassWord(SourceClass k)
{
    switch (k) {
    case SourceClass::I: return "I";
    case SourceClass::II: return "II";
    case SourceClass::III: return "III";
    }
    return {};
}

bool NeedsQuotes(QChar c)
{
    const char16_t u = c.unicode();
    return u == u',' || u == u'"' || u == u'\r' || u == u'\n';
}

QByteArray Line(const QStringList& fields, CsvFlavour flavour)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(CsvField(field));
    QByteArray line = quoted.join(QLatin1Char(',')).toUtf8();
    line.append(flavour == CsvFlavour::File ? "\r\n" : "\n");
    return line;
}

QByteArray Header(const QStringList& fields, CsvFlavour flavour)
{
    QByteArray line = Line(fields, flavour);
    // The mark lets spreadsheet programs recognise UTF-8. It belongs only at the very start of the
    // data, so it is added here and not in Line.
    if (flavour == CsvFlavour::File)
        line.prepend("\xEF\xBB\xBF");
    return line;
}

// The texts of the numbers that a thread's lines held last, by the bits of the value:
// a plant's rows share their areas, winds and limits, their coefficients come from a
// small table, and so most of a line's numbers were written already. A text found here
// is the very text WriteDecimalText made of the same bits before; only the work of
// making it again is saved.
class NumberTexts {
public:
    // How a value is written: the shortest text of a double or of a single, or a
    // single to kShownDigits.
    enum class Kind : std::uint8_t { None, Double, Single, Shown };

    // Writes the text of value, which has the bits given, into [first, first +
    // kDecimalTextRoom); make writes it when it is not here.
    template <typename Make>
    char* Write(char* first, Kind kind, std::uint64_t bits, Make make) noexcept
    {
        // Fibonacci hashing: the value's high and low bits both decide the slot.
        constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
        const std::uint64_t mixed = (bits ^ static_cast<std::uint64_t>(kind)) * kGolden;
        Entry& entry = entries_[static_cast<std::size_t>(mixed >> (64 - kSlotBits))];
        if (entry.kind != kind || entry.bits != bits) {
            char* const end = make(first);
            entry.kind = kind;
            entry.bits = bits;
            entry.size = static_cast<std::uint8_t>(end - first);
            std::memcpy(entry.text.data(), first, entry.size);
            return end;
        }
        std::memcpy(first, entry.text.data(), entry.size);
        return first + entry.size;
    }

private:
    static constexpr int kSlotBits = 8;
    struct Entry {
        std::uint64_t bits = 0;
        Kind kind = Kind::None;
        std::uint8_t size = 0;
        std::array<char, kDecimalTextRoom> text{};
    };
    std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

// A row's line is written some 100,000 times a run by the command line, so it is built
// straight into its bytes: numbers from std::to_chars, texts encoded in place, and no
// string per field. The bytes are those that Line() gives for the same fields. The
// room for the line is made once, enough for any usual line, and written through a
// cursor; End() gives back what was not used.
class RowLineBuilder {
public:
    // names: the characters of the line's texts, together.
    RowLineBuilder(QByteArray& out, qsizetype names, NumberTexts& texts)
        : out_(out), start_(out.size()), texts_(texts)
    {
        // A text's character takes 3 bytes at most in UTF-8; the rest is 18 fields of
        // 32 characters at most and their separators.
        constexpr qsizetype kFixedPart = 18 * 33 + 8;
        out_.resize(start_ + 3 * names + kFixedPart);
        cursor_ = out_.data() + start_;
        limit_ = out_.data() + out_.size();
    }

    // A name. In a file for spreadsheets, one that a spreadsheet would run as a formula
    // is guarded (FormulaGuarded); standard output is data for scripts and keeps it bare.
    void Text(const QString& text, CsvFlavour flavour)
    {
        if (flavour == CsvFlavour::File) {
            const QString guarded = FormulaGuarded(text);
            if (guarded.size() != text.size()) {
                Separator();
                Bytes(CsvField(guarded).toUtf8());
                return;
            }
        }
        Separator();
        bool plain = true;
        for (const QChar c : text)
            plain = plain && !NeedsQuotes(c) && !c.isSurrogate();
        if (!plain) {
            // Quoting, and the lone surrogates that toUtf8() writes as '?' where an
            // encoder writes U+FFFD: rare enough to take the long way.
            Bytes(CsvField(text).toUtf8());
            return;
        }
        Room(encoder_.requiredSpace(text.size()));
        cursor_ = encoder_.appendToBuffer(cursor_, text);
    }

    // One of the program's own words (UTF-8), which need no quotes.
    void Word(std::string_view utf8)
    {
        Separator();
        Bytes(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    }

    // The shortest text that reads back as value (DecimalText), or a whole number:
    // digits, a sign, a point and an exponent, none of which needs quotes.
    template <typename T>
    void Number(T value)
    {
        Separator();
        constexpr auto kLongest = static_cast<qsizetype>(kDecimalTextRoom);
        Room(kLongest);
        if constexpr (std::is_integral_v<T>) {
            const auto [end, ec] = std::to_chars(cursor_, cursor_ + kLongest, value);
            if (ec == std::errc())
                cursor_ = end;
        } else {
            constexpr bool single = std::is_same_v<T, float>;
            using Bits = std::conditional_t<single, std::uint32_t, std::uint64_t>;
            cursor_ = texts_.Write(
                cursor_, single ? NumberTexts::Kind::Single : NumberTexts::Kind::Double,
                std::bit_cast<Bits>(value),
                [&](char* first) { return WriteDecimalText(first, first + kLongest, value); });
        }
    }

    // A computed single as the table shows it, to kShownDigits.
    void Shown(float value)
    {
        Separator();
        constexpr auto kLongest = static_cast<qsizetype>(kDecimalTextRoom);
        Room(kLongest);
        cursor_ =
            texts_.Write(cursor_, NumberTexts::Kind::Shown, std::bit_cast<std::uint32_t>(value),
                         [&](char* first) {
                             return WriteDecimalText(first, first + kLongest, value, kShownDigits);
                         });
    }

    // Whole metres as WholeMetres() writes them.
    void Metres(double metres)
    {
        // Levels and adopted distances are whole numbers of metres, which print as the
        // integer itself; anything else goes through Qt's rounding.
        constexpr double kExactInteger = 1e15;
        if (metres >= 1.0 && metres < kExactInteger && std::trunc(metres) == metres) {
            Number(static_cast<long long>(metres));
            return;
        }
        Separator();
        Bytes(WholeMetres(metres).toLatin1());
    }

    void Empty() { Separator(); }

    void End(CsvFlavour flavour)
    {
        Bytes(flavour == CsvFlavour::File ? QByteArrayView("\r\n") : QByteArrayView("\n"));
        out_.truncate(cursor_ - out_.constData());
    }

private:
    void Separator()
    {
        if (!first_) {
            Room(1);
            *cursor_++ = ',';
        }
        first_ = false;
    }

    void Bytes(QByteArrayView bytes)
    {
        // An empty word has no data to copy from (memcpy must not be given null).
        if (bytes.isEmpty())
            return;
        Room(bytes.size());
        std::memcpy(cursor_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        cursor_ += bytes.size();
    }

    // Makes sure that n more bytes fit: only an unusual line (a quoted name, a huge
    // whole number) can need more than the constructor made room for.
    void Room(qsizetype n)
    {
        if (limit_ - cursor_ >= n)
            return;
        const qsizetype used = cursor_ - out_.constData();
        out_.resize(2 * (used + n));
        cursor_ = out_.data() + used;
        limit_ = out_.data() + out_.size();
    }

    QByteArray& out_;
    qsizetype start_;
    NumberTexts& texts_;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    QStringEncoder encoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    bool first_ = true;
};

void AppendRowLine(QByteArray& out, int line, const RowInput& input, const CalcRecord& record,
                   CsvFlavour flavour)
{
    const Selections s = input.selections;
    // One table per thread: lines are formatted on many at once.
    thread_local NumberTexts texts;
    RowLineBuilder b(out, input.source.size() + input.gas.size(), texts);
    b.Number(line);
    b.Text(input.source, flavour);
    b.Text(input.gas, flavour);
    b.Number(input.area);
    b.Number(input.wind);
    b.Number(input.limit);
    b.Word(ChoiceUtf8(Column::Stack, s));
    b.Word(ChoiceUtf8(Column::Share, s));
    b.Word(ChoiceUtf8(Column::Index, s));
    b.Number(input.emission);
    b.Word(ClassWord(record.sourceClass));
    // Qc/Cm is a quotient of two typed numbers: a file for people has it as the table
    // shows it (1.3, where the single is 1.3000001), standard output keeps it exactly.
    if (!record.HasRatio())
        b.Empty();
    else if (flavour == CsvFlavour::File)
        b.Shown(record.L0);
    else
        b.Number(record.L0);
    if (record.HasResult()) {
        const Coefficients& c = record.coefficients;
        b.Number(c.A);
        b.Number(c.B);
        b.Number(c.C);
        b.Number(c.D);
        b.Number(record.distance);
        if (record.level.defined)
            b.Metres(record.level.adopted);
        else
            b.Empty();
    } else {
        for (int i = 0; i < 6; ++i)
            b.Empty();
    }
    b.End(flavour);
}

} // namespace

QString CsvField(const QString& text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool quote = false;
    for (const QChar c : text)
        quote = quote || special.contains(c);
    if (!quote)
        return text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too. The text 5"x,y becomes "5""x,y".
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray CsvRowHeader(CsvFlavour flavour)
{
    QStringList fields;
    const bool file = flavour == CsvFlavour::File;
    fields.append(Utf8(file ? kRowNumberName : kRowNumberKey));
    for (const ColumnSpec& spec : kColumns)
        fields.append(Utf8(file ? spec.name : spec.key));
    for (const ResultTerms& terms : kResultTerms)
        fields.append(Utf8(file ? terms.csvName : terms.key));
    return Header(fields, flavour);
}

QByteArray CsvRowLine(int line, const RowInput& input, const CalcRecord& record, CsvFlavour flavour)
{
    QByteArray out;
    AppendRowLine(out, line, input, record, flavour);
    return out;
}

QByteArray CsvSummaryHeader(CsvFlavour flavour)
{
    QStringList fields;
    for (const SourceTerms& terms : kSourceTerms)
        fields.append(Utf8(flavour == CsvFlavour::File ? terms.csvName : terms.key));
    return Header(fields, flavour);
}

QByteArray CsvSummaryLine(const SourceResult& source, const ProjectResult& result,
                          CsvFlavour flavour)
{
    const GasName gas = [&](std::size_t row) {
        const RowOutcome& outcome = result.rows.at(row);
        return outcome.input ? outcome.input->gas : QString();
    };
    QStringList fields;
    for (const ReportCell& cell : SourceCells(source, gas)) {
        // The names are the line's only free texts; the counts and figures stay numbers.
        const bool text = cell.kind == ReportCell::Kind::Text;
        fields.append(text && flavour == CsvFlavour::File ? FormulaGuarded(cell.data) : cell.data);
    }
    return Line(fields, flavour);
}

QByteArray RowsCsv(const ProjectResult& result, CsvFlavour flavour, std::span<const int> lines)
{
    QByteArray csv = CsvRowHeader(flavour);
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const RowOutcome& outcome = result.rows[i];
        if (!outcome.Good())
            continue;
        const int line = lines.empty() ? static_cast<int>(i) + 1 : lines[i];
        AppendRowLine(csv, line, *outcome.input, *outcome.record, flavour);
    }
    return csv;
}

QByteArray SummaryCsv(const ProjectResult& result, CsvFlavour flavour)
{
    QByteArray csv = CsvSummaryHeader(flavour);
    for (const SourceResult& source : result.sources)
        csv.append(CsvSummaryLine(source, result, flavour));
    return csv;
}

WriteError WriteRowsCsvFile(const QString& path, const ProjectResult& result)
{
    return WriteWholeFile(path, RowsCsv(result, CsvFlavour::File));
}

QByteArray ReceptorCsv(const SiteReport& site, CsvFlavour flavour)
{
    const bool file = flavour == CsvFlavour::File;
    QStringList header;
    for (std::size_t f = 0; f < ReceptorFieldCount(site.site.geo.has_value()); ++f)
        header.append(Utf8(file ? kReceptorTerms.at(f).name : kReceptorTerms.at(f).key));
    QByteArray csv = Header(header, flavour);
    QStringList fields;
    for (const QList<ReportCell>& row : site.receptors.table.rows) {
        fields.clear();
        for (const ReportCell& cell : row) {
            switch (cell.kind) {
            case ReportCell::Kind::Text:
                fields.append(file ? FormulaGuarded(cell.text) : cell.data);
                break;
            case ReportCell::Kind::Number: fields.append(file ? cell.text : cell.data); break;
            case ReportCell::Kind::Missing: fields.append(QString()); break;
            }
        }
        csv.append(Line(fields, flavour));
    }
    return csv;
}

WriteError WriteReceptorCsv(const QString& path, const SiteReport& site)
{
    return WriteWholeFile(path, ReceptorCsv(site, CsvFlavour::File));
}

} // namespace hpd
