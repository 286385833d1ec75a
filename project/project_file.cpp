// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/project_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLocale>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "project/file_io.h"
#include "project/json_fields.h"
#include "project/row.h"
#include "project/site_file.h"
#include "project/utf8.h"

namespace hpd {

namespace {

// The top-level keys.
constexpr QLatin1StringView kFormatKey{"format"};
constexpr QLatin1StringView kVersionKey{"version"};
constexpr QLatin1StringView kInfoKey{"info"};
constexpr QLatin1StringView kRuleKey{"raiseRule"};
constexpr QLatin1StringView kRowsKey{"rows"};
// A row's flag: its area is its footprint's (the "area" key holds that area's text).
constexpr QLatin1StringView kAreaDerivedKey{"areaFromFootprint"};

// row is a 0-based index and the message counts from 1: index 2 gives "第 3 行：".
QString OfRow(std::size_t row, const QString& what)
{
    return Utf8("第 %1 行：").arg(row + 1) + what;
}

// What is wrong in a file that is no JSON: Qt's reader words it in English only.
QString JsonErrorText(const QJsonParseError& error)
{
    switch (error.error) {
    case QJsonParseError::UnterminatedObject: return Utf8("对象未正确结束");
    case QJsonParseError::MissingNameSeparator: return Utf8("字段名后缺少冒号");
    case QJsonParseError::UnterminatedArray: return Utf8("数组未正确结束");
    case QJsonParseError::MissingValueSeparator: return Utf8("值之间缺少逗号");
    case QJsonParseError::IllegalValue: return Utf8("无效的值");
    case QJsonParseError::TerminationByNumber: return Utf8("文件在数字处意外结束");
    case QJsonParseError::IllegalNumber: return Utf8("无效的数字");
    case QJsonParseError::IllegalEscapeSequence: return Utf8("无效的转义序列");
    case QJsonParseError::IllegalUTF8String: return Utf8("字符串不是有效的 UTF-8");
    case QJsonParseError::UnterminatedString: return Utf8("字符串缺少结尾的引号");
    case QJsonParseError::MissingObject: return Utf8("逗号后缺少内容");
    case QJsonParseError::DeepNesting: return Utf8("嵌套层数过多");
    case QJsonParseError::DocumentTooLarge: return Utf8("内容过大");
    case QJsonParseError::GarbageAtEnd: return Utf8("内容结束后还有多余的字符");
    case QJsonParseError::NoError: break;
    }
    return error.errorString();
}

// The line and column of a byte offset, for a JSON syntax error.
QString Position(QByteArrayView bytes, qsizetype offset)
{
    // Both loops below index bytes up to offset, so clamping keeps them inside the text whatever
    // offset comes in, including with empty bytes.
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    qsizetype line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The column in characters: the UTF-8 continuation bytes do not count.
    qsizetype column = 1;
    for (qsizetype i = lineStart; i < offset; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
            ++column;
    }
    return Utf8("第 %1 行第 %2 列").arg(line).arg(column);
}

// Reads the JSON string whose opening quote is at bytes[i], leaving i after its closing
// quote. With key set, its decoded text goes there. A control character written raw (not
// escaped, which JSON demands and Qt's reader lets pass) is returned by its offset.
std::optional<qsizetype> SkipString(QByteArrayView bytes, qsizetype& i, QString* key)
{
    qsizetype run = ++i; // the start of the bytes not yet decoded
    const auto flush = [&](qsizetype end) {
        if (key != nullptr && end > run)
            key->append(QString::fromUtf8(bytes.sliced(run, end - run)));
    };
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20)
            return i;
        if (c == '"') {
            flush(i);
            ++i;
            return std::nullopt;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        const char e = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        i += 2;
        if (e == 'u') {
            const qsizetype from = std::min(i, bytes.size());
            const QByteArrayView hex =
                bytes.sliced(from, std::min<qsizetype>(4, bytes.size() - from));
            const ushort unit = hex.toByteArray().toUShort(nullptr, 16);
            if (key != nullptr)
                key->append(QChar(unit));
            i += 4;
        } else if (key != nullptr) {
            switch (e) {
            case 'b': key->append(QLatin1Char('\b')); break;
            case 'f': key->append(QLatin1Char('\f')); break;
            case 'n': key->append(QLatin1Char('\n')); break;
            case 'r': key->append(QLatin1Char('\r')); break;
            case 't': key->append(QLatin1Char('\t')); break;
            default: key->append(QLatin1Char(e)); break; // " \ /
            }
        }
        run = i;
    }
    return std::nullopt;
}

// What Qt's reader lets pass in a file it read as JSON: a key given twice in one object
// (at any depth; Qt keeps the last, so "format" could be given once for a check and once
// more for the reading), and a control character written raw inside a string. Run on
// bytes that Qt has accepted, the walk needs no error handling of its own: it only tells
// keys from values and finds where strings start and end.
std::optional<QString> CheckKeysAndStrings(QByteArrayView bytes)
{
    struct Level {
        bool object = false;
        bool atKey = false; // in an object, the next string is a key
        QSet<QString> keys;
    };
    std::vector<Level> levels;
    for (qsizetype i = 0; i < bytes.size();) {
        switch (bytes[i]) {
        case '{':
            levels.push_back({true, true, {}});
            ++i;
            break;
        case '[':
            levels.push_back({false, false, {}});
            ++i;
            break;
        case '}':
        case ']':
            if (!levels.empty())
                levels.pop_back();
            ++i;
            break;
        case ',':
            if (!levels.empty() && levels.back().object)
                levels.back().atKey = true;
            ++i;
            break;
        case '"': {
            const qsizetype start = i;
            const bool isKey = !levels.empty() && levels.back().object && levels.back().atKey;
            QString key;
            if (const auto control = SkipString(bytes, i, isKey ? &key : nullptr))
                return Utf8("不是有效的 JSON（") + Position(bytes, *control)
                    + Utf8("：字符串中有未转义的控制字符 ")
                    + CodePointName(static_cast<char16_t>(bytes[*control])) + Utf8("）");
            if (!isKey)
                break;
            Level& level = levels.back();
            level.atKey = false;
            if (level.keys.contains(key))
                return Position(bytes, start) + Utf8("：字段 ")
                    + Quoted(ShownText(key, kShownLength)) + Utf8(" 在同一对象中出现了两次");
            level.keys.insert(std::move(key));
            break;
        }
        default: ++i; break;
        }
    }
    return std::nullopt;
}

// The version as the file writes it ("1e300", not a 301-digit number): the number
// after the first "version" key in the bytes, when it reads as the value Qt gave;
// else the shortest text of that value.
QString VersionText(QByteArrayView bytes, double value)
{
    const QByteArrayView key = "\"version\"";
    for (qsizetype at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        qsizetype i = at + key.size();
        const auto blank = [&] {
            while (i < bytes.size()
                   && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
                ++i;
        };
        blank();
        if (i >= bytes.size() || bytes[i] != ':')
            continue;
        ++i;
        blank();
        const qsizetype begin = i;
        while (i < bytes.size() && i - begin < 64
               && QByteArrayView("+-.0123456789eE").contains(bytes[i]))
            ++i;
        const QByteArrayView text = bytes.sliced(begin, i - begin);
        bool ok = false;
        if (!text.isEmpty() && text.toDouble(&ok) == value && ok)
            return QString::fromLatin1(text);
    }
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Reads the format name and version first: a newer file may be laid out otherwise, and
// then the version is what the user must hear of, not a field it lacks.
std::optional<QString> CheckFormat(const QJsonObject& top, QByteArrayView bytes)
{
    const auto format = top.constFind(kFormatKey);
    if (format == top.constEnd())
        return Utf8("不是 hpdcalc 项目文件：") + Missing(kFormatKey);
    if (!format->isString() || format->toString() != Utf8(kProjectFormat))
        return Utf8("不是 hpdcalc 项目文件：字段 ") + Quoted(kFormatKey) + Utf8(" 须为 ")
            + Quoted(Utf8(kProjectFormat));
    const auto version = top.constFind(kVersionKey);
    if (version == top.constEnd())
        return Missing(kVersionKey);
    // A JSON number is a double; a version is a whole number from 1 up.
    const double v = version->toDouble(-1.0);
    if (!version->isDouble() || v != std::floor(v) || v < 1.0)
        return WrongType(kVersionKey, "正整数");
    if (v > kProjectVersion)
        return Utf8("文件格式版本 %1 比本程序能读的版本 %2 新，请用更新的 hpdcalc 打开")
            .arg(VersionText(bytes, v))
            .arg(kProjectVersion);
    return std::nullopt;
}

// One row's cells, and from version 2 its area flag; the message, without the row's
// number, of what is wrong.
std::optional<QString> ReadRow(const QJsonValue& value, bool hasSite, Row& row)
{
    if (!value.isObject())
        return Utf8("须为一个对象");
    const QJsonObject cells = value.toObject();
    for (const ColumnSpec& column : kColumns) {
        QString error;
        const auto text = StringField(cells, Utf8(column.key), error);
        if (!text)
            return error;
        row[column.column] = *text;
    }
    const auto derived = cells.constFind(kAreaDerivedKey);
    if (hasSite && derived != cells.constEnd()) {
        if (!derived->isBool())
            return WrongType(kAreaDerivedKey, " true 或 false");
        if (derived->toBool())
            row[Column::Area].clear();
    }
    return std::nullopt;
}

} // namespace

int FileVersionOf(const ProjectDocument& document)
{
    return document.site.Empty() ? kProjectVersionWithoutSite : kProjectVersion;
}

QByteArray ProjectJson(const ProjectDocument& document)
{
    QJsonObject info;
    for (const InfoFieldSpec& field : kInfoFields)
        info.insert(Utf8(field.key), document.info.*field.member);
    QJsonArray rows;
    for (const Row& row : document.rows) {
        // The one of the share and the index that does not apply is written empty, as
        // the format says, whatever the row still holds of it.
        const std::optional<bool> stack = ChoiceAnswer(Column::Stack, row[Column::Stack]);
        const auto idle = [&](Column c) {
            return stack && (c == Column::Share ? !*stack : c == Column::Index && *stack);
        };
        QJsonObject cells;
        for (const ColumnSpec& column : kColumns)
            cells.insert(Utf8(column.key), idle(column.column) ? QString() : row[column.column]);
        // An empty area that the footprint fills is written as that area, for a reader
        // that does not measure polygons, and flagged, so that it opens as derived again.
        const Footprint* footprint = FootprintOf(document.site, row[Column::Source]);
        const std::optional<double> area =
            footprint != nullptr ? FootprintArea(footprint->outline) : std::nullopt;
        if (area && row[Column::Area].trimmed().isEmpty()) {
            cells.insert(Utf8(SpecOf(Column::Area).key),
                         QString::number(*area, 'g', QLocale::FloatingPointShortest));
            cells.insert(kAreaDerivedKey, true);
        }
        rows.append(cells);
    }
    QJsonObject top;
    top.insert(kInfoKey, info);
    top.insert(kRuleKey, document.raiseRule);
    top.insert(kRowsKey, rows);
    if (!document.site.Empty())
        top.insert(kSiteKey, SiteJson(document.site));
    // QJsonObject orders its keys alphabetically; the format and the version go first,
    // where someone opening the file looks for them.
    QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);
    const QByteArray head = QByteArray("{\n    \"") + kFormatKey.latin1() + "\": \""
        + QByteArray(kProjectFormat.data(), kProjectFormat.size()) + "\",\n    \""
        + kVersionKey.latin1() + "\": " + QByteArray::number(FileVersionOf(document)) + ",\n";
    bytes.replace(0, 2, head); // the "{\n" that every indented object starts with
    return bytes;
}

ProjectReading ParseProjectJson(QByteArrayView bytes)
{
    ProjectReading reading;
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reading.error = Utf8("不是有效的 JSON（") + Position(bytes, parseError.offset) + Utf8("：")
            + JsonErrorText(parseError) + Utf8("）");
        return reading;
    }
    if (auto error = CheckKeysAndStrings(bytes)) {
        reading.error = *error;
        return reading;
    }
    if (!json.isObject()) {
        reading.error = Utf8("不是 hpdcalc 项目文件：内容须为一个 JSON 对象");
        return reading;
    }
    const QJsonObject top = json.object();
    if (auto error = CheckFormat(top, bytes)) {
        reading.error = *error;
        return reading;
    }

