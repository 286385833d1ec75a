// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <optional>
#include <utility>

namespace hpd::cli {

// A fault of the input found while cutting it, or while reading a piece: the file's
// line (counted in 64 bits: a stream may run past 2^31 lines) and the message.
struct InputFailure {
    qint64 line = 0;
    QString message;
};

// The first record of a CSV input (the header) with its line end, and how many line ends
// it holds.
struct CsvHeader {
    QByteArray bytes;
    qint64 lineEnds = 0;
};

// A piece of whole records and the file's line its first byte is on.
struct CsvPiece {
    QByteArray bytes;
    qint64 firstLine = 0;
};

// Cuts a CSV byte stream into pieces that end where a record ends, so that the pieces
// can be read by CSV readers of their own at once. Under RFC 4180 a line end is a
// record's end exactly when an even number of double quotes comes before it; in a
// malformed file the cut may fall wrongly after the first fault, but every piece before
// the fault is cut right, and the fault shows in its piece as it would in one reading.
//
// Line ends are counted as the CSV reader counts them: LF, CR and CR LF are one each.
//
// One record may hold at most maxRecordBytes, and the header must end within that many
// bytes of the start: what is held back never grows past a piece and a record, so an
// endless stream without line ends (/dev/zero) ends in a failure, not in a full memory.
//
// The splitter is fed and then drained: what a feed has cut waits until it is taken, the
// header first, then the pieces in order. A feed is a chunk of the input, so the pieces
// waiting never hold more than it.
class CsvSplitter {
public:
    // Pieces are cut once at least pieceBytes have gathered.
    CsvSplitter(qsizetype pieceBytes, qsizetype maxRecordBytes);

    // False once a record has grown past the bound: Failure says where. Nothing more
    // is cut then; what was cut before it is still there to take.
    [[nodiscard]] bool Feed(QByteArrayView bytes);
    // The end of the input: the rest, as the header when no header has ended yet (an
    // empty input gives an empty header).
    void Finish();
    // The end of the input before a fault found in it otherwise (a byte its encoding
    // does not map): the records that have ended are handed on, the one under way is
    // dropped, as a reader of the whole would have read them before failing.
    void FinishRecords();

    [[nodiscard]] const std::optional<InputFailure>& Failure() const noexcept { return failure_; }

    // The header, once it has ended; given once.
    [[nodiscard]] std::optional<CsvHeader> TakeHeader() { return std::exchange(header_, {}); }
    // The next piece cut, in input order, or nothing until more is fed.
    [[nodiscard]] std::optional<CsvPiece> TakePiece();

private:
    // A record ends before pending_[end]: the header, or a piece when enough has
    // gathered since begin_.
    void RecordEnd(qsizetype end);
    void TooLong();
    void NoHeader();
    // Looks at the byte c at pending_[i].
    void Step(qsizetype i, char c);

    qsizetype pieceBytes_;
    qsizetype maxRecordBytes_;
    std::optional<CsvHeader> header_;
    std::deque<CsvPiece> pieces_;
    QByteArray pending_;
    qsizetype begin_ = 0;       // where the bytes not yet handed on begin in pending_
    qsizetype scanned_ = 0;     // bytes of pending_ looked at
    qsizetype recordBegin_ = 0; // where the record under way begins in pending_
    qint64 lines_ = 0;          // line ends in pending_[begin_, scanned_)
    qint64 line_ = 1;           // the file's line of pending_[begin_]
    qint64 recordLine_ = 1;     // the file's line of pending_[recordBegin_]
    bool quoted_ = false;       // an odd number of quotes so far
    bool afterCr_ = false;      // the last byte looked at was a CR
    bool crEnds_ = false;       // and it ended a record unless an LF follows
    bool started_ = false;      // the file's first bytes (a BOM) are behind
    bool content_ = false;      // the header has begun: something besides blanks and commas
    bool headerDone_ = false;
    std::optional<InputFailure> failure_;
};

} // namespace hpd::cli
