// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace hpd::cli {

// Cuts a CSV byte stream into pieces that end where a record ends, so that the pieces
// can be read by CSV readers of their own at once. Under RFC 4180 a line end is a
// record's end exactly when an even number of double quotes comes before it; in a
// malformed file the cut may fall wrongly after the first fault, but every piece before
// the fault is cut right, and the fault shows in its piece as it would in one reading.
//
// Line ends are counted as the CSV reader counts them: LF, CR and CR LF are one each.
class CsvSplitter {
public:
    // The first record (the header) with its line end, and how many line ends it holds.
    using Header = std::function<void(QByteArray bytes, int lineEnds)>;
    // A piece of whole records and the file's line its first byte is on.
    using Piece = std::function<void(QByteArray bytes, int firstLine)>;

    // Pieces are cut once at least pieceBytes have gathered.
    CsvSplitter(qsizetype pieceBytes, Header header, Piece piece);

    void Feed(QByteArrayView bytes);
    // The end of the input: the rest, as the header when no header has ended yet (an
    // empty input gives an empty header).
    void Finish();

private:
    // A record ends before pending_[end]: the header, or a piece when enough has
    // gathered since begin_.
    void RecordEnd(qsizetype end);
    // Looks at the byte c at pending_[i].
    void Step(qsizetype i, char c);

    qsizetype pieceBytes_;
    Header header_;
    Piece piece_;
    QByteArray pending_;
    qsizetype begin_ = 0;   // where the bytes not yet handed on begin in pending_
    qsizetype scanned_ = 0; // bytes of pending_ looked at
    int lines_ = 0;         // line ends in pending_[begin_, scanned_)
    int line_ = 1;          // the file's line of pending_[begin_]
    bool quoted_ = false;   // an odd number of quotes so far
    bool afterCr_ = false;  // the last byte looked at was a CR
    bool crEnds_ = false;   // and it ended a record unless an LF follows
    bool started_ = false;  // the file's first bytes (a BOM) are behind
    bool content_ = false;  // the header has begun: something besides blanks and commas
    bool headerDone_ = false;
};

} // namespace hpd::cli
