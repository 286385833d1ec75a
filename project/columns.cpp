// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/columns.h"

#include <algorithm>

namespace hpd {

QString FromUtf8View(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ColumnName(Column c)
{
    return FromUtf8View(SpecOf(c).name);
}

QString ColumnKey(Column c)
{
    return FromUtf8View(SpecOf(c).key);
}

QString ColumnUnit(Column c)
{
    return FromUtf8View(SpecOf(c).unit);
}

QString ColumnHeader(Column c)
{
    const ColumnSpec& spec = SpecOf(c);
    if (spec.unit.empty())
        return ColumnName(c);
    return ColumnName(c) + QStringLiteral(" (") + ColumnUnit(c) + QLatin1Char(')');
}

std::optional<Column> ColumnOfHeader(QStringView header)
{
    QStringView h = header.trimmed();
    // A unit in parentheses at the end, ASCII or full width, is no part of the name.
    if (h.endsWith(QLatin1Char(')')) || h.endsWith(QChar(0xFF09))) {
        const qsizetype open = std::max(h.lastIndexOf(QLatin1Char('(')), h.lastIndexOf(QChar(0xFF08)));
        if (open > 0)
            h = h.left(open).trimmed();
    }
    for (const ColumnSpec& spec : kColumns) {
        if (h.compare(FromUtf8View(spec.key), Qt::CaseInsensitive) == 0
            || h == FromUtf8View(spec.name))
            return spec.column;
    }
    return std::nullopt;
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