    // Version 1 has neither the site plan nor the area flag: a key of theirs there is
    // one the format does not name, and is ignored as such.
    const bool hasSite = top.value(kVersionKey).toDouble() >= 2.0;
    ProjectDocument document;
    const auto info = top.constFind(kInfoKey);
    if (info == top.constEnd()) {
        reading.error = Missing(kInfoKey);
        return reading;
    }
    if (!info->isObject()) {
        reading.error = WrongType(kInfoKey, "对象");
        return reading;
    }
    const QJsonObject infoObject = info->toObject();
    for (const InfoFieldSpec& field : kInfoFields) {
        QString error;
        const QString key = Utf8(field.key);
        const auto value = StringField(infoObject, key, error);
        if (!value) {
            reading.error = Utf8("项目信息 ") + Quoted(kInfoKey) + Utf8(" 中") + error;
            return reading;
        }
        document.info.*field.member = *value;
    }

    const auto rule = top.constFind(kRuleKey);
    if (rule == top.constEnd()) {
        reading.error = Missing(kRuleKey);
        return reading;
    }
    if (!rule->isBool()) {
        reading.error = WrongType(kRuleKey, " true 或 false");
        return reading;
    }
    document.raiseRule = rule->toBool();

    const auto rows = top.constFind(kRowsKey);
    if (rows == top.constEnd()) {
        reading.error = Missing(kRowsKey);
        return reading;
    }
    if (!rows->isArray()) {
        reading.error = WrongType(kRowsKey, "数组");
        return reading;
    }
    const QJsonArray rowArray = rows->toArray();
    document.rows.reserve(static_cast<std::size_t>(rowArray.size()));
    for (qsizetype i = 0; i < rowArray.size(); ++i) {
        const auto r = static_cast<std::size_t>(i);
        Row row;
        if (auto error = ReadRow(rowArray.at(i), hasSite, row)) {
            reading.error = OfRow(r, *error);
            return reading;
        }
        document.rows.push_back(std::move(row));
    }
    const auto site = top.constFind(kSiteKey);
    if (hasSite && site != top.constEnd()) {
        if (auto error = ReadSiteJson(*site, document.site)) {
            reading.error = *error;
            return reading;
        }
    }
    reading.document = std::move(document);
    return reading;
}

ProjectReading ReadProjectFile(const QString& path)
{
    auto bytes = ReadWholeFile(path);
    if (const auto* why = std::get_if<QString>(&bytes))
        return {std::nullopt, Utf8("无法打开：") + *why};
    return ParseProjectJson(std::get<QByteArray>(bytes));
}

std::optional<QString> WriteProjectFile(const QString& path, const ProjectDocument& document)
{
    // The reader refuses a control character in a cell or a field; a file that could not
    // be opened again is not written at all.
    for (const InfoFieldSpec& field : kInfoFields) {
        if (auto control = ControlIn(Utf8(field.key), document.info.*field.member))
            return Utf8("项目信息中") + *control;
    }
    for (std::size_t r = 0; r < document.rows.size(); ++r) {
        for (const ColumnSpec& column : kColumns) {
            if (auto control = ControlIn(Utf8(column.key), document.rows[r][column.column]))
                return OfRow(r, *control);
        }
    }
    if (auto problem = SiteWriteProblem(document.site))
        return problem;
    return WriteWholeFile(path, ProjectJson(document));
}

} // namespace hpd
