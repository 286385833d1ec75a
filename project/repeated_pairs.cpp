// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/repeated_pairs.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace hpd {

PairKey RepeatedPairs::Key(const QString& source, const QString& gas)
{
    if (source.isEmpty() || gas.isEmpty())
        return {};
    // Made in one piece: a key for every row of a long stream.
    std::array<char, 24> digits{};
    const char* const end =
        std::to_chars(digits.data(), digits.data() + digits.size(), source.size()).ptr;
    const auto length = static_cast<qsizetype>(end - digits.data());
    PairKey key;
    key.text = QString(length + 1 + source.size() + gas.size(), Qt::Uninitialized);
    QChar* out = key.text.data();
    for (const char* d = digits.data(); d != end; ++d)
        *out++ = QLatin1Char(*d);
    *out++ = QLatin1Char(':');
    out = std::copy(source.cbegin(), source.cend(), out);
    std::copy(gas.cbegin(), gas.cend(), out);
    key.hash = qHash(key.text, QHashSeed::globalSeed());
    return key;
}

std::optional<qint64> RepeatedPairs::Add(const PairKey& key, qint64 number)
{
    if (key.text.isEmpty())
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
