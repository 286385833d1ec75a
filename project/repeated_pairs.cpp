// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "project/repeated_pairs.h"

#include <algorithm>

namespace hpd {

PairKey RepeatedPairs::Key(const QString& source, const QString& gas)
{
    if (source.isEmpty() || gas.isEmpty())
        return {};
    return {source, gas, qHashMulti(QHashSeed::globalSeed(), source, gas)};
}

std::optional<qint64> RepeatedPairs::Add(const PairKey& key, qint64 number)
{
    if (key.source.isEmpty() || key.gas.isEmpty())
        return std::nullopt;
    if (4 * (firsts_.size() + 1) > 3 * slots_.size())
        Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = key.hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.first == 0) {
            slot = {key.hash, firsts_.size() + 1};
            firsts_.push_back({number, names_.size(), key.source.size(), key.gas.size()});
            names_.append(key.source);
            names_.append(key.gas);
            return std::nullopt;
        }
        if (slot.hash != key.hash)
            continue;
        const First& first = firsts_[slot.first - 1];
        const QStringView names(names_);
        if (names.sliced(first.at, first.sourceSize) == key.source
            && names.sliced(first.at + first.sourceSize, first.gasSize) == key.gas)
            return first.number;
    }
}

void RepeatedPairs::Grow()
{
    std::vector<Slot> slots(std::max<std::size_t>(64, 2 * slots_.size()));
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.first == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].first != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    slots_ = std::move(slots);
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
