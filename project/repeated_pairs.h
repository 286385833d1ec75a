// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The rule that a gas appears once per source: a later row with an earlier row's
// source-and-gas pair is the later row's fault. The project's summary and the command
// line's stream both take their rows through this one check.

#include <QHash>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>

namespace hpd {

// The key of a pair of names, with its hash: made where the rows are evaluated, on
// whichever thread, so that the table that takes the rows one at a time, in order,
// hashes nothing and looks at a key's text only when the hashes agree.
struct PairKey {
    QString text; // empty when the row is in no pair
    std::size_t hash = 0;

    friend bool operator==(const PairKey& a, const PairKey& b) noexcept
    {
        return a.hash == b.hash && a.text == b.text;
    }
};

// The hash made already, for QHash.
inline std::size_t qHash(const PairKey& key, std::size_t /*seed*/) noexcept
{
    return key.hash;
}

class RepeatedPairs {
public:
    // The key of a pair of trimmed names, the source's length first, so that no pair of
    // names gives another pair's key ("a" and "bc" against "ab" and "c"), whatever
    // characters they hold; empty when either name is, as such a row is in no pair.
    // One string, not the two names: a caller that keeps the keys of a long stream
    // then keeps no more of its rows.
    [[nodiscard]] static PairKey Key(const QString& source, const QString& gas);

    // Takes the next row, by its key and the number its messages give it (a line, a row
    // number): the number of the earlier row with the same key, or nothing when it is
    // the first, or has no key.
    [[nodiscard]] std::optional<qint64> Add(const PairKey& key, qint64 number);

    // The same for a caller that holds the trimmed names anyway (the project's rows):
    // no key string is made for them, as the project checks every row again at each
    // edit. One table takes its rows all by key or all by names.
    [[nodiscard]] std::optional<qint64> Add(const QString& source, const QString& gas,
                                            qint64 number);

    // Room for this many rows taken by names.
    void Reserve(qsizetype rows) { firstOfNames_.reserve(rows); }

    // The fault of a repeating row, naming the earlier row by its number.
    [[nodiscard]] static QString RepeatText(qint64 earlier);

private:
    QHash<PairKey, qint64> first_;                            // each pair's first row, by key
    QHash<std::pair<QString, QString>, qint64> firstOfNames_; // and by names
};

} // namespace hpd
