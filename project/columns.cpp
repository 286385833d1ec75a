// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/columns.h"

#include "project/utf8.h"

#include <algorithm>

namespace hpd {

QString ColumnName(Column c)
{
    return Utf8(SpecOf(c).name);
}

QString ColumnKey(Column c)
{
    return Utf8(SpecOf(c).key);
}

QString ColumnUnit(Column c)
{
    return Utf8(SpecOf(c).unit);
}

QString ColumnHeader(Column c)
{
    const ColumnSpec& spec = SpecOf(c);
    if (spec.unit.empty())
        return ColumnName(c);
    return ColumnName(c) + QStringLiteral(" (") + ColumnUnit(c) + QLatin1Char(')');
}

namespace {

// A header split into the name and the text of a closing parenthesis, ASCII or full
// width ("面积 (m²)", "面积（m²）"); the unit is null when there is none.
struct SplitHeader {
    QStringView name;
    QStringView unit;
};

SplitHeader Split(QStringView header)
{
    const QStringView h = header.trimmed();
    if (h.endsWith(QLatin1Char(')')) || h.endsWith(QChar(0xFF09))) {
        const qsizetype open =
            std::max(h.lastIndexOf(QLatin1Char('(')), h.lastIndexOf(QChar(0xFF08)));
        if (open > 0)
            return {h.left(open).trimmed(), h.sliced(open + 1, h.size() - open - 2).trimmed()};
    }
    return {h, {}};
}

std::optional<Column> ColumnOfName(QStringView name)
{
    for (const ColumnSpec& spec : kColumns) {
        if (name.compare(Utf8(spec.key), Qt::CaseInsensitive) == 0 || name == Utf8(spec.name))
            return spec.column;
    }
    return std::nullopt;
}

} // namespace

bool IsUnitOf(Column c, QStringView unit)
{
    if (SpecOf(c).unit.empty())
        return true;
    const QStringView u = unit.trimmed();
    // Case folds the ASCII letters only; the superscripts and 平方米 stay as they are.
    return std::ranges::any_of(kUnitSpellings, [&](const UnitSpelling& spelling) {
        return spelling.column == c && u.compare(Utf8(spelling.text), Qt::CaseInsensitive) == 0;
    });
}

std::optional<Column> ColumnOfHeader(QStringView header)
{
    const SplitHeader split = Split(header);
    const std::optional<Column> c = ColumnOfName(split.name);
    // A number column headed with another unit holds other numbers (emissions in t/a,
    // areas in km²): reading them in the column's own unit would be wrong throughout.
    if (c && !split.unit.isNull() && !IsUnitOf(*c, split.unit))
        return std::nullopt;
    return c;
}

std::optional<Column> ColumnOfHeaderName(QStringView header)
{
    return ColumnOfName(Split(header).name);
}

QString ShownText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype shown = std::min(kShownLength, limit);
    if (shown > 0 && text[shown - 1].isHighSurrogate())
        --shown;
    return text.left(shown) + QString::fromUtf8("…（共 %1 个字符）").arg(text.size());
}

std::optional<char16_t> ForbiddenControl(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            return u;
    }
    return std::nullopt;
}

QString CodePointName(char16_t c)
{
    return QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
}

const ChoiceSpec* ChoiceOf(Column c) noexcept
{
    for (const ChoiceSpec& choice : kChoices) {
        if (choice.column == c)
            return &choice;
    }
    return nullptr;
}

} // namespace hpd
