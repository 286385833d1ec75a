// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/repeated_pairs.h"

namespace hpd {

PairKey RepeatedPairs::Key(const QString& source, const QString& gas)
{
    if (source.isEmpty() || gas.isEmpty())
        return {};
    // The global seed is the same for the whole process, so equal pairs hash alike whichever
    // thread made their keys.
    return {source, gas, qHashMulti(QHashSeed::globalSeed(), source, gas)};
}

std::optional<qint64> RepeatedPairs::Add(const PairKey& key, qint64 number)
{
    if (key.source.isEmpty() || key.gas.isEmpty())
        return std::nullopt;
    // This view must not be used after the appends below, which may reallocate names_.
    const QStringView names(names_);
    const auto [begin, end] = firsts_.equal_range(key.hash);
    for (auto it = begin; it != end; ++it) {
        const First& first = it->second;
        // Comparing each name by its own size keeps "ab" + "c" apart from "a" + "bc", though both
        // are stored as "abc".
        if (names.sliced(first.at, first.sourceSize) == key.source
            && names.sliced(first.at + first.sourceSize, first.gasSize) == key.gas)
            return first.number;
    }
    // Must come before the appends, as names_.size() is where this pair will start: after "A1" and
    // "SO2", the next starts at 5.
    firsts_.emplace(key.hash, First{number, names_.size(), key.source.size(), key.gas.size()});
    names_.append(key.source);
    names_.append(key.gas);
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
    // Repeats are not inserted, so a third row also gets the first row's number.
    firstOfNames_.insert(names, number);
    return std::nullopt;
}

QString RepeatedPairs::RepeatText(qint64 earlier)
{
    return QString::fromUtf8("与第 %1 行重复（污染源、污染物均相同）").arg(earlier);
}

} // namespace hpd
