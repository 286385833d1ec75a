// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "cli/csv_splitter.h"

#include <utility>

namespace hpd::cli {

namespace {

// What a record that the reader skips as empty may hold: blanks, commas, quotes (of
// empty quoted fields) and line ends. The header is the first record with more.
bool Blank(char c)
{
    switch (c) {
    case ' ': case '\t': case '\r': case '\n': case '\v': case '\f': case ',': case '"': return true;
    default: return false;
    }
}

} // namespace

CsvSplitter::CsvSplitter(qsizetype pieceBytes, Header header, Piece piece)
    : pieceBytes_(pieceBytes), header_(std::move(header)), piece_(std::move(piece))
{
}

qsizetype CsvSplitter::RecordEnd(qsizetype end, int lines)
{
    if (headerDone_ ? end < pieceBytes_ : !content_)
        return 0;
    QByteArray bytes = pending_.first(end);
    pending_.remove(0, end);
    scanned_ -= end;
    lines_ -= lines;
    if (headerDone_) {
        piece_(std::move(bytes), line_);
    } else {
        headerDone_ = true;
        header_(std::move(bytes), lines);
    }
    line_ += lines;
    return end;
}

void CsvSplitter::Feed(QByteArrayView bytes)
{
    pending_.append(bytes.data(), bytes.size());
    if (!started_) {
        // The reader takes a BOM off the start; it is no part of the header's text.
        if (pending_.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(pending_))
            return;
        started_ = true;
        if (pending_.startsWith("\xEF\xBB\xBF"))
            scanned_ = 3;
    }
    for (qsizetype i = scanned_; i < pending_.size(); ++i) {
        const char c = pending_[i];
        if (crEnds_) {
            crEnds_ = false;
            // A CR alone ended the line, and a record with it.
            if (c != '\n')
                i -= RecordEnd(i, lines_);
        }
        // LF, CR and CR LF are one line end each, inside quotes too.
        if (c == '\r' || (c == '\n' && !afterCr_))
            ++lines_;
        afterCr_ = c == '\r';
        scanned_ = i + 1;
        if (c == '"') {
            quoted_ = !quoted_;
        } else if (!quoted_ && c == '\n') {
            i -= RecordEnd(i + 1, lines_);
        } else if (!quoted_ && c == '\r') {
            crEnds_ = true;
        }
        if (!headerDone_ && !Blank(c))
            content_ = true;
    }
}

void CsvSplitter::Finish()
{
    if (!started_) {
        // Fewer bytes than a BOM, and the start of one: they are text after all.
        started_ = true;
        Feed({});
    }
    if (!headerDone_) {
        headerDone_ = true;
        header_(std::exchange(pending_, {}), lines_);
    } else if (!pending_.isEmpty()) {
        piece_(std::exchange(pending_, {}), line_);
    }
}

} // namespace hpd::cli
