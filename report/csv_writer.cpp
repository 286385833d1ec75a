// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/csv_writer.h"

#include <QSaveFile>
#include <QStringList>

#include <array>
#include <charconv>
#include <system_error>

#include "report/utf8.h"

namespace hpd {

namespace {

// Writes calculated rows and per-source summaries as CSV in two flavours: one for files, with
// Chinese column names, a byte order mark and CRLF line ends, and one without the mark and with
// plain line feeds. RowsCsv and SummaryCsv each put a header first and then append the data lines;
// WriteRowsCsvFile saves the rows to disk. Headers and data share the quoting in Line, but their
// field lists are built apart, so the column order must be kept equal by hand.
template <typename T>
QString Shortest(T value)
{
    // 32 characters hold any double's shortest form ("-2.2250738585072014e-308").
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc())
        return {};
    // No terminating zero is written by to_chars, so the length comes from the end pointer.
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString Whole(double metres)
{
    return QString::number(metres, 'f', 0);
}

QString ClassText(SourceClass k)
{
    switch (k) {
    case SourceClass::I: return QStringLiteral("I");
    case SourceClass::II: return QStringLiteral("II");
    case SourceClass::III: return QStringLiteral("III");
    }
    return {};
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

} // namespace

QString ShortestText(double value)
{
    return Shortest(value);
}

// A single has its own overload because widening changes the text: 0.1f gives 0.1 here, but
// 0.10000000149011612 as a double.
QString ShortestText(float value)
{
    return Shortest(value);
}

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
    // The columns must match CsvRowLine one for one: the line number, the inputs in kColumns
    // order, then eight calculated columns.
    QStringList fields;
    const bool file = flavour == CsvFlavour::File;
    fields.append(file ? QStringLiteral("行号") : QStringLiteral("line"));
    for (const ColumnSpec& spec : kColumns)
        fields.append(Utf8(file ? spec.name : spec.key));
    if (file)
        fields << QStringLiteral("类别") << QStringLiteral("Qc/Cm") << QStringLiteral("系数A")
               << QStringLiteral("系数B") << QStringLiteral("系数C") << QStringLiteral("系数D")
               << QStringLiteral("计算距离L") << QStringLiteral("级别");
    else
        fields << QStringLiteral("class") << QStringLiteral("L0") << QStringLiteral("A")
               << QStringLiteral("B") << QStringLiteral("C") << QStringLiteral("D")
               << QStringLiteral("distance") << QStringLiteral("level");
    return Header(fields, flavour);
}

QByteArray CsvRowLine(int line, const RowInput& input, const CalcRecord& record,
                      CsvFlavour flavour)
{
    const Selections s = input.selections;
    QStringList fields{QString::number(line),
                       input.source,
                       input.gas,
                       ShortestText(input.area),
                       ShortestText(input.wind),
                       ShortestText(input.limit),
                       ChoiceText(Column::Stack, s),
                       ChoiceText(Column::Share, s),
                       ChoiceText(Column::Index, s),
                       ShortestText(input.emission),
                       ClassText(record.sourceClass),
                       record.HasRatio() ? ShortestText(record.L0) : QString()};
    if (record.HasResult()) {
        const Coefficients& c = record.coefficients;
        // A distance with no defined level is still written; just the level field stays empty.
        fields << ShortestText(c.A) << ShortestText(c.B) << ShortestText(c.C)
               << ShortestText(c.D) << ShortestText(record.distance)
               << (record.level.defined ? Whole(record.level.adopted) : QString());
    } else {
        // The coefficients A to D, the distance and the level make six fields. Blanks in their
        // place keep the line as long as the header.
        for (int i = 0; i < 6; ++i)
            fields.append(QString());
    }
    return Line(fields, flavour);
}

QByteArray CsvSummaryHeader(CsvFlavour flavour)
{
    if (flavour == CsvFlavour::File)
        return Header({QStringLiteral("污染源"), QStringLiteral("污染物数"),
                       QStringLiteral("控制污染物"), QStringLiteral("计算距离L"),
                       QStringLiteral("级别"), QStringLiteral("同级别污染物"),
                       QStringLiteral("提高一级"), QStringLiteral("卫生防护距离")},
                      flavour);
    return Header({QStringLiteral("source"), QStringLiteral("gases"),
                   QStringLiteral("governing_gas"), QStringLiteral("distance"),
                   QStringLiteral("level"), QStringLiteral("same_level_gases"),
                   QStringLiteral("raised"), QStringLiteral("adopted")},
                  flavour);
}

QByteArray CsvSummaryLine(const SourceResult& source, const ProjectResult& result,
                          CsvFlavour flavour)
{
    // A source holds row indexes and not names, so result must be the one that source belongs to.
    const auto gas = [&](std::size_t row) {
        const RowOutcome& outcome = result.rows.at(row);
        return outcome.input ? outcome.input->gas : QString();
    };
    // The names are joined with semicolons, which CsvField does not treat as special, so H2S;NH3
    // stays one unquoted field.
    QStringList same;
    for (const std::size_t row : source.sameLevelRows)
        same.append(gas(row));
    // Without a governing row the gas, distance and level fields stay empty, while the adopted
    // distance depends on its own optional.
    const bool governed = source.governingRow.has_value();
    return Line({source.name, QString::number(source.rows.size()),
                 governed ? gas(*source.governingRow) : QString(),
                 governed ? ShortestText(source.distance) : QString(),
                 governed && source.level > 0.0 ? Whole(source.level) : QString(),
                 same.join(QLatin1Char(';')),
                 source.raised ? QStringLiteral("yes") : QStringLiteral("no"),
                 source.adopted ? Whole(*source.adopted) : QString()},
                flavour);
}

QByteArray RowsCsv(const ProjectResult& result, CsvFlavour flavour, std::span<const int> lines)
{
    QByteArray csv = CsvRowHeader(flavour);
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        const RowOutcome& outcome = result.rows[i];
        // The dereferences below rely on Good meaning that both input and record are set.
        if (!outcome.Good())
            continue;
        // The number follows the row's position, not the count of lines written: if the second of
        // three rows is skipped, the others are 1 and 3. A given lines is indexed the same way, so
        // it needs entries for skipped rows too.
        const int line = lines.empty() ? static_cast<int>(i) + 1 : lines[i];
        csv.append(CsvRowLine(line, *outcome.input, *outcome.record, flavour));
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

std::optional<QString> WriteRowsCsvFile(const QString& path, const ProjectResult& result)
{
    // QSaveFile writes to a temporary file and replaces the one at path only on commit, so a
    // failed write leaves an earlier file as it was. A returned text is the reason for failure; no
    // value means success.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray csv = RowsCsv(result, CsvFlavour::File);
    if (file.write(csv) != csv.size()) {
        // The reason is copied before cancelWriting, so that the later call cannot alter it.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace hpd
