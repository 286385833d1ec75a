// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/repeated_pairs.h"

namespace hpd {

QString RepeatedPairs::Key(const QString& source, const QString& gas)
{
    if (source.isEmpty() || gas.isEmpty())
        return {};
    return QString::number(source.size()) + QLatin1Char(':') + source + gas;
}

std::optional<qint64> RepeatedPairs::Add(const QString& key, qint64 number)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto earlier = first_.constFind(key);
    if (earlier != first_.constEnd())
        return *earlier;
    first_.insert(key, number);
    return std::nullopt;
}

std::optional<qint64> RepeatedPairs::Add(const QString& source, const QString& gas, qint64 number)
{
    if (source.isEmpty() || gas.isEmpty())
        return std::nullopt;
    const std::pair<QString, QString> names{source, gas};
    const auto earlier = firstOfNames_.constFind(names);
    if (earlier != firstOfNames_.constEnd())
        return *earlier;
    firstOfNames_.insert(names, number);
    return std::nullopt;
}

QString RepeatedPairs::RepeatText(qint64 earlier)
{
    return QString::fromUtf8("与第 %1 行重复（污染源、污染物均相同）").arg(earlier);
}

} // namespace hpd
