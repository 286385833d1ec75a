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
#include <unordered_map>
#include <utility>

namespace hpd {

// A row's pair of trimmed names and their hash, made where the rows are evaluated, on
// whichever thread, so that the table that takes the rows one at a time, in order,
// hashes nothing and looks at the names only when the hashes agree. The names are the
// row's own strings, shared, not copies.
struct PairKey {
    QString source; // both empty when the row is in no pair
    QString gas;
    std::size_t hash = 0;
};

class RepeatedPairs {
public:
    // The key of a pair of trimmed names; empty when either name is, as such a row is
    // in no pair.
    [[nodiscard]] static PairKey Key(const QString& source, const QString& gas);

    // Takes the next row, by its key and the number its messages give it (a line, a row
    // number): the number of the earlier row with the same names, or nothing when it is
    // the first, or has no key. The table keeps the names of each pair's first row in
    // one string, not the rows' own: a caller that takes the keys of a long stream keeps
    // no more of its rows.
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
    // Each pair's first row taken by key: its number, and where its names lie in names_.
    struct First {
        qint64 number = 0;
        qsizetype at = 0;
        qsizetype sourceSize = 0;
        qsizetype gasSize = 0;
    };
    // The key's hash is made already: the table takes it as it is.
    struct KeptHash {
        std::size_t operator()(std::size_t hash) const noexcept { return hash; }
    };

    std::unordered_multimap<std::size_t, First, KeptHash> firsts_; // by their pairs' hash
    QString names_; // each first's source and gas, one after another

    QHash<std::pair<QString, QString>, qint64> firstOfNames_; // each pair's first row by names
};

} // namespace hpd
